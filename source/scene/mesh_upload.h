#pragma once
// A managed mesh's vertices and indices sent to GL off the frame: whole on the loader worker that
// made it, through the device's upload context, or else in slices of bounded size on the render
// thread, so that no frame pays for the whole of a large mesh. Each slice fills the next bytes of
// its vertex store, then of its index store.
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

// What a worker sends per call of GL: a stop asked for waits at most for one.
inline constexpr std::size_t kMeshWorkerSliceBytes = 1024 * 1024;

// Loader worker: the mesh's vertex and index stores made and filled whole through the device's
// upload context, giving up between slices once the worker is asked to stop. Whether both are
// whole; what it did not send, sendMeshSlice sends (nothing on the render thread, or with no
// upload context).
bool sendMeshOnWorker(mesh::Mesh& mesh);

// What a worker's sending asks between its slices: the seam through which a test holds a mesh
// half sent while it gives its load up. The program sets none.
class MeshUploadGate {
public:
    // On the worker, between two slices.
    virtual void betweenSlices() = 0;

protected:
    ~MeshUploadGate() = default;
};
void setMeshUploadGate(MeshUploadGate* gate);

// Render thread: the next at most budget bytes of the mesh's vertex store, or once that is whole,
// of its index store.
MeshSlice sendMeshSlice(mesh::Mesh& mesh, std::size_t budget);
