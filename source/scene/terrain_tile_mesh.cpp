/*
 * Loads one tile mesh with its bounds and each material's colour and normal texture, and draws the
 * visible tile instances in the shadow, depth and colour passes. The renderable's drawPass picks a
 * technique, begins the effect's first pass, and for each asset calls beginRender, then either
 * drawBatched or renderInstance for each tile, then endRender. renderInstance either draws a tile
 * at once through drawOne, or appends a record to pending_, which endRender uploads to the
 * instance stream and draws in one indexed call. drawBatched reads worlds_ and lightBlocks_, which
 * prepareInstancedArrays must have filled beforehand. Counters keep each draw's tile count by
 * kind.
 */
#include "scene/terrain_tile_mesh.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "app/log.h"
#include "app/parameter_description.h"
#include "platform/gfx/buffers.h"
#include "platform/gfx/device.h"
#include "platform/gfx/math_matrix.h"
#include "platform/gfx/texture.h"
#include "platform/gfx/texture_file.h"
#include "platform/gfx/vertex_declaration.h"
#include "platform/mesh/mesh.h"
#include "platform/paths.h"
#include "render/device_global.h"
#include "render/render_interface.h"
#include "render/renderable_instance.h"
#include "render/renderable_light.h"
#include "render/renderable_manager.h"
#include "scene/colour_byte.h"
#include "scene/declared_description.h"
#include "scene/dynamic_mesh_asset.h"

namespace {

constexpr std::uint32_t kPerfEventColour = 0xFF22FFFF;
// The tile's own colour: the lit effect adds its highlight, and a tile has none.
constexpr float kNoHighlight[4] = {0.0f, 0.0f, 0.0f, 1.0f};
// Where the normal and tangent lie in the 44-byte mesh vertex, and the texture coordinate.
constexpr std::uint32_t kNormalOffset = 12;
// Two Float3 values of 12 bytes each, normal then tangent, matching the two elements makeCopies
// puts at offsets 0 and 12 of stream 1.
constexpr std::uint32_t kNormalAndTangentBytes = 24;
// 36 = 12 position bytes + 24 normal and tangent bytes, so the two coordinate floats fill bytes 36
// to 43 of the 44-byte vertex.
constexpr std::uint32_t kUvOffset = 36;

// Returns the first range with this id that has faces, or null; endRender and makeCopies then draw
// or build nothing.
const mesh::AttributeRange* subsetRange(const mesh::Mesh& mesh, std::uint32_t id) {
    for (const mesh::AttributeRange& range : mesh.attributeTable())
        if (range.attributeId == id && range.faceCount > 0) return &range;
    return nullptr;
}

} // namespace

// Each step multiplies by 256, so red ends highest: with colourByte giving 255, 127, 0, packed is
// 255·65536 + 127·256 = 16744192. The largest value, 16777215, is below 2^24, so the float holds
// it exactly.
float packLightColour(const float colour[3]) {
    std::uint32_t packed = 0;
    for (int c = 0; c < 3; ++c) packed = packed * 256 + colourByte(colour[c]);
    return float(packed);
}

TerrainLightBlock terrainLightBlock(const RenderableInstance& tile) {
    // Zero-initialised, so a missing light leaves zeros, and colours[3] is never written.
    TerrainLightBlock block{};
    for (std::size_t k = 0; k < 3; ++k) {
        const RenderablePointLight* light = tile.getPointLight(k);
        if (!light) continue;
        const PointLightRecord& record = light->record();
        std::memcpy(block.lights[k], record.position, sizeof record.position);
        // The fourth slot carries the radius, not its square: a squared radius of 16 gives 4.
        block.lights[k][3] = std::sqrt(record.squaredRadius);
        block.colours[k] = packLightColour(record.colour);
    }
    return block;
}

TerrainTileMeshRenderableAsset::TerrainTileMeshRenderableAsset(ThreadResourcePool* renderContext, BaseRenderable* owner)
    : RenderableAsset(kTerrainTileType, renderContext, owner, false) {
    initBoundingBoxes(bounds_);
}

