#pragma once
// What the bare SDL2 and OpenGL programs under the benchmarks share: a 320 x 240 window with an
// OpenGL 3.3 core context current, and the timing of their frames.
#include <SDL.h>

#include <chrono>

#include "median.h"

struct BareGlWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

// SDL's video started and the window opened; its context null when either failed.
inline BareGlWindow openBareGlWindow(const char* title) {
    BareGlWindow opened;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return opened;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    opened.window = SDL_CreateWindow(title, 0, 0, 320, 240, SDL_WINDOW_OPENGL);
    opened.context = opened.window ? SDL_GL_CreateContext(opened.window) : nullptr;
    return opened;
}

template <class Work>
double timedMs(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
