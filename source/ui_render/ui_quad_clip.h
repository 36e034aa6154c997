#pragma once
// Cuts the UI's axis-aligned quads at the screen's edges before they are drawn. Software GL
// (llvmpipe) draws a call's quads as rectangles, much faster, only when none of them reaches past
// the viewport; GL would cut those pixels anyway, so cutting on the CPU changes none.
#include "ui_render/text_vertex.h"
#include "ui_render/ui_rectangle_vertex.h"

// What became of a quad.
enum class QuadClip {
    // Left as it was: on the screen already, or not an axis-aligned rectangle whose values
    // follow its corners evenly (so it cannot be cut without changing its pixels).
    Kept,
    // Its corners moved to the screen's edges, each value moved in proportion.
    Cut,
    // Nothing of it is on the screen.
    Outside,
};

// The quad (four vertices in UI units, drawn as triangles 0 1 2 and 2 3 0) cut to the viewport,
// which spans -1 to 1 on both axes. Texture coordinates move with the corners; a quad whose
// corners differ in colour is kept whole, since a packed colour cannot move in proportion.
QuadClip clipQuadToScreen(ColouredTexturedVertex* quad);
// The same for a rectangle's quad: its pixel positions (the frame's edge distances) move with the
// corners; the rest of the vertex is the same at all four.
QuadClip clipQuadToScreen(UIRectangleVertex* quad);
