/*
 * Packs a mesh instance into the 80-byte record the instanced lit effects read from stream 1, and
 * builds the vertex declaration that appends that record to a mesh's own layout. The offsets
 * appended here, 0, 16, 32, 48 and 64, follow the field order of MeshInstanceRecord.
 */
#include "scene/mesh_instance_record.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/device.h"
#include "render/renderable_instance.h"
#include "scene/dynamic_mesh_asset.h"

MeshInstanceRecord meshInstanceRecord(const RenderableInstance& instance, const float highlight[4],
                                      const std::vector<RenderablePointLight*>& sceneLights) {
    MeshInstanceRecord record{};
    const gfx::Matrix& world = instance.worldMatrix();
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column) record.worldRows[row][column] = world.m[column][row];
    std::memcpy(record.highlight, highlight, sizeof record.highlight);
    for (std::size_t k = 0; k < 4; ++k) {
        // Every slot starts at -1, so a missing light stays -1.
        record.lights[k] = -1.0f;
        const RenderablePointLight* light = instance.getPointLight(k);
        if (!light) continue;
        const auto found = std::find(sceneLights.begin(), sceneLights.end(), light);
        // A light found at index 2 stores 2.0; an index at or beyond kInstancedSceneLights, or a
        // light not in the scene list, keeps -1.
        if (found != sceneLights.end() && std::size_t(found - sceneLights.begin()) < kInstancedSceneLights)
            record.lights[k] = float(found - sceneLights.begin());
    }
    return record;
}

gfx::Result createMeshInstanceDeclaration(gfx::Device* device, std::vector<gfx::VertexElement> elements,
                                          gfx::VertexDeclaration** out) {
    // A null device or an empty mesh layout is rejected before any element is added.
    if (!device || elements.empty()) return gfx::Result::InvalidCall;
    // TEXCOORD1 to 3 sit at offsets 0, 16 and 32 in stream 1, then COLOR1 at 48 and BLENDINDICES
    // at 64, for 80 bytes in all.
    for (std::uint8_t set = 1; set <= 3; ++set)
        elements.push_back({1, std::uint16_t((set - 1) * 16), gfx::DeclType::Float4, 0, gfx::DeclUsage::TexCoord, set});
    elements.push_back({1, 48, gfx::DeclType::Float4, 0, gfx::DeclUsage::Color, 1});
    elements.push_back({1, 64, gfx::DeclType::Float4, 0, gfx::DeclUsage::BlendIndices, 0});
    return device->createVertexDeclaration(elements, out);
}
