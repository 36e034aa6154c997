#pragma once
// Where a run of UI quads is cut into GL draw calls. llvmpipe draws a call's quads as rectangles,
// much faster, only when the call holds no more than it rasterises whole and none of its quads
// overlaps another (measured: the 2,000-object frame costs a fifth less CPU time drawn so).
#include <algorithm>
#include <cstdint>

// How many of the count quads (four vertices each, from the first) go into one call: at most
// maxQuads, ending before the first quad that overlaps one already in the call; at least one
// when count and maxQuads are.
template <typename Vertex>
std::uint32_t quadsInOneCall(const Vertex* quads, std::uint32_t count, std::uint32_t maxQuads) {
    struct Bounds {
        float left, right, bottom, top;
    };
    constexpr std::uint32_t maxTracked = 256;
    Bounds taken[maxTracked];
    const std::uint32_t limit = std::min({count, maxQuads, maxTracked});
    for (std::uint32_t quad = 0; quad < limit; ++quad) {
        const Vertex* v = quads + static_cast<std::size_t>(quad) * 4;
        const auto [left, right] = std::minmax({v[0].x, v[1].x, v[2].x, v[3].x});
        const auto [bottom, top] = std::minmax({v[0].y, v[1].y, v[2].y, v[3].y});
        for (std::uint32_t other = 0; other < quad; ++other) {
            const Bounds& o = taken[other];
            if (left < o.right && o.left < right && bottom < o.top && o.bottom < top) return quad;
        }
        taken[quad] = {left, right, bottom, top};
    }
    return limit;
}
