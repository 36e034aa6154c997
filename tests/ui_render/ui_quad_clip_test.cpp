// Cutting UI quads at the screen's edges: what stays, what goes, and that every value a corner
// carries lands where the uncut quad had it at that point.
#include <gtest/gtest.h>

#include <algorithm>

#include "ui_render/ui_quad_clip.h"

namespace {

struct Bounds {
    float left, top, right, bottom; // UI units, y up
};

// The texture coordinate the uncut quad of bounds b has at (x, y): 0 to 1 across and down it, plus
// an offset, as the text and image quads write them.
float uAt(const Bounds& b, float x) { return 0.25f + (x - b.left) / (b.right - b.left); }
float vAt(const Bounds& b, float y) { return 0.5f + (b.top - y) / (b.top - b.bottom); }

// Top-left first and clockwise, as the text quads are written.
void texturedQuad(const Bounds& b, std::uint32_t topColour, std::uint32_t bottomColour,
                  ColouredTexturedVertex (&q)[4]) {
    const float xs[4] = {b.left, b.right, b.right, b.left};
    const float ys[4] = {b.top, b.top, b.bottom, b.bottom};
    for (int i = 0; i < 4; ++i) {
        q[i].x = xs[i];
        q[i].y = ys[i];
        q[i].u = uAt(b, xs[i]);
        q[i].v = vAt(b, ys[i]);
        q[i].colour = i < 2 ? topColour : bottomColour;
    }
}

Bounds boundsOf(const ColouredTexturedVertex (&q)[4]) {
    Bounds b{q[0].x, q[0].y, q[0].x, q[0].y};
    for (const ColouredTexturedVertex& v : q) {
        b.left = std::min(b.left, v.x);
        b.right = std::max(b.right, v.x);
        b.top = std::max(b.top, v.y);
        b.bottom = std::min(b.bottom, v.y);
    }
    return b;
}

struct Case {
    const char* name;
    Bounds quad;
    QuadClip result;
    Bounds after; // only for Cut
};

const Case cases[] = {
    {"inside", {-0.5f, 0.5f, 0.5f, -0.5f}, QuadClip::Kept, {}},
    {"touching every edge", {-1.0f, 1.0f, 1.0f, -1.0f}, QuadClip::Kept, {}},
    {"across the left edge", {-1.5f, 0.5f, 0.5f, -0.5f}, QuadClip::Cut, {-1.0f, 0.5f, 0.5f, -0.5f}},
    {"across the right edge", {0.5f, 0.5f, 1.25f, -0.5f}, QuadClip::Cut, {0.5f, 0.5f, 1.0f, -0.5f}},
    {"across the top edge", {-0.5f, 1.75f, 0.5f, 0.25f}, QuadClip::Cut, {-0.5f, 1.0f, 0.5f, 0.25f}},
    {"across the bottom edge", {-0.5f, -0.25f, 0.5f, -1.1f}, QuadClip::Cut, {-0.5f, -0.25f, 0.5f, -1.0f}},
    {"across the bottom right corner", {0.9f, -0.8f, 1.3f, -1.2f}, QuadClip::Cut, {0.9f, -0.8f, 1.0f, -1.0f}},
    {"across all four edges", {-3.0f, 2.0f, 5.0f, -2.0f}, QuadClip::Cut, {-1.0f, 1.0f, 1.0f, -1.0f}},
    {"left of the screen", {-2.0f, 0.5f, -1.0f, -0.5f}, QuadClip::Outside, {}},
    {"right of the screen", {1.0f, 0.5f, 1.5f, -0.5f}, QuadClip::Outside, {}},
    {"above the screen", {-0.5f, 1.5f, 0.5f, 1.01f}, QuadClip::Outside, {}},
    {"below the screen", {-0.5f, -1.2f, 0.5f, -1.3f}, QuadClip::Outside, {}},
};

TEST(UIQuadClip, TexturedQuadsAreCutAtTheScreenWithTheirTextureCoordinatesInProportion) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ColouredTexturedVertex quad[4];
        texturedQuad(c.quad, 0xFF102030u, 0xFF102030u, quad);
        ColouredTexturedVertex before[4];
        std::copy_n(quad, 4, before);
        ASSERT_EQ(clipQuadToScreen(quad), c.result);
        if (c.result != QuadClip::Cut) {
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(quad[i].x, before[i].x);
                EXPECT_EQ(quad[i].y, before[i].y);
                EXPECT_EQ(quad[i].u, before[i].u);
                EXPECT_EQ(quad[i].v, before[i].v);
            }
            continue;
        }
        const Bounds after = boundsOf(quad);
        EXPECT_EQ(after.left, c.after.left);
        EXPECT_EQ(after.top, c.after.top);
        EXPECT_EQ(after.right, c.after.right);
        EXPECT_EQ(after.bottom, c.after.bottom);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            // Still a rectangle drawn in the same turn: each corner kept its side.
            EXPECT_EQ(quad[i].x, before[i].x == c.quad.left ? after.left : after.right);
            EXPECT_EQ(quad[i].y, before[i].y == c.quad.top ? after.top : after.bottom);
            EXPECT_NEAR(quad[i].u, uAt(c.quad, quad[i].x), 1.0e-6f);
            EXPECT_NEAR(quad[i].v, vAt(c.quad, quad[i].y), 1.0e-6f);
            EXPECT_EQ(quad[i].colour, 0xFF102030u);
        }
    }
}

