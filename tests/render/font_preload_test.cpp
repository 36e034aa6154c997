// The fonts built on a thread of their own from the program's start: what the render interface
// and the text asset take is what they would have built themselves, and nothing built from
// another folder, list, character set or screen size is ever handed over.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/parameter_description.h"
#include "app/thread_resource_pool.h"
#include "render/font_list.h"
#include "render/font_preload.h"
#include "render/font_records.h"
#include "render/font_store.h"
#include "render/glyph_atlas.h"
#include "render/render_interface.h"

namespace {

// The shipped source is for a 1024 by 768 screen; every preload here is made from it, and the
// other sources below differ from it in one field each.
const FontSource shipped = RenderInterface::fontSource(1024, 768);

// The list is read from the shipped folder; the preload tests assume it holds four entries.
std::vector<FontListEntry> shippedList() { return readFontList(shipped.folder + fontListFileName); }

// Every field of the two records must match; SCOPED_TRACE labels any failure with the font key and
// the character.
void expectSameGlyph(const GlyphRecord& a, const GlyphRecord& b, const std::string& where) {
    SCOPED_TRACE(where + " '" + char(a.character) + "'");
    EXPECT_EQ(a.character, b.character);
    EXPECT_EQ(a.uMin, b.uMin);
    EXPECT_EQ(a.vMin, b.vMin);
    EXPECT_EQ(a.uMax, b.uMax);
    EXPECT_EQ(a.vMax, b.vMax);
    EXPECT_EQ(a.cellWidth, b.cellWidth);
    EXPECT_EQ(a.cellHeight, b.cellHeight);
    EXPECT_EQ(a.inkLeft, b.inkLeft);
    EXPECT_EQ(a.inkBottom, b.inkBottom);
    EXPECT_EQ(a.inkWidth, b.inkWidth);
    EXPECT_EQ(a.inkHeight, b.inkHeight);
    EXPECT_EQ(a.advanceX, b.advanceX);
    EXPECT_EQ(a.advanceY, b.advanceY);
    EXPECT_EQ(a.bearingX, b.bearingX);
    EXPECT_EQ(a.bearingY, b.bearingY);
    EXPECT_EQ(a.descent, b.descent);
    EXPECT_EQ(a.cellWidthClip, b.cellWidthClip);
    EXPECT_EQ(a.cellHeightClip, b.cellHeightClip);
    EXPECT_EQ(a.glyphIndex, b.glyphIndex);
    EXPECT_EQ(a.inked, b.inked);
}

// Every byte of the glyph set, in both fonts or in neither, with the same record.
void expectSameFont(const FontRecord& a, const FontRecord& b) {
    EXPECT_EQ(a.key, b.key);
    EXPECT_EQ(a.lineHeight, b.lineHeight) << a.key;
    EXPECT_EQ(a.largestDescent, b.largestDescent) << a.key;
    EXPECT_EQ(a.smallestDescent, b.smallestDescent) << a.key;
    EXPECT_EQ(a.hasKerning, b.hasKerning) << a.key;
    ASSERT_EQ(a.glyphCount(), b.glyphCount()) << a.key;
    // Each byte of the glyph set is looked up in both fonts, so the check covers which characters
    // are held, not just how many.
    for (char byte : shipped.glyphSet) {
        const GlyphRecord* glyphA = a.find(static_cast<unsigned char>(byte));
        const GlyphRecord* glyphB = b.find(static_cast<unsigned char>(byte));
        ASSERT_EQ(glyphA == nullptr, glyphB == nullptr) << a.key << " '" << byte << "'";
        if (glyphA) expectSameGlyph(*glyphA, *glyphB, a.key);
    }
}

// The update side's fonts made from the glyphs an atlas loaded are those it would load itself.
TEST(FontStoreFromAtlasGlyphs, HoldsWhatItWouldLoadItself) {
    const std::vector<FontListEntry> entries = shippedList();
    // An unknown font and a zero-size entry are put around the first real one; the atlas build
    // skips both, and adoption must skip them the same way the direct load does.
    std::vector<FontListEntry> withBadEntries = {{"no-such-font", 48}, entries[0], {"EBGaramond-Regular", 0}};
    withBadEntries.insert(withBadEntries.end(), entries.begin() + 1, entries.end());
    const struct {
        const char* what;
        std::vector<FontListEntry> entries;
        std::uint32_t screenWidth, screenHeight;
    } cases[] = {
        {"the shipped fonts", entries, 1024, 768},
        {"on a screen that grows the atlas", entries, 3840, 2160},
        {"among fonts that are skipped", withBadEntries, 1280, 720},
        {"twice the same font", {entries[0], entries[0]}, 1024, 768},
        {"on no screen", entries, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GlyphAtlas atlas;
        // Keep makes the atlas hold on to the glyphs it loaded so takeLoadedGlyphs can hand them
        // over; without it the list comes back empty.
        atlas.build(shipped.folder, c.entries, shipped.glyphSet, c.screenWidth, c.screenHeight,
                    GlyphAtlas::LoadedGlyphs::Keep);
        FontStore adopted;
        // Adoption is given the same folder, glyph set, entries and screen size as the build; the
        // next test shows that glyphs offered with a different list are refused.
        ASSERT_TRUE(adopted.adoptLoadedGlyphs(shipped.folder, shipped.glyphSet, c.entries, c.screenWidth,
                                              c.screenHeight, atlas.takeLoadedGlyphs()));
        // takeLoadedGlyphs hands the glyphs over, so a second call finds none.
        EXPECT_TRUE(atlas.takeLoadedGlyphs().empty()) << "given once";
        FontStore loaded;
        // The reference store reads every font from its file directly, the path the adopted glyphs
        // must reproduce.
        loaded.load(shipped.folder, c.entries, shipped.glyphSet, c.screenWidth, c.screenHeight);
        EXPECT_TRUE(adopted.entries() == c.entries);
        ASSERT_EQ(adopted.fontCount(), loaded.fontCount());
        for (const FontListEntry& entry : c.entries) {
            const std::string key = fontKey(entry.name, entry.size);
            ASSERT_EQ(adopted.find(key) == nullptr, loaded.find(key) == nullptr) << key;
            // Skipped entries have no record in either store, and only fonts present in both are
            // compared field by field.
            if (!loaded.find(key)) continue;
            expectSameFont(*adopted.find(key), *loaded.find(key));
            // The adopted font must have a face, and the next line requires that face to differ
            // from the atlas's own face object.
            EXPECT_NE(adopted.find(key)->face, nullptr) << "a face of its own, for kerning";
            EXPECT_NE(adopted.find(key)->face, atlas.find(key)->face) << "a face of its own, for kerning";
        }
    }
}

TEST(FontStoreFromAtlasGlyphs, RefusesGlyphsOfAnotherListOrOfAnAtlasThatLeftGlyphsOut) {
    const std::vector<FontListEntry> entries = shippedList();
    // Held at base size, this atlas cannot grow, so on the 3840 by 2160 screen it overflows and
    // leaves glyphs out, and a store adopting them would lack glyphs a load would have.
    GlyphAtlas full(GlyphAtlas::baseSize);
    full.build(shipped.folder, entries, shipped.glyphSet, 3840, 2160, GlyphAtlas::LoadedGlyphs::Keep);
    ASSERT_TRUE(full.overflowed());
    FontStore store;
    EXPECT_FALSE(store.adoptLoadedGlyphs(shipped.folder, shipped.glyphSet, entries, 3840, 2160,
                                         full.takeLoadedGlyphs()));

    GlyphAtlas fewer;
    // Built for all entries but the last, yet offered for the full list, so adoption must refuse;
    // the next build is the reverse case.
    fewer.build(shipped.folder, {entries.begin(), entries.end() - 1}, shipped.glyphSet, 1024, 768,
                GlyphAtlas::LoadedGlyphs::Keep);
    EXPECT_FALSE(store.adoptLoadedGlyphs(shipped.folder, shipped.glyphSet, entries, 1024, 768,
                                         fewer.takeLoadedGlyphs()));
    GlyphAtlas more;
    more.build(shipped.folder, entries, shipped.glyphSet, 1024, 768, GlyphAtlas::LoadedGlyphs::Keep);
    EXPECT_FALSE(store.adoptLoadedGlyphs(shipped.folder, shipped.glyphSet, {entries.begin(), entries.end() - 1},
                                         1024, 768, more.takeLoadedGlyphs()));

    GlyphAtlas dropped;
    // Without Keep the build drops its loaded glyphs.
    dropped.build(shipped.folder, entries, shipped.glyphSet, 1024, 768);
    EXPECT_TRUE(dropped.takeLoadedGlyphs().empty()) << "kept only when asked for";
}

TEST(FontPreload, HandsOverWhatABuildOnTheSpotMakesOnce) {
    // The take calls below compare the source and list they are given with those the preload was
    // made from.
    FontPreload preload(shipped);
    const std::vector<FontListEntry> entries = shippedList();
    ASSERT_EQ(entries.size(), 4u);

    std::unique_ptr<GlyphAtlas> atlas = preload.takeGlyphAtlas(shipped, entries);
    ASSERT_NE(atlas, nullptr);
    GlyphAtlas onTheSpot;
    onTheSpot.build(shipped.folder, entries, shipped.glyphSet, shipped.screenWidth, shipped.screenHeight);
    EXPECT_EQ(atlas->size(), onTheSpot.size());
    EXPECT_EQ(atlas->rows(), onTheSpot.rows());
    EXPECT_EQ(atlas->overflowed(), onTheSpot.overflowed());
    // The pixel buffers are compared with == inside EXPECT_TRUE, so a failure prints one message
    // and not the whole buffer.
    EXPECT_TRUE(atlas->pixels() == onTheSpot.pixels()) << "the coverage differs";
    ASSERT_EQ(atlas->fonts().size(), entries.size());
    for (const FontRecord& font : onTheSpot.fonts()) {
        ASSERT_NE(atlas->find(font.key), nullptr) << font.key;
        expectSameFont(*atlas->find(font.key), font);
    }

    // The reference measuring fonts come from loadFontList, which reads the list from the folder
    // itself instead of taking entries.
    std::unique_ptr<FontStore> measuring = preload.takeMeasuringFonts(shipped);
    ASSERT_NE(measuring, nullptr);
    FontStore measuredOnTheSpot;
    measuredOnTheSpot.loadFontList(shipped.folder, shipped.glyphSet, shipped.screenWidth, shipped.screenHeight);
    EXPECT_EQ(measuring->screenWidth(), shipped.screenWidth);
    EXPECT_EQ(measuring->screenHeight(), shipped.screenHeight);
    EXPECT_TRUE(measuring->entries() == measuredOnTheSpot.entries());
    ASSERT_EQ(measuring->fontCount(), measuredOnTheSpot.fontCount());
    for (const FontListEntry& entry : entries) {
        const std::string key = fontKey(entry.name, entry.size);
        ASSERT_NE(measuring->find(key), nullptr) << key;
        expectSameFont(*measuring->find(key), *measuredOnTheSpot.find(key));
    }

    // Each take hands its result over once; a second call gets nothing.
    EXPECT_EQ(preload.takeGlyphAtlas(shipped, entries), nullptr) << "taken once";
    EXPECT_EQ(preload.takeMeasuringFonts(shipped), nullptr) << "taken once";
}

TEST(FontPreload, GivesNothingBuiltFromAnythingElse) {
    FontPreload preload(shipped);
    const std::vector<FontListEntry> entries = shippedList();
    std::vector<FontListEntry> otherSize = entries;
    // Only the last entry's size changes, so the list differs while the folder, glyph set and
    // screen all match.
    otherSize.back().size = 32;
    const std::vector<FontListEntry> fewer(entries.begin(), entries.end() - 1);
    const struct {
        const char* what;
        FontSource source;
        std::vector<FontListEntry> entries;
        // takeMeasuringFonts is asked by source alone, so for the two list-only cases it would
        // match the shipped source and hand the fonts over; those cases skip it.
        bool measuringFontsDiffer;
    } cases[] = {
        {"a wider screen", RenderInterface::fontSource(1280, 768), entries, true},
        {"a taller screen", RenderInterface::fontSource(1024, 720), entries, true},
        {"another folder", {"tests/render/data/", shipped.glyphSet, 1024, 768}, entries, true},
        {"fewer characters", {shipped.folder, "abc", 1024, 768}, entries, true},
        {"a font of another size", shipped, otherSize, false},
        {"a font less", shipped, fewer, false},
    };
    // Every case differs from the shipped source or list in one way, and each must get nothing.
    for (const auto& c : cases) {
        EXPECT_EQ(preload.takeGlyphAtlas(c.source, c.entries), nullptr) << c.what;
        if (c.measuringFontsDiffer) {
            EXPECT_EQ(preload.takeMeasuringFonts(c.source), nullptr) << c.what;
        }
    }
    // Asking with the wrong source took nothing.
    EXPECT_NE(preload.takeGlyphAtlas(shipped, entries), nullptr);
    EXPECT_NE(preload.takeMeasuringFonts(shipped), nullptr);
}

TEST(FontPreload, TheRenderInterfaceMeasuresWithTheFontsBuiltBesideAndPassesTheAtlasOn) {
    ThreadResourcePool pool("renderPool");
    ParameterDescriptionRegistry registry;
    auto preload = std::make_shared<FontPreload>(shipped);
    // The interface is given the preload but must not wait for it while being built, so its own
    // font records are still empty.
    RenderInterface renderInterface(&registry, &pool, 1024, 768, "", preload);
    EXPECT_EQ(renderInterface.findFontRecord("EBGaramond-Regular_48"), nullptr)
        << "made without waiting for the fonts built beside";
    // Only this call takes the measuring fonts from the preload; the interface after it is built
    // without a preload and serves as the reference.
    renderInterface.takePreloadedMeasuringFonts();
    RenderInterface ownFonts(&registry, &pool, 1024, 768, "");
    // The interface took the measuring fonts, so the preload has none left for the shipped source.
    EXPECT_EQ(preload->takeMeasuringFonts(shipped), nullptr) << "the interface took them";
    for (const FontListEntry& entry : shippedList()) {
        const std::string key = fontKey(entry.name, entry.size);
        ASSERT_NE(renderInterface.findFontRecord(key), nullptr) << key;
        expectSameFont(*renderInterface.findFontRecord(key), *ownFonts.findFontRecord(key));
    }
    TextMeasure preloaded, own;
    renderInterface.measureText(preloaded, "EBGaramond-Regular_48", "Roll Dice", true, 2.0f);
    ownFonts.measureText(own, "EBGaramond-Regular_48", "Roll Dice", true, 2.0f);
    EXPECT_GT(own.width, 0.0f);
    // With identical glyph records, the measured size must match exactly, not just closely.
    EXPECT_EQ(preloaded.width, own.width);
    EXPECT_EQ(preloaded.height, own.height);

    // A 640 by 480 source does not match, gets nothing, and leaves the atlas in place for the next
    // request.
    EXPECT_EQ(renderInterface.takePreloadedGlyphAtlas(RenderInterface::fontSource(640, 480), shippedList()), nullptr);
    EXPECT_NE(renderInterface.takePreloadedGlyphAtlas(shipped, shippedList()), nullptr);
    EXPECT_EQ(renderInterface.takePreloadedGlyphAtlas(shipped, shippedList()), nullptr) << "taken once";
}

TEST(FontPreload, ARenderInterfaceForAnotherScreenBuildsItsOwnFonts) {
    ThreadResourcePool pool("renderPool");
    ParameterDescriptionRegistry registry;
    auto preload = std::make_shared<FontPreload>(shipped);
    // A 1280 by 720 screen does not match the shipped source, so the interface builds its own
    // fonts and the preload keeps what it built.
    RenderInterface renderInterface(&registry, &pool, 1280, 720, "", preload);
    renderInterface.takePreloadedMeasuringFonts();
    EXPECT_NE(preload->takeMeasuringFonts(shipped), nullptr) << "left where it was";
    RenderInterface ownFonts(&registry, &pool, 1280, 720, "");
    // The fonts the interface built for itself must still match those built directly for the same
    // screen.
    ASSERT_NE(renderInterface.findFontRecord("EBGaramond-Regular_48"), nullptr);
    expectSameFont(*renderInterface.findFontRecord("EBGaramond-Regular_48"),
                   *ownFonts.findFontRecord("EBGaramond-Regular_48"));
}

} // namespace
