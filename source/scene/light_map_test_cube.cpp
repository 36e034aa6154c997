/*
 * Draws the lightmap test cubes: a crate-textured cube whose vertices also carry a second set of
 * UVs into a shared lightmap. loadStage2 makes the vertex and index buffers, the crate texture and
 * a 512 × 512 lightmap that starts with a placeholder block. setEffect fetches the parameter
 * handles and binds both textures. Each instance then gets one draw, with its world matrices, its
 * directional light and its point lights. bake hands the current cubes to LightmapData, which
 * packs, lights, dilates and uploads the baked lightmap into the same texture. The renderable
 * switches between the live and the baked technique, and it bakes every asset when switching to
 * baked.
 */
#include "scene/light_map_test_cube.h"

#include <cstring>

#include "app/log.h"
#include "platform/gfx/buffers.h"
#include "platform/gfx/device.h"
#include "platform/gfx/math_matrix.h"
#include "platform/gfx/texture.h"
#include "platform/gfx/texture_file.h"
#include "render/device_global.h"
#include "render/renderable_instance.h"
#include "render/renderable_light.h"
#include "scene/basic_cube.h"
#include "scene/dynamic_mesh_asset.h"
#include "scene/filled_buffers.h"

namespace {

const char* const kEffect = "Data/graphics/3d/effects/lightMapTest.fx";
const char* const kCrate = "Data/graphics/3d/global/crate.jpg";

// Each face's corners in the chart, in the built-in cube's face and corner order. 0.3333333 and
// 0.6666666 are as the layout gives them, not exact thirds.
const float kChartCorners[24][2] = {
    {0.01f, 0.49f},      {0.01f, 0.01f},      {0.3333333f, 0.01f}, {0.3333333f, 0.49f},
    {0.6666666f, 0.49f}, {0.34f, 0.49f},      {0.34f, 0.01f},      {0.6666666f, 0.01f},
    {0.67f, 0.49f},      {0.67f, 0.01f},      {0.99f, 0.01f},      {0.99f, 0.49f},
    {0.3333333f, 0.99f}, {0.01f, 0.99f},      {0.01f, 0.5f},       {0.3333333f, 0.5f},
    {0.34f, 0.99f},      {0.34f, 0.5f},       {0.6666666f, 0.5f},  {0.6666666f, 0.99f},
    {0.67f, 0.99f},      {0.67f, 0.5f},       {0.99f, 0.5f},       {0.99f, 0.99f},
};

// Half the cube's diagonal on each side, as the cube's box is given (not the exact root).
constexpr float kBoxHalf = 0.7071f;

} // namespace

// The table is built once, on first use. Each cube vertex is copied into the front of a
// LightmappedMeshVertex, and then that vertex's corner from kChartCorners is added. Vertex v pairs
// with kChartCorners[v], so the cube must have no more than the table's 24 corners.
const std::vector<LightmappedMeshVertex>& lightMapCubeVertices() {
    static const std::vector<LightmappedMeshVertex> vertices = [] {
        std::vector<LightmappedMeshVertex> made;
        const std::vector<BasicCubeVertex>& cube = basicCubeVertices();
        for (std::size_t v = 0; v < cube.size(); ++v) {
            LightmappedMeshVertex vertex{};
            // The memcpy relies on LightmappedMeshVertex starting with the same bytes as
            // BasicCubeVertex.
            std::memcpy(&vertex, &cube[v], sizeof(BasicCubeVertex));
            vertex.lightmapUv[0] = kChartCorners[v][0];
            vertex.lightmapUv[1] = kChartCorners[v][1];
            made.push_back(vertex);
        }
        return made;
    }();
    return vertices;
}

LightmapTestCubeRenderableAsset::LightmapTestCubeRenderableAsset(ThreadResourcePool* renderContext,
                                                                 BaseRenderable* owner)
    : SimpleEffectAsset(kLightMapCubeType, renderContext, owner, false) {
    // The box is set straight after initialisation. The world box equals the local box, with no
    // instance transform applied.
    initBoundingBoxes(bounds_);
    bounds_.local = {{-kBoxHalf, -kBoxHalf, -kBoxHalf}, {kBoxHalf, kBoxHalf, kBoxHalf}};
    bounds_.world = bounds_.local;
}

LightmapTestCubeRenderableAsset::~LightmapTestCubeRenderableAsset() { unload(); }

