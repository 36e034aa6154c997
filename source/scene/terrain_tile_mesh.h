#pragma once
// The ground of a scene (render type "TerrainTileMesh_DirtTile1"): placed copies of one lit,
// normal-mapped tile mesh, "Data/graphics/3d/terrain/tile.x", drawn in all three passes. At
// shader level 2 with instancing on, the colour pass draws 22 tiles a call from shader constant
// arrays; otherwise, with instancing on, the visible tiles go out in one instanced draw per pass,
// each tile's values in a second vertex stream; with instancing off, tile by tile.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/effect.h"
#include "platform/gfx/math_types.h"
#include "render/base_renderable.h"
#include "render/bounding_record.h"
#include "render/renderable_asset.h"
#include "render/renderable_light.h"
#include "scene/instance_copies.h"
#include "scene/instance_stream.h"
#include "scene/lit_effects.h"
#include "scene/mesh_effect_set.h"
#include "scene/mesh_file.h"
#include "scene/mesh_instance_record.h"

namespace gfx {
class Texture;
class VertexDeclaration;
} // namespace gfx
class RenderInterface;

inline constexpr const char* kTerrainTileType = "TerrainTileMesh_DirtTile1";

// A tile's point lights as the constant-array draw sends them (one matrix a tile): (x, y, z,
// radius) of its first three lights, then their colours packed; a missing light is zeros.
struct TerrainLightBlock {
    float lights[3][4];
    float colours[4];
};
static_assert(sizeof(TerrainLightBlock) == 64);

// R·65536 + G·256 + B with each component × 255, truncated and kept within 0..255.
float packLightColour(const float colour[3]);
TerrainLightBlock terrainLightBlock(const RenderableInstance& tile);

class TerrainTileMeshRenderableAsset : public RenderableAsset {
public:
    static constexpr std::uint32_t kTilesPerDraw = 22;
    static constexpr std::uint32_t kMaxTiles = 1500;
    static constexpr const char* kFolder = "Data/graphics/3d/terrain/";
    static constexpr const char* kBaseName = "tile";
    // The tile's faces are of the second material.
    static constexpr std::uint32_t kTileSubset = 1;

    TerrainTileMeshRenderableAsset(ThreadResourcePool* renderContext, BaseRenderable* owner);
    ~TerrainTileMeshRenderableAsset() override;

    void onLostDevice() override;
    void onResetDevice() override;
    void loadStage1() override {}
    // The mesh, its bounds and each material's colour and (when present) normal texture.
    void loadStage2() override;
    void fillLoadedTextures() override {}
    void refreshEffectHandles() override;
    void unload() override;
    void releaseInstanceData() override {}
    // Colour pass: the eye and the textures. The instances of the pass start.
    void beginRender(DrawPass pass, const PassContext& context, const ViewBlock& view) override;
    // A tile without a directional light draws nothing. Streamed, the tile joins the pass's
    // instanced draw; otherwise it is drawn now.
    void renderInstance(RenderableInstance* instance, const ViewBlock& view, const PassContext& context,
                        DrawPass pass) override;
    // Streamed: the tiles taken since beginRender in one draw.
    void endRender(DrawPass pass, const PassContext& context, const ViewBlock& view) override;
    const BoundingRecord* getBoundingBox() const override { return &bounds_; }
    // Batched only: each visible tile's world matrix and light block, at most kMaxTiles (logged
    // once past that), and the last tile's light view-projection.
    void prepareInstancedArrays() override;
    // The prepared tiles in constant-array draws of at most 22 (fewer when 16-bit indices would
    // wrap).
    void drawBatched(const ViewBlock& view);

    // The renderable's effects (not owned; any may be null).
    void setEffects(gfx::Effect* colour, gfx::Effect* shadow, gfx::Effect* depth);
    // How the tiles go out: constant-array batches in the colour pass, the instance stream
    // (every other pass then too), or one by one.
    void setDrawing(bool batched, bool streamed);
    bool absent() const { return !file_.mesh; }

    // For tests and benchmarks: the tiles of each draw since the asset was made, by kind, and
    // the arrays prepared for the next batched draw.
    const std::vector<std::uint32_t>& batchedDraws() const { return batchedDraws_; }
    const std::vector<std::uint32_t>& streamedDraws() const { return streamedDraws_; }
    std::uint32_t singleDraws() const { return singleDraws_; }
    std::uint32_t arrayUploads() const { return std::uint32_t(batchedDraws_.size()); }
    const std::vector<TerrainLightBlock>& preparedLightBlocks() const { return lightBlocks_; }
    std::uint32_t vertexCount() const;

private:
    bool makeCopies();
    void drawOne(const RenderableInstance& tile, const RenderableDirectionalLight& light, const ViewBlock& view,
                 DrawPass pass);

    BoundingRecord bounds_;
    MeshFile file_;
    std::vector<gfx::Texture*> textures_;
    std::vector<gfx::Texture*> normalTextures_;
    bool hasNormalMap_ = false;
    LitEffects lit_;

    bool batched_ = false;
    bool streamed_ = false;
    // Constant-array drawing.
    MeshCopies copies_;
    gfx::VertexDeclaration* copiesDeclaration_ = nullptr;
    gfx::Matrix lightViewProjection_{};
    DirectionalLightRecord lightRecord_{};
    std::vector<gfx::Matrix> worlds_;
    std::vector<TerrainLightBlock> lightBlocks_;
    bool clampLogged_ = false;
    // Instance-stream drawing.
    std::vector<MeshInstanceRecord> pending_;
    const RenderableDirectionalLight* pendingLight_ = nullptr;
    gfx::VertexDeclaration* streamDeclaration_ = nullptr;
    InstanceStream instanceStream_;

    std::vector<std::uint32_t> batchedDraws_;
    std::vector<std::uint32_t> streamedDraws_;
    std::uint32_t singleDraws_ = 0;
};

class TerrainTileMeshRenderable : public BaseRenderable {
public:
    TerrainTileMeshRenderable(ThreadResourcePool* renderContext, RenderInterface* renderInterface,
                              RenderableManager* manager);
    ~TerrainTileMeshRenderable() override;

    void onResetDevice() override;
    // The one asset, and the effects compiled on this worker: the colour effect with
    // SHADER_INSTANCED only at shader level 2, the shadow and depth effects with the switch.
    void loadAssets() override;
    void fillLoadedTextures() override {}
    void unloadInstances() override;
    void createEffects() override;
    void setFrameParameters() override;
    void releaseAssets() override;
    void queueLoadables() override;
    void refreshFrameParameters() override;
    void setUpParamDescriptions(ParameterDescriptionRegistry& registry) override;
    void removeParamDescriptions(ParameterDescriptionRegistry& registry) override;
    // Nothing when an effect failed. Batched, it queues itself once a frame for the arrays.
    void drawPass(RenderableDirectionalLight* light, const ViewBlock& view, const PassContext& context, DrawPass pass,
                  float frameTime) override;

    const MeshEffectSet& effects() const { return effects_; }

private:
    RenderInterface* renderInterface_;
    MeshEffectSet effects_;
    // What the effects were last compiled for: batched drawing needs both.
    bool compiledForLevel2_ = false;
    bool compiledInstancing_ = false;
    bool registered_ = false;
};
