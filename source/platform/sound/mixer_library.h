#pragma once
// SDL2_mixer, opened when the sound engine opens rather than linked: its decoders bring some
// forty shared objects (synthesiser, tracker and codec libraries, and theirs) that would otherwise
// be loaded at exec, before the first frame, and searched by every later symbol lookup of the
// process (the GL driver's thousands among them).
#include <SDL.h>
#include <SDL_mixer.h>

#include <string>

namespace sound {

struct MixerLibrary {
    decltype(&Mix_Init) init = nullptr;
    decltype(&Mix_Quit) quit = nullptr;
    decltype(&Mix_OpenAudio) openAudio = nullptr;
    decltype(&Mix_CloseAudio) closeAudio = nullptr;
    decltype(&Mix_QuerySpec) querySpec = nullptr;
    decltype(&Mix_SetPostMix) setPostMix = nullptr;
    decltype(&Mix_LoadWAV_RW) loadWavRw = nullptr;
    decltype(&Mix_FreeChunk) freeChunk = nullptr;
};

// The library's functions, loaded once for the process and kept to its end (the audio thread
// runs its code); null, with the reason in error, when it cannot be loaded.
const MixerLibrary* mixerLibrary(std::string& error);

} // namespace sound
