#pragma once
// The lightmap test cube (render type "LightMapCube"): crates lit by the scene's point lights, a
// test bed for the lightmap baking that needs no model file. The cubes are lit live until the
// first lightmap toggle; each toggle then switches between the live picture and one baked on the
// processor, and every switch to the baked picture bakes the cubes of that moment anew. Few
// cubes are drawn: one draw per instance.
#include <cstdint>
#include <vector>

#include "platform/gfx/effect.h"
#include "render/bounding_record.h"
#include "scene/lightmapping_data.h"
#include "scene/mesh_file.h"
#include "scene/simple_effect_renderable.h"

namespace gfx {
class IndexBuffer;
class Texture;
class VertexBuffer;
} // namespace gfx
class RenderablePointLight;

inline constexpr const char* kLightMapCubeType = "LightMapCube";

// The built-in cube's corners with lightmap coordinates that lay the six faces out in the
// cube's chart as three columns by two rows: -z, +z, +y above, -y, -x, +x below.
const std::vector<LightmappedMeshVertex>& lightMapCubeVertices();

class LightmapTestCubeRenderableAsset : public SimpleEffectAsset {
public:
    // The lightmap's side in texels: 32 by 32 charts of 16 texels.
    static constexpr std::uint32_t kLightmapSide = 512;
    static constexpr std::uint32_t kPlaceholderColumns = 192;
    static constexpr std::uint32_t kPlaceholderRows = 128;
    // Alpha 255, red 100, green 255, blue 100.
    static constexpr std::uint32_t kPlaceholderTexel = 0xFF64FF64u;

    LightmapTestCubeRenderableAsset(ThreadResourcePool* renderContext, BaseRenderable* owner);
    ~LightmapTestCubeRenderableAsset() override;

    // The buffers, the crate picture and the lightmap, which starts with a placeholder block.
    void loadStage2() override;
    void refreshEffectHandles() override;
    void unload() override;
    void setEffect(gfx::Effect* effect) override;
    // The new cube's number: how many cubes the asset has, the new one not counted.
    void onInstanceAdded(RenderableInstance* instance) override;
    void beginRender(DrawPass pass, const PassContext& context, const ViewBlock& view) override;
    // One draw; an instance without a directional light draws nothing.
    void renderInstance(RenderableInstance* instance, const ViewBlock& view, const PassContext& context,
                        DrawPass pass) override;
    void endRender(DrawPass, const PassContext&, const ViewBlock&) override {}
    const BoundingRecord* getBoundingBox() const override { return &bounds_; }
    std::uint32_t getLightmapTriangleCount() const override { return 12; }
    gfx::VertexBuffer* getLightmapVertexBuffer() override;
    gfx::IndexBuffer* getLightmapIndexBuffer() override;

    // Packs one chart per cube in the scene (numbering them anew), sums the lights into the
    // charts and writes them into the lightmap from its top-left corner. Charts that fall past
    // the lightmap are left out; texels outside the atlas keep what they held.
    void bake(const std::vector<RenderablePointLight*>& pointLights);

    gfx::Texture* lightmapTexture() const { return lightmap_; }
    // The light leaves the scene: the charts of the last bake let go of it.
    void forgetLight(const RenderablePointLight* light) { lightmapData_.forgetLight(light); }
    // Draw calls since the asset was made, for tests.
    std::uint32_t draws() const { return draws_; }

private:
    void fillPlaceholderLightmap();
    void bindTextures();

    BoundingRecord bounds_;
    gfx::VertexBuffer* vertices_ = nullptr;
    gfx::IndexBuffer* indices_ = nullptr;
    gfx::Texture* crate_ = nullptr;
    gfx::Texture* lightmap_ = nullptr;
    struct Handles {
        gfx::EffectHandle wvp, lightWvp, world, texture, lightMapTexture, light, instanceNum, totalInstances,
            pointLights[4];
    } handles_{};
    LightmapData lightmapData_{kLightmapSide};
    std::uint32_t draws_ = 0;
};

class LightmapTestCubeRenderable : public SimpleEffectRenderable {
public:
    static constexpr const char* kClassName = "LightmapTestCubeRenderable";
    static constexpr const char* kLiveTechnique = "lightMapWorldInterpTech";
    static constexpr const char* kBakedTechnique = "lightMapTestTech";

    LightmapTestCubeRenderable(ThreadResourcePool* renderContext, RenderInterface* renderInterface,
                               RenderableManager* manager);

    void setUpParamDescriptions(ParameterDescriptionRegistry& registry) override;
    // To the baked picture (baking every asset first) or back to the live one.
    void toggleLightmapTechnique(const std::vector<RenderablePointLight*>& pointLights) override;
    void forgetPointLight(const RenderablePointLight* light) override;
    bool usesLightmaps() const override { return true; }

    bool baked() const { return baked_; }

protected:
    void makeAssets() override;
    // The effect takes no macros.
    std::vector<gfx::EffectMacro> macros() const override { return {}; }

private:
    bool baked_ = false;
};
