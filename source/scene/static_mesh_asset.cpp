/*
 * Holds one static mesh through a load sequence: loadStage1 reads the file, computes its box and
 * total triangle area, and marks it absent; loadStage2 moves the mesh to the device. Only then
 * does it draw or hand buffers to the lightmap baker. renderInstance chooses the effect from the
 * pass, sets that effect's handles from refreshEffectHandles, and draws each attribute subset.
 * Batched drawing goes through the StaticRenderableBatch that createBatch makes.
 */
#include "scene/static_mesh_asset.h"

#include <cstring>

#include "platform/gfx/math_matrix.h"
#include "platform/gfx/math_vector.h"
#include "platform/mesh/mesh.h"
#include "platform/mesh/mesh_geometry.h"
#include "render/device_global.h"
#include "render/renderable_instance.h"
#include "render/renderable_light.h"
#include "scene/dynamic_mesh_asset.h"
#include "scene/dynamic_mesh_parameters.h"
#include "scene/mesh_bounds.h"
#include "scene/static_renderable_batch.h"

StaticMeshRenderableAsset::StaticMeshRenderableAsset(const std::string& name, ThreadResourcePool* renderContext,
                                                     BaseRenderable* owner, TextureSharingGroupInterface* sharingGroup,
                                                     const std::string& folder, const std::string& baseName,
                                                     std::uint32_t batchValue)
    : BatchableRenderableAsset(name, renderContext, owner), sharingGroup_(sharingGroup), folder_(folder),
      baseName_(baseName), batchValue_(batchValue) {
    // These default bounds stay in place until loadStage1 replaces them with the cube around the
    // mesh's box.
    setDefaultMeshBounds(bounds_);
}

StaticMeshRenderableAsset::~StaticMeshRenderableAsset() = default;

void StaticMeshRenderableAsset::loadStage1() {
    // This is cleared first, so after a reload the asset stays absent until loadStage2 moves the
    // new mesh.
    onDevice_ = false;
    // If the read fails, the method returns early and the bounds and surface keep their earlier
    // values.
    if (!readMeshFile(folder_, baseName_, vdMeshTwoTex, LightmapCoordinates::Needed, file_)) return;
    mesh::Mesh& loaded = *file_.mesh;
    void* vertexData = nullptr;
    void* indexData = nullptr;
    // If the vertex lock fails, the bounds and surface stay as they were, yet loadStage2 still
    // moves the mesh.
    if (gfx::failed(loaded.lockVertexBuffer(gfx::Lock::ReadOnly, &vertexData))) return;
    gfx::Vector3 min, max;
    // The stride is the lightmapped vertex size, so the vertices must be in that layout.
    mesh::computeBoundingBox(vertexData, loaded.numVertices(), sizeof(LightmappedMeshVertex), min, max);
    surfaceArea_ = 0.0f;
    // If the index lock fails, the area stays 0 while the box is still set below.
    if (gfx::succeeded(loaded.lockIndexBuffer(gfx::Lock::ReadOnly, &indexData))) {
        const auto* vertices = static_cast<const LightmappedMeshVertex*>(vertexData);
        // The indices are 16-bit, three per face, in face order.
        const auto* indices = static_cast<const std::uint16_t*>(indexData);
        auto position = [&](std::uint32_t i) {
            const float* p = vertices[indices[i]].position;
            return gfx::Vector3{p[0], p[1], p[2]};
        };
        for (std::uint32_t face = 0; face < loaded.numFaces(); ++face) {
            const gfx::Vector3 p0 = position(face * 3), p1 = position(face * 3 + 1), p2 = position(face * 3 + 2);
            // The area is half the cross product's length. For p0=(0,0,0), p1=(2,0,0), p2=(0,3,0)
            // the cross product is (0,0,6), so the area is 3.
            surfaceArea_ += 0.5f * gfx::length(gfx::cross(p1 - p0, p2 - p0));
        }
        loaded.unlockIndexBuffer();
    }
    loaded.unlockVertexBuffer();
    setCubicBounds(bounds_, min, max);
}

void StaticMeshRenderableAsset::loadStage2() {
    // The mesh moves only once: later calls do nothing, and a mesh that failed to read leaves the
    // asset absent.
    if (file_.mesh && !onDevice_) onDevice_ = moveMeshToDevice(deviceGlobal, file_);
}

void StaticMeshRenderableAsset::setEffects(gfx::Effect* colour, gfx::Effect* shadow, gfx::Effect* depth) {
    colour_ = colour;
    shadow_ = shadow;
    depth_ = depth;
}

