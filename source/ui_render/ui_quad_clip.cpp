#include "ui_render/ui_quad_clip.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float screenMin = -1.0f;
constexpr float screenMax = 1.0f;

// The values of a vertex that follow its corner, beside x and y.
template <typename Vertex, std::size_t count>
struct Varying {
    float Vertex::* members[count];
};

// Corners 1 and 3 are the other two of the rectangle spanned by corners 0 and 2, in either turn.
template <typename Vertex>
bool axisAligned(const Vertex* q) {
    if (q[0].x == q[2].x || q[0].y == q[2].y) return false;
    const bool verticalFirst = q[1].x == q[0].x && q[1].y == q[2].y && q[3].x == q[2].x && q[3].y == q[0].y;
    const bool horizontalFirst = q[1].y == q[0].y && q[1].x == q[2].x && q[3].y == q[2].y && q[3].x == q[0].x;
    return verticalFirst || horizontalFirst;
}

// A value follows the corners evenly when opposite corners sum alike; then both triangles give
// every pixel the same value and a cut quad, split along its other diagonal, does too.
template <typename Vertex, std::size_t count>
bool even(const Vertex* q, const Varying<Vertex, count>& varying) {
    for (float Vertex::* member : varying.members) {
        const double a = double(q[0].*member) + double(q[2].*member);
        const double b = double(q[1].*member) + double(q[3].*member);
        const double scale = std::max({1.0, std::fabs(a), std::fabs(b)});
        if (std::fabs(a - b) > 1.0e-6 * scale) return false;
    }
    return true;
}

// Moves each corner onto the screen along its edges: first across (towards the corner that shares
// its y), then up or down (towards the one that shares its x), each value in proportion.
// Where the quad's bounds lie: Outside, on the screen (Kept) or across an edge (Cut).
template <typename Vertex>
QuadClip placement(const Vertex* q) {
    const auto [minX, maxX] = std::minmax({q[0].x, q[1].x, q[2].x, q[3].x});
    const auto [minY, maxY] = std::minmax({q[0].y, q[1].y, q[2].y, q[3].y});
    if (maxX <= screenMin || minX >= screenMax || maxY <= screenMin || minY >= screenMax) return QuadClip::Outside;
    if (minX >= screenMin && maxX <= screenMax && minY >= screenMin && maxY <= screenMax) return QuadClip::Kept;
    return QuadClip::Cut;
}

template <typename Vertex, std::size_t count>
QuadClip clip(Vertex* q, const Varying<Vertex, count>& varying) {
    const QuadClip where = placement(q);
    if (where != QuadClip::Cut) return where;
    if (!axisAligned(q) || !even(q, varying)) return QuadClip::Kept;
    const auto moveTowards = [&](Vertex* out, const Vertex& from, const Vertex& to, float Vertex::* axis) {
        const float edge = std::clamp(from.*axis, screenMin, screenMax);
        if (edge == from.*axis) return;
        const double t = (double(edge) - double(from.*axis)) / (double(to.*axis) - double(from.*axis));
        for (float Vertex::* member : varying.members) {
            out->*member = float(double(from.*member) + t * (double(to.*member) - double(from.*member)));
        }
        out->*axis = edge;
    };
    for (float Vertex::* axis : {&Vertex::x, &Vertex::y}) {
        Vertex before[4] = {q[0], q[1], q[2], q[3]};
        // The neighbour along this axis is the corner that shares the other coordinate.
        float Vertex::* other = axis == &Vertex::x ? &Vertex::y : &Vertex::x;
        for (int i = 0; i < 4; ++i) {
            const int next = (i + 1) % 4, previous = (i + 3) % 4;
            const int partner = before[next].*other == before[i].*other ? next : previous;
            moveTowards(&q[i], before[i], before[partner], axis);
        }
    }
    return QuadClip::Cut;
}

} // namespace

QuadClip clipQuadToScreen(ColouredTexturedVertex* quad) {
    for (int i = 1; i < 4; ++i) {
        if (quad[i].colour != quad[0].colour) {
            return placement(quad) == QuadClip::Outside ? QuadClip::Outside : QuadClip::Kept;
        }
    }
    static constexpr Varying<ColouredTexturedVertex, 3> varying{
        {&ColouredTexturedVertex::z, &ColouredTexturedVertex::u, &ColouredTexturedVertex::v}};
    return clip(quad, varying);
}

QuadClip clipQuadToScreen(UIRectangleVertex* quad) {
    static constexpr Varying<UIRectangleVertex, 2> varying{{&UIRectangleVertex::pixelX, &UIRectangleVertex::pixelY}};
    return clip(quad, varying);
}
