#pragma once
// The folder groups of a mesh renderable and the run-time pipeline that loads one more ".x" file
// as a group of its own, shared by the dynamic mesh renderable (atlas groups) and the bone
// renderable (a folder's two textures). A Group is made from (render context, render interface,
// folder) and gives `assets`, `folder()`, `loadAtlas(loadables)`, `colourLoader()` and
// `normalLoader()`.
#include <algorithm>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/device.h"
#include "render/base_renderable.h"
#include "render/dds_texture_loader.h"
#include "render/device_global.h"
#include "render/loader_worker.h"
#include "render/renderable_manager.h"
#include "scene/dynamic_mesh_asset.h"
#include "scene/known_mesh_files.h"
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
    // Makes the asset of one file of a group (not yet loaded or registered); on a loader worker
    // for a file asked for at run time, so it keeps the owner and context it is given and touches
    // neither.
    using MakeAsset = std::function<DynamicMeshRenderableAsset*(const std::string& name, ThreadResourcePool* context,
                                                                const std::string& folder,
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
                DynamicMeshRenderableAsset* asset =
                    makeFileAsset(makeAsset_, prefix_, owner.renderContext(), *group, folder, name);
                if (owner.manager()) owner.manager()->registerAsset(asset);
                owner.assets.push_back(asset);
                files_->add(settleMeshFile(folder, name + ".x").key, asset);
            }
            groups_.push_back(group);
        }
    }

    // Worker: the fill step of every drawn group's textures.
    void fillTextures() {
        for (Group* group : groups_) fill(*group);
    }
    // Every group's textures, those of the files adopted and not yet set up too.
    void onLostDevice() {
        forEachLoader([](DDSTextureLoader& loader) { loader.onLostDevice(); });
    }
    void onResetDevice() {
        forEachLoader([](DDSTextureLoader& loader) { loader.onResetDevice(); });
    }
    // Every group, set up or not, with its textures. A file whose worker still runs goes with it.
    void release() {
        for (Group* group : groups_) delete group;
        groups_.clear();
        pending_.clear();
        // A job still running keeps the index it shares, whose assets it only asks about.
        files_ = std::make_shared<KnownMeshFiles<DynamicMeshRenderableAsset>>();
        asked_.clear();
    }

    // One more file at run time, in steps: load (worker: the name settled on disk, the atlas index
    // and pages read, then the mesh read, cloned and its normals made), adopt, load on the device
    // (the mesh's buffers and the atlas textures made), fill (worker) while the mesh's contents go
    // to the device a slice a frame, set up. Its base name is the file name before the first ".",
    // so "crate.old.x" loads "crate.x" as prefix + "crate". One file is one asset: a file the
    // renderable already has (by any spelling: the same file on disk) adds nothing, and its objects
    // join that asset; two files of one name in two folders are two assets.
    //
    // loadFileJob (render thread) gives the load step's job. The job works only on the file's own
    // record, which the render thread's steps read once the job's worker has ended, and on the
    // device under a LoaderWorker::Claim: so a load given up (cancelFile) may be let go while its
    // worker still reads, the record going with whichever of the two lets go of it last. The
    // asset joins the registry and the owner's assets only once it is set up, so no instance is
    // ever added to a file given up before that. The jobs stop early when their worker is asked
    // to (LoaderWorker::cancelRequested).
    std::function<void()> loadFileJob(const BaseRenderable& owner, const std::string& folder,
                                      const std::string& fileName) {
        auto file = std::make_shared<FileLoad>();
        file->folder = folder;
        file->fileName = fileName;
        pending_.push_back(file);
        return [file, known = files_, makeAsset = makeAsset_, prefix = prefix_, context = owner.renderContext(),
                renderInterface = renderInterface_] {
            SettledMeshFile settled = settleMeshFile(file->folder, file->fileName);
            file->key = std::move(settled.key);
            file->known = known->find(file->key) != nullptr;
            if (file->known || LoaderWorker::cancelRequested()) return;
            file->group = new Group(context, renderInterface, file->folder);
            // The atlas index first: the mesh's coordinates are placed by it.
            file->group->loadAtlas(file->loadables);
            if (LoaderWorker::cancelRequested()) return;
            file->asset = makeFileAsset(makeAsset, prefix, context, *file->group, file->folder, settled.baseName);
        };
    }
    // Render thread, once the load's worker has ended and before the owner's read loaders are
    // prepared: the group's loaders join the owner's loadables.
    void adoptFile(BaseRenderable& owner, const std::string& folder, const std::string& fileName) {
        FileLoad* file = find(folder, fileName);
        if (!file || file->adopted) return;
        file->adopted = true;
        owner.loadables.splice(owner.loadables.end(), file->loadables);
    }
    // Render thread, after the owner's read loaders were prepared: the fill step's job, which
    // works on the file's record only.
    std::function<void()> fillFileJob(const std::string& folder, const std::string& fileName) {
        std::shared_ptr<FileLoad> file = findShared(folder, fileName);
        if (!file || !file->asset) return {};
        return [file] {
            file->asset->fillLoadedTextures();
            fill(*file->group);
        };
    }
    // Render thread, after the owner's read loaders were prepared (loadFileOnDevice: the first
    // slice of the file's mesh), then once a frame: the next slice; false once nothing is left
    // to send.
    bool uploadFileSlice(const std::string& folder, const std::string& fileName) {
        FileLoad* file = find(folder, fileName);
        return file && file->asset && file->asset->uploadSlice(kMeshSliceBytes);
    }
    void loadFileOnDevice(const std::string& folder, const std::string& fileName) { uploadFileSlice(folder, fileName); }
    // Render thread, after the owner's prepared loaders were finished: the asset takes the
    // owner's effects and joins the manager's registry and the owner's assets, and its group
    // leaves the owner's loadables and starts drawing. A file the owner had already is the asset
    // its objects join.
    void setUpFile(BaseRenderable& owner, const std::string& folder, const std::string& fileName,
                   const MeshEffectSet& effects) {
        const auto found = std::find_if(pending_.begin(), pending_.end(), matching(folder, fileName));
        if (found == pending_.end()) return;
        const std::shared_ptr<FileLoad> file = *found;
        pending_.erase(found);
        DynamicMeshRenderableAsset* asset = file->known ? files_->find(file->key) : file->asset;
        if (!file->known && asset) {
            asset->setEffects(effects.colour(), effects.shadow(), effects.depth());
            asset->refreshEffectHandles();
            if (owner.manager()) owner.manager()->registerAsset(asset);
            owner.assets.push_back(asset);
            leaveLoadables(owner, *file->group);
            groups_.push_back(file->group);
            files_->add(file->key, asset);
            // The owner's lists have them now.
            file->asset = nullptr;
            file->group = nullptr;
        }
        if (asset) asked_[{folder, fileName}] = asset;
    }
    // Render thread, at once when a file is given up before it was set up, its worker ended or
    // not: its loaders leave the owner's loadables, and the file's record is let go (its group
    // and asset go with it, here or when its worker ends).
    void cancelFile(BaseRenderable& owner, const std::string& folder, const std::string& fileName) {
        const auto found = std::find_if(pending_.begin(), pending_.end(), matching(folder, fileName));
        if (found == pending_.end()) return;
        if ((*found)->adopted && (*found)->group) leaveLoadables(owner, *(*found)->group);
        pending_.erase(found);
    }
    // The files between their load and their set-up.
    std::size_t pendingFiles() const { return pending_.size(); }
    // Render thread: the owner's asset of a file set up as asked for by this name, however the
    // name spells the file; none before it is set up. Reads no folder: the name was settled by
    // the load's worker.
    RenderableAsset* fileAsset(const std::string& folder, const std::string& fileName) const {
        const auto found = asked_.find({folder, fileName});
        return found == asked_.end() ? nullptr : found->second;
    }

