/*
 * Builds buffers that hold several copies of one mesh's geometry, so that one indexed draw can
 * cover many instances. Each copy's vertices carry their copy number in the position's w, and each
 * copy's indices are shifted past the vertices of the copies before it. build reads a mesh's
 * vertex and index buffers, buildFromTable starts from CPU tables, and both pass the result to
 * adopt, which makes the device buffers and records the counts. buildAttributeStream needs a
 * successful build first, because it copies the same copies_ × vertexCount_ layout. release leaves
 * every buffer null and every count 0.
 */
#include "scene/instance_copies.h"

#include <cstring>

#include "platform/gfx/buffers.h"
#include "platform/mesh/mesh.h"
#include "scene/filled_buffers.h"

std::uint32_t copiesPerDraw(std::uint32_t wanted, std::uint32_t vertexCount) {
    // The cap keeps copies × vertexCount at most 65536, so the highest shifted index still fits in
    // 16 bits. For example, 24 vertices give at most 2730 copies, so a wanted 124 stays 124; 1000
    // vertices give 65.
    return vertexCount == 0 ? 0 : std::min(wanted, 65536u / vertexCount);
}

bool MeshCopies::build(mesh::Mesh& mesh, std::uint32_t wantedCopies, std::uint32_t firstFace, std::uint32_t faceCount,
                       const Extra& extra) {
    // Any earlier buffers go first, so a failed build leaves nothing kept rather than stale
    // buffers.
    release();
    gfx::Device* device = mesh.device();
    const std::uint32_t vertexCount = mesh.numVertices();
    const std::uint32_t copies = copiesPerDraw(wantedCopies, vertexCount);
    if (!device || copies == 0 || faceCount == 0 || firstFace + faceCount > mesh.numFaces()) return false;
    std::vector<InstanceCopyVertex> vertices;
    vertices.reserve(std::size_t(vertexCount) * copies);
    void* data = nullptr;
    if (gfx::failed(mesh.lockVertexBuffer(gfx::Lock::ReadOnly, &data))) return false;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    for (std::uint32_t i = 0; i < copies; ++i)
        for (std::uint32_t v = 0; v < vertexCount; ++v) {
            const std::uint8_t* source = bytes + std::size_t(v) * mesh.numBytesPerVertex();
            InstanceCopyVertex copy{};
            std::memcpy(copy.position, source, 3 * sizeof(float));
            // The copy number goes in w, so the shader can select this copy's entries in the
            // constant arrays.
            copy.position[3] = float(i);
            extra(i, v, source, copy.extra);
            vertices.push_back(copy);
        }
    mesh.unlockVertexBuffer();
    std::vector<std::uint16_t> indices;
    indices.reserve(std::size_t(faceCount) * 3 * copies);
    if (gfx::failed(mesh.lockIndexBuffer(gfx::Lock::ReadOnly, &data))) return false;
    // The source indices may be 32-bit, but the copies always store 16-bit indices.
    const bool wide = mesh.options() & mesh::Options::Use32BitIndices;
    for (std::uint32_t i = 0; i < copies; ++i)
        for (std::uint32_t k = firstFace * 3; k < (firstFace + faceCount) * 3; ++k) {
            const std::uint32_t index = wide ? static_cast<const std::uint32_t*>(data)[k] : static_cast<const std::uint16_t*>(data)[k];
            // Each copy's indices are shifted by copy × vertexCount. With 24 vertices, index 5 of
            // copy 3 becomes 77. The copiesPerDraw cap keeps the sum below 65536.
            indices.push_back(std::uint16_t(index + i * vertexCount));
        }
    mesh.unlockIndexBuffer();
    return adopt(*device, vertices.data(), sizeof(InstanceCopyVertex), indices, copies, vertexCount);
}

bool MeshCopies::adopt(gfx::Device& device, const void* vertices, std::uint32_t stride,
                       const std::vector<std::uint16_t>& indices, std::uint32_t copies, std::uint32_t vertexCount) {
    if (!makeFilledVertexBuffer(device, vertices, stride * vertexCount * copies, &vertices_) ||
        !makeFilledIndexBuffer(device, indices, &indices_)) {
        release();
        return false;
    }
    stride_ = stride;
    copies_ = copies;
    vertexCount_ = vertexCount;
    // This is the face count of one copy. drawBatches multiplies it by the number of instances in
    // each draw.
    faceCount_ = std::uint32_t(indices.size() / 3 / copies);
    return true;
}

bool MeshCopies::buildAttributeStream(mesh::Mesh& mesh, std::uint32_t offset, std::uint32_t size) {
    gfx::safeRelease(attributes_);
    attributeStride_ = 0;
    gfx::Device* device = mesh.device();
    // Fails unless a build has succeeded, and unless the byte range lies inside one mesh vertex.
    if (!device || !ready() || offset + size > mesh.numBytesPerVertex()) return false;
    std::vector<std::uint8_t> copied;
    copied.reserve(std::size_t(vertexCount_) * copies_ * size);
    void* data = nullptr;
    if (gfx::failed(mesh.lockVertexBuffer(gfx::Lock::ReadOnly, &data))) return false;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    for (std::uint32_t i = 0; i < copies_; ++i)
        for (std::uint32_t v = 0; v < vertexCount_; ++v) {
            const std::uint8_t* source = bytes + std::size_t(v) * mesh.numBytesPerVertex() + offset;
            copied.insert(copied.end(), source, source + size);
        }
    mesh.unlockVertexBuffer();
    if (!makeFilledVertexBuffer(*device, copied, &attributes_)) {
        gfx::safeRelease(attributes_);
        return false;
    }
    attributeStride_ = size;
    return true;
}

void MeshCopies::release() {
    gfx::safeRelease(vertices_);
    gfx::safeRelease(attributes_);
    gfx::safeRelease(indices_);
    attributeStride_ = stride_ = copies_ = vertexCount_ = faceCount_ = 0;
}