TerrainTileMeshRenderableAsset::~TerrainTileMeshRenderableAsset() { unload(); }

void TerrainTileMeshRenderableAsset::onLostDevice() { lit_.onLostDevice(); }

void TerrainTileMeshRenderableAsset::onResetDevice() { lit_.onResetDevice(); }

std::uint32_t TerrainTileMeshRenderableAsset::vertexCount() const { return file_.mesh ? file_.mesh->numVertices() : 0; }

void TerrainTileMeshRenderableAsset::loadStage2() {
    // Clearing first keeps a reload from appending a second set of textures to the vectors.
    unload();
    // On failure nothing is loaded, absent() is true, and every draw method returns early.
    if (!deviceGlobal || !loadMeshFile(kFolder, kBaseName, vdMesh, deviceGlobal, LightmapCoordinates::NotNeeded, file_))
        return;
    mesh::Mesh& loaded = *file_.mesh;
    void* data = nullptr;
    // Bounds come from the first 12 bytes of each vertex, read at the mesh's stride; memcpy avoids
    // unaligned float reads.
    if (gfx::succeeded(loaded.lockVertexBuffer(gfx::Lock::ReadOnly, &data))) {
        gfx::Vector3 low{FLT_MAX, FLT_MAX, FLT_MAX}, high{-FLT_MAX, -FLT_MAX, -FLT_MAX};
        for (std::uint32_t v = 0; v < loaded.numVertices(); ++v) {
            float p[3];
            std::memcpy(p, static_cast<const std::uint8_t*>(data) + std::size_t(v) * loaded.numBytesPerVertex(), sizeof p);
            low = {std::min(low.x, p[0]), std::min(low.y, p[1]), std::min(low.z, p[2])};
            high = {std::max(high.x, p[0]), std::max(high.y, p[1]), std::max(high.z, p[2])};
        }
        loaded.unlockVertexBuffer();
        // With no vertices, low and high would still be ±FLT_MAX, so the bounds keep what the
        // constructor set.
        if (loaded.numVertices() > 0) bounds_.local = {low, high};
    }
    // Every name adds one entry to both vectors, null when empty or failed, so index m names
    // material m in both.
    for (const std::string& name : file_.textureNames) {
        gfx::Texture* texture = nullptr;
        gfx::Texture* normal = nullptr;
        if (!name.empty()) {
            const std::string base = std::string(kFolder) + textureBaseName(name);
            if (gfx::failed(gfx::createTextureFromFile(deviceGlobal, base + ".dds", &texture))) {
                texture = nullptr;
                LOG_MESSAGE("Terrain tile: unable to load the texture %s", (base + ".dds").c_str());
            }
            // The normal map is only tried when its file exists, so its absence is silent; a
            // failed load just leaves null.
            if (platform::pathExists(platform::resolvePath(base + "_normal.dds")) &&
                gfx::failed(gfx::createTextureFromFile(deviceGlobal, base + "_normal.dds", &normal)))
                normal = nullptr;
        }
        textures_.push_back(texture);
        normalTextures_.push_back(normal);
        // True when any material has a normal map; beginRender binds normal textures only then.
        hasNormalMap_ = hasNormalMap_ || normal;
    }
    refreshEffectHandles();
}

void TerrainTileMeshRenderableAsset::setEffects(gfx::Effect* colour, gfx::Effect* shadow, gfx::Effect* depth) {
    lit_.set(colour, shadow, depth);
}

void TerrainTileMeshRenderableAsset::setDrawing(bool batched, bool streamed) {
    batched_ = batched;
    streamed_ = streamed;
}

void TerrainTileMeshRenderableAsset::refreshEffectHandles() { lit_.refreshHandles(); }

void TerrainTileMeshRenderableAsset::unload() {
    gfx::safeRelease(file_.mesh);
    for (gfx::Texture*& texture : textures_) gfx::safeRelease(texture);
    for (gfx::Texture*& texture : normalTextures_) gfx::safeRelease(texture);
    textures_.clear();
    normalTextures_.clear();
    hasNormalMap_ = false;
    copies_.release();
    gfx::safeRelease(copiesDeclaration_);
    gfx::safeRelease(streamDeclaration_);
    instanceStream_.release();
}

