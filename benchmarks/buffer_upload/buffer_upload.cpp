// The floor of bench_mesh_requests' device work: a bare SDL2 and OpenGL 3.3 program that does
// what a mesh request's frames ask of the GL driver, each kind timed in turns with a cleared and
// presented 320 x 240 frame: the whole store of the benchmark's large mesh (2,861,100 vertex
// bytes) made from its data in one call, the same store made empty, and 64 KiB slices sent into
// a store made empty. The stores are kept, as a loaded mesh keeps them, so each one is made in
// memory the process has not touched yet. Prints the median of each in ms and as a ratio to the
// frame. Then the same frames, 300 at a time, alone, beside a thread that parses numbers out of
// text (as a mesh request's worker reads its file), and beside a thread that makes and fills such
// stores through a second context sharing the first (as the worker does now): the median and
// the largest of each, by wall and by the drawing thread's CPU, as ratios to the frames alone.
#include <SDL.h>
#include <epoxy/gl.h>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "../bare_gl.h"

namespace {

double threadCpuMs() {
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return double(time.tv_sec) * 1000.0 + double(time.tv_nsec) / 1.0e6;
}

} // namespace

int main() {
    const BareGlWindow opened = openBareGlWindow("buffer upload");
    SDL_Window* window = opened.window;
    SDL_GLContext context = opened.context;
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

    // The frames beside each kind of worker, which runs until the frames are taken.
    SDL_Window* hidden = SDL_CreateWindow("upload", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    SDL_GLContext shared = hidden ? SDL_GL_CreateContext(hidden) : nullptr;
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    SDL_GL_MakeCurrent(window, context);
    if (!shared) return 2;
    std::string text;
    for (int i = 0; i < 400000; ++i) text += std::to_string(i * 0.001234567) + ";";
    struct Beside {
        const char* what;
        std::vector<double> wall, cpu;
    };
    Beside besides[3] = {{"alone", {}, {}},
                         {"beside a thread parsing text", {}, {}},
                         {"beside a thread filling stores in a shared context", {}, {}}};
    for (int kind = 0; kind < 3; ++kind) {
        std::atomic<bool> stop{false};
        std::thread worker([&, kind] {
            if (kind == 1) {
                double sum = 0.0;
                while (!stop) {
                    for (const char* at = text.c_str(); *at && !stop;) {
                        char* end = nullptr;
                        sum += std::strtod(at, &end);
                        at = *end ? end + 1 : end;
                    }
                }
                std::printf("%s", sum < 0.0 ? " " : "");
            } else if (kind == 2) {
                SDL_GL_MakeCurrent(hidden, shared);
                std::vector<GLuint> made;
                while (!stop) {
                    GLuint buffer = 0;
                    glGenBuffers(1, &buffer);
                    glBindBuffer(GL_COPY_WRITE_BUFFER, buffer);
                    glBufferData(GL_COPY_WRITE_BUFFER, kStoreBytes, nullptr, GL_STATIC_DRAW);
                    for (std::size_t offset = 0; offset < kStoreBytes && !stop; offset += 1024 * 1024)
                        glBufferSubData(GL_COPY_WRITE_BUFFER, GLintptr(offset),
                                        GLsizeiptr(std::min<std::size_t>(1024 * 1024, kStoreBytes - offset)),
                                        data.data() + offset);
                    glFinish();
                    made.push_back(buffer);
                }
                glDeleteBuffers(GLsizei(made.size()), made.data());
                glFinish();
                SDL_GL_MakeCurrent(nullptr, nullptr);
            }
        });
        for (int i = 0; i < 330; ++i) {
            const double cpu = threadCpuMs();
            const double wall = timedMs(frame);
            if (i < 30) continue;
            besides[kind].wall.push_back(wall);
            besides[kind].cpu.push_back(threadCpuMs() - cpu);
        }
        stop = true;
        worker.join();
    }
    const double aloneWall = median(besides[0].wall), aloneCpu = median(besides[0].cpu);
    for (const Beside& beside : besides)
        std::printf("frames %-52s median %.2f / %.2f, largest %.2f / %.2f (wall / drawing thread's CPU, as ratios "
                    "to the frames alone: %.3f ms / %.3f ms)\n",
                    beside.what, median(beside.wall) / aloneWall, median(beside.cpu) / aloneCpu,
                    *std::max_element(beside.wall.begin(), beside.wall.end()) / aloneWall,
                    *std::max_element(beside.cpu.begin(), beside.cpu.end()) / aloneCpu, aloneWall, aloneCpu);
    SDL_GL_DeleteContext(shared);
    SDL_DestroyWindow(hidden);
    SDL_GL_MakeCurrent(window, context);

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
