/*
 * Opens TrueType files as FreeType faces sized to a pixel height, and keeps a FreeType library,
 * started on first use, with every face opened through it, so they close together.
 */
#include "render/font_face.h"

#include "app/log.h"
#include "platform/paths.h"

FT_Face openFontFace(FT_Library library, const std::string& folder, const std::string& name, const std::string& key,
                     std::uint32_t pixelSize) {
    if (pixelSize == 0) {
        LOG_MESSAGE("Skipping font %s: its size gives no pixel height", key.c_str());
        return nullptr;
    }
    const std::string path = platform::resolvePath(folder + name + ".ttf");
    FT_Face face = nullptr;
    // A null library, when FreeType could not start, is logged as a file that cannot be opened.
    if (!library || FT_New_Face(library, path.c_str(), 0, &face) != 0) {
        LOG_MESSAGE("Skipping font %s: unable to open %s", key.c_str(), path.c_str());
        return nullptr;
    }
    // The char size is in 26.6 fixed point, hence the 64; at 72 dpi a point is a pixel, so 24
    // pixels is passed as 1536.
    if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(pixelSize) * 64, 72, 72) != 0) {
        LOG_MESSAGE("Skipping font %s: unable to size it to %u pixels", key.c_str(), pixelSize);
        // The face is closed here because the caller gets null and has nothing to close.
        FT_Done_Face(face);
        return nullptr;
    }
    return face;
}

FontFaces::FontFaces(const char* unusable) : unusable_(unusable) {}

FontFaces::~FontFaces() {
    // Faces are closed before the library that owns them.
    closeAll();
    if (library_) FT_Done_FreeType(library_);
}

FT_Face FontFaces::open(const std::string& folder, const std::string& name, const std::string& key,
                        std::uint32_t pixelSize) {
    if (!started_) {
        // started_ is set before the attempt, so a failed start is tried and logged only once.
        started_ = true;
        if (FT_Init_FreeType(&library_) != 0) {
            LOG_MESSAGE("%s", unusable_);
            library_ = nullptr;
        }
    }
    FT_Face face = openFontFace(library_, folder, name, key, pixelSize);
    if (face) faces_.push_back(face);
    return face;
}

void FontFaces::closeAll() {
    for (FT_Face face : faces_) FT_Done_Face(face);
    faces_.clear();
}