void TerrainTileMeshRenderableAsset::beginRender(DrawPass pass, const PassContext&, const ViewBlock& view) {
    // Records or a light left from an earlier pass must not join this pass's streamed draw.
    pending_.clear();
    pendingLight_ = nullptr;
    if (pass != DrawPass::Colour || !lit_.colour) return;
    lit_.colour->setVector(lit_.colourHandles.eye, gfx::Vector4{view.eye.x, view.eye.y, view.eye.z, 1.0f});
    // With several materials the last one's textures stay bound for the whole draw.
    for (std::size_t m = 0; m < textures_.size(); ++m) {
        if (textures_[m]) lit_.colour->setTexture(lit_.colourHandles.texture, textures_[m]);
        if (hasNormalMap_ && normalTextures_[m]) lit_.colour->setTexture(lit_.colourHandles.normalTexture, normalTextures_[m]);
    }
}

void TerrainTileMeshRenderableAsset::renderInstance(RenderableInstance* instance, const ViewBlock& view,
                                                    const PassContext&, DrawPass pass) {
    if (!instance || absent() || !lit_.of(pass)) return;
    const RenderableDirectionalLight* light = instance->directionalLight();
    if (!light) return;
    if (!streamed_) return drawOne(*instance, *light, view, pass);
    // The first tile's light serves the whole streamed draw; later tiles' lights are not read by
    // endRender.
    if (!pendingLight_) pendingLight_ = light;
    pending_.push_back(meshInstanceRecord(*instance, kNoHighlight, owner()->scenePointLights()));
}

void TerrainTileMeshRenderableAsset::drawOne(const RenderableInstance& tile, const RenderableDirectionalLight& light,
                                             const ViewBlock& view, DrawPass pass) {
    const gfx::Matrix& world = tile.worldMatrix();
    // World first, then the light's view-projection, the same order used for the camera matrices
    // below.
    const gfx::Matrix lightWvp = world * light.shadowViewProjection();
    gfx::Effect* effect = lit_.of(pass);
    switch (pass) {
    case DrawPass::Shadow:
        effect->setMatrix(lit_.shadowLightWvp, lightWvp);
        break;
    case DrawPass::Depth:
        effect->setMatrix(lit_.depthLocalToScreen, world * view.viewProjection);
        effect->setMatrix(lit_.depthLocalToCamera, world * view.view);
        break;
    case DrawPass::Colour:
        effect->setMatrix(lit_.colourHandles.wvp, world * view.viewProjection);
        effect->setMatrix(lit_.colourHandles.world, world);
        effect->setMatrix(lit_.colourHandles.lightWvp, lightWvp);
        effect->setValue(lit_.colourHandles.light, &light.record(), sizeof(DirectionalLightRecord));
        setPointLightRecords(effect, lit_.colourHandles.pointLights, &tile);
        // Only colour-pass draws are counted.
        ++singleDraws_;
        break;
    }
    // The values set above are committed inside the begun pass before the subset is drawn.
    effect->commitChanges();
    file_.mesh->drawSubset(kTileSubset);
}

