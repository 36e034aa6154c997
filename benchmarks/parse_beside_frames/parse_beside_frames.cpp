// The floor of bench_mesh_requests: a bare SDL2 and OpenGL 3.3 program that presents a still
// 320 x 240 frame while a second thread reads and tokenises a mesh file's text with plain code (no
// engine), as a mesh request's worker reads the file beside the program's frames. Its frame draws
// a full-window triangle as many times as it takes to cost the wall time its second argument asks
// (the program's own still frame), so both wait alike for the same driver. It takes 200 still frames,
// then as many beside the thread as its third argument asks (300 without it), once with the
// thread at the default policy and once under SCHED_IDLE, and prints one line per kind: "<kind>
// <median> <99th percentile> <largest> <largest CPU>", the frames' wall times as ratios to its own
// still frames' median and the largest frame's CPU on the drawing thread as a ratio to the largest
// of as many still frames', after a line "still <ms> <passes>".
#include <SDL.h>
#include <epoxy/gl.h>
#include <pthread.h>
#include <sched.h>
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

double percentile99(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() * 99 / 100];
}

GLuint compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// The file read in 1 MiB pieces into a buffer of its own, then every number in it turned into a
// float kept in a list, as a reader builds its vertex lists; the sum keeps the work.
double readAndTokenise(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return 0.0;
    std::string text;
    char piece[1 << 20];
    for (std::size_t read; (read = std::fread(piece, 1, sizeof piece, file)) > 0;) text.append(piece, read);
    std::fclose(file);
    std::vector<float> numbers;
    for (const char* at = text.c_str(); *at;) {
        if ((*at >= '0' && *at <= '9') || *at == '-' || *at == '.') {
            char* end = nullptr;
            numbers.push_back(std::strtof(at, &end));
            at = end;
        } else {
            ++at;
        }
    }
    double sum = 0.0;
    for (float number : numbers) sum += number;
    return sum;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const char* path = argv[1];
    const double targetMs = std::atof(argv[2]);
    const int frames = argc > 3 ? std::max(1, std::atoi(argv[3])) : 300;
    const BareGlWindow opened = openBareGlWindow("parse beside frames");
    SDL_Window* window = opened.window;
    SDL_GLContext context = opened.context;
    if (!context) return 2;

    const GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, "#version 330 core\n"
                                                      "void main() { vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);"
                                                      " gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0); }\n"));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, "#version 330 core\nout vec4 colour;\n"
                                                        "void main() { colour = vec4(0.2, 0.3, 0.4, 0.1); }\n"));
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) return 2;
    GLuint vertexArray = 0;
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glUseProgram(program);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    int passes = 1;
    const auto frame = [&] {
        glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        for (int i = 0; i < passes; ++i) glDrawArrays(GL_TRIANGLES, 0, 3);
        SDL_GL_SwapWindow(window);
        glFinish();
    };
    // As many passes as make the still frame cost the program's.
    const auto stillMedian = [&](int count) {
        std::vector<double> walls;
        for (int i = 0; i < count; ++i) walls.push_back(timedMs(frame));
        return median(walls);
    };
    stillMedian(30);
    int below = 0;
    for (; passes < 4096 && stillMedian(30) < targetMs; passes *= 2) below = passes;
    for (int above = passes; above - below > 1;) {
        passes = (below + above) / 2;
        (stillMedian(30) < targetMs ? below : above) = passes;
        passes = above;
    }
    const double still = stillMedian(200);
    std::printf("still %.3f %d\n", still, passes);
    // The drawing thread's CPU in a frame, beside its wall time.
    double frameCpu = 0.0;
    const auto cpuTimedFrame = [&] {
        const double cpu = threadCpuMs();
        const double wall = timedMs(frame);
        frameCpu = threadCpuMs() - cpu;
        return wall;
    };
    double stillCpuLargest = 0.0;
    for (int i = 0; i < frames; ++i) {
        cpuTimedFrame();
        stillCpuLargest = std::max(stillCpuLargest, frameCpu);
    }

    const char* kinds[2] = {"default", "idle"};
    for (int kind = 0; kind < 2; ++kind) {
        std::atomic<bool> stop{false};
        std::thread reader([&, kind] {
            if (kind == 1) {
                const sched_param param{};
                pthread_setschedparam(pthread_self(), SCHED_IDLE, &param);
            }
            double sum = 0.0;
            while (!stop) sum += readAndTokenise(path);
            if (sum < 0.0) std::printf(" ");
        });
        std::vector<double> walls;
        double cpuLargest = 0.0;
        for (int i = 0; i < frames; ++i) {
            walls.push_back(cpuTimedFrame() / still);
            cpuLargest = std::max(cpuLargest, frameCpu);
        }
        stop = true;
        reader.join();
        std::printf("%s %.3f %.3f %.3f %.3f\n", kinds[kind], median(walls), percentile99(walls),
                    *std::max_element(walls.begin(), walls.end()), cpuLargest / stillCpuLargest);
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
