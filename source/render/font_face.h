#pragma once
// Opening font list entries as sized FreeType faces, refusing the entries that can't work, and
// the FreeType library that owns the faces a font builder opened.
#include <cstdint>
#include <list>
#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "render/font_list.h"

// Opens folder + name + ".ttf" at that pixel height (72 dpi, so points are pixels). A pixel size
// of 0 (an entry of size 0, or larger than the screen is wide) or a file FreeType can't open is
// logged, naming the font by its key, and gives null.
FT_Face openFontFace(FT_Library library, const std::string& folder, const std::string& name, const std::string& key,
                     std::uint32_t pixelSize);

// A FreeType library of its own and every face opened through it, open until closed together.
// The library starts with the first face opened: a font builder that is replaced before it
// builds (the text asset's, when the fonts were built beside the window's creation) costs
// nothing.
class FontFaces {
public:
    // unusable: what the log says when FreeType cannot start (then every open gives null); a
    // text that outlives the object.
    explicit FontFaces(const char* unusable);
    ~FontFaces();
    FontFaces(const FontFaces&) = delete;
    FontFaces& operator=(const FontFaces&) = delete;

    // openFontFace through this library; the face stays open until closeAll.
    FT_Face open(const std::string& folder, const std::string& name, const std::string& key, std::uint32_t pixelSize);
    void closeAll();

private:
    const char* unusable_;
    bool started_ = false;
    FT_Library library_ = nullptr;
    std::list<FT_Face> faces_;
};
