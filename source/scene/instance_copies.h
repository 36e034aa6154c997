#pragma once
// Geometry for shader-constant instancing: a mesh (or a shape's table) copied N times into one
// vertex buffer, each copied vertex carrying its copy index (the position's w), the copies' 16-bit
// indices offset by copy × vertex count. The instances' values go into effect constant arrays,
// one upload per draw of at most N instances.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/effect.h"

namespace gfx {
class IndexBuffer;
class VertexBuffer;
} // namespace gfx
namespace mesh {
class Mesh;
}

// The 24-byte instanced vertex: position and copy index, then two floats of the renderable's.
struct InstanceCopyVertex {
    float position[4];
    float extra[2];
};
static_assert(sizeof(InstanceCopyVertex) == 24);

// The copies one draw holds: the wanted number, or as many as 16-bit indices reach
// (65536 ÷ vertex count) when that is fewer; 0 without vertices.
std::uint32_t copiesPerDraw(std::uint32_t wanted, std::uint32_t vertexCount);

class MeshCopies {
public:
    // Gives a copied vertex its two further floats: (copy, vertex index, the mesh vertex's bytes).
    using Extra = std::function<void(std::uint32_t copy, std::uint32_t vertex, const std::uint8_t* source, float extra[2])>;

    MeshCopies() = default;
    MeshCopies(const MeshCopies&) = delete;
    MeshCopies& operator=(const MeshCopies&) = delete;
    ~MeshCopies() { release(); }

    // Copies every vertex of the mesh and the faces [firstFace, firstFace + faceCount) as many
    // times as one draw of wantedCopies can hold (copiesPerDraw). False, with nothing kept, when
    // no copy fits or a buffer cannot be made.
    bool build(mesh::Mesh& mesh, std::uint32_t wantedCopies, std::uint32_t firstFace, std::uint32_t faceCount,
               const Extra& extra);
    // The same from a table of vertices built on the CPU: copyVertex(copy, vertex) makes each
    // copied vertex, whose position's w must be the copy.
    template <class Copied, class Vertex, class CopyVertex>
    bool buildFromTable(gfx::Device& device, const std::vector<Vertex>& vertices, const std::vector<std::uint16_t>& indices,
                        std::uint32_t wantedCopies, CopyVertex copyVertex) {
        release();
        const auto vertexCount = std::uint32_t(vertices.size());
        const std::uint32_t copies = copiesPerDraw(wantedCopies, vertexCount);
        if (copies == 0 || indices.empty()) return false;
        std::vector<Copied> copied;
        std::vector<std::uint16_t> copiedIndices;
        for (std::uint32_t i = 0; i < copies; ++i) {
            for (const Vertex& vertex : vertices) copied.push_back(copyVertex(i, vertex));
            for (std::uint16_t index : indices) copiedIndices.push_back(std::uint16_t(index + i * vertexCount));
        }
        return adopt(device, copied.data(), sizeof(Copied), copiedIndices, copies, vertexCount);
    }
    // A further per-vertex stream of the same copies: bytes [offset, offset + size) of each mesh
    // vertex, for a renderable whose vertex needs more than the 24 bytes.
    bool buildAttributeStream(mesh::Mesh& mesh, std::uint32_t offset, std::uint32_t size);
    void release();

    bool ready() const { return vertices_ && indices_ && copies_ > 0; }
    gfx::VertexBuffer* vertices() const { return vertices_; }
    std::uint32_t vertexStride() const { return stride_; }
    gfx::VertexBuffer* attributeStream() const { return attributes_; }
    std::uint32_t attributeStride() const { return attributeStride_; }
    gfx::IndexBuffer* indices() const { return indices_; }
    std::uint32_t copies() const { return copies_; }
    std::uint32_t vertexCount() const { return vertexCount_; }
    std::uint32_t faceCount() const { return faceCount_; }

    // Draws count instances from the bound copies in draws of at most copies(): upload(done, m)
    // sets the arrays of instances [done, done + m) and commits them. Returns each draw's size.
    template <class Upload>
    std::vector<std::uint32_t> drawBatches(gfx::Device& device, std::uint32_t count, Upload upload) const {
        std::vector<std::uint32_t> sizes;
        if (!ready()) return sizes;
        for (std::uint32_t done = 0; done < count;) {
            const std::uint32_t m = std::min(count - done, copies_);
            upload(done, m);
            device.drawIndexedPrimitive(gfx::PrimitiveType::TriangleList, 0, 0, vertexCount_ * m, 0, faceCount_ * m);
            sizes.push_back(m);
            done += m;
        }
        return sizes;
    }

private:
    // Makes the buffers of copies already built; false, with nothing kept, when one cannot be made.
    bool adopt(gfx::Device& device, const void* vertices, std::uint32_t stride, const std::vector<std::uint16_t>& indices,
               std::uint32_t copies, std::uint32_t vertexCount);

    gfx::VertexBuffer* vertices_ = nullptr;
    gfx::VertexBuffer* attributes_ = nullptr;
    gfx::IndexBuffer* indices_ = nullptr;
    std::uint32_t attributeStride_ = 0;
    std::uint32_t stride_ = 0;
    std::uint32_t copies_ = 0;
    std::uint32_t vertexCount_ = 0;
    std::uint32_t faceCount_ = 0;
};
