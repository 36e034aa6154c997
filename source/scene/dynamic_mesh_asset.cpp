/*
 * Loads one mesh on a loader worker, sends it to the device whole or in budgeted slices, and draws
 * it either one instance at a time or all visible instances in one instanced draw per subset.
 * loadStage1 reads, bounds and atlas-places the mesh; loadStage2 or repeated uploadSlice calls set
 * onDevice_, and until then absent() stops every draw. refreshEffectHandles must follow
 * setEffects, since renderInstance uses the cached handles. prepareInstances fills the instance
 * stream and preparedCount_ that drawInstanced reads, and beginRender resets the subset count that
 * colour draws on both paths add to.
 */
#include "scene/dynamic_mesh_asset.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "app/log.h"
#include "platform/gfx/buffers.h"
#include "platform/gfx/device.h"
#include "platform/gfx/math_matrix.h"
#include "platform/mesh/mesh.h"
#include "platform/mesh/mesh_geometry.h"
#include "render/device_global.h"
#include "render/loader_worker.h"
#include "render/renderable_instance.h"
#include "render/renderable_light.h"
#include "scene/dynamic_mesh_parameters.h"
#include "scene/mesh_atlas_group.h"
#include "scene/mesh_bounds.h"
#include "scene/mesh_instance_record.h"
#include "scene/mesh_upload.h"

namespace {

// Passed to placeInAtlas as the byte offset within each vertex of the coordinates it places.
constexpr unsigned kUvOffset = 36;

} // namespace

// Fills a zeroed array of kInstancedSceneLights slots of eight floats each, copying each light's
// record into its slot; null entries and lights past the first 32 leave zeros. Example: three
// lights fill vectors 0 to 5 while vectors 6 to 63 stay zero; all 64 vectors are sent, so slots
// used in an earlier call are cleared.
void setScenePointLights(gfx::Effect* effect, const std::vector<RenderablePointLight*>& sceneLights) {
    if (!effect) return;
    std::vector<float> values(kInstancedSceneLights * 8, 0.0f);
    for (std::size_t i = 0; i < sceneLights.size() && i < kInstancedSceneLights; ++i) {
        if (!sceneLights[i]) continue;
        const PointLightRecord& record = sceneLights[i]->record();
        std::memcpy(&values[i * 8], &record, sizeof record);
    }
    effect->setVectorArray(effect->getParameterBySemantic("INSTANCE_POINTLIGHTS_ARRAY"), values.data(),
                           std::uint32_t(kInstancedSceneLights * 2));
}

DynamicMeshRenderableAsset::DynamicMeshRenderableAsset(const std::string& name, ThreadResourcePool* renderContext,
                                                       BaseRenderable* owner, const std::string& folder,
                                                       const std::string& baseName, MeshAtlasGroup* group)
    : RenderableAsset(name, renderContext, owner, false), folder_(folder), baseName_(baseName), group_(group) {
    // These bounds hold until loadStage1 replaces them with the cube around the mesh.
    setDefaultMeshBounds(bounds_);
}

DynamicMeshRenderableAsset::~DynamicMeshRenderableAsset() {
    gfx::safeRelease(instancedDeclaration_);
    instanceStream_.release();
}

void DynamicMeshRenderableAsset::loadStage1() {
    onDevice_ = false;
    // onDevice_ was cleared first, so absent() holds after every early return.
    if (!readMeshFile(folder_, baseName_, vdMesh, LightmapCoordinates::NotNeeded, file_)) return;
    mesh::Mesh& loaded = *file_.mesh;
    void* data = nullptr;
    if (gfx::failed(loaded.lockVertexBuffer(0, &data))) return;
    gfx::Vector3 min, max;
    mesh::computeBoundingBox(data, loaded.numVertices(), loaded.numBytesPerVertex(), min, max);
    if (group_)
        placeInAtlas(data, loaded.numVertices(), loaded.numBytesPerVertex(), kUvOffset, loaded.attributeTable(),
                     file_.textureNames, *group_);
    loaded.unlockVertexBuffer();
    setCubicBounds(bounds_, min, max);
    // The device is the render thread's: a worker let go (its load given up) touches it no more.
    const LoaderWorker::Claim claim;
    // Without the claim the mesh is released here, so a given-up load leaves the render thread
    // nothing to send.
    if (!claim) {
        gfx::safeRelease(file_.mesh);
        return;
    }
    // On a worker the stores go to GL here too, so that the render thread only binds them.
    if (moveMeshToManagedPool(deviceGlobal, file_)) sendMeshOnWorker(*file_.mesh);
}

