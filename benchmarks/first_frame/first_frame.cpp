// The floor of bench_startup: a bare SDL2 program that opens a window of the program's size with
// an OpenGL 3.3 context, presents one cleared frame, then creates the file its argument names and
// waits to be told to end (SIGTERM). With a second argument "draw" the frame also draws one
// triangle through a shader pair compiled and linked for it: the GL compiler's start and the
// driver's first shader code, which any program that draws pays.
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <utility>

namespace {

using CreateShader = unsigned (*)(unsigned);
using ShaderSource = void (*)(unsigned, int, const char* const*, const int*);
using OneName = void (*)(unsigned);
using TwoNames = void (*)(unsigned, unsigned);
using GenNames = void (*)(int, unsigned*);
using DrawArrays = void (*)(unsigned, int, int);

template <class Function>
Function function(const char* name) {
    return reinterpret_cast<Function>(SDL_GL_GetProcAddress(name));
}

bool drawOneTriangle() {
    const auto createShader = function<CreateShader>("glCreateShader");
    const auto shaderSource = function<ShaderSource>("glShaderSource");
    const auto compileShader = function<OneName>("glCompileShader");
    const auto createProgram = function<unsigned (*)()>("glCreateProgram");
    const auto attachShader = function<TwoNames>("glAttachShader");
    const auto linkProgram = function<OneName>("glLinkProgram");
    const auto useProgram = function<OneName>("glUseProgram");
    const auto genVertexArrays = function<GenNames>("glGenVertexArrays");
    const auto bindVertexArray = function<OneName>("glBindVertexArray");
    const auto drawArrays = function<DrawArrays>("glDrawArrays");
    if (!createShader || !shaderSource || !compileShader || !createProgram || !attachShader || !linkProgram ||
        !useProgram || !genVertexArrays || !bindVertexArray || !drawArrays)
        return false;
    const char* vertex = "#version 330 core\n"
                         "void main() { gl_Position = vec4(vec2(gl_VertexID & 1, gl_VertexID >> 1) * 2.0 - 1.0, 0.0, 1.0); }\n";
    const char* fragment = "#version 330 core\nout vec4 colour;\nvoid main() { colour = vec4(0.5); }\n";
    constexpr unsigned vertexShader = 0x8B31, fragmentShader = 0x8B30, triangles = 0x0004;
    const unsigned program = createProgram();
    for (const auto& [kind, text] : {std::pair{vertexShader, vertex}, std::pair{fragmentShader, fragment}}) {
        const unsigned shader = createShader(kind);
        shaderSource(shader, 1, &text, nullptr);
        compileShader(shader);
        attachShader(program, shader);
    }
    linkProgram(program);
    useProgram(program);
    unsigned vertexArray = 0;
    genVertexArrays(1, &vertexArray);
    bindVertexArray(vertexArray);
    drawArrays(triangles, 0, 3);
    return true;
}

} // namespace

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
    if (argc > 2 && std::strcmp(argv[2], "draw") == 0 && !drawOneTriangle()) return 2;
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
