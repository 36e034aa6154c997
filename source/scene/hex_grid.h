#pragma once
// The hexagonal map grid ("single_hex"): one flat textured hexagon per cell, tinted by the cell's
// "highlightColour". With instancing on, the visible cells are drawn 124 to a draw, each cell's
// translation and tint in effect constant arrays picked by the cell index its vertices carry.
#include <cstdint>
#include <vector>

#include "render/bounding_record.h"
#include "render/declared_parameter.h"
#include "scene/constant_array_renderable.h"

namespace gfx {
class IndexBuffer;
class Texture;
class VertexBuffer;
} // namespace gfx

inline constexpr const char* kHexCellType = "single_hex";

struct HexCellParameters {
    static inline const DeclaredParameter<BoolParameter> highlighted{"highlighted", false};
    static inline const DeclaredParameter<BoolParameter> select{"select", false};
    static inline const DeclaredParameter<BoolParameter> impassable{"impassable", false};
    static inline const DeclaredParameter<BoolParameter> occupied{"occupied", false};
    static inline const DeclaredParameter<Vector4Parameter> highlightColour{"highlightColour", {0.0f, 0.0f, 0.0f, 0.0f}};
};

class HexGridRenderableAsset : public ConstantArrayAsset {
public:
    static constexpr std::uint32_t kCellsPerDraw = 124;
    static constexpr std::uint32_t kMaxCells = 3200;

    HexGridRenderableAsset(ThreadResourcePool* renderContext, BaseRenderable* owner);
    ~HexGridRenderableAsset() override;

    // The hexagon, its texture and, when instanced, its 124 copies.
    void loadStage2() override;
    void refreshEffectHandles() override;
    void unload() override;
    void beginRender(DrawPass pass, const PassContext& context, const ViewBlock& view) override;
    // One cell: its matrix and tint.
    void renderInstance(RenderableInstance* instance, const ViewBlock& view, const PassContext& context,
                        DrawPass pass) override;
    void endRender(DrawPass pass, const PassContext& context, const ViewBlock& view) override;
    const BoundingRecord* getBoundingBox() const override { return &bounds_; }
    // Each visible cell's translation and tint, at most kMaxCells (logged once past that).
    void prepareInstancedArrays() override;
    // The prepared cells in draws of at most kCellsPerDraw.
    void drawInstanced() override;

    std::uint32_t preparedCells() const { return std::uint32_t(translations_.size()); }

private:
    BoundingRecord bounds_;
    gfx::VertexBuffer* vertices_ = nullptr;
    gfx::IndexBuffer* indices_ = nullptr;
    gfx::Texture* texture_ = nullptr;
    gfx::EffectHandle wvp_{}, viewProjection_{}, textureHandle_{}, colour_{}, translationArray_{}, colourArray_{};
    std::vector<gfx::Vector4> translations_;
    std::vector<gfx::Vector4> colours_;
};

class HexGridRenderable : public ConstantArrayRenderable {
public:
    HexGridRenderable(ThreadResourcePool* renderContext, RenderInterface* renderInterface, RenderableManager* manager);
    void setUpParamDescriptions(ParameterDescriptionRegistry& registry) override;

protected:
    void makeAssets() override;
};

// The hexagon: corners on the x axis, circumradius 2, in the y = 0 plane.
struct HexVertex {
    float position[3];
    float normal[3];
    float tangent[3];
    float uv[2];
};
const std::vector<HexVertex>& hexVertices();
const std::vector<std::uint16_t>& hexIndices();
