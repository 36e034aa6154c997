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
bool findLibraryFunction(void* handle, const char* name, Function& function, std::string& error) {
    function = reinterpret_cast<Function>(SDL_LoadFunction(handle, name));
    if (!function && error.empty()) error = SDL_GetError();
    return function != nullptr;
}

} // namespace platform
