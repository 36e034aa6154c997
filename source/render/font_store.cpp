/*
 * Keeps FreeType faces and per-font glyph metrics, looked up by font key, for one font list at one
 * screen size. setList records the list; startOver drops every record, index entry and face.
 * rebuild then runs loadFont once per entry, which opens the face, measures each glyph-set
 * character and appends a record. adoptLoadedGlyphs instead takes records a glyph atlas already
 * measured and only opens faces, pairing them with those records in list order. The index points
 * into a std::list, whose elements keep their addresses through push_back and splice.
 */
#include "render/font_store.h"

#include "render/font_face.h"

FontStore::FontStore() : faces_("Unable to start FreeType; text cannot be measured") {}

FontStore::~FontStore() = default;

void FontStore::releaseFonts() {
    // The index goes before the records it points into, and the records before the faces they use,
    // so nothing is left referring to something already freed.
    index_.clear();
    records_.clear();
    faces_.closeAll();
}

void FontStore::loadFontList(const std::string& folder, const std::string& glyphSet, std::uint32_t screenWidth,
                             std::uint32_t screenHeight) {
    load(folder, readFontList(folder + fontListFileName), glyphSet, screenWidth, screenHeight);
}

void FontStore::load(const std::string& folder, std::vector<FontListEntry> entries, const std::string& glyphSet,
                     std::uint32_t screenWidth, std::uint32_t screenHeight) {
    setList(folder, glyphSet, std::move(entries));
    rebuild(screenWidth, screenHeight);
}

void FontStore::setList(const std::string& folder, const std::string& glyphSet, std::vector<FontListEntry> entries) {
    folder_ = folder;
    glyphSet_ = glyphSet;
    entries_ = std::move(entries);
}

void FontStore::startOver(std::uint32_t screenWidth, std::uint32_t screenHeight) {
    releaseFonts();
    screenWidth_ = screenWidth;
    screenHeight_ = screenHeight;
}

void FontStore::rebuild(std::uint32_t screenWidth, std::uint32_t screenHeight) {
    startOver(screenWidth, screenHeight);
    // The pixel size comes from the screen width and the entry's size. An entry whose font fails
    // to open is skipped, and the rest still load.
    for (const FontListEntry& entry : entries_) loadFont(entry.size, fontPixelSize(screenWidth, entry.size), entry.name);
}

bool FontStore::adoptLoadedGlyphs(const std::string& folder, const std::string& glyphSet,
                                  std::vector<FontListEntry> entries, std::uint32_t screenWidth,
                                  std::uint32_t screenHeight, std::list<FontRecord> loaded) {
    setList(folder, glyphSet, std::move(entries));
    startOver(screenWidth, screenHeight);
    // With a zero dimension no face opens, so the call succeeds only when nothing was handed over.
    if (screenWidth_ == 0 || screenHeight_ == 0) return loaded.empty();
    // The atlas opened the same fonts in the same order, so its records follow the faces that open.
    for (const FontListEntry& entry : entries_) {
        const std::string key = fontKey(entry.name, entry.size);
        FT_Face face = faces_.open(folder_, entry.name, key, fontPixelSize(screenWidth_, entry.size));
        // If the atlas opened a face that this store cannot, that face's record stays at the
        // front, and the next key check fails.
        if (!face) continue;
        if (loaded.empty() || loaded.front().key != key) return false;
        // The node moves between lists without copying, so the pointer indexed below stays valid.
        records_.splice(records_.end(), loaded, loaded.begin());
        records_.back().useFace(face);
        index_.emplace(records_.back().key, &records_.back());
    }
    // Records left over belong to fonts that this list did not open here.
    return loaded.empty();
}

bool FontStore::loadFont(std::uint32_t size, std::uint32_t pixelSize, const std::string& name) {
    if (screenWidth_ == 0 || screenHeight_ == 0) return false;
    const std::string key = fontKey(name, size);
    FT_Face face = faces_.open(folder_, name, key, pixelSize);
    if (!face) return false;
    FontRecord record;
    record.key = key;
    record.useFace(face);
    // Each byte is read as unsigned, so bytes above 127 give codes 128 to 255 rather than negative
    // ones.
    for (char byte : glyphSet_) {
        unsigned char character = static_cast<unsigned char>(byte);
        FT_UInt index = FT_Get_Char_Index(face, character);
        // Metrics only: measuring needs the advance, not the coverage.
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) continue;
        record.add(glyphRecordFromSlot(face->glyph, character, index, screenWidth_, screenHeight_),
                   static_cast<float>(screenHeight_));
    }
    records_.push_back(std::move(record));
    // Two entries with one key: the first stays the one found.
    index_.emplace(records_.back().key, &records_.back());
    return true;
}

const FontRecord* FontStore::find(const std::string& key) const {
    auto found = index_.find(key);
    return found == index_.end() ? nullptr : found->second;
}