void DynamicMeshRenderableAsset::loadStage2() {
    // An unlimited budget sends the rest at once; the loop ends when uploadSlice reports the mesh
    // whole, failed or absent.
    while (uploadSlice(std::numeric_limits<std::size_t>::max())) {
    }
}

bool DynamicMeshRenderableAsset::uploadSlice(std::size_t budget) {
    if (!file_.mesh || onDevice_) return false;
    switch (sendMeshSlice(*file_.mesh, budget)) {
    case MeshSlice::Sent:
        return true;
    // Only Whole sets onDevice_, so a partly sent mesh never draws.
    case MeshSlice::Whole:
        onDevice_ = true;
        return false;
    case MeshSlice::Failed:
        break;
    }
    LOG_MESSAGE("Unable to load the mesh %s: it does not fit on the device", file_.path.c_str());
    // After a failed send the mesh is released, so later calls return false at once and the asset
    // stays absent.
    gfx::safeRelease(file_.mesh);
    return false;
}

// Cached handles still refer to the previous effects until refreshEffectHandles runs.
void DynamicMeshRenderableAsset::setEffects(gfx::Effect* colour, gfx::Effect* shadow, gfx::Effect* depth) {
    colour_ = colour;
    shadow_ = shadow;
    depth_ = depth;
}

void DynamicMeshRenderableAsset::refreshEffectHandles() {
    // Everything is cleared first, so a pass whose effect is null keeps zero handles rather than
    // those of an earlier effect.
    colourHandles_ = {};
    shadowLightWvp_ = depthLocalToScreen_ = depthLocalToCamera_ = 0;
    if (colour_) {
        colourHandles_.wvp = colour_->getParameterByName("gWVP");
        colourHandles_.lightWvp = colour_->getParameterByName("gLightWVP");
        colourHandles_.world = colour_->getParameterByName("gWorld");
        colourHandles_.material = colour_->getParameterByName("gMtrl");
        colourHandles_.light = colour_->getParameterByName("gLight");
        const char* names[] = {"gPointLight1", "gPointLight2", "gPointLight3", "gPointLight4"};
        for (int k = 0; k < 4; ++k) colourHandles_.pointLights[k] = colour_->getParameterByName(names[k]);
        colourHandles_.highlight = colour_->getParameterByName("gHighlightColour");
        colourHandles_.lightSlots = colour_->getParameterByName("gInstanceLightSlots");
    }
    if (shadow_) shadowLightWvp_ = shadow_->getParameterByName("gLightWVP");
    if (depth_) {
        depthLocalToScreen_ = depth_->getParameterByName("g_local_to_screen");
        depthLocalToCamera_ = depth_->getParameterByName("g_local_to_camera");
    }
}

void DynamicMeshRenderableAsset::unload() {
    gfx::safeRelease(file_.mesh);
    onDevice_ = false;
    gfx::safeRelease(instancedDeclaration_);
    instanceStream_.release();
    // With preparedCount_ zero, drawInstanced returns before touching the released stream.
    preparedCount_ = 0;
}

// Reset at each pass start; only colour draws add to it.
void DynamicMeshRenderableAsset::beginRender(DrawPass, const PassContext&, const ViewBlock&) { drawnSubsets_ = 0; }

void DynamicMeshRenderableAsset::drawSubsets(bool count) {
    for (const mesh::AttributeRange& range : file_.mesh->attributeTable()) {
        // Subsets whose attribute id has no material entry are skipped.
        if (range.attributeId >= file_.materials.size()) continue;
        file_.mesh->drawSubset(range.attributeId);
        if (count) ++drawnSubsets_;
    }
}

