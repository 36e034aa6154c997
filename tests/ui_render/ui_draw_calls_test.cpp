// Cutting a run of UI quads into GL calls: full calls of non-overlapping quads, a cut before the
// first quad that overlaps one already in the call.
#include <gtest/gtest.h>

#include <vector>

#include "ui_render/text_vertex.h"
#include "ui_render/ui_draw_calls.h"

namespace {

struct Box {
    float left, top, right, bottom;
};

std::vector<ColouredTexturedVertex> quadsOf(const std::vector<Box>& boxes) {
    std::vector<ColouredTexturedVertex> quads;
    for (const Box& b : boxes) {
        for (const auto& [x, y] : {std::pair{b.left, b.top}, {b.right, b.top}, {b.right, b.bottom}, {b.left, b.bottom}}) {
            ColouredTexturedVertex v;
            v.x = x;
            v.y = y;
            quads.push_back(v);
        }
    }
    return quads;
}

TEST(UIDrawCalls, ACallEndsBeforeTheFirstQuadThatOverlapsOneInItOrAtTheLimit) {
    struct Case {
        const char* name;
        std::vector<Box> boxes;
        std::uint32_t maxQuads;
        std::uint32_t expected;
    };
    const Box a{-0.5f, 0.5f, -0.25f, 0.25f};
    const Box rightOfA{-0.25f, 0.5f, 0.0f, 0.25f}; // shares an edge only
    const Box belowA{-0.5f, 0.25f, -0.25f, 0.0f};
    const Box overA{-0.3f, 0.3f, 0.0f, 0.0f};      // covers A's lower right corner
    const Box insideA{-0.45f, 0.45f, -0.3f, 0.3f};
    const Case cases[] = {
        {"one quad", {a}, 170, 1},
        {"edge to edge", {a, rightOfA, belowA}, 170, 3},
        {"the third overlaps the first", {a, rightOfA, overA, belowA}, 170, 2},
        {"the second lies inside the first", {a, insideA}, 170, 1},
        {"an overlap past the limit does not matter", {a, rightOfA, overA}, 2, 2},
        {"the limit", {a, rightOfA, belowA}, 2, 2},
        {"nothing", {}, 170, 0},
    };
    for (const Case& c : cases) {
        const std::vector<ColouredTexturedVertex> quads = quadsOf(c.boxes);
        EXPECT_EQ(quadsInOneCall(quads.data(), static_cast<std::uint32_t>(c.boxes.size()), c.maxQuads), c.expected)
            << c.name;
    }
}

TEST(UIDrawCalls, AQuadOverlappingAnEarlierOneStartsTheNextCall) {
    // Quads side by side, then the first again: the next call starts with the repeat.
    std::vector<Box> boxes;
    for (int i = 0; i < 5; ++i) boxes.push_back({-1.0f + 0.1f * float(i), 1.0f, -0.9f + 0.1f * float(i), 0.9f});
    boxes.push_back(boxes.front());
    boxes.push_back({0.5f, 0.5f, 0.6f, 0.4f});
    const std::vector<ColouredTexturedVertex> quads = quadsOf(boxes);
    EXPECT_EQ(quadsInOneCall(quads.data(), 7, 170), 5u);
    EXPECT_EQ(quadsInOneCall(quads.data() + 5 * 4, 2, 170), 2u);
}

} // namespace
