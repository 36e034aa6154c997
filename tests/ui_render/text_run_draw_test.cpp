// Texts drawn by runs (one quad per line from the run atlas) against the same texts drawn glyph
// by glyph, read back from an offscreen window: gradients, translucent and overlapping glyphs,
// clipping and the edit cursor; the fallback when the run atlas is full; runs shared between
// texts, let go when texts go and their room taken by new runs; an atlas that grows; lines off
// the screen; a device reset.
#include "ui_draw_fixture.h"

#include <algorithm>
#include <functional>

#include "ui_render/ui_text_renderable_asset.h"

namespace {

// Each test builds text boxes through the fixture's make and params, then calls drawnFrame to push
// the changes to the render side, lay out every renderable and read the window back. Frames drawn
// while the asset's run atlas has room are compared with a frame of the same scene after
// setRunAtlasSize(0), which forces glyph quads. The tests also read the run atlas's counters:
// heldRunCount for runs some text still shows, runCount for every run still stored, and size
// against fullSize for growth.
constexpr std::uint32_t width = 640;
constexpr std::uint32_t height = 360;
// Not black, so that the alpha the text leaves shows.
constexpr std::uint32_t background = 0xFF4A7396;

class TextRuns : public uitest::UIDrawTest {
protected:
    TextRuns() : UIDrawTest(width, height) {}

    void SetUp() override {
        // When start fails fatally, returning here keeps findAsset from being reached after the
        // failure.
        start("<UITextRenderable><path folder='Data/fonts/'/></UITextRenderable>");
        if (HasFatalFailure()) return;
        asset_ = dynamic_cast<UITextRenderableAsset*>(manager_->findAsset("TextBox"));
        ASSERT_NE(asset_, nullptr);
        // The atlas texture exists straight after load, so tests may query runAtlas before their
        // first frame.
        ASSERT_NE(asset_->runAtlas().texture(), nullptr) << "the asset makes a run atlas at load";
    }

    void configure(RenderInterface& renderInterface) override {
        // The first font name is the one whose registered line height the off-screen test reads.
        renderInterface.setRenderSettings(width, height, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "High", "Low",
                                          "EBGaramond-Regular_48", "original-garamond-bold-bt_48", 0, 0);
    }

    // Corners run from -1 to 1 with top above bottom; -1 is the bottom edge of the screen, as the
    // off-screen test relies on.
    RenderInterface::UIObject* text(const std::string& string, float left, float top, float right, float bottom) {
        RenderInterface::UIObject* object = make("TextBox", 2);
        SimpleParameterGroup* group = params(object);
        group->setString("string", string);
        group->setVector2("topLeft", {left, top});
        group->setVector2("bottomRight", {right, bottom});
        return object;
    }

    // Changes reach the render side and the texts are laid out before the UI draws.
    const std::vector<std::uint32_t>& drawnFrame() {
        // The order matters: the swap hands this frame's changes over, pending objects are
        // processed, and only then are instances rebuilt so layout sees the new strings and
        // colours.
        renderInterface_->swapFrame();
        frontEnd_->processPendingObjects();
        for (UIRenderable* renderable : manager_->renderables()) renderable->updateInstances();
        // The returned reference is read at once or copied; callers that compare two frames keep
        // each in a vector of their own.
        return frame(background);
    }

    bool byRuns(RenderInterface::UIObject* object) const {
        // An object with no block yet counts as not drawn by runs.
        const TextBlock* block = asset_->blockOf(object->pair());
        return block && block->byRuns;
    }

