// Laying text out as glyph quads: lines, colour spans, bold, stand-ins for missing glyphs,
// alignment and the edit cursor.
#include <gtest/gtest.h>

#include <cmath>

#include "app/parameter_description.h"
#include "app/thread_resource_pool.h"
#include "render/glyph_atlas.h"
#include "render/render_interface.h"
#include "render/text_markup.h"
#include "ui_render/text_layout.h"

namespace {

// Built from a compile-time source directory, so the tests read the fonts from the source tree
// wherever the test binary runs.
const std::string fontFolder = std::string(ZODERUD_SOURCE_DIR) + "/Data/fonts/";
const std::string glyphSet =
    " abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789?!.,;:'+-*&()<>%/_\\|[]{}#`=^\t$\xA3@~";

// Takes the packed colour from a real vertex, so expected colours go through the same channel
// conversion as the layout; for example, 1.0, 0.5, 0.0, 1.0 packs to 0xFFFF7F00, as the first test
// checks.
std::uint32_t packed(float r, float g, float b, float a) { return ColouredTexturedVertex(0, 0, 0, 0, r, g, b, a).colour; }
std::uint32_t packed(const TextColour& c) { return packed(c.r, c.g, c.b, c.a); }

class TextLayout : public ::testing::Test {
protected:
    // Members initialise in declaration order, and registry_ and pool_ are declared before
    // renderInterface_, so the addresses passed here point to constructed objects; the atlas is
    // built in the body, after all members exist.
    TextLayout() : pool_("renderPool"), renderInterface_(&registry_, &pool_, 1280, 720, "") {
        atlas_.build(fontFolder, {{"EBGaramond-Regular", 48}, {"original-garamond-bold-bt", 48}}, glyphSet, 1280, 720);
        // Fonts are looked up by name and point size joined with an underscore, the keys the build
        // gives them.
        regular_ = atlas_.find("EBGaramond-Regular_48");
        bold_ = atlas_.find("original-garamond-bold-bt_48");
        // The named colour that the markup tag <id='TitleBarText'...> resolves to in MarkupTable.
        colourIds_.set("TitleBarText", {0.9f, 0.8f, 0.05f, 1.0f});
    }

    // A centred box from (-0.5, 0.5) to (0.5, -0.5) in clip space with y up, which on the 1280 by
    // 720 screen is 640 by 360 pixels; colours, alignment and snapping keep the request's
    // defaults.
    TextLayoutRequest request(const std::string& text) const {
        TextLayoutRequest r;
        r.text = text;
        r.regular = regular_;
        r.bold = bold_;
        r.colourIds = &colourIds_;
        r.topLeft[0] = -0.5f;
        r.topLeft[1] = 0.5f;
        r.bottomRight[0] = 0.5f;
        r.bottomRight[1] = -0.5f;
        r.screenWidth = 1280;
        r.screenHeight = 720;
        return r;
    }
    // Passing the render interface lets the layout store the edit cursor's position there, which
    // cursorX and cursorY read back afterwards.
    TextBlock layout(const TextLayoutRequest& r) {
        TextBlock block;
        layoutTextQuads(block, r, &renderInterface_);
        return block;
    }
    // Whether the quad samples the glyph's atlas cell: all of it, or its ink only.
    static bool sameAtlasCell(const TextBlock& block, std::size_t quad, const GlyphRecord* glyph) {
        // Quads take four vertices each; corner 0 holds the lowest u and v and corner 2 the
        // highest, which the range checks below rely on, and a null glyph makes the check fail.
        const ColouredTexturedVertex& low = block.vertices[quad * 4];
        const ColouredTexturedVertex& high = block.vertices[quad * 4 + 2];
        const float slack = 1e-6f;
        return glyph && low.u >= glyph->uMin - slack && low.v >= glyph->vMin - slack &&
               high.u <= glyph->uMax + slack && high.v <= glyph->vMax + slack && low.u < high.u && low.v < high.v;
    }
    // Reads whatever position the most recent layout with an edit cursor left, so call it only
    // after such a layout.
    float cursorX() const {
        float position[2];
        renderInterface_.editCursorPosition(position);
        return position[0];
    }
    float cursorY() const {
        float position[2];
        renderInterface_.editCursorPosition(position);
        return position[1];
    }

