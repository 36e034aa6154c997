#pragma once
// Fog of war ("FOW_" + each ".x" file's base name): a placed copy of the fog mesh over each map
// cell, darkening what lies under it by 1.0 where the cell is unvisited and 0.075 where it was
// visited. Drawn only with instancing, many cells a draw, each cell's translation and fog value
// in effect constant arrays picked by the cell index its vertices carry.
#include <cstdint>
#include <string>
#include <vector>

#include "render/bounding_record.h"
#include "render/declared_parameter.h"
#include "scene/mesh_file.h"
#include "scene/constant_array_renderable.h"

struct FogOfWarParameters {
    static inline const DeclaredParameter<BoolParameter> visited{"visited", false};
};

inline constexpr float kVisitedFog = 0.075f;
inline constexpr float kUnvisitedFog = 1.0f;

class FogOfWarHexRenderableAsset : public ConstantArrayAsset {
public:
    static constexpr std::uint32_t kCellsPerDraw = 124;
    static constexpr std::uint32_t kMaxCells = 1024;

    FogOfWarHexRenderableAsset(const std::string& name, ThreadResourcePool* renderContext, BaseRenderable* owner,
                               std::string folder, std::string baseName);
    ~FogOfWarHexRenderableAsset() override;

    // The mesh and, when instanced, its copies: as many as 16-bit indices reach, at most 124.
    void loadStage2() override;
    void refreshEffectHandles() override;
    void unload() override;
    void beginRender(DrawPass pass, const PassContext& context, const ViewBlock& view) override;
    // Fog is drawn only in the instanced draws.
    void renderInstance(RenderableInstance*, const ViewBlock&, const PassContext&, DrawPass) override {}
    void endRender(DrawPass pass, const PassContext& context, const ViewBlock& view) override;
    const BoundingRecord* getBoundingBox() const override { return &bounds_; }
    // Each visible cell's translation and fog value, at most kMaxCells (logged once past that).
    void prepareInstancedArrays() override;
    void drawInstanced() override;

    std::uint32_t copiesPerDraw() const { return copies_.copies(); }
    const std::vector<gfx::Vector4>& fogValues() const { return fogValues_; }
    std::uint32_t vertexCount() const { return vertexCount_; }

private:
    BoundingRecord bounds_;
    std::string folder_, baseName_;
    MeshFile file_;
    gfx::EffectHandle viewProjection_{}, translationArray_{}, fogArray_{};
    std::vector<gfx::Vector4> translations_;
    std::vector<gfx::Vector4> fogValues_;
    std::uint32_t vertexCount_ = 0;
};

class FogOfWarHexRenderable : public ConstantArrayRenderable {
public:
    FogOfWarHexRenderable(ThreadResourcePool* renderContext, RenderInterface* renderInterface, RenderableManager* manager);
    // One description per ".x" file of the folders.
    void setUpParamDescriptions(ParameterDescriptionRegistry& registry) override;

protected:
    // One asset per ".x" file of the folders.
    void makeAssets() override;
    bool drawsWithoutInstancing() const override { return false; }

private:
    struct MeshFileName {
        std::string folder, baseName;
    };
    std::vector<MeshFileName> meshFiles() const;
};