    // The largest difference of any channel of any pixel; where, for the message.
    static int largestDifference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b,
                                 std::size_t& where) {
        // All four channels are compared, alpha included. b is indexed by a's size, so both frames
        // must be the same size. where is left untouched when the frames are equal, so callers
        // start it at 0.
        int largest = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            for (int shift = 0; shift < 32; shift += 8) {
                // Example: 0xFF4A7396 against 0xFF4A7398 gives 2, from the lowest byte.
                const int difference = std::abs(int((a[i] >> shift) & 255) - int((b[i] >> shift) & 255));
                if (difference > largest) {
                    largest = difference;
                    where = i;
                }
            }
        }
        return largest;
    }
    static int inked(const std::vector<std::uint32_t>& pixels) {
        // Any pixel not exactly the background counts, even one channel off by one.
        return int(std::count_if(pixels.begin(), pixels.end(), [](std::uint32_t p) { return p != background; }));
    }

    // The frame as drawn now, then glyph by glyph (no run atlas): equal within one step a channel.
    void expectSameAsGlyphByGlyph(const std::vector<std::uint32_t>& byRunsFrame, const std::string& what) {
        // The size stays at 0 after this call, so the objects drawn afterwards no longer draw by
        // runs; DrawTheSamePixelsAsGlyphQuads checks this and resets the size for each case.
        asset_->setRunAtlasSize(0);
        const std::vector<std::uint32_t> glyphFrame = drawnFrame();
        std::size_t where = 0;
        // A tolerance of 1 allows rounding between the two paths. The index becomes x,y with width
        // 640: index 1285 is pixel 5,2.
        EXPECT_LE(largestDifference(byRunsFrame, glyphFrame, where), 1)
            << what << ": pixel " << where % width << "," << where / width << " is " << std::hex
            << byRunsFrame[where] << " by runs, " << glyphFrame[where] << " glyph by glyph";
        if (HasFailure()) {
            // Both pictures are saved only on a failure, so the two can be set side by side.
            savePicture(byRunsFrame);
            savePicture(glyphFrame);
        }
    }

    UITextRenderableAsset* asset_ = nullptr;
};

// Two glyph quads of the block whose inked parts overlap: one of the pair is drawn over the other.
bool hasOverlappingGlyphs(const TextBlock& block) {
    // Each quad takes four vertices. Its x extent is read from vertices 0 and 2 and its y extent
    // from vertices 0 and 1. Because the tests use <=, quads that only touch count as apart. Every
    // pair is checked, so the cost grows with the square of the quad count.
    const auto& v = block.vertices;
    for (std::size_t a = 0; a < block.quadCount(); ++a) {
        for (std::size_t b = a + 1; b < block.quadCount(); ++b) {
            const bool apart = v[a * 4 + 2].x <= v[b * 4].x || v[b * 4 + 2].x <= v[a * 4].x ||
                               v[a * 4 + 1].y <= v[b * 4].y || v[b * 4 + 1].y <= v[a * 4].y;
            if (!apart) return true;
        }
    }
    return false;
}

struct RunCase {
    const char* name;
    const char* string;
    // This runs on the new object's parameters after text() and before the frame is drawn.
    std::function<void(SimpleParameterGroup&)> setUp;
};

