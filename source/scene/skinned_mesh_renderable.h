#pragma once
// The renderable of the animated characters: every ".x" file of its folders is one skinned mesh
// asset ("SkinnedMesh_" + base name), loaded in two halves and swapped in by the renderable
// manager's swap owner; it draws each instance with the vertex-blend techniques of the mesh
// effects, per instance (skinned meshes are few).
#include <string>
#include <vector>

#include "render/base_renderable.h"
#include "scene/mesh_effect_set.h"

class RenderInterface;
class SkinnedSwapOwner;

class SkinnedMeshRenderable : public BaseRenderable {
public:
    static constexpr const char* kClassName = "SkinnedMeshRenderable";
    static constexpr const char* kAssetPrefix = "SkinnedMesh_";

    SkinnedMeshRenderable(ThreadResourcePool* renderContext, RenderInterface* renderInterface,
                          RenderableManager* manager);
    ~SkinnedMeshRenderable() override;

    // Every asset's textures, then the three effects (the reset sets their render size again).
    void onLostDevice() override;
    void onResetDevice() override;
    void loadAssets() override;
    void fillLoadedTextures() override;
    void unloadInstances() override;
    void createEffects() override;
    // Takes the three effects and gives them to every asset.
    void setFrameParameters() override;
    void releaseAssets() override;
    void queueLoadables() override;
    void refreshFrameParameters() override;
    void setUpParamDescriptions(ParameterDescriptionRegistry& registry) override;
    void removeParamDescriptions(ParameterDescriptionRegistry& registry) override;
    // Nothing when an effect failed or lacks its vertex-blend technique: "LightShadowTechVertBlend"
    // (colour), "BuildShadowMapTechVertBlend" (shadow), "BuildDepthMapTechVertBlend" (depth), one
    // effect pass over every asset's visible instances.
    void drawPass(RenderableDirectionalLight* light, const ViewBlock& view, const PassContext& context, DrawPass pass,
                  float frameTime) override;

    const MeshEffectSet& effects() const { return effects_; }
    // The manager's; null without a manager.
    SkinnedSwapOwner* swapOwner() const { return swapOwner_; }

private:
    RenderInterface* renderInterface_;
    SkinnedSwapOwner* swapOwner_;
    MeshEffectSet effects_;
    std::vector<std::string> registeredTypes_;
};