void setPointLightRecords(gfx::Effect* effect, const gfx::EffectHandle (&handles)[4], const RenderableInstance* instance) {
    if (!effect || !instance) return;
    for (std::size_t k = 0; k < 4; ++k) {
        // All four slots are written on every call, zeroed where the instance has no light, so an
        // earlier instance's lights never carry over.
        PointLightRecord record{};
        if (const RenderablePointLight* light = instance->getPointLight(k)) record = light->record();
        effect->setValue(handles[k], &record, sizeof record);
    }
}

void DynamicMeshRenderableAsset::setPointLights(RenderableInstance* instance) {
    setPointLightRecords(colour_, colourHandles_.pointLights, instance);
}

void DynamicMeshRenderableAsset::renderInstance(RenderableInstance* instance, const ViewBlock& view,
                                                const PassContext&, DrawPass pass) {
    if (absent() || !instance) return;
    gfx::Effect* effect = pass == DrawPass::Shadow ? shadow_ : pass == DrawPass::Depth ? depth_ : colour_;
    if (!effect) return;
    const SimpleParameterGroup* parameters = instance->pair() ? instance->pair()->renderGroup() : nullptr;
    if (!declared::read(parameters, DynamicMeshParameters::shouldRender)) return;
    const RenderableDirectionalLight* light = instance->directionalLight();
    if (!light) return;
    const gfx::Matrix& world = instance->worldMatrix();
    // Row-vector order: world, then the light's shadow view-projection; the shadow and colour
    // passes use it.
    const gfx::Matrix lightWvp = world * light->shadowViewProjection();
    switch (pass) {
    case DrawPass::Shadow:
        effect->setMatrix(shadowLightWvp_, lightWvp);
        effect->commitChanges();
        drawSubsets(false);
        break;
    case DrawPass::Depth:
        effect->setMatrix(depthLocalToScreen_, world * view.viewProjection);
        effect->setMatrix(depthLocalToCamera_, world * view.view);
        effect->commitChanges();
        drawSubsets(false);
        break;
    case DrawPass::Colour: {
        const Vector4Value highlight = declared::read(parameters, DynamicMeshParameters::highlightColour);
        effect->setVector(colourHandles_.highlight, highlight.data());
        effect->setMatrix(colourHandles_.wvp, world * view.viewProjection);
        effect->setMatrix(colourHandles_.world, world);
        effect->setMatrix(colourHandles_.lightWvp, lightWvp);
        effect->setValue(colourHandles_.light, &light->record(), sizeof(DirectionalLightRecord));
        setPointLights(instance);
        effect->commitChanges();
        drawSubsets(true);
        break;
    }
    }
}

void DynamicMeshRenderableAsset::copyVertices(std::vector<std::array<float, 3>>& points,
                                              std::vector<std::uint32_t>& indices) {
    // Appends without clearing: each vertex's first three floats (its first 12 bytes at each
    // stride), then numFaces*3 indices widened to 32 bits. Either part is skipped if its lock
    // fails, and indices are not offset by points already in the vector.
    if (absent()) return;
    mesh::Mesh& loaded = *file_.mesh;
    void* data = nullptr;
    if (gfx::succeeded(loaded.lockVertexBuffer(gfx::Lock::ReadOnly, &data))) {
        for (std::uint32_t v = 0; v < loaded.numVertices(); ++v) {
            std::array<float, 3> point;
            std::memcpy(point.data(), static_cast<const std::uint8_t*>(data) + std::size_t(v) * loaded.numBytesPerVertex(),
                        sizeof point);
            points.push_back(point);
        }
        loaded.unlockVertexBuffer();
    }
    if (gfx::succeeded(loaded.lockIndexBuffer(gfx::Lock::ReadOnly, &data))) {
        // The mesh option decides whether the index buffer holds 16- or 32-bit entries.
        const bool wide = loaded.options() & mesh::Options::Use32BitIndices;
        for (std::uint32_t i = 0; i < loaded.numFaces() * 3; ++i)
            indices.push_back(wide ? static_cast<const std::uint32_t*>(data)[i] : static_cast<const std::uint16_t*>(data)[i]);
        loaded.unlockIndexBuffer();
    }
}