void StaticMeshRenderableAsset::refreshEffectHandles() {
    // Clearing first means an effect that is now null leaves zero handles rather than stale ones.
    colourHandles_ = {};
    shadowLightWvp_ = depthWvp_ = 0;
    if (colour_) {
        colourHandles_.wvp = colour_->getParameterByName("gWVP");
        colourHandles_.world = colour_->getParameterByName("gWorld");
        colourHandles_.lightWvp = colour_->getParameterByName("gLightWVP");
        colourHandles_.material = colour_->getParameterByName("gMtrl");
        colourHandles_.light = colour_->getParameterByName("gLight");
        const char* names[] = {"gPointLight1", "gPointLight2", "gPointLight3", "gPointLight4"};
        for (int k = 0; k < 4; ++k) colourHandles_.pointLights[k] = colour_->getParameterByName(names[k]);
        colourHandles_.highlight = colour_->getParameterByName("gHighlightColour");
    }
    if (shadow_) shadowLightWvp_ = shadow_->getParameterByName("gLightWVP");
    if (depth_) depthWvp_ = depth_->getParameterByName("gWVP");
}

void StaticMeshRenderableAsset::unload() {
    // The asset stays absent until both load stages run again.
    gfx::safeRelease(file_.mesh);
    onDevice_ = false;
}

// Every attach is appended, so an instance attached twice appears twice.
void StaticMeshRenderableAsset::onInstanceAdded(RenderableInstance* instance) { lightmapInstances_.push_back(instance); }

// The counter restarts each pass, and only colour-pass draws add to it.
void StaticMeshRenderableAsset::beginRender(DrawPass, const PassContext&, const ViewBlock&) { drawnSubsets_ = 0; }

void StaticMeshRenderableAsset::drawSubsets(bool count) {
    // There is one draw call per attribute range, with the effect's values already committed.
    for (const mesh::AttributeRange& range : file_.mesh->attributeTable()) {
        file_.mesh->drawSubset(range.attributeId);
        if (count) ++drawnSubsets_;
    }
}

void StaticMeshRenderableAsset::renderInstance(RenderableInstance* instance, const ViewBlock& view,
                                               const PassContext&, DrawPass pass) {
    if (absent() || !instance) return;
    // Any pass other than shadow or depth uses the colour effect.
    gfx::Effect* effect = pass == DrawPass::Shadow ? shadow_ : pass == DrawPass::Depth ? depth_ : colour_;
    if (!effect) return;
    const SimpleParameterGroup* parameters = instance->pair() ? instance->pair()->renderGroup() : nullptr;
    if (!declared::read(parameters, DynamicMeshParameters::shouldRender)) return;
    const RenderableDirectionalLight* light = instance->directionalLight();
    // Without a directional light the instance is drawn in no pass, because the light matrix is
    // needed before the pass is chosen.
    if (!light) return;
    const gfx::Matrix& world = instance->worldMatrix();
    // This is the world matrix followed by the light's view-projection, shared by the shadow and
    // colour passes.
    const gfx::Matrix lightWvp = world * light->shadowViewProjection();
    if (pass == DrawPass::Shadow) {
        effect->setMatrix(shadowLightWvp_, lightWvp);
        effect->commitChanges();
        drawSubsets(false);
    } else if (pass == DrawPass::Depth) {
        effect->setMatrix(depthWvp_, world * view.viewProjection);
        effect->commitChanges();
        drawSubsets(false);
    } else {
        const Vector4Value highlight = declared::read(parameters, DynamicMeshParameters::highlightColour);
        effect->setVector(colourHandles_.highlight, highlight.data());
        effect->setMatrix(colourHandles_.wvp, world * view.viewProjection);
        effect->setMatrix(colourHandles_.world, world);
        effect->setMatrix(colourHandles_.lightWvp, lightWvp);
        // The whole light record goes to the effect as raw bytes of its struct size.
        effect->setValue(colourHandles_.light, &light->record(), sizeof(DirectionalLightRecord));
        setPointLightRecords(effect, colourHandles_.pointLights, instance);
        effect->commitChanges();
        drawSubsets(true);
    }
}

std::uint32_t StaticMeshRenderableAsset::getLightmapTriangleCount() const {
    // This is 0 until loadStage2 succeeds, so the baker sees no triangles from an absent mesh.
    return onDevice_ ? file_.mesh->numFaces() : 0;
}

gfx::VertexBuffer* StaticMeshRenderableAsset::getLightmapVertexBuffer() {
    return onDevice_ ? file_.mesh->getVertexBuffer() : nullptr;
}

gfx::IndexBuffer* StaticMeshRenderableAsset::getLightmapIndexBuffer() {
    return onDevice_ ? file_.mesh->getIndexBuffer() : nullptr;
}

UnloadableBatchInterface* StaticMeshRenderableAsset::createBatch(QuadTreeNode* cell, BaseRenderable* owner,
                                                                 TextureSharingGroupInterface* group,
                                                                 gfx::Effect* effect) {
    // The batch receives this asset's batch value together with the cell, owner, group and effect
    // from the caller.
    return new StaticRenderableBatch(cell, batchValue_, owner, group, effect);
}