void TerrainTileMeshRenderableAsset::endRender(DrawPass pass, const PassContext&, const ViewBlock& view) {
    gfx::Effect* effect = lit_.of(pass);
    const mesh::AttributeRange* range = file_.mesh ? subsetRange(*file_.mesh, kTileSubset) : nullptr;
    // Nothing pending means the tiles went through drawOne, drawBatched or none were taken.
    if (pending_.empty() || !effect || !range || !deviceGlobal) return;
    const auto count = std::uint32_t(pending_.size());
    // The stream declaration is built once from the mesh's declaration and kept until unload.
    if (!streamDeclaration_ &&
        gfx::failed(createMeshInstanceDeclaration(deviceGlobal, file_.mesh->declaration(), &streamDeclaration_)))
        return;
    if (!instanceStream_.upload(pending_.data(), count, std::uint32_t(sizeof(MeshInstanceRecord)))) return;
    // pending_ is not empty here, so renderInstance has set pendingLight_.
    const gfx::Matrix& lightViewProjection = pendingLight_->shadowViewProjection();
    switch (pass) {
    case DrawPass::Shadow:
        effect->setMatrix(lit_.shadowLightViewProjection, lightViewProjection);
        break;
    case DrawPass::Depth:
        effect->setMatrix(lit_.depthViewProjection, view.viewProjection);
        effect->setMatrix(lit_.depthView, view.view);
        break;
    case DrawPass::Colour:
        effect->setMatrix(lit_.colourHandles.viewProjection, view.viewProjection);
        effect->setMatrix(lit_.colourHandles.lightViewProjection, lightViewProjection);
        effect->setValue(lit_.colourHandles.light, &pendingLight_->record(), sizeof(DirectionalLightRecord));
        setScenePointLights(effect, owner()->scenePointLights());
        break;
    }
    effect->commitChanges();
    gfx::VertexBuffer* vertices = file_.mesh->getVertexBuffer();
    gfx::IndexBuffer* indices = file_.mesh->getIndexBuffer();
    instanceStream_.bind(*deviceGlobal, streamDeclaration_, vertices, file_.mesh->numBytesPerVertex(), indices);
    // Base vertex 0, the subset's vertex span, first index faceStart·3 (faceStart 10 starts at
    // index 30), and faceCount triangles.
    deviceGlobal->drawIndexedPrimitive(gfx::PrimitiveType::TriangleList, 0, range->vertexStart, range->vertexCount,
                                       range->faceStart * 3, range->faceCount);
    InstanceStream::unbind(*deviceGlobal);
    // The buffers taken above are released once the stream is unbound.
    gfx::safeRelease(vertices);
    gfx::safeRelease(indices);
    // Only colour-pass draws are recorded, as with singleDraws_.
    if (pass == DrawPass::Colour) streamedDraws_.push_back(count);
    pending_.clear();
}

void TerrainTileMeshRenderableAsset::prepareInstancedArrays() {
    // Cleared on every call, so with batching off the arrays stay empty and drawBatched returns at
    // once.
    worlds_.clear();
    lightBlocks_.clear();
    if (!batched_) return;
    for (RenderableInstance* tile : visibleInstances) {
        // The 1501st tile stops the loop; clampLogged_ keeps the message to one per asset.
        if (worlds_.size() == kMaxTiles) {
            if (!clampLogged_) LOG_MESSAGE("Terrain tiles: more than %u visible tiles; the rest are not drawn", kMaxTiles);
            clampLogged_ = true;
            break;
        }
        const RenderableDirectionalLight* light = tile->directionalLight();
        // Tiles without a light are skipped, so past such a tile worlds_ indices no longer match
        // visibleInstances indices.
        if (!light) continue;
        // Overwritten for each tile, so the last lit tile's light serves every batched draw.
        lightViewProjection_ = light->shadowViewProjection();
        lightRecord_ = light->record();
        worlds_.push_back(tile->worldMatrix());
        lightBlocks_.push_back(terrainLightBlock(*tile));
    }
}

bool TerrainTileMeshRenderableAsset::makeCopies() {
    const mesh::AttributeRange* range = file_.mesh ? subsetRange(*file_.mesh, kTileSubset) : nullptr;
    if (!range || !vdPosition4Tex || !deviceGlobal) return false;
    // Copies each source vertex's two texture coordinates into the copy's extra floats.
    const auto uv = [](std::uint32_t, std::uint32_t, const std::uint8_t* source, float extra[2]) {
        std::memcpy(extra, source + kUvOffset, 2 * sizeof(float));
    };
    // Stream 0 keeps the position-and-texture layout; stream 1 adds normal at 0 and tangent at 12,
    // taken from offset 12 of each mesh vertex.
    std::vector<gfx::VertexElement> elements = vdPosition4Tex->elements();
    elements.push_back({1, 0, gfx::DeclType::Float3, 0, gfx::DeclUsage::Normal, 0});
    elements.push_back({1, 12, gfx::DeclType::Float3, 0, gfx::DeclUsage::Tangent, 0});
    // Any failing step releases the partial copies and returns false, so drawBatched tries again
    // on its next call.
    if (!copies_.build(*file_.mesh, kTilesPerDraw, range->faceStart, range->faceCount, uv) ||
        !copies_.buildAttributeStream(*file_.mesh, kNormalOffset, kNormalAndTangentBytes) ||
        gfx::failed(deviceGlobal->createVertexDeclaration(elements, &copiesDeclaration_))) {
        LOG_MESSAGE("Terrain tiles: unable to copy %s for batched drawing", file_.path.c_str());
        copies_.release();
        return false;
    }
    return true;
}