void LightmapTestCubeRenderableAsset::loadStage2() {
    if (!deviceGlobal) return;
    // Releasing first lets a second load replace the buffers and textures instead of leaking them.
    unload();
    makeFilledVertexBuffer(*deviceGlobal, lightMapCubeVertices(), &vertices_);
    makeFilledIndexBuffer(*deviceGlobal, basicCubeIndices(), &indices_);
    // A missing crate picture is only logged. The cube still loads, and a null texture is bound.
    if (gfx::failed(gfx::createTextureFromFile(deviceGlobal, kCrate, &crate_)))
        LOG_MESSAGE("Lightmap test cube: unable to load the texture %s", kCrate);
    // The lightmap has one mip level in the managed pool, so it survives a device reset. It is
    // filled with the placeholder only if it was created.
    if (gfx::succeeded(deviceGlobal->createTexture(kLightmapSide, kLightmapSide, 1, 0, gfx::Format::A8R8G8B8,
                                                   gfx::Pool::Managed, &lightmap_)))
        fillPlaceholderLightmap();
    // Binding again here covers an effect that arrived before the textures.
    bindTextures();
}

void LightmapTestCubeRenderableAsset::fillPlaceholderLightmap() {
    gfx::LockedRect locked;
    // A failed lock, or a lock with no bits, leaves the texture as it was created.
    if (gfx::failed(lightmap_->lockRect(0, locked, nullptr, 0)) || !locked.bits) return;
    for (std::uint32_t y = 0; y < kPlaceholderRows; ++y) {
        // Rows are stepped by the locked pitch, not by the width × 4 bytes, because the driver may
        // pad rows.
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.bits) +
                                                     std::size_t(y) * std::size_t(locked.pitch));
        // Only the top-left 192 × 128 block gets the placeholder colour; the rest of the 512 × 512
        // texture is not written.
        for (std::uint32_t x = 0; x < kPlaceholderColumns; ++x) row[x] = kPlaceholderTexel;
    }
    lightmap_->unlockRect(0);
}

void LightmapTestCubeRenderableAsset::setEffect(gfx::Effect* effect) {
    effect_ = effect;
    // Handles belong to one effect, so they are fetched again before the textures are bound
    // through them.
    refreshEffectHandles();
    bindTextures();
}

void LightmapTestCubeRenderableAsset::refreshEffectHandles() {
    // Clearing first means a null effect leaves no handles from the previous effect.
    handles_ = {};
    if (!effect_) return;
    handles_.wvp = effect_->getParameterByName("gWVP");
    handles_.lightWvp = effect_->getParameterByName("gLightWVP");
    handles_.world = effect_->getParameterByName("gWorld");
    handles_.texture = effect_->getParameterByName("gTex");
    handles_.lightMapTexture = effect_->getParameterByName("gLightMapTex");
    handles_.light = effect_->getParameterByName("gLight");
    handles_.instanceNum = effect_->getParameterByName("gInstanceNum");
    handles_.totalInstances = effect_->getParameterByName("gTotalInstances");
    const char* names[] = {"gPointLight1", "gPointLight2", "gPointLight3", "gPointLight4"};
    for (int k = 0; k < 4; ++k) handles_.pointLights[k] = effect_->getParameterByName(names[k]);
}

// The two textures are set once, whichever of the effect and the textures comes last.
void LightmapTestCubeRenderableAsset::bindTextures() {
    if (!effect_) return;
    effect_->setTexture(handles_.texture, crate_);
    effect_->setTexture(handles_.lightMapTexture, lightmap_);
}

void LightmapTestCubeRenderableAsset::unload() {
    gfx::safeRelease(vertices_);
    gfx::safeRelease(indices_);
    gfx::safeRelease(crate_);
    gfx::safeRelease(lightmap_);
}

void LightmapTestCubeRenderableAsset::onInstanceAdded(RenderableInstance* instance) {
    // The manager has appended the instance already.
    if (instance) instance->lightmapIndex = instances.empty() ? 0 : std::uint32_t(instances.size() - 1);
}

void LightmapTestCubeRenderableAsset::beginRender(DrawPass pass, const PassContext&, const ViewBlock&) {
    // Only the colour pass sets the cube's stream and indices; other passes draw nothing here.
    if (pass != DrawPass::Colour || !deviceGlobal) return;
    deviceGlobal->setVertexDeclaration(vdMeshTwoTex);
    deviceGlobal->setStreamSource(0, vertices_, 0, sizeof(LightmappedMeshVertex));
    deviceGlobal->setIndices(indices_);
}