TEST_F(TextRuns, DrawTheSamePixelsAsGlyphQuads) {
    const RunCase cases[] = {
        {"gradient, translucent, wrapped over lines",
         "Strength 14 (+1), a paragraph that wraps over several lines of its narrow box.",
         [](SimpleParameterGroup& g) {
             g.setVector4("colour", {0.9f, 0.25f, 0.1f, 0.55f});
             g.setVector4("colour2", {0.1f, 0.6f, 1.0f, 1.0f});
         }},
        {"overlapping glyphs in colour spans",
         "<rAV>A{gW}AY <bTy>ffj W<rA>V",
         [](SimpleParameterGroup& g) {
             g.setVector4("colour", {1.0f, 1.0f, 0.9f, 0.8f});
             g.setVector4("colour2", {1.0f, 1.0f, 0.9f, 0.8f});
         }},
        {"bold span, right-aligned",
         "A [*bold] word\\nand a second line",
         [](SimpleParameterGroup& g) { g.setInt("horizAlignment", 1); }},
        {"clipped through the letters",
         "Clipped text, cut on every side\\nby its clip rectangle",
         [](SimpleParameterGroup& g) {
             g.setBool("shouldClipToRectangle", true);
             g.setVector2("clipTopLeft", {-0.73f, 0.46f});
             g.setVector2("clipBottomRight", {-0.21f, 0.27f});
         }},
        {"edit cursor between letters",
         "Cursor here",
         [](SimpleParameterGroup& g) {
             g.setBool("hasEditCursor", true);
             g.setUnsignedInt("cursorLetterPosition", 3);
         }},
    };
    for (const RunCase& runCase : cases) {
        SCOPED_TRACE(runCase.name);
        // Restored each pass, since the comparison at the end of the previous case left the size
        // at 0.
        asset_->setRunAtlasSize(1024);
        RenderInterface::UIObject* object = text(runCase.string, -0.8f, 0.5f, -0.1f, -0.9f);
        runCase.setUp(*params(object));
        const std::vector<std::uint32_t> byRunsFrame = drawnFrame();
        // An ASSERT inside the loop ends the whole test, so later cases do not run after one case
        // fails to draw by runs.
        ASSERT_TRUE(byRuns(object));
        EXPECT_GT(inked(byRunsFrame), 100);
        // This checks only the case named "overlapping". It confirms the string really lays glyphs
        // over each other, so the comparison covers overdraw within a run.
        if (std::string(runCase.name).find("overlapping") != std::string::npos) {
            EXPECT_TRUE(hasOverlappingGlyphs(*asset_->blockOf(object->pair()))) << "the case shows overlaps";
        }
        expectSameAsGlyphByGlyph(byRunsFrame, runCase.name);
        // With the atlas size at 0, the same object now falls back to glyph quads.
        EXPECT_FALSE(byRuns(object));
        // The object is destroyed so the next case's frame shows only its own text.
        renderInterface_->destroyUIObject(object);
    }
}

TEST_F(TextRuns, TextThatFindsNoRoomDrawsGlyphByGlyph) {
    // Room for a short word, not for the long line.
    asset_->setRunAtlasSize(64);
    RenderInterface::UIObject* small = text("ok", -0.9f, 0.8f, 0.9f, 0.6f);
    RenderInterface::UIObject* large = text("A line far wider than the run atlas", -0.9f, 0.4f, 0.9f, 0.0f);
    for (RenderInterface::UIObject* object : {small, large}) {
        params(object)->setVector4("colour", {0.3f, 1.0f, 0.4f, 0.9f});
    }
    const std::vector<std::uint32_t> mixed = drawnFrame();
    EXPECT_TRUE(byRuns(small));
    EXPECT_FALSE(byRuns(large));
    // Only the short word's one line holds a run; the long line took no room.
    EXPECT_EQ(asset_->runAtlas().heldRunCount(), 1u) << "the long line held no run";
    EXPECT_GT(inked(mixed), 200);
    // The fallback frame must match too: one text by runs and one by glyphs, drawn together.
    expectSameAsGlyphByGlyph(mixed, "fallback");
}

TEST_F(TextRuns, RunsAreSharedAndLetGoWhenTextsGo) {
    RenderInterface::UIObject* first = text("Same words\\ntwo lines", -0.9f, 0.8f, 0.9f, 0.4f);
    // Both texts have the same two lines, so they need two runs and not four.
    RenderInterface::UIObject* second = text("Same words\\ntwo lines", -0.9f, 0.2f, 0.9f, -0.2f);
    drawnFrame();
    ASSERT_TRUE(byRuns(first) && byRuns(second));
    const TextRunAtlas& runs = asset_->runAtlas();
    EXPECT_EQ(runs.heldRunCount(), 2u) << "one run a line, shared by both texts";

    // A changed text lets go of the run it no longer shows.
    params(second)->setString("string", "Same words\\nother line");
    drawnFrame();
    // "Same words" is still shared and "two lines" is still held by the first text, so the new
    // "other line" makes three.
    EXPECT_EQ(runs.heldRunCount(), 3u);
    params(second)->setString("string", "Same words\\nlast line");
    drawnFrame();
    // "last line" takes the place of "other line", which is let go, so the count stays at three.
    EXPECT_EQ(runs.heldRunCount(), 3u);

    renderInterface_->destroyUIObject(second);
    drawnFrame();
    // Destroying the second text lets go of "last line"; the first still holds its two.
    EXPECT_EQ(runs.heldRunCount(), 2u);
    renderInterface_->destroyUIObject(first);
    drawnFrame();
    EXPECT_EQ(runs.heldRunCount(), 0u);
    // All four runs made so far are counted: "Same words", "two lines", "other line" and "last
    // line". None is held, but all stay stored.
    EXPECT_EQ(runs.runCount(), 4u) << "kept while their room is not needed";
}