    // One pixel in clip-space units: the span of 2 covers 1280 columns, so px is 1/640 and py is
    // 1/360.
    static constexpr float px = 2.0f / 1280.0f;
    static constexpr float py = 2.0f / 720.0f;
    ParameterDescriptionRegistry registry_;
    ThreadResourcePool pool_;
    // Declared after registry_ and pool_ because its constructor takes their addresses.
    RenderInterface renderInterface_;
    GlyphAtlas atlas_;
    const FontRecord* regular_ = nullptr;
    const FontRecord* bold_ = nullptr;
    ColourIdTable colourIds_;
};

TEST_F(TextLayout, VertexPacksTruncatedChannelsAsArgb) {
    ColouredTexturedVertex vertex(0.1f, 0.2f, 0.3f, 0.4f, 1.0f, 0.5f, 0.0f, 1.0f);
    // Alpha sits in the top byte, then red, green and blue; green 0.5 times 255 is 127.5,
    // truncated to 0x7F.
    EXPECT_EQ(vertex.colour, 0xFFFF7F00u);
    // The four leading arguments are x, y, u and v: z is not among them and stays 0, and u takes
    // the third.
    EXPECT_EQ(vertex.z, 0.0f);
    EXPECT_EQ(vertex.u, 0.3f);
}

TEST_F(TextLayout, MarkupTable) {
    const TextColour colour{0.8f, 0.8f, 0.8f, 1.0f};
    const TextColour colour2{1.0f, 1.0f, 1.0f, 1.0f};
    // request() sets no colours, so base and base2 are the defaults the layout gives unmarked text
    // at its bottom and top corners.
    const std::uint32_t base = packed(colour);
    const std::uint32_t base2 = packed(colour2);
    const std::uint32_t redBottom = packed(0.8f, 0.48f, 0.48f, 1.0f);
    const std::uint32_t redTop = packed(0.8f, 0.4f, 0.4f, 1.0f);
    const std::uint32_t title = packed(0.9f, 0.8f, 0.05f, 1.0f);
    // The top of a named colour is darker by 0.1 per channel and clamped at zero: blue 0.05 minus
    // 0.1 would be -0.05 and is expected as 0.0.
    const std::uint32_t titleTop = packed(0.9f - 0.1f, 0.8f - 0.1f, 0.0f, 1.0f);
    struct Quad {
        char character;
        bool bold;
        std::uint32_t bottom;
        std::uint32_t top;
        // Line index counted from 0; the baseline drops by one regular line height for each line.
        int line;
    };
    struct Case {
        std::string text;
        std::vector<Quad> quads;
        // Characters drawn without ink (spaces): they take their place but have no quad.
        std::size_t blanks = 0;
    };
    // Both a real newline and the two-character backslash-n break the line; an unknown id falls
    // back to the default colours, an id tag cut off after its name draws nothing, and one cut off
    // right after the opening quote is drawn as its plain characters.
    const Case cases[] = {
        {"a\nb", {{'a', false, base, base2, 0}, {'b', false, base, base2, 1}}},
        {"a\\nb", {{'a', false, base, base2, 0}, {'b', false, base, base2, 1}}},
        {"<rab>c", {{'a', false, redBottom, redTop, 0}, {'b', false, redBottom, redTop, 0}, {'c', false, base, base2, 0}}},
        {"<ra b>c d", {{'a', false, redBottom, redTop, 0}, {'b', false, redBottom, redTop, 0},
                       {'c', false, base, base2, 0}, {'d', false, base, base2, 0}}, 2},
        {"a \n b", {{'a', false, base, base2, 0}, {'b', false, base, base2, 1}}, 1},
        {"<id='TitleBarText'[*T]>", {{'T', true, title, titleTop, 0}}},
        {"<id='Unknown'x>y", {{'x', false, base, base2, 0}, {'y', false, base, base2, 0}}},
        {"<id='TitleBarText", {}},
        {"ab<id='", {{'a', false, base, base2, 0}, {'b', false, base, base2, 0}, {'<', false, base, base2, 0},
                     {'i', false, base, base2, 0}, {'d', false, base, base2, 0}, {'=', false, base, base2, 0},
                     {'\'', false, base, base2, 0}}},
    };
    for (const Case& c : cases) {
        TextBlock block = layout(request(c.text));
        ASSERT_EQ(block.quadCount(), c.quads.size()) << c.text;
        // Quads plus inkless characters must equal countDrawnCharacters, which keeps the markup
        // parser's count in step with the layout.
        ASSERT_EQ(block.quadCount() + c.blanks, countDrawnCharacters(c.text)) << c.text;
        // Baseline of the first quad: its corner 0 y minus the glyph's descent, which is in pixels
        // and is scaled by py; an empty case never reads a vertex.
        float firstLineY = c.quads.empty() ? 0.0f : block.vertices[0].y - regular_->find(c.quads[0].character)->descent * py;
        for (std::size_t q = 0; q < c.quads.size(); ++q) {
            const Quad& quad = c.quads[q];
            const FontRecord* font = quad.bold ? bold_ : regular_;
            EXPECT_TRUE(sameAtlasCell(block, q, font->find(quad.character))) << c.text << " quad " << q;
            // Corners 0 and 3 carry the bottom colour and corners 1 and 2 the top one, so a span
            // is graded vertically.
            EXPECT_EQ(block.vertices[q * 4].colour, quad.bottom) << c.text << " quad " << q;
            EXPECT_EQ(block.vertices[q * 4 + 3].colour, quad.bottom) << c.text << " quad " << q;
            EXPECT_EQ(block.vertices[q * 4 + 1].colour, quad.top) << c.text << " quad " << q;
            EXPECT_EQ(block.vertices[q * 4 + 2].colour, quad.top) << c.text << " quad " << q;
            const float baseline = block.vertices[q * 4].y - font->find(quad.character)->descent * py;
            // Line spacing is always measured in regular line heights, bold quads included; the
            // tolerance of just over one pixel row absorbs snapping.
            EXPECT_NEAR(firstLineY - baseline, quad.line * regular_->lineHeight, py * 1.01f) << c.text << " quad " << q;
        }
    }
}

TEST_F(TextLayout, MissingGlyphsAndFonts) {
    // A character outside the glyph set shows the regular "?".
    TextBlock block = layout(request("a\"b"));
    ASSERT_EQ(block.quadCount(), 3u);
    EXPECT_TRUE(sameAtlasCell(block, 1, regular_->find('?')));

    // Without a bold font, bold spans use the regular one.
    TextLayoutRequest noBold = request("[*x]");
    noBold.bold = nullptr;
    block = layout(noBold);
    ASSERT_EQ(block.quadCount(), 1u);
    EXPECT_TRUE(sameAtlasCell(block, 0, regular_->find('x')));

    // A font without "?" skips what it can't show.
    FontRecord sparse;
    sparse.key = "sparse";
    sparse.add(*regular_->find('a'), 720.0f);
    TextLayoutRequest sparseRequest = request("a\"a");
    sparseRequest.regular = &sparse;
    sparseRequest.bold = nullptr;
    EXPECT_EQ(layout(sparseRequest).quadCount(), 2u);

    // No regular font: nothing at all.
    TextLayoutRequest none = request("abc");
    // Even with a bold font present, no regular font means no quads at all.
    none.regular = nullptr;
    EXPECT_EQ(layout(none).quadCount(), 0u);
}

TEST_F(TextLayout, BlankGlyphsGetNoQuadButKeepTheirPlaceAndTheCursor) {
    // The same glyphs twice, once with the space marked inked: the quads of the real layout are
    // those of the other without the spaces', vertex for vertex, and the cursor stands alike.
    auto copyOfRegular = [this](bool inkedSpace) {
        FontRecord font;
        font.key = "copy";
        for (char c : std::string("abc?| ")) {
            GlyphRecord glyph = *regular_->find(static_cast<unsigned char>(c));
            if (c == ' ') glyph.inked = inkedSpace;
            font.add(glyph, 720.0f);
        }
        return font;
    };
    const FontRecord blankSpace = copyOfRegular(false);
    const FontRecord inkedSpace = copyOfRegular(true);
    // The comparison only means something if the atlas' own space is blank, as the blank copy is.
    ASSERT_FALSE(regular_->find(' ')->inked);
    // "a  b c": the cursor before the second space; the spaces are quads 1, 3 and 5 when inked.
    TextLayoutRequest r = request("a  b c");
    r.bold = nullptr;
    r.cursor.hasEditCursor = true;
    r.cursor.cursorLetterPosition = 2;
    r.regular = &inkedSpace;
    const TextBlock all = layout(r);
    const float inkedCursor[2] = {cursorX(), cursorY()};
    r.regular = &blankSpace;
    const TextBlock block = layout(r);
    // Six characters plus the cursor when the space is inked.
    ASSERT_EQ(all.quadCount(), 7u);
    ASSERT_EQ(block.quadCount(), 4u) << "a, the cursor, b and c";
    // Indices in the inked layout of 'a', the cursor, 'b' and 'c', the four quads of the blank
    // layout in order.
    const std::size_t kept[] = {0, 2, 4, 6};
    for (std::size_t q = 0; q < 4; ++q) {
        for (std::size_t corner = 0; corner < 4; ++corner) {
            const ColouredTexturedVertex& got = block.vertices[q * 4 + corner];
            const ColouredTexturedVertex& want = all.vertices[kept[q] * 4 + corner];
            // Exact equality: a blank space must advance the pen exactly as an inked one does, or
            // every later quad would shift.
            EXPECT_EQ(got.x, want.x) << "quad " << q;
            EXPECT_EQ(got.y, want.y) << "quad " << q;
            EXPECT_EQ(got.u, want.u) << "quad " << q;
            EXPECT_EQ(got.v, want.v) << "quad " << q;
            EXPECT_EQ(got.colour, want.colour) << "quad " << q;
        }
    }
    EXPECT_TRUE(sameAtlasCell(block, 1, regular_->find('|')));
    EXPECT_EQ(cursorX(), inkedCursor[0]);
    EXPECT_EQ(cursorY(), inkedCursor[1]);

    // With the atlas' own glyphs: a caption of spaces only has no quads; its cursor still moves.
    r = request("   ");
    r.cursor.hasEditCursor = true;
    r.cursor.cursorLetterPosition = 3;
    const TextBlock spaces = layout(r);
    ASSERT_EQ(spaces.quadCount(), 1u) << "the cursor only";
    EXPECT_TRUE(sameAtlasCell(spaces, 0, regular_->find('|')));
    // advanceX is in pixels: three spaces put the cursor 3 times advanceX times px right of the
    // box's left edge.
    EXPECT_NEAR(cursorX() - r.topLeft[0], 3.0f * static_cast<float>(regular_->find(' ')->advanceX) * px, 1e-5);
    // Nine characters, one of them a blank space.
    EXPECT_EQ(layout(request("Roll Dice")).quadCount(), 8u);
}

TEST_F(TextLayout, QuadsSitOnWholePixelsPlusHalf) {
    TextLayoutRequest r = request("Ag");
    // Starts the box 0.3 of a pixel off the grid, so only snapping can put the quads on it.
    r.topLeft[0] = -0.5f + px * 0.3f;
    TextBlock block = layout(r);
    ASSERT_EQ(block.quadCount(), 2u);
    for (const ColouredTexturedVertex& vertex : block.vertices) {
        // A vertex at -1 plus (k + 0.5) pixels maps to column k exactly, so any fraction means the
        // quad is off the half-pixel grid.
        const float column = (vertex.x - px * 0.5f + 1.0f) / px;
        EXPECT_NEAR(column, std::round(column), 1e-3) << vertex.x;
    }
    const float row = (block.vertices[0].y - py * 0.5f + 1.0f) / py;
    EXPECT_NEAR(row, std::round(row), 1e-3);
}

TEST_F(TextLayout, OneColouredSnappedGlyphsDrawOnlyTheirInk) {
    // Blank texels change no pixel, so only a point-sampled glyph of one colour leaves them out;
    // a graded or filtered glyph keeps its cell, whose corners its colours and filtering run from.
    struct Case {
        bool snapped;
        bool oneColour;
        bool inkOnly;
    };
    const GlyphRecord* glyph = regular_->find('A');
    ASSERT_NE(glyph, nullptr);
    // Without blank margins in the cell, ink-only and whole-cell quads would look alike and the
    // cases could not be told apart.
    ASSERT_TRUE(glyph->inkWidth < glyph->cellWidth || glyph->inkHeight < glyph->cellHeight);
    // The default request has different colour and colour2, so this quad covers the whole cell and
    // gives the cell's corner to measure ink offsets from.
    const TextBlock cell = layout(request("A"));
    ASSERT_EQ(cell.quadCount(), 1u);
    for (const Case& c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false},
                          Case{false, false, false}}) {
        TextLayoutRequest r = request("A");
        r.snapToVertPixels = c.snapped;
        // Equal top and bottom colours make the glyph one colour.
        if (c.oneColour) r.colour2 = r.colour;
        const TextBlock block = layout(r);
        ASSERT_EQ(block.quadCount(), 1u);
        const ColouredTexturedVertex& low = block.vertices[0];
        const ColouredTexturedVertex& high = block.vertices[2];
        // Either way the quad maps one texel to one pixel, so its size in pixels equals its size
        // in texels.
        const std::uint32_t width = c.inkOnly ? glyph->inkWidth : glyph->cellWidth;
        const std::uint32_t height = c.inkOnly ? glyph->inkHeight : glyph->cellHeight;
        const std::string what = std::string(c.snapped ? "snapped" : "filtered") + (c.oneColour ? ", one colour" : ", graded");
        EXPECT_NEAR((high.x - low.x) / px, float(width), 1e-3) << what;
        EXPECT_NEAR((high.y - low.y) / py, float(height), 1e-3) << what;
        // The atlas is square, so one texel has the same size in u and v.
        const float texel = 1.0f / float(atlas_.size());
        EXPECT_NEAR((high.u - low.u) / texel, float(width), 1e-3) << what;
        EXPECT_NEAR((high.v - low.v) / texel, float(height), 1e-3) << what;
        // The ink stays where it is in the cell: the quad and its texels start as far in.
        const float inX = c.inkOnly ? float(glyph->inkLeft) : 0.0f, inY = c.inkOnly ? float(glyph->inkBottom) : 0.0f;
        EXPECT_NEAR((low.u - glyph->uMin) / texel, inX, 1e-3) << what;
        EXPECT_NEAR((low.v - glyph->vMin) / texel, inY, 1e-3) << what;
        if (c.snapped) {
            EXPECT_NEAR((low.x - cell.vertices[0].x) / px, inX, 1e-3) << what;
            EXPECT_NEAR((low.y - cell.vertices[0].y) / py, inY, 1e-3) << what;
        }
    }
}

