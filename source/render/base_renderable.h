#pragma once
// The contract between the renderable manager and the 3D renderable classes: one object per class
// named in the scene's render paths file, driven through the loading stages, the draw passes,
// device loss and unloading. The scene's renderables implement it; everything not overridden keeps
// the behaviour given here. Slots run on the render thread unless they say "worker".
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "render/draw_pass.h"

namespace gfx {
class Effect;
}
class LoadableAsset;
class ParameterDescriptionRegistry;
class RenderableAsset;
class RenderableDirectionalLight;
class RenderableInstance;
class RenderableManager;
class RenderablePointLight;
class TextureSharingGroupInterface;
class ThreadResourcePool;
class UnloadableBatchInterface;

class BaseRenderable {
public:
    BaseRenderable(ThreadResourcePool* renderContext, const std::string& className, RenderableManager* manager);
    // Frees the lists; the assets are deleted by releaseAssets (deleteAssets).
    virtual ~BaseRenderable();
    BaseRenderable(const BaseRenderable&) = delete;
    BaseRenderable& operator=(const BaseRenderable&) = delete;

    // Every asset's, in list order.
    virtual void onLostDevice();
    virtual void onResetDevice();
    // Worker: creates the assets (each loadStage1, registered with the manager, appended to
    // assets) and appends the loaders it needs to loadables. Touches no device.
    virtual void loadAssets() = 0;
    // Worker, after the loaders have read and filled their files.
    virtual void fillLoadedTextures() = 0;
    // Worker, while the scene unloads.
    virtual void unloadInstances() = 0;
    virtual void createEffects() = 0;
    virtual void setFrameParameters() = 0;
    // After the unload worker has finished; ends with deleteAssets.
    virtual void releaseAssets() = 0;
    // A render object that needs one more mesh file at run time, by (folder, file name), all on the
    // render thread: meshLoadJob and meshFillJob give the jobs of the two worker steps (empty when
    // there is nothing to do). The render thread draws this renderable while the workers run, and
    // a load given up is let go without waiting for its worker (LoaderWorker::letGo), which may sit
    // in a file read for good: so each job works on a record of the file's own, never on this
    // renderable's lists, and on the device only under a LoaderWorker::Claim; the file's name is
    // settled on disk by the load's job, never on the render thread. adoptMeshAsset, once the load's
    // worker has ended, adds the file's loaders to loadables, and the asset joins the manager's
    // registry and assets by setUpMeshEffect at the latest. loadMeshOnDevice sends the first
    // bounded slice of the mesh to the device and uploadMeshSlice, once a frame after it, the
    // next one (false once nothing is left to send), so that no frame pays for the whole of a
    // large mesh. cancelMeshAsset, at once when a request is given up before its last step, lets
    // go of what it left, a mesh half sent among it, and of the file's record.
    virtual std::function<void()> meshLoadJob(const std::string& folder, const std::string& fileName);
    virtual void adoptMeshAsset(const std::string& folder, const std::string& fileName);
    virtual std::function<void()> meshFillJob(const std::string& folder, const std::string& fileName);
    virtual void loadMeshOnDevice(const std::string& folder, const std::string& fileName);
    virtual bool uploadMeshSlice(const std::string& folder, const std::string& fileName);
    virtual void setUpMeshEffect(const std::string& folder, const std::string& fileName);
    virtual void cancelMeshAsset(const std::string& folder, const std::string& fileName);
    // The asset a set-up file's objects join, which may be named apart from their type (a file
    // asked for in other letters than it has on disk) or share its name with another (two files of
    // one name in two folders); none when the objects join the asset of their type.
    virtual RenderableAsset* meshAsset(const std::string& folder, const std::string& fileName) const;
    // Effect reload: refills loadables; then, once the loaders are done, refreshFrameParameters.
    virtual void queueLoadables();
    virtual void refreshFrameParameters();
    // Texture-quality reload: refills loadables from the atlas folder of the texture detail;
    // loadAtlasIndex (worker) reads that folder's "atlas_texture.tai" beside the index in use,
    // which adoptAtlasIndex (render thread, once the worker has ended) replaces with it.
    virtual void loadQualityTextures();
    virtual void loadAtlasIndex();
    virtual void adoptAtlasIndex();
    // Registers, and at shutdown removes, the parameter description of each render-object type
    // the class draws.
    virtual void setUpParamDescriptions(ParameterDescriptionRegistry& registry) = 0;
    virtual void removeParamDescriptions(ParameterDescriptionRegistry& registry) = 0;
    // For each asset with visible instances: beginRender, renderInstance for each of them in
    // order, endRender. The light and the frame time are not used here.
    virtual void drawPass(RenderableDirectionalLight* light, const ViewBlock& view, const PassContext& context,
                          DrawPass pass, float frameTime);
    // Every asset's, when there are assets.
    virtual void prepareInstancedArrays();
    // Whether the manager runs updateAssetInstances every frame.
    virtual bool wantsInstanceUpdates() const;
    virtual void drawStaticBatches(UnloadableBatchInterface* batch, gfx::Effect* effect, const ViewBlock& view);
    virtual void buildStaticBatches(UnloadableBatchInterface* batch, TextureSharingGroupInterface* group);
    // A batch of a cell the culling reached this frame.
    virtual void unloadBatch(UnloadableBatchInterface* batch);
    // A batch gained an instance.
    virtual void addToBatch(UnloadableBatchInterface* batch);
    // Called by every new batch's constructor.
    virtual void registerBatch(UnloadableBatchInterface* batch);
    // Reached only when usesLightmaps answers true.
    virtual void toggleLightmapTechnique(const std::vector<RenderablePointLight*>& pointLights);
    virtual void rebuildLightmaps();
    virtual bool usesLightmaps() const;
    // The point light leaves the scene and is destroyed after this call: nothing the class keeps
    // for later (a lightmap's lists of the lights that reach it) may still hold it.
    virtual void forgetPointLight(const RenderablePointLight* light);

    // Empties every asset's visibleInstances; the instances stay attached.
    void clearAssetInstances();
    // For every asset and every instance in its `instances`: updateInstanceData.
    void updateAssetInstances(float frameTime);
    // Deletes every asset and empties the list.
    void deleteAssets();
    // Before a class frees its static batches: the visibility tree's cells let go of them.
    void forgetBatchesInTree();

    RenderableManager* manager() const { return manager_; }
    // The scene's point lights as the manager holds them; none without a manager.
    const std::vector<RenderablePointLight*>& scenePointLights() const;
    ThreadResourcePool* renderContext() const { return renderContext_; }
    const std::string& className() const { return className_; }

    // Owned.
    std::list<RenderableAsset*> assets;
    // Waiting for the manager's next loading stage, which takes the whole list.
    std::list<LoadableAsset*> loadables;
    // Set by the manager: the render-path group's name and folders, in file order.
    std::string groupName = "default";
    std::vector<std::string> assetFolders;
    // Set by each class's constructor: the manager draws renderables in ascending order, equal
    // orders in the order of the render paths file.
    int drawOrder = 0;

private:
    RenderableManager* manager_;
    ThreadResourcePool* renderContext_;
    std::string className_;
};
