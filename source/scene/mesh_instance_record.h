#pragma once
// The per-instance record the lit mesh effects compiled for the instance stream read from a second
// vertex stream: the world matrix, the highlight colour and the instance's four point lights as
// indices into the scene's light array.
#include <vector>

#include "platform/gfx/types.h"
#include "platform/gfx/vertex_declaration.h"

class RenderableInstance;
class RenderablePointLight;
namespace gfx {
class Device;
}

struct MeshInstanceRecord {
    // The first three rows of the world matrix's transpose, so a position's row vector dotted with
    // each gives its world coordinates.
    float worldRows[3][4];
    float highlight[4];
    // The index of each of the instance's first four point lights in the scene's list, -1 for
    // none or one past the lights the effect's array holds.
    float lights[4];
};
static_assert(sizeof(MeshInstanceRecord) == 80);

MeshInstanceRecord meshInstanceRecord(const RenderableInstance& instance, const float highlight[4],
                                      const std::vector<RenderablePointLight*>& sceneLights);

// The mesh's layout in stream 0 followed by the record in stream 1 (TEXCOORD1 to 3, COLOR1,
// BLENDINDICES).
gfx::Result createMeshInstanceDeclaration(gfx::Device* device, std::vector<gfx::VertexElement> meshElements,
                                          gfx::VertexDeclaration** out);
