#pragma once
// The folder groups of a mesh renderable and the run-time pipeline that loads one more ".x" file
// as a group of its own, shared by the dynamic mesh renderable (atlas groups) and the bone
// renderable (a folder's two textures). A Group is made from (render context, render interface,
// folder) and gives `assets`, `folder()`, `loadAtlas(loadables)`, `colourLoader()` and
// `normalLoader()`.
#include <algorithm>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "platform/gfx/device.h"
#include "render/base_renderable.h"
#include "render/dds_texture_loader.h"
#include "render/device_global.h"
#include "render/loader_worker.h"
#include "render/renderable_manager.h"
#include "scene/dynamic_mesh_asset.h"
#include "scene/mesh_effect_set.h"
#include "scene/mesh_file.h"
#include "scene/mesh_upload.h"
#include "scene/premultiplied_blending.h"

class RenderInterface;

// Draws one group in the colour pass: its two textures bound, the technique begun with
// premultiplied blending (the mesh effects write premultiplied colour), drawAsset for every
// asset with visible instances between its beginRender and endRender.
template <class Group, class DrawAsset>
void drawColourGroup(gfx::Effect* effect, const Group& group, const char* technique, const ViewBlock& view,
                     const PassContext& context, DrawAsset drawAsset) {
    effect->setTexture(effect->getParameterByName("gTex"),
                       group.colourLoader() ? group.colourLoader()->texture() : nullptr);
    effect->setTexture(effect->getParameterByName("gNormalTex"),
                       group.normalLoader() ? group.normalLoader()->texture() : nullptr);
    enablePremultipliedBlending(*deviceGlobal);
    effect->setTechnique(effect->getTechniqueByName(technique));
    std::uint32_t passes = 0;
    effect->begin(&passes, 0);
    effect->beginPass(0);
    for (RenderableAsset* asset : group.assets) {
        auto* mesh = static_cast<DynamicMeshRenderableAsset*>(asset);
        if (mesh->visibleInstances.empty()) continue;
        mesh->beginRender(DrawPass::Colour, context, view);
        drawAsset(*mesh);
        mesh->endRender(DrawPass::Colour, context, view);
    }
    effect->endPass();
    effect->end();
    deviceGlobal->setRenderState(gfx::RenderState::AlphaBlendEnable, 0);
}

template <class Group>
class MeshFolderSet {
public:
    // Makes the asset of one file of a group (not yet loaded or registered).
    using MakeAsset = std::function<DynamicMeshRenderableAsset*(const std::string& name, const std::string& folder,
                                                                const std::string& baseName, Group& group)>;

    MeshFolderSet(const char* prefix, RenderInterface* renderInterface, MakeAsset makeAsset)
        : prefix_(prefix), renderInterface_(renderInterface), makeAsset_(std::move(makeAsset)) {}
    ~MeshFolderSet() { release(); }
    MeshFolderSet(const MeshFolderSet&) = delete;
    MeshFolderSet& operator=(const MeshFolderSet&) = delete;

    const char* prefix() const { return prefix_; }
    // The groups that draw: one per folder, then those of the files loaded since, once set up.
    const std::vector<Group*>& groups() const { return groups_; }

    // The render-object types of the folders' files, prefix + base name.
    std::vector<std::string> typeNames(const std::vector<std::string>& folders) const {
        std::vector<std::string> names;
        for (const std::string& folder : folders)
            for (const std::string& name : meshFileNames(folder)) names.push_back(meshAssetName(prefix_, name));
        return names;
    }

    // Worker: a group per folder with an asset per ".x" file (loaded, registered, in the owner's
    // and the group's lists) and its textures started.
    void loadFolders(BaseRenderable& owner) {
        for (const std::string& folder : owner.assetFolders) {
            auto* group = new Group(owner.renderContext(), renderInterface_, folder);
            // The meshes' coordinates are placed by the atlas index.
            group->loadAtlas(owner.loadables);
            for (const std::string& name : meshFileNames(folder)) {
                DynamicMeshRenderableAsset* asset = makeFileAsset(*group, folder, name);
                if (owner.manager()) owner.manager()->registerAsset(asset);
                owner.assets.push_back(asset);
            }
            groups_.push_back(group);
        }
    }

