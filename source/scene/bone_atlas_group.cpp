/*
 * Owns the colour and normal atlas texture loaders of one bone folder. It creates them on the
 * first load and unloads and deletes them with the group.
 */
#include "scene/bone_atlas_group.h"

#include "render/dds_texture_loader.h"
#include "render/loader_worker.h"

BoneAtlasGroup::BoneAtlasGroup(ThreadResourcePool* renderContext, RenderInterface*, const std::string& folder)
    : renderContext_(renderContext), folder_(folder) {}

BoneAtlasGroup::~BoneAtlasGroup() {
    for (DDSTextureLoader* loader : {colourLoader_, normalLoader_}) {
        if (!loader) continue;
        loader->unload();
        delete loader;
    }
}

void BoneAtlasGroup::loadAtlas(std::list<LoadableAsset*>& loadables) {
    // Loaders are made only once; a second call reuses them and reads their files again.
    if (!colourLoader_) colourLoader_ = new DDSTextureLoader(folder_ + kColourFile, renderContext_);
    if (!normalLoader_) normalLoader_ = new DDSTextureLoader(folder_ + kNormalFile, renderContext_);
    for (DDSTextureLoader* loader : {colourLoader_, normalLoader_}) {
        // Checked before each file, so a stop after the colour file leaves the normal loader
        // unread and out of loadables.
        if (LoaderWorker::cancelRequested()) return;
        loader->loadFile();
        loadables.push_back(loader);
    }
}
