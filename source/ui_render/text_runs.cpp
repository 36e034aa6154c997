/*
 * Gives a text block run quads. attachTextRuns shapes each line on screen into a run, acquires it
 * from the run atlas and adds a quad pointing at its rectangle, keeping runIds and runVertices in
 * step, four vertices per id. The block draws by runs only when every visible line got one;
 * otherwise it keeps none. placeTextRuns points the quads at their rectangles again for the
 * atlas's current size, and detachTextRuns lets the runs go.
 */
#include "ui_render/text_runs.h"

#include <algorithm>
#include <utility>

#include "render/glyph_atlas.h"
#include "ui_render/text_run_atlas.h"
#include "ui_render/text_run_image.h"

namespace {

struct ClipArea {
    float left, bottom, right, top;

    // Strict: areas that only touch at an edge don't overlap.
    bool overlaps(const ClipArea& other) const {
        return other.right > left && other.left < right && other.top > bottom && other.bottom < top;
    }
};

// Where a quad could still touch a pixel: the screen, and a pixel more all round.
ClipArea visibleArea(float px, float py) { return {-1.0f - px, -1.0f - py, 1.0f + px, 1.0f + py}; }

// Reads vertices[0], so quads must be at least one; the caller skips empty lines before calling
// it.
ClipArea extentOf(const ColouredTexturedVertex* vertices, std::size_t quads) {
    ClipArea extent{vertices[0].x, vertices[0].y, vertices[0].x, vertices[0].y};
    for (std::size_t i = 0; i < quads * 4; ++i) {
        extent.left = std::min(extent.left, vertices[i].x);
        extent.right = std::max(extent.right, vertices[i].x);
        extent.bottom = std::min(extent.bottom, vertices[i].y);
        extent.top = std::max(extent.top, vertices[i].y);
    }
    return extent;
}

// Points a run quad's four vertices at the run's rectangle in an atlas of that side.
void setRunTexCoords(ColouredTexturedVertex* quad, const PackedRect& rect, std::uint32_t atlasSize) {
    // With an atlas of 512, a rectangle at x 64 that is 128 wide gives u from 0.125 to 0.375.
    const float texel = 1.0f / static_cast<float>(atlasSize);
    const float u0 = static_cast<float>(rect.x) * texel, u1 = static_cast<float>(rect.x + rect.width) * texel;
    const float v0 = static_cast<float>(rect.y) * texel, v1 = static_cast<float>(rect.y + rect.height) * texel;
    // The corners are in addRunQuad's order: 0 and 1 on the left, 2 and 3 on the right.
    quad[0].u = u0;
    quad[0].v = v0;
    quad[1].u = u0;
    quad[1].v = v1;
    quad[2].u = u1;
    quad[2].v = v1;
    quad[3].u = u1;
    quad[3].v = v0;
}

void addRunQuad(TextBlock& block, const TextRunShape& shape, const PackedRect& rect, std::uint32_t atlasSize, float px,
                float py) {
    // Pixels become clip units: on an 800-wide screen px is 0.0025, so left -10 and width 40 give
    // x from -0.02375 to 0.07625.
    const float left = (static_cast<float>(shape.left) + 0.5f) * px;
    const float right = left + static_cast<float>(shape.width) * px;
    const float lower = (static_cast<float>(shape.bottom) + 0.5f) * py;
    const float upper = lower + static_cast<float>(shape.height) * py;
    auto& v = block.runVertices;
    v.emplace_back(left, lower, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    v.emplace_back(left, upper, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    v.emplace_back(right, upper, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    v.emplace_back(right, lower, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    setRunTexCoords(v.data() + v.size() - 4, rect, atlasSize);
}

void releaseAll(std::vector<std::uint32_t>& ids, TextRunAtlas& runs) {
    for (std::uint32_t id : ids) runs.releaseRun(id);
    ids.clear();
}

} // namespace

void attachTextRuns(TextBlock& block, TextRunAtlas& runs, const GlyphAtlas& glyphs, std::uint32_t screenWidth,
                    std::uint32_t screenHeight) {
    // The old runs are let go only at the end: a run shown both before and after stays held
    // throughout, so acquire finds it again instead of its room going to another run.
    std::vector<std::uint32_t> previous = std::move(block.runIds);
    block.runIds.clear();
    block.runVertices.clear();
    block.byRuns = false;
    if (block.snapToVertPixels && runs.texture() && screenWidth > 0 && screenHeight > 0 && glyphs.size() > 0) {
        const float px = 2.0f / static_cast<float>(screenWidth);
        const float py = 2.0f / static_cast<float>(screenHeight);
        const ClipArea visible = visibleArea(px, py);
        const std::size_t quads = block.quadCount();
        TextRunShape shape;
        bool complete = true;
        for (std::size_t line = 0; line < block.lineStarts.size() && complete; ++line) {
            const std::size_t first = block.lineStarts[line];
            const std::size_t end = line + 1 < block.lineStarts.size() ? block.lineStarts[line + 1] : quads;
            const ColouredTexturedVertex* vertices = block.vertices.data() + first * 4;
            // Lines that are off screen or empty add no run and don't make the block incomplete.
            if (end <= first || !visible.overlaps(extentOf(vertices, end - first))) continue;
            shapeTextRun(vertices, block.inks.data() + first, end - first, px, py, glyphs.size(), shape);
            if (shape.width == 0) continue;
            std::uint32_t id = 0;
            PackedRect rect;
            complete = runs.acquire(shape, glyphs, id, rect);
            if (!complete) break;
            block.runIds.push_back(id);
            addRunQuad(block, shape, rect, runs.size(), px, py);
        }
        block.byRuns = complete;
        // Out of room: every run this call took is let go, and the block keeps no run quads.
        if (!complete) {
            releaseAll(block.runIds, runs);
            block.runVertices.clear();
        }
    }
    releaseAll(previous, runs);
}

void placeTextRuns(TextBlock& block, const TextRunAtlas& runs) {
    for (std::size_t quad = 0; quad < block.runIds.size(); ++quad) {
        // Rectangles stay where they are when the atlas grows, but its side changes, so each
        // quad's coordinates are worked out again from runs.size().
        setRunTexCoords(block.runVertices.data() + quad * 4, runs.rectOf(block.runIds[quad]), runs.size());
    }
}

void detachTextRuns(TextBlock& block, TextRunAtlas& runs) {
    releaseAll(block.runIds, runs);
    block.runVertices.clear();
    block.byRuns = false;
}
