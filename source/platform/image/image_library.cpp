/*
 * Opens the SDL2_image shared object once per process, through platform::openLibrary with findAll
 * as the lookup step, and fills an ImageLibrary with its PNG, JPEG and TGA load and save entry
 * points. imageLibrary hands back that table, or null with the reason, through
 * platform::functionsOf.
 */
#include "platform/image/image_library.h"

#include "platform/runtime_library.h"

namespace image {
namespace {

constexpr const char* libraryName = "libSDL2_image-2.0.so.0";

// IMG_Init is looked up here but kept out of the table. It is called only when error is still
// empty after all six lookups, so a library with a missing symbol is never initialised.
void findAll(void* handle, ImageLibrary& f, std::string& error) {
    decltype(&IMG_Init) init = nullptr;
    platform::findLibraryFunction(handle, "IMG_Init", init, error);
    platform::findLibraryFunction(handle, "IMG_LoadPNG_RW", f.loadPngRw, error);
    platform::findLibraryFunction(handle, "IMG_LoadJPG_RW", f.loadJpgRw, error);
    platform::findLibraryFunction(handle, "IMG_LoadTGA_RW", f.loadTgaRw, error);
    platform::findLibraryFunction(handle, "IMG_SavePNG_RW", f.savePngRw, error);
    platform::findLibraryFunction(handle, "IMG_SaveJPG_RW", f.saveJpgRw, error);
    // The decoders would otherwise each set up their library on first use, unsynchronised.
    if (error.empty()) init(IMG_INIT_PNG | IMG_INIT_JPG);
}

} // namespace

const ImageLibrary* imageLibrary(std::string& error) {
    // A function-local static is initialised on the first call only, even when first calls race.
    // Every later call reuses that result, including a failed open, which is never retried.
    static const auto opened = platform::openLibrary<ImageLibrary>(libraryName, findAll);
    return platform::functionsOf(opened, libraryName, error);
}

} // namespace image