void LightmapTestCubeRenderableAsset::renderInstance(RenderableInstance* instance, const ViewBlock& view,
                                                     const PassContext&, DrawPass pass) {
    if (pass != DrawPass::Colour || !instance || !effect_ || !vertices_ || !indices_) return;
    const RenderableDirectionalLight* light = instance->directionalLight();
    if (!light) return;
    const gfx::Matrix& world = instance->worldMatrix();
    // Matrices are multiplied world first, so world × view-projection takes a vertex from model
    // space to clip space.
    effect_->setMatrix(handles_.wvp, world * view.viewProjection);
    effect_->setMatrix(handles_.world, world);
    effect_->setMatrix(handles_.lightWvp, world * light->shadowViewProjection());
    effect_->setValue(handles_.light, &light->record(), sizeof(DirectionalLightRecord));
    // The instance's number and the instance count go to the shader as floats, which it uses with
    // the baked lightmap.
    effect_->setFloat(handles_.instanceNum, float(instance->lightmapIndex));
    effect_->setFloat(handles_.totalInstances, float(instances.size()));
    setPointLightRecords(effect_, handles_.pointLights, instance);
    effect_->commitChanges();
    // 24 vertices and 12 triangles make up the whole cube.
    deviceGlobal->drawIndexedPrimitive(gfx::PrimitiveType::TriangleList, 0, 0, 24, 0, 12);
    ++draws_;
}

// The returned buffer carries an extra reference, which the caller must release. gatherTriangles
// releases it after reading.
gfx::VertexBuffer* LightmapTestCubeRenderableAsset::getLightmapVertexBuffer() {
    if (vertices_) vertices_->addRef();
    return vertices_;
}

gfx::IndexBuffer* LightmapTestCubeRenderableAsset::getLightmapIndexBuffer() {
    if (indices_) indices_->addRef();
    return indices_;
}

void LightmapTestCubeRenderableAsset::bake(const std::vector<RenderablePointLight*>& pointLights) {
    // The manager's list holds only the cubes still in the scene, in the order they came.
    const std::vector<RenderableInstance*> cubes(instances.begin(), instances.end());
    std::uint32_t width = 0, height = 0;
    lightmapData_.buildLightmapTexels(width, height, cubes, pointLights);
    // With no cubes, the builder returns a zero size, and the lightmap texture keeps its old
    // contents.
    if (width == 0 || height == 0) return;
    // Order matters: lighting needs the rasterised texels, dilation spreads the lit colours, and
    // the upload writes the result.
    lightmapData_.lightLightmapTexels(width, height);
    lightmapData_.dilateLightmap(width, height);
    lightmapData_.uploadLightmap(width, height, lightmap_);
}

LightmapTestCubeRenderable::LightmapTestCubeRenderable(ThreadResourcePool* renderContext,
                                                       RenderInterface* renderInterface, RenderableManager* manager)
    : SimpleEffectRenderable(renderContext, kClassName, manager, renderInterface, kEffect,
                             "Light Map Test Colour Pass") {
    drawOrder = 0;
    // The live technique comes first, matching baked_ starting false.
    useTechnique(kLiveTechnique);
}

void LightmapTestCubeRenderable::makeAssets() { addAsset(new LightmapTestCubeRenderableAsset(renderContext(), this)); }

void LightmapTestCubeRenderable::setUpParamDescriptions(ParameterDescriptionRegistry& registry) {
    describe(registry, kLightMapCubeType);
}

void LightmapTestCubeRenderable::toggleLightmapTechnique(const std::vector<RenderablePointLight*>& pointLights) {
    // Each call flips between the live and the baked technique. Switching to baked always bakes
    // the cubes present at that moment; switching back bakes nothing.
    baked_ = !baked_;
    useTechnique(baked_ ? kBakedTechnique : kLiveTechnique);
    if (!baked_) return;
    // The static_cast holds because makeAssets adds only LightmapTestCubeRenderableAsset objects.
    for (RenderableAsset* asset : assets) static_cast<LightmapTestCubeRenderableAsset*>(asset)->bake(pointLights);
}

void LightmapTestCubeRenderable::forgetPointLight(const RenderablePointLight* light) {
    // Every asset drops the light from its charts, so the next relight does not read a light that
    // has left the scene.
    for (RenderableAsset* asset : assets) static_cast<LightmapTestCubeRenderableAsset*>(asset)->forgetLight(light);
}
