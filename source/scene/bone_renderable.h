#pragma once
// The renderable of the bone models: every ".x" file of its folders is one asset ("Bone_" + base
// name) drawn lit in the colour pass only, one draw per instance and subset, with the folder's
// own two textures and the bone effect. It shares the dynamic meshes' folder groups, run-time
// file pipeline, assets and frame parameters.
#include <string>
#include <vector>

#include "render/base_renderable.h"
#include "render/declared_parameter.h"
#include "scene/bone_atlas_group.h"
#include "scene/dynamic_mesh_folders.h"
#include "scene/dynamic_mesh_parameters.h"
#include "scene/mesh_effect_set.h"

class RenderInterface;

// What a bone object carries: the dynamic meshes' highlight colour, (0, 0, 0, 1) by default.
struct BoneParameters {
    static inline const DeclaredParameter<Vector4Parameter>& highlightColour = DynamicMeshParameters::highlightColour;
};

// Registers a description of the bone parameters under the type name; false when the name was
// taken (the registry keeps the earlier one).
bool registerBoneDescription(ParameterDescriptionRegistry& registry, ThreadResourcePool* pool,
                             const std::string& typeName);

class BoneRenderable : public BaseRenderable {
public:
    static constexpr const char* kClassName = "BoneRenderable";
    static constexpr const char* kColourEffectFile = "BoneShader.fx";

    BoneRenderable(ThreadResourcePool* renderContext, RenderInterface* renderInterface, RenderableManager* manager);
    ~BoneRenderable() override;

    void onLostDevice() override;
    void onResetDevice() override;
    void loadAssets() override;
    void fillLoadedTextures() override;
    void unloadInstances() override;
    void createEffects() override;
    void setFrameParameters() override;
    void releaseAssets() override;
    // One more file, "Bone_" + its name before the first "."; see MeshFolderSet.
    std::function<void()> meshLoadJob(const std::string& folder, const std::string& fileName) override;
    void adoptMeshAsset(const std::string& folder, const std::string& fileName) override;
    std::function<void()> meshFillJob(const std::string& folder, const std::string& fileName) override;
    void loadMeshOnDevice(const std::string& folder, const std::string& fileName) override;
    bool uploadMeshSlice(const std::string& folder, const std::string& fileName) override;
    void setUpMeshEffect(const std::string& folder, const std::string& fileName) override;
    void cancelMeshAsset(const std::string& folder, const std::string& fileName) override;
    RenderableAsset* meshAsset(const std::string& folder, const std::string& fileName) const override;
    void setUpParamDescriptions(ParameterDescriptionRegistry& registry) override;
    void removeParamDescriptions(ParameterDescriptionRegistry& registry) override;
    // Bones have no texture-detail atlases, no effect reload and no instance streams.
    void queueLoadables() override {}
    void refreshFrameParameters() override {}
    void loadQualityTextures() override {}
    void loadAtlasIndex() override {}
    void prepareInstancedArrays() override {}
    // The colour pass only, and nothing when an effect failed.
    void drawPass(RenderableDirectionalLight* light, const ViewBlock& view, const PassContext& context, DrawPass pass,
                  float frameTime) override;

    const MeshEffectSet& effects() const { return effects_; }
    const std::vector<BoneAtlasGroup*>& groups() const { return folders_.groups(); }

private:
    MeshEffectSet effects_;
    MeshFolderSet<BoneAtlasGroup> folders_;
    std::vector<std::string> registeredTypes_;
};