TEST_F(TextLayout, HorizontalAndVerticalAlignment) {
    struct Case {
        std::int32_t horizontal;
        std::int32_t vertical;
    };
    const std::string text = "Align me";
    TextLayoutRequest r = request(text);
    r.cursor.hasEditCursor = true;
    const float x0 = r.topLeft[0];
    // Horizontal -1, 1 and 0 are left, right and centre; vertical -1 is top and 0 is centre.
    for (const Case& c : {Case{-1, -1}, Case{1, -1}, Case{0, -1}, Case{-1, 0}}) {
        r.horizAlignment = c.horizontal;
        r.vertAlignment = c.vertical;
        // The cursor at 0 and then at the text's end marks where the line starts and ends without
        // reading quads.
        r.cursor.cursorLetterPosition = 0;
        layout(r);
        const float start = cursorX();
        const float baseline = cursorY();
        r.cursor.cursorLetterPosition = static_cast<std::uint32_t>(text.size());
        layout(r);
        const float end = cursorX();
        EXPECT_FLOAT_EQ(baseline, cursorY()) << "one line";
        if (c.horizontal == -1) {
            EXPECT_NEAR(start, x0, 1e-6);
        } else if (c.horizontal == 1) {
            EXPECT_NEAR(end, r.bottomRight[0], 1e-5) << "right edge on the box's right";
        } else {
            EXPECT_NEAR((start + end) * 0.5f, (x0 + r.bottomRight[0]) * 0.5f, 1e-5);
        }
        // The top edge is raised by the font's smallest descent, whatever its sign, and rounded to
        // a whole pixel row; top alignment puts the first baseline one line height below that.
        const float y0 = std::round((r.topLeft[1] + std::fabs(regular_->smallestDescent)) / py) * py;
        if (c.vertical == -1) {
            EXPECT_NEAR(baseline, y0 - regular_->lineHeight, 1e-5);
        }
        if (c.vertical == 0) {
            const float boxHeight = std::fabs(r.bottomRight[1] - y0);
            // Centring lowers the baseline by half the room the box leaves around one line: with a
            // box height of 1.0 and a line height of 0.2 it sits 0.2 + 0.4 below y0.
            EXPECT_NEAR(baseline, y0 - regular_->lineHeight - (boxHeight - regular_->lineHeight) * 0.5f, 1e-5);
        }
    }
}