void TerrainTileMeshRenderableAsset::drawBatched(const ViewBlock& view) {
    if (!lit_.colour || absent() || !deviceGlobal || worlds_.empty()) return;
    // The copies are built lazily on the first batched draw.
    if (!copies_.ready() && !makeCopies()) return;
    gfx::Device* device = deviceGlobal;
    device->setVertexDeclaration(copiesDeclaration_);
    device->setStreamSource(0, copies_.vertices(), 0, sizeof(InstanceCopyVertex));
    device->setStreamSource(1, copies_.attributeStream(), 0, copies_.attributeStride());
    device->setIndices(copies_.indices());
    lit_.colour->setMatrix(lit_.colourHandles.viewProjection, view.viewProjection);
    lit_.colour->setMatrix(lit_.colourHandles.lightViewProjection, lightViewProjection_);
    lit_.colour->setValue(lit_.colourHandles.light, &lightRecord_, sizeof lightRecord_);
    // Tiles that became visible after the arrays were prepared wait for the next frame.
    const auto count = std::uint32_t(std::min(worlds_.size(), visibleInstances.size()));
    // The callback gets the first tile of a call and its tile count and uploads that slice; with
    // 22 a call, 50 tiles would be slices from 0, 22 and 44 of 22, 22 and 6.
    const std::vector<std::uint32_t> sizes = copies_.drawBatches(*device, count, [&](std::uint32_t done, std::uint32_t m) {
        lit_.colour->setMatrixArray(lit_.colourHandles.worldArray, &worlds_[done], m);
        // Each 64-byte light block is 16 floats, so m blocks go up as m matrices from the first
        // block's first float.
        lit_.colour->setMatrixArray(lit_.colourHandles.pointLightArray, lightBlocks_[done].lights[0], m);
        lit_.colour->commitChanges();
    });
    // Stream 1 is cleared so it is not left bound after the batched draw.
    device->setStreamSource(1, nullptr, 0, 0);
    batchedDraws_.insert(batchedDraws_.end(), sizes.begin(), sizes.end());
}

TerrainTileMeshRenderable::TerrainTileMeshRenderable(ThreadResourcePool* renderContext, RenderInterface* renderInterface,
                                                     RenderableManager* manager)
    : BaseRenderable(renderContext, "TerrainTileMeshRenderable", manager), renderInterface_(renderInterface),
      effects_(renderInterface) {
    drawOrder = 1;
}

TerrainTileMeshRenderable::~TerrainTileMeshRenderable() {
    // The effects are released before the assets are deleted.
    effects_.release();
    deleteAssets();
}

void TerrainTileMeshRenderable::onResetDevice() {
    BaseRenderable::onResetDevice();
    // The render size may have changed.
    if (effects_.ready()) effects_.takeEffects();
}

void TerrainTileMeshRenderable::loadAssets() {
    auto* asset = new TerrainTileMeshRenderableAsset(renderContext(), this);
    asset->loadStage1();
    // The asset is registered with the manager only when there is one.
    if (manager()) manager()->registerAsset(asset);
    assets.push_back(asset);
    RenderSettings settings;
    // Without a render interface, default settings are used.
    if (renderInterface_) settings = renderInterface_->renderSettings();
    // The shader level is the device's and stays; the instancing switch is read again at each
    // effect reload. The drawing follows what the effects were compiled for.
    compiledForLevel2_ = settings.shaderLevel == 2;
    compiledInstancing_ = settings.instancing != 0;
    effects_.loadEffects(*this, compiledForLevel2_, true);
}

