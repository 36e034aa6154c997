#include "platform/image/image_library.h"

#include "platform/runtime_library.h"

namespace image {
namespace {

constexpr const char* libraryName = "libSDL2_image-2.0.so.0";

struct Loaded {
    ImageLibrary functions;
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
    ImageLibrary& f = loaded.functions;
    decltype(&IMG_Init) init = nullptr;
    // Every one is tried, so the error names the first missing.
    const bool found[] = {platform::findLibraryFunction(handle, "IMG_Init", init, loaded.error),
                          platform::findLibraryFunction(handle, "IMG_LoadPNG_RW", f.loadPngRw, loaded.error),
                          platform::findLibraryFunction(handle, "IMG_LoadJPG_RW", f.loadJpgRw, loaded.error),
                          platform::findLibraryFunction(handle, "IMG_LoadTGA_RW", f.loadTgaRw, loaded.error),
                          platform::findLibraryFunction(handle, "IMG_SavePNG_RW", f.savePngRw, loaded.error),
                          platform::findLibraryFunction(handle, "IMG_SaveJPG_RW", f.saveJpgRw, loaded.error)};
    loaded.ok = true;
    for (bool one : found) loaded.ok = loaded.ok && one;
    if (!loaded.ok) {
        SDL_UnloadObject(handle);
        return loaded;
    }
    // The decoders would otherwise each set up their library on first use, unsynchronised.
    init(IMG_INIT_PNG | IMG_INIT_JPG);
    return loaded;
}

} // namespace

const ImageLibrary* imageLibrary(std::string& error) {
    static const Loaded loaded = load();
    if (!loaded.ok) {
        error = std::string(libraryName) + ": " + loaded.error;
        return nullptr;
    }
    return &loaded.functions;
}

} // namespace image
