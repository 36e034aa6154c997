/*
 * Opens the SDL2_mixer shared object on the first call and looks up the eight functions the sound
 * engine calls, keeping the result for the rest of the process.
 */
#include "platform/sound/mixer_library.h"

#include "platform/runtime_library.h"

namespace sound {
namespace {

constexpr const char* libraryName = "libSDL2_mixer-2.0.so.0";

// Every lookup runs even after one fails. error keeps the reason for the first missing function,
// and openLibrary then closes the object.
void findAll(void* handle, MixerLibrary& f, std::string& error) {
    platform::findLibraryFunction(handle, "Mix_Init", f.init, error);
    platform::findLibraryFunction(handle, "Mix_Quit", f.quit, error);
    platform::findLibraryFunction(handle, "Mix_OpenAudio", f.openAudio, error);
    platform::findLibraryFunction(handle, "Mix_CloseAudio", f.closeAudio, error);
    platform::findLibraryFunction(handle, "Mix_QuerySpec", f.querySpec, error);
    platform::findLibraryFunction(handle, "Mix_SetPostMix", f.setPostMix, error);
    platform::findLibraryFunction(handle, "Mix_LoadWAV_RW", f.loadWavRw, error);
    platform::findLibraryFunction(handle, "Mix_FreeChunk", f.freeChunk, error);
}

} // namespace

const MixerLibrary* mixerLibrary(std::string& error) {
    // This static is initialised once, even when threads call at the same time; a failure is kept
    // too, so later calls report it without trying again.
    static const auto opened = platform::openLibrary<MixerLibrary>(libraryName, findAll);
    return platform::functionsOf(opened, libraryName, error);
}

} // namespace sound