TEST_F(TextLayout, EditCursorAddsOneQuadAndHidesWhileAClickWaits) {
    TextLayoutRequest r = request("abc");
    EXPECT_EQ(layout(r).quadCount(), 3u);
    r.cursor.hasEditCursor = true;
    r.cursor.cursorLetterPosition = 1;
    TextBlock block = layout(r);
    ASSERT_EQ(block.quadCount(), 4u) << "every letter and the cursor";
    // With the cursor at index 1 the quads run 'a', cursor, 'b', 'c'.
    EXPECT_TRUE(sameAtlasCell(block, 1, regular_->find('|'))) << "drawn before the letter at its index";
    EXPECT_TRUE(sameAtlasCell(block, 3, regular_->find('c'))) << "the last letter stays";
    r.cursor.cursorLetterPosition = 3;
    block = layout(r);
    EXPECT_TRUE(sameAtlasCell(block, 3, regular_->find('|'))) << "after the last letter";
    // A pending click hides the cursor, leaving only the letters.
    r.cursor.clickPending = true;
    EXPECT_EQ(layout(r).quadCount(), 3u);
}

TEST_F(TextLayout, MeasuredCursorPositionMatchesTheDrawnOne) {
    // The update side measures with the registered line height the render side draws with.
    renderInterface_.registerFontName(regular_->key, regular_->lineHeight);
    const std::string text = "Some words that wrap\\nand a second paragraph";
    TextLayoutRequest r = request(text);
    // A box 0.3 wide makes the first paragraph wrap; unsnapped drawing lets the measured and drawn
    // cursors agree to within 0.6 of a pixel.
    r.bottomRight[0] = r.topLeft[0] + 0.3f;
    r.snapToVertPixels = false;
    r.cursor.hasEditCursor = true;
    // Index 5 starts "words" and 11 starts "that", 19 is before the final 'p' of the first
    // paragraph, the backslash and n take indices 20 and 21, so 22 starts "and", and the last
    // index is past the end.
    for (std::uint32_t index : {0u, 5u, 11u, 19u, 22u, 30u, static_cast<std::uint32_t>(text.size())}) {
        r.cursor.cursorLetterPosition = index;
        layout(r);
        float measured[2];
        renderInterface_.layoutWrappedText(measured, text, regular_->key, r.topLeft, r.bottomRight[0] - r.topLeft[0],
                                           index);
        EXPECT_NEAR(measured[0], cursorX(), px * 0.6f) << index;
        EXPECT_NEAR(measured[1], cursorY(), py * 0.6f) << index;
        // Hit-testing a point a tenth of a pixel right of the cursor and half a line above it (y
        // grows upward) must give back the same index.
        EXPECT_EQ(renderInterface_.letterIndexAtPoint(text, regular_->key, r.topLeft, r.bottomRight[0] - r.topLeft[0],
                                                      cursorX() + px * 0.1f, cursorY() + regular_->lineHeight * 0.5f),
                  index);
    }
}

TEST_F(TextLayout, ClipRectangleInPixels) {
    TextLayoutRequest r = request("x");
    r.clip = true;
    r.clipTopLeft[0] = -0.5f;
    r.clipTopLeft[1] = 0.5f;
    r.clipBottomRight[0] = 0.25f;
    r.clipBottomRight[1] = -1.0f;
    TextBlock block = layout(r);
    EXPECT_TRUE(block.clip);
    // Clip space to pixels with y down: left -0.5 gives 0.5 times 640 = 320, top 0.5 gives 0.5
    // times 360 = 180, right 0.25 gives 1.25 times 640 = 800, bottom -1 gives 720.
    EXPECT_EQ(block.scissor, (TextScissor{320, 180, 800, 720}));
    r.clip = false;
    // Laying out again into the same block clears the clip flag, and a null render interface is
    // accepted when there is no cursor to store.
    layoutTextQuads(block, r, nullptr);
    EXPECT_FALSE(block.clip);
}

} // namespace
