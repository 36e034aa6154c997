// The batch writer's vertex buffers, which start small, grow as frames bring more quads and are
// written again from their start once full, through frames of few, many and very many one-pixel
// rectangles (plain ones in one vertex layout, frames in the other).
#include "ui_draw_fixture.h"

#include <array>
#include <cstdint>
#include <vector>

namespace {

using uitest::near;

constexpr int width = 128, height = 80;

class UIBatchBuffers : public uitest::UIDrawTest {
protected:
    UIBatchBuffers() : UIDrawTest(width, height) {}

    void SetUp() override { start("<UISimpleRectangleRenderable/><UIOutlinedRectangleRenderable/>"); }
};

Vector4Value rgba(std::uint32_t argb) {
    return {float((argb >> 16) & 255) / 255.0f, float((argb >> 8) & 255) / 255.0f, float(argb & 255) / 255.0f,
            float(argb >> 24) / 255.0f};
}

// The pixels of the first count rectangles, each in the colour its index gives, or either of
// the colours of two steps; none past them. The number that differ; the first is reported.
int wrongPixels(const std::vector<std::uint32_t>& pixels, std::size_t count, int step, int otherStep) {
    const std::array<std::uint32_t, 4> palette = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    int wrong = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const std::uint32_t expected = i < count ? palette[(i + std::size_t(step)) % palette.size()] : 0xFF000000;
        const std::uint32_t other = i < count ? palette[(i + std::size_t(otherStep)) % palette.size()] : 0xFF000000;
        if (near(pixels[i], expected) || near(pixels[i], other)) continue;
        if (wrong++ == 0) {
            ADD_FAILURE() << "step " << step << ", pixel " << i << ": " << std::hex << pixels[i] << " instead of "
                          << expected;
        }
    }
    return wrong;
}

TEST_F(UIBatchBuffers, EveryRectangleShowsItsColoursWhileTheBuffersGrowAndWrap) {
    // Rectangle i covers pixel i, row by row: even ones plain, odd ones frames without edges.
    // Each step brings more of them and new colours, which its second frame draws; its first
    // draws every rectangle of the step before, in the old colours or the new. The counts (per
    // layout) pass the buffers' first size, a chunk, the full size (where they wrap) and, in one
    // write, more than the full size, some more than doubling at once.
    const std::array<std::uint32_t, 4> palette = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    std::vector<RenderInterface::UIObject*> objects;
    int step = 0;
    for (int perLayout : {2, 750, 2500, 2500, 2500, 4500}) {
        ++step;
        const std::size_t before = objects.size();
        while (int(objects.size()) < perLayout * 2) {
            const int i = int(objects.size());
            RenderInterface::UIObject* object = make(i % 2 ? "ui_outlined_rectangle" : "ui_simple_rectangle", 4);
            ASSERT_NE(object, nullptr);
            placeRectangle(object, i % width, i / width, i % width + 1, i / width + 1);
            if (i % 2) {
                for (const char* edge : {"border1Width", "border1Height", "border2Width", "border2Height"}) {
                    params(object)->setUnsignedInt(edge, 0);
                }
            }
            objects.push_back(object);
        }
        for (std::size_t i = 0; i < objects.size(); ++i) {
            params(objects[i])->setVector4("colour", rgba(palette[(i + std::size_t(step)) % palette.size()]));
        }
        // Only the pixels of the rectangles the step found.
        std::vector<std::uint32_t> first = frame();
        first.resize(before);
        EXPECT_EQ(wrongPixels(first, before, step, step - 1), 0) << "first frame of step " << step;
        const std::vector<std::uint32_t>& pixels = frame();
        const int wrong = wrongPixels(pixels, objects.size(), step, step);
        EXPECT_EQ(wrong, 0) << "step " << step;
        if (wrong) savePicture(pixels);
    }
}

} // namespace
