#pragma once
// Shared objects opened at run time through SDL instead of linked, so that they and the objects
// they need are not loaded at exec (before the first frame) and searched by every later symbol
// lookup of the process (the GL driver's thousands among them).
#include <SDL.h>

#include <string>

namespace platform {

// Looks up name in the opened object into function; when it is missing, error gets SDL's reason
// unless it already holds one, so that it names the first missing function.
template <class Function>
void findLibraryFunction(void* handle, const char* name, Function& function, std::string& error) {
    function = reinterpret_cast<Function>(SDL_LoadFunction(handle, name));
    if (!function && error.empty()) {
        error = SDL_GetError();
        if (error.empty()) error = std::string("no ") + name;
    }
}

// A library's functions as findAll(handle, functions, error) looks them up, the object kept open
// to the end of the process once none is missing (error left empty).
template <class Functions>
struct OpenedLibrary {
    Functions functions;
    std::string error;
};

template <class Functions, class FindAll>
OpenedLibrary<Functions> openLibrary(const char* name, FindAll findAll) {
    OpenedLibrary<Functions> opened;
    void* handle = SDL_LoadObject(name);
    if (!handle) {
        opened.error = SDL_GetError();
        return opened;
    }
    findAll(handle, opened.functions, opened.error);
    if (!opened.error.empty()) SDL_UnloadObject(handle);
    return opened;
}

// The functions of an opened library, or null with "name: reason" in error.
template <class Functions>
const Functions* functionsOf(const OpenedLibrary<Functions>& opened, const char* name, std::string& error) {
    if (opened.error.empty()) return &opened.functions;
    error = std::string(name) + ": " + opened.error;
    return nullptr;
}

} // namespace platform
