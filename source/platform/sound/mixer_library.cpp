#include "platform/sound/mixer_library.h"

#include "platform/runtime_library.h"

namespace sound {
namespace {

constexpr const char* libraryName = "libSDL2_mixer-2.0.so.0";

struct Loaded {
    MixerLibrary functions;
    std::string error;
    bool ok = false;
};

Loaded load() {
    Loaded loaded;
    void* handle = SDL_LoadObject(libraryName);
    if (!handle) {
        loaded.error = SDL_GetError();
        return loaded;
    }
    MixerLibrary& f = loaded.functions;
    // Every one is tried, so the error names the first missing.
    const bool found[] = {platform::findLibraryFunction(handle, "Mix_Init", f.init, loaded.error),
                          platform::findLibraryFunction(handle, "Mix_Quit", f.quit, loaded.error),
                          platform::findLibraryFunction(handle, "Mix_OpenAudio", f.openAudio, loaded.error),
                          platform::findLibraryFunction(handle, "Mix_CloseAudio", f.closeAudio, loaded.error),
                          platform::findLibraryFunction(handle, "Mix_QuerySpec", f.querySpec, loaded.error),
                          platform::findLibraryFunction(handle, "Mix_SetPostMix", f.setPostMix, loaded.error),
                          platform::findLibraryFunction(handle, "Mix_LoadWAV_RW", f.loadWavRw, loaded.error),
                          platform::findLibraryFunction(handle, "Mix_FreeChunk", f.freeChunk, loaded.error)};
    loaded.ok = true;
    for (bool one : found) loaded.ok = loaded.ok && one;
    if (!loaded.ok) SDL_UnloadObject(handle);
    return loaded;
}

} // namespace

const MixerLibrary* mixerLibrary(std::string& error) {
    static const Loaded loaded = load();
    if (!loaded.ok) {
        error = std::string(libraryName) + ": " + loaded.error;
        return nullptr;
    }
    return &loaded.functions;
}

} // namespace sound