TEST_F(TextRuns, RunsNoTextHoldsGiveTheirRoomToNewOnes) {
    asset_->setRunAtlasSize(64);
    // Twelve one-line texts, more than the atlas holds; drawn again in another colour, each
    // line is a new run of the same size.
    auto show = [&](const Vector4Value& colour, std::vector<RenderInterface::UIObject*>& texts) {
        for (int i = 0; i < 12; ++i) {
            const float top = 0.9f - float(i) * 0.12f;
            texts.push_back(text("Word " + std::to_string(i), -0.9f, top, 0.9f, top - 0.1f));
            params(texts.back())->setVector4("colour", colour);
        }
        drawnFrame();
        return std::count_if(texts.begin(), texts.end(), [&](auto* object) { return byRuns(object); });
    };
    std::vector<RenderInterface::UIObject*> first, second;
    const auto firstByRuns = show({1.0f, 0.5f, 0.5f, 1.0f}, first);
    ASSERT_GT(firstByRuns, 0);
    // The test depends on the atlas filling up. Otherwise the second pass would fit without
    // reusing any room.
    ASSERT_LT(firstByRuns, 12) << "the atlas is full";
    for (RenderInterface::UIObject* object : first) renderInterface_->destroyUIObject(object);
    drawnFrame();
    EXPECT_EQ(asset_->runAtlas().heldRunCount(), 0u);

    // The second pass fits exactly as many, and this holds only if the room of the runs no text
    // holds is taken for the new ones.
    EXPECT_EQ(show({0.5f, 0.5f, 1.0f, 1.0f}, second), firstByRuns);
    EXPECT_EQ(asset_->runAtlas().heldRunCount(), std::size_t(firstByRuns));
}