    // Worker: the fill step of every drawn group's textures.
    void fillTextures() {
        for (Group* group : groups_) fill(*group);
    }
    // Every group's textures, the groups of files still loading too.
    void onLostDevice() {
        forEachLoader([](DDSTextureLoader& loader) { loader.onLostDevice(); });
    }
    void onResetDevice() {
        forEachLoader([](DDSTextureLoader& loader) { loader.onResetDevice(); });
    }
    // Every group, set up or not, with its textures.
    void release() {
        for (Group* group : groups_) delete group;
        // A file not yet set up is in no list that deletes its asset.
        for (const Pending& pending : pending_) discard(pending);
        groups_.clear();
        pending_.clear();
    }

    // One more file at run time, in steps: load (worker: the atlas index and pages read, then
    // the mesh read, cloned and its normals made), adopt, load on the device (the mesh's buffers
    // and the atlas textures made), fill (worker) while the mesh's contents go to the device a
    // slice a frame, set up. Its base name is the file name before the first ".", so "crate.old.x"
    // loads "crate.x" as prefix + "crate". One file is one asset: a file whose asset the
    // renderable already has, or is loading, adds nothing, and its objects join that asset. The
    // render thread draws the owner while the workers run, so the load touches none of its lists
    // (it only reads the owner's assets, which change only while no load runs): the file's asset,
    // group and loaders wait in the pending list, which only the file's own steps read. The asset
    // joins the registry and the owner's assets only once it is set up, so no instance is ever
    // added to a file given up before that (cancelFile). The worker steps stop early when their
    // worker is asked to (LoaderWorker::cancelRequested); the load then leaves nothing behind.
    void loadFile(const BaseRenderable& owner, const std::string& folder, const std::string& fileName) {
        const std::string baseName = diskBaseNameOfFile(folder, fileName);
        const std::string name = meshAssetName(prefix_, baseName);
        const bool known = std::any_of(owner.assets.begin(), owner.assets.end(),
                                       [&name](const RenderableAsset* asset) { return asset->name() == name; });
        if (known || findByName(name)) return;
        Pending pending{new Group(owner.renderContext(), renderInterface_, folder), nullptr, {}, false, fileName};
        // The atlas index first: the mesh's coordinates are placed by it.
        if (!LoaderWorker::cancelRequested()) pending.group->loadAtlas(pending.loadables);
        if (!LoaderWorker::cancelRequested()) pending.asset = makeFileAsset(*pending.group, folder, baseName);
        // Given up: only files were read, so the worker itself can let them go.
        if (LoaderWorker::cancelRequested()) {
            discard(pending);
            return;
        }
        pending_.push_back(std::move(pending));
    }
    // Render thread, once the load's worker has ended and before the owner's read loaders are
    // prepared: the group's loaders join the owner's loadables.
    void adoptFile(BaseRenderable& owner, const std::string& folder, const std::string& fileName) {
        Pending* pending = find(folder, fileName);
        if (!pending || pending->adopted) return;
        pending->adopted = true;
        owner.loadables.splice(owner.loadables.end(), pending->loadables);
    }
    void fillFile(const std::string& folder, const std::string& fileName) {
        if (Pending* pending = find(folder, fileName)) {
            pending->asset->fillLoadedTextures();
            fill(*pending->group);
        }
    }
    // Render thread, after the owner's read loaders were prepared (loadFileOnDevice: the first
    // slice of the file's mesh), then once a frame: the next slice; false once nothing is left
    // to send.
    bool uploadFileSlice(const std::string& folder, const std::string& fileName) {
        Pending* pending = find(folder, fileName);
        return pending && pending->asset->uploadSlice(kMeshSliceBytes);
    }
    void loadFileOnDevice(const std::string& folder, const std::string& fileName) { uploadFileSlice(folder, fileName); }
    // Render thread, after the owner's prepared loaders were finished: the asset takes the
    // owner's effects and joins the manager's registry and the owner's assets, and its group
    // leaves the owner's loadables and starts drawing.
    void setUpFile(BaseRenderable& owner, const std::string& folder, const std::string& fileName,
                   const MeshEffectSet& effects) {
        Pending* pending = find(folder, fileName);
        if (!pending) return;
        pending->asset->setEffects(effects.colour(), effects.shadow(), effects.depth());
        pending->asset->refreshEffectHandles();
        if (owner.manager()) owner.manager()->registerAsset(pending->asset);
        owner.assets.push_back(pending->asset);
        Group* group = pending->group;
        leaveLoadables(owner, *group);
        groups_.push_back(group);
        pending_.erase(pending_.begin() + (pending - pending_.data()));
    }
    // Render thread, once the file's worker has ended: a file given up before it was set up. Its
    // loaders leave the owner's loadables, and its group and asset go.
    void cancelFile(BaseRenderable& owner, const std::string& folder, const std::string& fileName) {
        Pending* pending = find(folder, fileName);
        if (!pending) return;
        leaveLoadables(owner, *pending->group);
        discard(*pending);
        pending_.erase(pending_.begin() + (pending - pending_.data()));
    }
    // The files between their load and their set-up.
    std::size_t pendingFiles() const { return pending_.size(); }
    // The owner's asset of the file, however the file name is spelled; none before it is set up.
    RenderableAsset* fileAsset(const BaseRenderable& owner, const std::string& folder, const std::string& fileName) const {
        const std::string name = meshAssetName(prefix_, diskBaseNameOfFile(folder, fileName));
        const auto found = std::find_if(owner.assets.begin(), owner.assets.end(),
                                        [&name](const RenderableAsset* asset) { return asset->name() == name; });
        return found == owner.assets.end() ? nullptr : *found;
    }

private:
    struct Pending {
        Group* group;
        DynamicMeshRenderableAsset* asset;
        // The group's loaders until the file is adopted (they are then in the owner's loadables).
        std::list<LoadableAsset*> loadables;
        bool adopted;
        // The file name the load was asked for.
        std::string fileName;
    };

