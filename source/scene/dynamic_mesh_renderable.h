#pragma once
// The renderable of the lit, shadowed meshes that may move every frame: every ".x" file of its
// folders is one asset ("Mesh_" + base name), the meshes of a folder share that folder's atlases,
// and with instancing on the visible instances of an asset draw in one call per subset. A render
// object may bring one more file at run time: it loads as a group of its own and draws once set up.
#include <string>
#include <vector>

#include "render/base_renderable.h"
#include "scene/dynamic_mesh_folders.h"
#include "scene/mesh_atlas_group.h"
#include "scene/mesh_effect_set.h"

class RenderInterface;

class DynamicMeshRenderable : public BaseRenderable {
public:
    static constexpr const char* kClassName = "DynamicMeshRenderable";

    DynamicMeshRenderable(ThreadResourcePool* renderContext, RenderInterface* renderInterface,
                          RenderableManager* manager);
    ~DynamicMeshRenderable() override;

    void onLostDevice() override;
    void onResetDevice() override;
    void loadAssets() override;
    void fillLoadedTextures() override;
    void unloadInstances() override;
    void createEffects() override;
    void setFrameParameters() override;
    void releaseAssets() override;
    // One more file, "Mesh_" + its name before the first "."; see MeshFolderSet.
    std::function<void()> meshLoadJob(const std::string& folder, const std::string& fileName) override;
    void adoptMeshAsset(const std::string& folder, const std::string& fileName) override;
    std::function<void()> meshFillJob(const std::string& folder, const std::string& fileName) override;
    void loadMeshOnDevice(const std::string& folder, const std::string& fileName) override;
    bool uploadMeshSlice(const std::string& folder, const std::string& fileName) override;
    void setUpMeshEffect(const std::string& folder, const std::string& fileName) override;
    void cancelMeshAsset(const std::string& folder, const std::string& fileName) override;
    RenderableAsset* meshAsset(const std::string& folder, const std::string& fileName) const override;
    void queueLoadables() override;
    void refreshFrameParameters() override;
    void loadQualityTextures() override;
    void loadAtlasIndex() override;
    void adoptAtlasIndex() override;
    void setUpParamDescriptions(ParameterDescriptionRegistry& registry) override;
    void removeParamDescriptions(ParameterDescriptionRegistry& registry) override;
    // Nothing when an effect failed. With instancing on, each asset draws what the last culling
    // prepared in one call per subset, and the renderable asks to be prepared again.
    void drawPass(RenderableDirectionalLight* light, const ViewBlock& view, const PassContext& context, DrawPass pass,
                  float frameTime) override;
    // After the culling, with instancing on: every asset's instance stream from its visible list.
    void prepareInstancedArrays() override;

    const MeshEffectSet& effects() const { return effects_; }
    const std::vector<MeshAtlasGroup*>& groups() const { return folders_.groups(); }
    // The files asked for at run time that are not set up yet.
    std::size_t pendingFiles() const { return folders_.pendingFiles(); }

private:
    bool instancing() const;

    RenderInterface* renderInterface_;
    MeshEffectSet effects_;
    MeshFolderSet<MeshAtlasGroup> folders_;
    std::vector<std::string> registeredTypes_;
};