TEST_F(TextRuns, AnAtlasThatGrowsKeepsItsRunsAndDrawsTheSame) {
    const TextRunAtlas& runs = asset_->runAtlas();
    const std::uint32_t firstSize = runs.size();
    ASSERT_LT(firstSize, runs.fullSize()) << "the atlas starts below its full size";
    RenderInterface::UIObject* kept = text("Shown before\\nand after", -0.95f, 0.95f, 0.0f, 0.55f);
    params(kept)->setVector4("colour2", {1.0f, 0.8f, 0.2f, 1.0f});
    RenderInterface::UIObject* gone = text("Let go", 0.1f, 0.95f, 0.95f, 0.75f);
    drawnFrame();
    ASSERT_TRUE(byRuns(kept) && byRuns(gone));
    // The run of "Let go" stays stored but unheld, which the next check counts as runsBefore - 1.
    renderInterface_->destroyUIObject(gone);
    const std::vector<std::uint32_t> before = drawnFrame();
    // Two short texts must fit at the first size; otherwise the growth checks below would prove
    // nothing.
    ASSERT_EQ(runs.size(), firstSize);
    const std::size_t runsBefore = runs.runCount();
    ASSERT_EQ(runs.heldRunCount(), runsBefore - 1) << "the text that went left its run unheld";

    // More lines than the first size holds, each a new run.
    auto addLines = [&] {
        std::vector<RenderInterface::UIObject*> added;
        for (int i = 0; i < 24; ++i) {
            // Two texts to a row, twelve rows: i = 0 and 1 sit at top 0.5, and i = 22 and 23 at
            // 0.5 - 11 × 0.12 = -0.82.
            const float top = 0.5f - float(i / 2) * 0.12f;
            const float left = i % 2 == 0 ? -0.95f : 0.0f;
            added.push_back(
                text("More words on a longer line, number " + std::to_string(i), left, top, left + 0.95f, top - 0.1f));
        }
        return added;
    };
    std::vector<RenderInterface::UIObject*> added = addLines();
    drawnFrame();
    EXPECT_GT(runs.size(), firstSize) << "the atlas grew";
    EXPECT_TRUE(byRuns(kept));
    for (RenderInterface::UIObject* object : added) EXPECT_TRUE(byRuns(object));
    // The unheld "Let go" run is still counted, so growing was chosen over taking its room.
    EXPECT_EQ(runs.runCount(), runsBefore + added.size()) << "no run was given up while the atlas could grow";

    // The runs made before the growth draw from where they were copied to.
    for (RenderInterface::UIObject* object : added) renderInterface_->destroyUIObject(object);
    const std::vector<std::uint32_t> after = drawnFrame();
    ASSERT_TRUE(byRuns(kept));
    std::size_t where = 0;
    // Zero tolerance: after the copy, kept's runs must sample the same texels they did before the
    // growth.
    EXPECT_EQ(largestDifference(before, after, where), 0)
        << "pixel " << where % width << "," << where / width << " changed with the growth";
    if (HasFailure()) {
        savePicture(before);
        savePicture(after);
    }

    // And every run of the grown atlas, old and new, draws what the glyph quads draw.
    added = addLines();
    const std::vector<std::uint32_t> again = drawnFrame();
    for (RenderInterface::UIObject* object : added) ASSERT_TRUE(byRuns(object));
    // The new lines add ink, which shows they were drawn and not only laid out.
    EXPECT_GT(inked(again), inked(after));
    expectSameAsGlyphByGlyph(again, "runs of a grown atlas");
}

TEST_F(TextRuns, ALineBelowTheScreenHoldsNoRunWhileTheLineOnItDoes) {
    // The last line sits well below the bottom of the screen.
    const float lineHeight = renderInterface_->registeredLineHeight("EBGaramond-Regular_48");
    // The string has five line breaks, so six lines, the last five line heights below the top.
    // With the top 2.5 line heights above the screen's bottom, "below" sits 2.5 line heights under
    // it. The four empty lines also hold no run, since the count is 1.
    RenderInterface::UIObject* object =
        text("visible\\n\\n\\n\\n\\nbelow", -0.9f, -1.0f + 2.5f * lineHeight, 0.9f, -1.0f);
    const std::vector<std::uint32_t> byRunsFrame = drawnFrame();
    ASSERT_TRUE(byRuns(object));
    EXPECT_EQ(asset_->runAtlas().heldRunCount(), 1u) << "the line below the screen holds none";
    EXPECT_GT(inked(byRunsFrame), 50);
    expectSameAsGlyphByGlyph(byRunsFrame, "lines off the screen");
}

TEST_F(TextRuns, DeviceResetMakesTheRunsAgain) {
    RenderInterface::UIObject* object = text("Before and after\\na reset", -0.9f, 0.8f, 0.9f, 0.0f);
    params(object)->setVector4("colour2", {1.0f, 0.8f, 0.2f, 1.0f});
    const std::vector<std::uint32_t> before = drawnFrame();
    const std::size_t runs = asset_->runAtlas().heldRunCount();
    // One run per line of the two-line text.
    ASSERT_EQ(runs, 2u);
    manager_->onLostDevice();
    manager_->onResetDevice();
    // Runs are made again only by the next frame; until then the atlas is empty but has a texture.
    EXPECT_EQ(asset_->runAtlas().runCount(), 0u) << "every run went with the old atlas";
    ASSERT_NE(asset_->runAtlas().texture(), nullptr);
    const std::vector<std::uint32_t> after = drawnFrame();
    EXPECT_TRUE(byRuns(object));
    EXPECT_EQ(asset_->runAtlas().heldRunCount(), runs);
    std::size_t where = 0;
    // Exact equality: the runs made again must match the ones before the reset texel for texel.
    EXPECT_EQ(largestDifference(before, after, where), 0) << "pixel " << where % width << "," << where / width;
}