TEST(UIQuadClip, QuadsThatCannotBeCutExactlyStayWholeUnlessOffTheScreen) {
    // A top-to-bottom colour gradient: a packed colour cannot move in proportion.
    ColouredTexturedVertex gradient[4];
    texturedQuad({-1.5f, 0.5f, 0.5f, -0.5f}, 0xFFFFFFFFu, 0xFF000000u, gradient);
    EXPECT_EQ(clipQuadToScreen(gradient), QuadClip::Kept);
    EXPECT_EQ(gradient[0].x, -1.5f);
    texturedQuad({-2.5f, 0.5f, -1.5f, -0.5f}, 0xFFFFFFFFu, 0xFF000000u, gradient);
    EXPECT_EQ(clipQuadToScreen(gradient), QuadClip::Outside);

    // A turned quad is no rectangle of the screen's axes.
    ColouredTexturedVertex turned[4];
    const float corners[4][2] = {{-1.2f, 0.0f}, {0.0f, 0.5f}, {0.4f, 0.0f}, {0.0f, -0.5f}};
    for (int i = 0; i < 4; ++i) {
        turned[i].x = corners[i][0];
        turned[i].y = corners[i][1];
    }
    EXPECT_EQ(clipQuadToScreen(turned), QuadClip::Kept);
    EXPECT_EQ(turned[0].x, -1.2f);

    // Texture coordinates that do not follow the corners evenly (each triangle maps differently).
    ColouredTexturedVertex uneven[4];
    texturedQuad({-1.5f, 0.5f, 0.5f, -0.5f}, 0xFF102030u, 0xFF102030u, uneven);
    uneven[2].u += 0.5f;
    EXPECT_EQ(clipQuadToScreen(uneven), QuadClip::Kept);
    EXPECT_EQ(uneven[0].x, -1.5f);
}

TEST(UIQuadClip, AShadowedFrameAtTheTopLeftKeepsItsPixelDistancesFromTheFrame) {
    // A 1024x768 screen; the frame's outer corner at the screen's top-left pixel, its 4-pixel
    // shadow band reaching past the screen on the left and at the top. Left-bottom, left-top,
    // right-top, right-bottom, as the frames are written.
    const float px = 2.0f / 1024.0f, py = 2.0f / 768.0f;
    const float width = 100.0f, height = 50.0f, band = 4.0f;
    const float left = -1.0f - band * px, top = 1.0f + band * py;
    const float right = -1.0f + (width + band) * px, bottom = 1.0f - (height + band) * py;
    UIRectangleVertex quad[4];
    const float corners[4][4] = {{left, bottom, -band, height + band},
                                 {left, top, -band, -band},
                                 {right, top, width + band, -band},
                                 {right, bottom, width + band, height + band}};
    for (int i = 0; i < 4; ++i) {
        quad[i].x = corners[i][0];
        quad[i].y = corners[i][1];
        quad[i].pixelX = corners[i][2];
        quad[i].pixelY = corners[i][3];
        quad[i].width = width;
        quad[i].height = height;
        quad[i].left = 3.0f;
        quad[i].colours[0] = 1234567.0f;
    }
    ASSERT_EQ(clipQuadToScreen(quad), QuadClip::Cut);
    const float expected[4][4] = {{-1.0f, bottom, 0.0f, height + band},
                                  {-1.0f, 1.0f, 0.0f, 0.0f},
                                  {right, 1.0f, width + band, 0.0f},
                                  {right, bottom, width + band, height + band}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(quad[i].x, expected[i][0]);
        EXPECT_EQ(quad[i].y, expected[i][1]);
        EXPECT_NEAR(quad[i].pixelX, expected[i][2], 1.0e-4f);
        EXPECT_NEAR(quad[i].pixelY, expected[i][3], 1.0e-4f);
        EXPECT_EQ(quad[i].width, width);
        EXPECT_EQ(quad[i].left, 3.0f);
        EXPECT_EQ(quad[i].colours[0], 1234567.0f);
    }
}

} // namespace
