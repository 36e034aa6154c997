/*
 * Fills a managed mesh's GL vertex and index stores, either whole on a worker or in budgeted
 * slices on the render thread. The gate is a process-wide atomic hook that only the worker path
 * calls between its slices.
 */
#include "scene/mesh_upload.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "platform/gfx/buffers.h"
#include "platform/gfx/upload_context.h"
#include "platform/mesh/mesh.h"
#include "render/loader_worker.h"

namespace {

// Stored with release and loaded with acquire, so a worker sees a gate fully built before it calls
// it.
std::atomic<MeshUploadGate*> uploadGate{nullptr};

} // namespace

void setMeshUploadGate(MeshUploadGate* gate) { uploadGate.store(gate, std::memory_order_release); }

bool sendMeshOnWorker(mesh::Mesh& mesh) {
    gfx::Buffer* buffers[2] = {mesh.getVertexBuffer(), mesh.getIndexBuffer()};
    // Between slices the gate runs first, then the worker's cancel request is returned so the fill
    // can stop.
    const bool whole = gfx::fillStoresOffThread(buffers, std::uint32_t(kMeshWorkerSliceBytes), [] {
        if (MeshUploadGate* gate = uploadGate.load(std::memory_order_acquire)) gate->betweenSlices();
        return LoaderWorker::cancelRequested();
    });
    for (gfx::Buffer*& buffer : buffers) gfx::safeRelease(buffer);
    return whole;
}

MeshSlice sendMeshSlice(mesh::Mesh& mesh, std::size_t budget) {
    gfx::Buffer* buffers[2] = {mesh.getVertexBuffer(), mesh.getIndexBuffer()};
    MeshSlice slice = MeshSlice::Whole;
    for (gfx::Buffer* buffer : buffers) {
        // Once one buffer sends or fails, the rest are skipped. Filled or absent stores are passed
        // over, so the index store starts only after the vertex store, and Whole means no store
        // needed work.
        if (slice != MeshSlice::Whole || !buffer || buffer->storeFilled()) continue;
        // The budget is capped at the store's length: a 64 KiB budget on a 40000-byte buffer asks
        // for 40000 bytes.
        const auto bytes = std::uint32_t(std::min<std::size_t>(budget, buffer->length()));
        slice = gfx::succeeded(buffer->fillStore(bytes)) ? MeshSlice::Sent : MeshSlice::Failed;
    }
    for (gfx::Buffer*& buffer : buffers) gfx::safeRelease(buffer);
    return slice;
}
