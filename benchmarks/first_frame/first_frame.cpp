// The floor of bench_startup: a bare SDL2 program that opens a window of the program's size with
// an OpenGL 3.3 context, presents one cleared frame, then creates the file its argument names and
// waits to be told to end (SIGTERM).
#include <SDL.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2 || SDL_Init(SDL_INIT_VIDEO) != 0) return 2;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window* window = SDL_CreateWindow("first frame", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1024, 768,
                                          SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) return 2;
    using ClearColor = void (*)(float, float, float, float);
    using Clear = void (*)(unsigned);
    using Finish = void (*)();
    const auto clearColor = reinterpret_cast<ClearColor>(SDL_GL_GetProcAddress("glClearColor"));
    const auto clear = reinterpret_cast<Clear>(SDL_GL_GetProcAddress("glClear"));
    const auto finish = reinterpret_cast<Finish>(SDL_GL_GetProcAddress("glFinish"));
    if (!clearColor || !clear || !finish) return 2;
    constexpr unsigned colourBufferBit = 0x4000;
    clearColor(0.0f, 0.0f, 0.0f, 1.0f);
    clear(colourBufferBit);
    SDL_GL_SwapWindow(window);
    finish();
    std::FILE* presented = std::fopen(argv[1], "w");
    if (!presented) return 2;
    std::fclose(presented);
    // SDL turns SIGTERM into a quit event.
    SDL_Event event;
    while (SDL_WaitEvent(&event) && event.type != SDL_QUIT) {
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
