#include "scene/mesh_upload.h"

#include <algorithm>
#include <cstdint>

#include "platform/gfx/buffers.h"
#include "platform/mesh/mesh.h"

MeshSlice sendMeshSlice(mesh::Mesh& mesh, std::size_t budget) {
    gfx::Buffer* buffers[2] = {mesh.getVertexBuffer(), mesh.getIndexBuffer()};
    MeshSlice slice = MeshSlice::Whole;
    for (gfx::Buffer* buffer : buffers) {
        if (slice != MeshSlice::Whole || !buffer || buffer->storeFilled()) continue;
        const auto bytes = std::uint32_t(std::min<std::size_t>(budget, buffer->length()));
        slice = gfx::succeeded(buffer->fillStore(bytes)) ? MeshSlice::Sent : MeshSlice::Failed;
    }
    for (gfx::Buffer*& buffer : buffers) gfx::safeRelease(buffer);
    return slice;
}