    // A file's asset, loaded and in its group's list.
    DynamicMeshRenderableAsset* makeFileAsset(Group& group, const std::string& folder, const std::string& baseName) {
        DynamicMeshRenderableAsset* asset = makeAsset_(meshAssetName(prefix_, baseName), folder, baseName, group);
        asset->loadStage1();
        group.assets.push_back(asset);
        return asset;
    }
    template <class Visit>
    void forEachLoader(Visit visit) {
        auto visitGroup = [&visit](Group& group) {
            for (DDSTextureLoader* loader : {group.colourLoader(), group.normalLoader()})
                if (loader) visit(*loader);
        };
        for (Group* group : groups_) visitGroup(*group);
        for (const Pending& pending : pending_) visitGroup(*pending.group);
    }
    // Each loader's fill is a step a worker asked to stop does not begin.
    static void fill(Group& group) {
        for (DDSTextureLoader* loader : {group.colourLoader(), group.normalLoader()})
            if (loader && !LoaderWorker::cancelRequested()) loader->fillData();
    }
    static void leaveLoadables(BaseRenderable& owner, const Group& group) {
        owner.loadables.remove_if([&group](LoadableAsset* loader) {
            return loader == group.colourLoader() || loader == group.normalLoader();
        });
    }
    // A file's asset (its mesh, when it was loaded on the device) and group.
    static void discard(const Pending& pending) {
        if (pending.asset) pending.asset->unload();
        delete pending.asset;
        delete pending.group;
    }
    // The file's group not yet set up: its folder and its asset's name. The steps of the load
    // ask with the name it was asked for, found without a look on disk (its slices ask every frame).
    Pending* find(const std::string& folder, const std::string& fileName) {
        for (Pending& pending : pending_)
            if (pending.fileName == fileName && pending.group->folder() == folder) return &pending;
        Pending* pending = findByName(meshAssetName(prefix_, diskBaseNameOfFile(folder, fileName)));
        return pending && pending->group->folder() == folder ? pending : nullptr;
    }
    Pending* findByName(const std::string& name) {
        for (Pending& pending : pending_)
            if (pending.asset->name() == name) return &pending;
        return nullptr;
    }

    const char* prefix_;
    RenderInterface* renderInterface_;
    MakeAsset makeAsset_;
    std::vector<Group*> groups_;
    std::vector<Pending> pending_;
};
