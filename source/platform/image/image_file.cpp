/*
 * Loads BMP, PNG, JPEG and TGA pictures from a file or a memory block into an ARGB Image, and
 * encodes an Image as PNG or JPEG into a file. Loading reads the format and size from the header
 * through readPictureInfo, rewinds the stream, decodes with SDL for BMP or with the library from
 * imageLibrary for the others, checks the decoded size against the header, then converts to
 * ARGB8888 and copies the pixels row by row. Saving wraps the Image's pixels in a borrowed SDL
 * surface, encodes into a string through an in-memory stream, and only then hands the bytes to
 * writeFileAtomically. Each failure goes through fail, which fills the optional error text and
 * returns false.
 */
#include "platform/image/image_file.h"

#include <SDL2/SDL.h>

#include <climits>
#include <cstring>

#include "platform/file_io.h"
#include "platform/image/image_library.h"
#include "platform/image/picture_info.h"
#include "platform/paths.h"

namespace image {
namespace {

// Lets a failure path report and return in one statement; with a null error only false comes back.
bool fail(std::string* error, const std::string& what) {
    if (error) *error = what;
    return false;
}

// An empty SDL message is replaced, so error texts built from it always end in a reason.
std::string sdlError() {
    const char* message = SDL_GetError();
    return message && *message ? message : "unknown error";
}

// SDL reads BMP itself; the other formats need SDL2_image, opened at the first of them. Null with
// the reason in error when the picture cannot be decoded.
SDL_Surface* decode(SDL_RWops* source, PictureFormat format, std::string& error) {
    if (format == PictureFormat::Bmp) {
        SDL_Surface* decoded = SDL_LoadBMP_RW(source, 0);
        if (!decoded) error = sdlError();
        return decoded;
    }
    const ImageLibrary* library = imageLibrary(error);
    if (!library) return nullptr;
    SDL_Surface* decoded = nullptr;
    switch (format) {
    case PictureFormat::Png: decoded = library->loadPngRw(source); break;
    case PictureFormat::Jpeg: decoded = library->loadJpgRw(source); break;
    case PictureFormat::Tga: decoded = library->loadTgaRw(source); break;
    case PictureFormat::Bmp: break;
    }
    if (!decoded) error = sdlError();
    return decoded;
}

// The size is checked from the header first, so the decoders only ever see pictures within
// the limits; the decoded surface is checked again in case the header and the data disagree.
bool loadFromSource(SDL_RWops* source, Image& out, std::string* error) {
    // Reads exactly count bytes at an absolute offset; offsets above INT64_MAX are refused before
    // the cast to Sint64, so they cannot turn negative, and a short read counts as failure.
    const ReadAt readAt = [source](std::uint64_t offset, std::uint8_t* bytes, std::size_t count) {
        if (offset > std::uint64_t(INT64_MAX) || SDL_RWseek(source, Sint64(offset), RW_SEEK_SET) < 0) return false;
        return SDL_RWread(source, bytes, 1, count) == count;
    };
    PictureInfo info;
    std::string reason;
    if (!readPictureInfo(readAt, info, reason)) return fail(error, reason);
    // readPictureInfo left the stream wherever its last read ended, and the decoders start at the
    // current position.
    if (SDL_RWseek(source, 0, RW_SEEK_SET) < 0) return fail(error, sdlError());

    std::string why;
    SDL_Surface* decoded = decode(source, info.format, why);
    if (!decoded) return fail(error, "cannot decode the picture: " + why);
    // Keeps the checked header size the one that is used: a decoder that yields another size is
    // rejected.
    if (decoded->w != info.width || decoded->h != info.height) {
        SDL_FreeSurface(decoded);
        return fail(error, "the picture's data does not match the size in its header");
    }
    // One conversion covers every layout the decoders give: palettes, colour keys, 24-bit.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(decoded);
    if (!argb) return fail(error, "cannot convert the picture: " + sdlError());
    out.width = argb->w;
    out.height = argb->h;
    out.argb.resize(std::size_t(argb->w) * std::size_t(argb->h));
    // SDL may pad rows, so pitch can exceed width * 4; copying width * 4 bytes per row drops the
    // padding, e.g. a 3-texel row copies 12 bytes whatever the pitch.
    for (int y = 0; y < argb->h; ++y)
        std::memcpy(&out.at(0, y), static_cast<const std::uint8_t*>(argb->pixels) + std::size_t(y) * argb->pitch,
                    std::size_t(argb->w) * 4);
    SDL_FreeSurface(argb);
    return true;
}

// An SDL stream that appends everything written to a string.
SDL_RWops* openStringWriter(std::string& target) {
    SDL_RWops* stream = SDL_AllocRW();
    if (!stream) return nullptr;
    stream->type = SDL_RWOPS_UNKNOWN;
    stream->hidden.unknown.data1 = &target;
    stream->size = [](SDL_RWops* self) -> Sint64 {
        return Sint64(static_cast<std::string*>(self->hidden.unknown.data1)->size());
    };
    // Offset and whence are ignored and the end is reported, so the stream only ever appends.
    stream->seek = [](SDL_RWops* self, Sint64, int) -> Sint64 {
        return Sint64(static_cast<std::string*>(self->hidden.unknown.data1)->size());
    };
    // The stream is write-only: any read yields nothing.
    stream->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    stream->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(self->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
        return count;
    };
    // Frees only the stream; the target string stays with the caller.
    stream->close = [](SDL_RWops* self) -> int {
        SDL_FreeRW(self);
        return 0;
    };
    return stream;
}

} // namespace

bool loadImageFromMemory(const uint8_t* data, std::size_t size, Image& out, std::string* error) {
    // Cleared first so that every early failure leaves out empty.
    out = Image();
    if (!data || size == 0) return fail(error, "empty image data");
    // SDL_RWFromConstMem takes an int size, so larger blocks are refused here.
    if (size > static_cast<std::size_t>(INT_MAX)) return fail(error, "image data too large");
    SDL_RWops* source = SDL_RWFromConstMem(data, int(size));
    if (!source) return fail(error, sdlError());
    const bool loaded = loadFromSource(source, out, error);
    // The stream is closed whether or not loading succeeded, and a partial result is then dropped.
    SDL_RWclose(source);
    if (!loaded) out = Image();
    return loaded;
}

bool loadImageFile(const std::string& path, Image& out, std::string* error) {
    out = Image();
    // The existence and file checks use the forward-slash form, while messages name the path as
    // the caller gave it.
    const std::string resolved = platform::toForwardSlashes(path);
    if (!platform::pathExists(resolved)) return fail(error, path + ": no such file");
    if (!platform::isRegularFile(resolved)) return fail(error, path + ": not a file");
    SDL_RWops* source = SDL_RWFromFile(resolved.c_str(), "rb");
    if (!source) return fail(error, path + ": cannot be read (" + sdlError() + ")");
    const bool loaded = loadFromSource(source, out, error);
    SDL_RWclose(source);
    if (!loaded) {
        out = Image();
        // loadFromSource already set the reason; the path is put in front of it.
        if (error) *error = path + ": " + *error;
    }
    return loaded;
}

bool savePngFile(const std::string& path, const Image& picture, std::string* error) {
    // The surface reads width * height texels from argb, so a vector of another length is refused
    // before it is wrapped.
    if (picture.empty() || picture.argb.size() != static_cast<std::size_t>(picture.width) * picture.height)
        return fail(error, "no picture to save");
    // The surface only borrows the pixels; the encoder reads them as they are.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(picture.argb.data()), picture.width,
                                                              picture.height, 32, picture.width * 4,
                                                              SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return fail(error, "cannot encode PNG: " + sdlError());
    std::string why;
    const ImageLibrary* library = imageLibrary(why);
    if (!library) {
        SDL_FreeSurface(surface);
        return fail(error, "cannot encode PNG: " + why);
    }
    std::string png;
    SDL_RWops* stream = openStringWriter(png);
    const bool encoded = stream && library->savePngRw(surface, stream, 1) == 0;
    SDL_FreeSurface(surface);
    if (!encoded) return fail(error, "cannot encode PNG: " + sdlError());
    // The path is touched only after the whole PNG sits in memory, so a failed encode leaves any
    // existing file as it was.
    return platform::writeFileAtomically(path, png, error);
}

bool saveJpegFile(const std::string& path, const Image& picture, int quality, std::string* error) {
    if (picture.empty() || picture.argb.size() != static_cast<std::size_t>(picture.width) * picture.height)
        return fail(error, "no picture to save");
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(picture.argb.data()), picture.width,
                                                              picture.height, 32, picture.width * 4,
                                                              SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return fail(error, "cannot encode JPG: " + sdlError());
    std::string why;
    const ImageLibrary* library = imageLibrary(why);
    if (!library) {
        SDL_FreeSurface(surface);
        return fail(error, "cannot encode JPG: " + why);
    }
    std::string jpeg;
    SDL_RWops* stream = openStringWriter(jpeg);
    // quality goes to the encoder unchanged; the save is refused if the stream could not be
    // allocated.
    const bool encoded = stream && library->saveJpgRw(surface, stream, 1, quality) == 0;
    SDL_FreeSurface(surface);
    if (!encoded) return fail(error, "cannot encode JPG: " + sdlError());
    return platform::writeFileAtomically(path, jpeg, error);
}

} // namespace image
