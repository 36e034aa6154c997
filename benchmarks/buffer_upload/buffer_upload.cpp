// The floor of bench_mesh_requests' device work: a bare SDL2 and OpenGL 3.3 program that does
// what a mesh request's frames ask of the GL driver, each kind timed in turns with a cleared and
// presented 320 x 240 frame: the whole store of the benchmark's large mesh (2,861,100 vertex
// bytes) made from its data in one call, the same store made empty, and 64 KiB slices sent into
// a store made empty. The stores are kept, as a loaded mesh keeps them, so each one is made in
// memory the process has not touched yet. Prints the median of each in ms and as a ratio to the
// frame.
#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <class Work>
double timedMs(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 2;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window* window = SDL_CreateWindow("buffer upload", 0, 0, 320, 240, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) return 2;

    constexpr std::size_t kStoreBytes = 65025 * 44, kSliceBytes = 64 * 1024;
    const std::vector<unsigned char> data(kStoreBytes, 7);
    const auto frame = [window] {
        glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
        glFinish();
    };
    std::vector<double> frames, whole, empty, slices;
    std::vector<GLuint> kept;
    for (int round = 0; round < 40; ++round) {
        frames.push_back(timedMs(frame));
        GLuint buffer = 0;
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_COPY_WRITE_BUFFER, buffer);
        whole.push_back(timedMs([&data] { glBufferData(GL_COPY_WRITE_BUFFER, kStoreBytes, data.data(), GL_STATIC_DRAW); }));
        kept.push_back(buffer);
        frames.push_back(timedMs(frame));
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_COPY_WRITE_BUFFER, buffer);
        empty.push_back(timedMs([] { glBufferData(GL_COPY_WRITE_BUFFER, kStoreBytes, nullptr, GL_STATIC_DRAW); }));
        for (std::size_t offset = 0; offset < kStoreBytes; offset += kSliceBytes) {
            const std::size_t size = std::min(kSliceBytes, kStoreBytes - offset);
            slices.push_back(timedMs(
                [&] { glBufferSubData(GL_COPY_WRITE_BUFFER, GLintptr(offset), GLsizeiptr(size), data.data() + offset); }));
        }
        kept.push_back(buffer);
    }
    glDeleteBuffers(GLsizei(kept.size()), kept.data());
    const double frameMs = median(frames);
    std::printf("cleared 320 x 240 frame: %.3f ms\n", frameMs);
    const auto line = [frameMs](const char* what, double ms) {
        std::printf("%-58s %.3f ms (%.2f frames)\n", what, ms, ms / frameMs);
    };
    line("2,861,100-byte store made from its data (one glBufferData):", median(whole));
    line("the same store made empty (glBufferData without data):", median(empty));
    line("one 64 KiB slice into an empty store (glBufferSubData):", median(slices));
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