void TerrainTileMeshRenderable::queueLoadables() {
    // Only the instancing switch is read again; false without a render interface. The shader level
    // stays as loadAssets found it.
    compiledInstancing_ = renderInterface_ && renderInterface_->renderSettings().instancing != 0;
    effects_.queueLoaders(*this);
}

void TerrainTileMeshRenderable::unloadInstances() {
    for (RenderableAsset* asset : assets) {
        asset->releaseInstanceData();
        asset->visibleInstances.clear();
    }
}

void TerrainTileMeshRenderable::createEffects() { effects_.createEnvironment(); }

void TerrainTileMeshRenderable::setFrameParameters() {
    loadables.clear();
    effects_.handToAssets<TerrainTileMeshRenderableAsset>(assets);
}

void TerrainTileMeshRenderable::refreshFrameParameters() { setFrameParameters(); }

void TerrainTileMeshRenderable::releaseAssets() {
    for (RenderableAsset* asset : assets) asset->unload();
    effects_.release(true);
    deleteAssets();
}

void TerrainTileMeshRenderable::setUpParamDescriptions(ParameterDescriptionRegistry& registry) {
    // Remembered so removeParamDescriptions removes only what was registered.
    registered_ = declared::registerDescription(registry, renderContext(), kTerrainTileType);
}

void TerrainTileMeshRenderable::removeParamDescriptions(ParameterDescriptionRegistry& registry) {
    if (registered_) registry.remove(kTerrainTileType);
    registered_ = false;
}

void TerrainTileMeshRenderable::drawPass(RenderableDirectionalLight*, const ViewBlock& view, const PassContext& context,
                                         DrawPass pass, float) {
    if (!effects_.ready() || !deviceGlobal) return;
    // Batched drawing needs both compile flags.
    const bool batched = compiledInstancing_ && compiledForLevel2_;
    // streamed follows instancing alone, so with batching on, shadow and depth passes still
    // stream; in the batched colour pass renderInstance is not called, pending_ stays empty and
    // endRender draws nothing.
    for (RenderableAsset* asset : assets)
        static_cast<TerrainTileMeshRenderableAsset*>(asset)->setDrawing(batched, compiledInstancing_);
    // The arrays drawn now were prepared after the last culling; this asks for the next ones.
    if (batched && pass == DrawPass::Colour && manager()) manager()->queueForInstancedDrawing(this);
    const bool any = std::any_of(assets.begin(), assets.end(),
                                 [](const RenderableAsset* asset) { return !asset->visibleInstances.empty(); });
    // With no visible tile, no technique is set and no perf event is opened.
    if (!any) return;
    gfx::Effect* effect = effects_.forPass(pass);
    // Shadow and depth choose by pass; the colour pass picks the terrain technique when instancing
    // was compiled.
    const char* technique = pass == DrawPass::Shadow  ? "BuildShadowMapTech"
                            : pass == DrawPass::Depth ? "BuildDepthMapTech"
                            : compiledInstancing_     ? "TerrainLightShadowTech"
                                                      : "LightShadowTech";
    if (pass == DrawPass::Colour) {
        gfx::beginPerfEvent(kPerfEventColour, "Terrain Tile Renderable Colour Pass");
        effects_.bindColourPassInputs(view, context);
    }
    effect->setTechnique(effect->getTechniqueByName(technique));
    std::uint32_t passes = 0;
    // Only pass 0 is drawn, whatever count the technique reports.
    effect->begin(&passes, 0);
    effect->beginPass(0);
    for (RenderableAsset* asset : assets) {
        auto* tiles = static_cast<TerrainTileMeshRenderableAsset*>(asset);
        if (tiles->visibleInstances.empty()) continue;
        tiles->beginRender(pass, context, view);
        if (batched && pass == DrawPass::Colour) {
            tiles->drawBatched(view);
        } else {
            for (RenderableInstance* tile : tiles->visibleInstances) tiles->renderInstance(tile, view, context, pass);
        }
        tiles->endRender(pass, context, view);
    }
    effect->endPass();
    effect->end();
    if (pass == DrawPass::Colour) gfx::endPerfEvent();
}
