#pragma once
// A managed mesh's vertices and indices sent to GL in slices of bounded size, so that no frame
// pays for the whole of a large mesh: the mesh is made (and written) off the render thread, and
// each slice fills the next bytes of its vertex store, then of its index store.
#include <cstddef>

namespace mesh {
class Mesh;
}

// What a run-time mesh request sends per frame: a 3.6 MB mesh is whole in 57 frames, a second at
// 60 frames a second, and a slice costs about what a still frame's drawing does on llvmpipe.
inline constexpr std::size_t kMeshSliceBytes = 64 * 1024;

enum class MeshSlice {
    Sent,  // a slice went to GL; more may follow
    Whole, // nothing was left to send: the mesh can draw
    Failed // GL refused the store: the mesh cannot draw
};

// Render thread: the next at most budget bytes of the mesh's vertex store, or once that is whole,
// of its index store.
MeshSlice sendMeshSlice(mesh::Mesh& mesh, std::size_t budget);
