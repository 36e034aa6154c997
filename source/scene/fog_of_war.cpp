/*
 * Gives each fog mesh file its own instanced asset. loadStage2 reads the mesh and builds copies_,
 * kCellsPerDraw copies of it whose vertices carry their copy and vertex index. In the colour pass
 * beginRender binds those copies and sets a reverse-subtract blend; prepareInstancedArrays fills
 * one translation and one fog value per visible cell, and drawInstanced uploads them in slices.
 * The renderable scans the asset folders for ".x" files and gives each file an asset and a
 * parameter description under the same "FOW_" name.
 */
#include "scene/fog_of_war.h"

#include <algorithm>

#include "app/directory_lister.h"
#include "app/log.h"
#include "platform/gfx/buffers.h"
#include "platform/gfx/device.h"
#include "platform/mesh/mesh.h"
#include "render/device_global.h"
#include "render/renderable_instance.h"

FogOfWarHexRenderableAsset::FogOfWarHexRenderableAsset(const std::string& name, ThreadResourcePool* renderContext,
                                                       BaseRenderable* owner, std::string folder, std::string baseName)
    : ConstantArrayAsset(name, renderContext, owner, false), folder_(std::move(folder)), baseName_(std::move(baseName)) {
    initBoundingBoxes(bounds_);
    // The box spans 3 units in x and z and runs from -1.5 up to 12 in y; it is assigned after
    // initBoundingBoxes, so this value is the one kept.
    bounds_.local = {{-1.5f, -1.5f, -1.5f}, {1.5f, 12.0f, 1.5f}};
}

FogOfWarHexRenderableAsset::~FogOfWarHexRenderableAsset() { unload(); }

void FogOfWarHexRenderableAsset::loadStage2() {
    // Releasing first keeps a reload from leaking the previous mesh and copies, and leaves
    // vertexCount_ at 0 if the load below fails.
    unload();
    // With no device or an unreadable file the asset stays empty and has no copies to bind.
    if (!deviceGlobal || !loadMeshFile(folder_, baseName_, vdMesh, deviceGlobal, LightmapCoordinates::NotNeeded, file_))
        return;
    vertexCount_ = file_.mesh->numVertices();
    // Handles are refreshed before the instancing check, so they are set even when the asset is
    // not instanced or the mesh is empty.
    refreshEffectHandles();
    // Copies are needed only for instanced drawing, and an empty mesh has nothing to copy.
    if (!instanced() || vertexCount_ == 0) return;
    // The two further floats of each copied vertex: its copy and vertex index.
    const auto cellAndVertex = [](std::uint32_t copy, std::uint32_t vertex, const std::uint8_t*, float extra[2]) {
        extra[0] = float(copy);
        extra[1] = float(vertex);
    };
    // Every face from 0 to numFaces is copied. A failure only logs; the mesh itself stays loaded.
    if (!copies_.build(*file_.mesh, kCellsPerDraw, 0, file_.mesh->numFaces(), cellAndVertex))
        LOG_MESSAGE("Fog of war: %s has too many vertices to draw", file_.path.c_str());
}

void FogOfWarHexRenderableAsset::refreshEffectHandles() {
    // Zeroing first means that with no effect every handle is 0, rather than holding values from
    // an earlier effect.
    viewProjection_ = translationArray_ = fogArray_ = 0;
    if (!effect_) return;
    viewProjection_ = effect_->getParameterByName("gViewProj");
    // The arrays are found by semantic, not by name: translations travel under the world-matrix
    // semantic and fog values under the colour-tint one.
    translationArray_ = effect_->getParameterBySemantic("INSTANCE_WORLDMATRIX_ARRAY");
    fogArray_ = effect_->getParameterBySemantic("INSTANCE_COLOURTINT_ARRAY");
}

void FogOfWarHexRenderableAsset::unload() {
    // Also run by the destructor and at the start of loadStage2, so it is reached on an asset that
    // may already be empty.
    gfx::safeRelease(file_.mesh);
    copies_.release();
    vertexCount_ = 0;
}

