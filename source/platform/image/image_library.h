#pragma once
// SDL2_image, opened at the first picture decoded or encoded in a format SDL itself lacks, rather
// than linked: its decoders bring seven shared objects (TIFF, JPEG, WebP and theirs) that start-up
// never uses (the pointer image is a BMP, the rest DDS).
#include <SDL.h>
#include <SDL_image.h>

#include <string>

namespace image {

struct ImageLibrary {
    decltype(&IMG_LoadPNG_RW) loadPngRw = nullptr;
    decltype(&IMG_LoadJPG_RW) loadJpgRw = nullptr;
    decltype(&IMG_LoadTGA_RW) loadTgaRw = nullptr;
    decltype(&IMG_SavePNG_RW) savePngRw = nullptr;
    decltype(&IMG_SaveJPG_RW) saveJpgRw = nullptr;
};

// The library's functions, loaded and its PNG and JPEG decoders set up once for the process (no
// thread decodes before) and kept to its end; null, with the reason in error, when it cannot be
// loaded.
const ImageLibrary* imageLibrary(std::string& error);

} // namespace image