TEST_F(TextRuns, TheAtlasesKeepNoCopyAndDrawTheSameAfterTheDeviceIsLostAndReset) {
    RenderInterface::UIObject* runs = text("Drawn by runs\\nover two lines", -0.9f, 0.8f, 0.9f, 0.0f);
    params(runs)->setVector4("colour2", {1.0f, 0.8f, 0.2f, 1.0f});
    // Not snapped to whole pixels: glyph by glyph, filtered, from the glyph atlas.
    RenderInterface::UIObject* glyphs = text("Drawn glyph by glyph", -0.9f, -0.2f, 0.9f, -0.9f);
    // With snapping off, this text must fall back to glyphs, as the ASSERT_FALSE below requires.
    params(glyphs)->setBool("shouldSnapToVertPixels", false);
    const std::vector<std::uint32_t> before = drawnFrame();
    ASSERT_TRUE(byRuns(runs));
    ASSERT_FALSE(byRuns(glyphs));
    ASSERT_NE(asset_->atlasTexture(), nullptr);
    EXPECT_EQ(asset_->atlasTexture()->cpuBytes(), 0u) << "the glyph atlas's texture keeps a copy";
    EXPECT_EQ(asset_->runAtlas().texture()->cpuBytes(), 0u) << "the run atlas's texture keeps a copy";
    // The glyph coverage must take fewer pixels than a full square of the atlas's size.
    EXPECT_LT(asset_->atlas().pixels().size(), std::size_t(asset_->atlas().size()) * asset_->atlas().size())
        << "the glyph coverage keeps the atlas's empty rows";

    deviceGlobal->simulateDeviceLoss();
    EXPECT_EQ(deviceGlobal->testCooperativeLevel(), gfx::Result::DeviceLost);
    // The manager lets go of its device objects before the device reset, which fails while any
    // texture is still alive.
    manager_->onLostDevice();
    gfx::PresentParameters parameters{};
    parameters.backBufferWidth = width;
    parameters.backBufferHeight = height;
    parameters.deviceWindow = window_;
    ASSERT_EQ(deviceGlobal->reset(parameters), gfx::Result::Ok) << "a texture outlived the device";
    manager_->onResetDevice();
    const std::vector<std::uint32_t> after = drawnFrame();
    EXPECT_TRUE(byRuns(runs));
    EXPECT_FALSE(byRuns(glyphs));
    EXPECT_GT(inked(after), 500);
    std::size_t where = 0;
    EXPECT_EQ(largestDifference(before, after, where), 0) << "pixel " << where % width << "," << where / width;
    // Only the earlier picture is saved; the later one can be seen again by running the test.
    if (HasFailure()) savePicture(before);
}

TEST_F(TextRuns, TextsByRunsShareDraws) {
    for (int i = 0; i < 30; ++i) {
        const float top = 0.95f - float(i) * 0.06f;
        text("Label " + std::to_string(i), -0.9f, top, 0.9f, top - 0.05f);
    }
    // The first frame lays out the labels and makes their runs. The counter is reset after it, so
    // only the steady second frame is counted.
    drawnFrame();
    manager_->batchWriter().resetDrawCalls();
    drawnFrame();
    EXPECT_EQ(manager_->batchWriter().drawCalls(), 1u) << "thirty texts, one draw";
}

} // namespace
