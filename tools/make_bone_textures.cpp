// Paints the two textures of the bone models' folder at build time: "atlas_texture.dds" (ivory
// with a faint grain along the bone, darker at the ends) and "atlas_texture_normal.dds" (flat
// normals with a shallow groove down the middle).
// Usage: make_bone_textures <Data/graphics/3d folder>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/image/dds_writer.h"
#include "platform/image/image.h"
#include "platform/paths.h"

namespace {

constexpr int kSide = 64;

uint32_t argb(int r, int g, int b) { return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }

// A fixed scatter, so the picture is the same on every build.
int grain(int x) {
    uint32_t h = uint32_t(x) * 2654435761u;
    h ^= h >> 15;
    return int(h % 10);
}

uint32_t ivory(int x, int y) {
    const int end = y < kSide / 8 || y >= kSide - kSide / 8 ? 30 : 0;
    const int shade = grain(x) - end;
    return argb(228 + shade / 2, 216 + shade, 184 + shade);
}

uint32_t groovedNormal(int x, int) {
    if (x == kSide / 2 - 1) return argb(96, 128, 250);
    if (x == kSide / 2) return argb(160, 128, 250);
    return argb(128, 128, 255);
}

bool write(const std::string& path, uint32_t (*painter)(int, int)) {
    image::Image picture(kSide, kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) picture.at(x, y) = painter(x, y);
    std::string error;
    if (image::saveDdsFile(path, {picture}, &error)) return true;
    std::fprintf(stderr, "make_bone_textures: %s: %s\n", path.c_str(), error.c_str());
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_bone_textures <graphics/3d folder>\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/bones/";
    platform::createDirectories(folder);
    const bool colour = write(folder + "atlas_texture.dds", ivory);
    const bool normal = write(folder + "atlas_texture_normal.dds", groovedNormal);
    return colour && normal ? 0 : 1;
}