private:
    // A file asked for at run time, from its load to its set-up.
    struct FileLoad {
        FileLoad() = default;
        FileLoad(const FileLoad&) = delete;
        FileLoad& operator=(const FileLoad&) = delete;
        // What is still the record's: the file's asset (its mesh, when it was loaded on the
        // device) and group.
        ~FileLoad() {
            if (asset) asset->unload();
            delete asset;
            delete group;
        }
        // As asked for.
        std::string folder, fileName;
        // Settled by the load's worker.
        MeshFileKey key;
        // The owner had an asset of the file: the load built nothing.
        bool known = false;
        Group* group = nullptr;
        DynamicMeshRenderableAsset* asset = nullptr;
        // The group's loaders until the file is adopted (they are then in the owner's loadables).
        std::list<LoadableAsset*> loadables;
        bool adopted = false;
    };

    // A file's asset, loaded and in its group's list.
    static DynamicMeshRenderableAsset* makeFileAsset(const MakeAsset& makeAsset, const char* prefix,
                                                     ThreadResourcePool* context, Group& group,
                                                     const std::string& folder, const std::string& baseName) {
        DynamicMeshRenderableAsset* asset = makeAsset(meshAssetName(prefix, baseName), context, folder, baseName, group);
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
        // Before its adoption a file's loaders have nothing on the device, and its worker may
        // still be making them.
        for (const std::shared_ptr<FileLoad>& file : pending_)
            if (file->adopted && file->group) visitGroup(*file->group);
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
    static auto matching(const std::string& folder, const std::string& fileName) {
        return [&folder, &fileName](const std::shared_ptr<FileLoad>& file) {
            return file->fileName == fileName && file->folder == folder;
        };
    }
    // The file not yet set up, by the folder and name it was asked for (its steps ask every frame).
    FileLoad* find(const std::string& folder, const std::string& fileName) { return findShared(folder, fileName).get(); }
    std::shared_ptr<FileLoad> findShared(const std::string& folder, const std::string& fileName) {
        const auto found = std::find_if(pending_.begin(), pending_.end(), matching(folder, fileName));
        return found == pending_.end() ? nullptr : *found;
    }

    const char* prefix_;
    RenderInterface* renderInterface_;
    MakeAsset makeAsset_;
    std::vector<Group*> groups_;
    // Render thread only, past the load's worker.
    std::vector<std::shared_ptr<FileLoad>> pending_;
    // Every file the owner has an asset of, by key: the folders' and those set up since. Shared
    // with the load jobs.
    std::shared_ptr<KnownMeshFiles<DynamicMeshRenderableAsset>> files_ =
        std::make_shared<KnownMeshFiles<DynamicMeshRenderableAsset>>();
    // The asset of each (folder, file name) set up as asked for.
    std::map<std::pair<std::string, std::string>, DynamicMeshRenderableAsset*> asked_;
};