void DynamicMeshRenderableAsset::prepareInstances(const std::vector<RenderablePointLight*>& sceneLights) {
    // Reset first, so every early return leaves drawInstanced nothing to draw.
    preparedCount_ = 0;
    preparedLightSlots_ = 0;
    if (absent() || !deviceGlobal) return;
    std::vector<MeshInstanceRecord> records;
    records.reserve(visibleInstances.size());
    for (RenderableInstance* instance : visibleInstances) {
        const SimpleParameterGroup* parameters = instance->pair() ? instance->pair()->renderGroup() : nullptr;
        // The same filter as renderInstance: a skipped instance gets no record.
        if (!declared::read(parameters, DynamicMeshParameters::shouldRender) || !instance->directionalLight()) continue;
        const Vector4Value highlight = declared::read(parameters, DynamicMeshParameters::highlightColour);
        const MeshInstanceRecord record = meshInstanceRecord(*instance, highlight.data(), sceneLights);
        for (std::int32_t k = 0; k < 4; ++k)
            if (record.lights[k] >= 0.0f) preparedLightSlots_ = std::max(preparedLightSlots_, k + 1);
        records.push_back(record);
    }
    if (records.empty()) return;
    // The instanced declaration is made once and reused until unload.
    if (!instancedDeclaration_ &&
        gfx::failed(createMeshInstanceDeclaration(deviceGlobal, file_.mesh->declaration(), &instancedDeclaration_)))
        return;
    // A failed upload leaves preparedCount_ zero, so nothing draws instanced.
    if (!instanceStream_.upload(records.data(), std::uint32_t(records.size()), std::uint32_t(sizeof(MeshInstanceRecord))))
        return;
    preparedCount_ = std::uint32_t(records.size());
}

void DynamicMeshRenderableAsset::drawInstanced(DrawPass pass, const ViewBlock& view,
                                               const RenderableDirectionalLight& light) {
    if (absent() || !preparedCount_ || !instanceStream_.buffer() || !instancedDeclaration_ || !deviceGlobal) return;
    gfx::Effect* effect = pass == DrawPass::Shadow ? shadow_ : pass == DrawPass::Depth ? depth_ : colour_;
    if (!effect) return;
    const gfx::Matrix& lightViewProjection = light.shadowViewProjection();
    // Depth takes the camera's view-projection and view; shadow and colour take the light's
    // view-projection, and colour adds the camera's view-projection, the light record and the
    // count of used light slots.
    if (pass == DrawPass::Depth) {
        effect->setMatrix(effect->getParameterByName("gDepthViewProj"), view.viewProjection);
        effect->setMatrix(effect->getParameterByName("gDepthView"), view.view);
    } else {
        effect->setMatrix(effect->getParameterByName("gLightVP"), lightViewProjection);
    }
    if (pass == DrawPass::Colour) {
        effect->setMatrix(effect->getParameterByName("gViewProj"), view.viewProjection);
        effect->setValue(colourHandles_.light, &light.record(), sizeof(DirectionalLightRecord));
        effect->setInt(colourHandles_.lightSlots, preparedLightSlots_);
    }
    effect->commitChanges();
    gfx::VertexBuffer* vertices = file_.mesh->getVertexBuffer();
    gfx::IndexBuffer* indices = file_.mesh->getIndexBuffer();
    instanceStream_.bind(*deviceGlobal, instancedDeclaration_, vertices, file_.mesh->numBytesPerVertex(), indices);
    // One draw per subset that has a material and faces; the start index is three per face, so
    // faceStart 10 starts at index 30.
    for (const mesh::AttributeRange& range : file_.mesh->attributeTable()) {
        if (range.attributeId >= file_.materials.size() || range.faceCount == 0) continue;
        deviceGlobal->drawIndexedPrimitive(gfx::PrimitiveType::TriangleList, 0, range.vertexStart, range.vertexCount,
                                           range.faceStart * 3, range.faceCount);
        if (pass == DrawPass::Colour) ++drawnSubsets_;
    }
    // The stream is unbound before the two buffers obtained from the mesh are released.
    InstanceStream::unbind(*deviceGlobal);
    gfx::safeRelease(vertices);
    gfx::safeRelease(indices);
}