void FogOfWarHexRenderableAsset::beginRender(DrawPass pass, const PassContext&, const ViewBlock& view) {
    // Only the colour pass gets fog; other passes leave device state untouched.
    if (pass != DrawPass::Colour || !deviceGlobal) return;
    gfx::Device* device = deviceGlobal;
    // What is under the fog loses the fog value times its alpha; the alpha becomes 0.
    device->setRenderState(gfx::RenderState::AlphaBlendEnable, 1);
    device->setRenderState(gfx::RenderState::SeparateAlphaBlendEnable, 1);
    // The result is the destination times One minus the source times the destination alpha. For
    // example, a channel at 0.8 with alpha 1, under a source of 0.075, becomes 0.725. Because the
    // alpha written is 0, a second fog copy over the same pixel subtracts nothing more.
    device->setRenderState(gfx::RenderState::BlendOp, std::uint32_t(gfx::BlendOp::RevSubtract));
    device->setRenderState(gfx::RenderState::SrcBlend, std::uint32_t(gfx::Blend::DestAlpha));
    device->setRenderState(gfx::RenderState::DestBlend, std::uint32_t(gfx::Blend::One));
    device->setRenderState(gfx::RenderState::SrcBlendAlpha, std::uint32_t(gfx::Blend::Zero));
    device->setRenderState(gfx::RenderState::DestBlendAlpha, std::uint32_t(gfx::Blend::Zero));
    // Without instancing only the blend state is set.
    if (!instanced()) return;
    bindCopies(vdPosition4Tex);
    // The view-projection is set once here; each cell's position comes from the translation array
    // instead of its own matrix.
    if (effect_) effect_->setMatrix(viewProjection_, view.viewProjection);
}

void FogOfWarHexRenderableAsset::endRender(DrawPass pass, const PassContext&, const ViewBlock&) {
    if (pass != DrawPass::Colour || !deviceGlobal) return;
    // Turns off the two blend enables that beginRender switched on.
    deviceGlobal->setRenderState(gfx::RenderState::AlphaBlendEnable, 0);
    deviceGlobal->setRenderState(gfx::RenderState::SeparateAlphaBlendEnable, 0);
}

void FogOfWarHexRenderableAsset::prepareInstancedArrays() {
    translations_.clear();
    fogValues_.clear();
    for (RenderableInstance* instance : visibleInstances) {
        // Stops at kMaxCells (1024); the rest of visibleInstances is skipped for this frame.
        if (!roomForInstance(translations_.size(), kMaxCells, "Fog of war: more than %u visible cells; the rest are not drawn"))
            break;
        const gfx::Matrix& world = instance->worldMatrix();
        // Only the translation row of the world matrix is kept, with w 0, so any rotation or scale
        // on the instance plays no part.
        translations_.push_back({world.m[3][0], world.m[3][1], world.m[3][2], 0.0f});
        const bool visited =
            declared::read(instance->pair() ? instance->pair()->renderGroup() : nullptr, FogOfWarParameters::visited);
        // Cells with "visited" set get kVisitedFog (0.075) in x, the others kUnvisitedFog (1.0);
        // the other three components are 0.
        fogValues_.push_back({visited ? kVisitedFog : kUnvisitedFog, 0.0f, 0.0f, 0.0f});
    }
}

void FogOfWarHexRenderableAsset::drawInstanced() {
    // The callback gets a start offset, done, and a count, m, and uploads that same slice of both
    // arrays. This holds because prepareInstancedArrays pushes to both vectors in each iteration.
    drawPrepared(translations_.size(), [&](std::uint32_t done, std::uint32_t m) {
        effect_->setVectorArray(translationArray_, &translations_[done], m);
        effect_->setVectorArray(fogArray_, &fogValues_[done], m);
    });
}

FogOfWarHexRenderable::FogOfWarHexRenderable(ThreadResourcePool* renderContext, RenderInterface* renderInterface,
                                             RenderableManager* manager)
    : ConstantArrayRenderable(renderContext, "FogOfWarHexRenderable", manager, renderInterface,
                              "Data/graphics/3d/effects/FogOfWarHexShader.fx", "Fog of War Hex Renderable") {
    // Draw order 5, above the hex grid's 2 and the arrows' 3.
    drawOrder = 5;
}

std::vector<FogOfWarHexRenderable::MeshFileName> FogOfWarHexRenderable::meshFiles() const {
    std::vector<MeshFileName> files;
    for (const std::string& folder : assetFolders) {
        std::vector<FileEntry> entries;
        listFolderEntries(folder, "x", entries, false, false);
        for (const FileEntry& entry : entries) {
            const std::string& full = entry.fullPath;
            // The folder is the full path with the file name cut off, so it keeps its trailing
            // separator: "Data/fog/hex.x" with the name "hex.x" gives "Data/fog/".
            files.push_back({full.substr(0, full.size() - entry.fileName.size()), baseNameOfFile(entry.fileName)});
        }
    }
    return files;
}

void FogOfWarHexRenderable::makeAssets() {
    // The folders are listed again here and in setUpParamDescriptions. Both lists must match for
    // each asset's name to have a description.
    for (const MeshFileName& file : meshFiles())
        addArrayAsset(new FogOfWarHexRenderableAsset(meshAssetName("FOW_", file.baseName), renderContext(), this,
                                                     file.folder, file.baseName));
}

void FogOfWarHexRenderable::setUpParamDescriptions(ParameterDescriptionRegistry& registry) {
    for (const MeshFileName& file : meshFiles())
        describe(registry, meshAssetName("FOW_", file.baseName), FogOfWarParameters::visited);
}
