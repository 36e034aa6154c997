/*
 * Picks a mesh folder's atlas files by texture detail and owns the two DDS loaders that read them.
 * It keeps a second atlas index so that a worker can read a new one while placements are still
 * looked up in the old one. reloadAtlasTextures needs the loaders that loadAtlas makes, and a
 * reloaded index takes effect only through adoptReloadedIndex. placeInAtlas rewrites a vertex
 * buffer's texture coordinates in place from those placements.
 */
#include "scene/mesh_atlas_group.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "platform/mesh/mesh.h"
#include "render/base_renderable.h"
#include "render/dds_texture_loader.h"
#include "render/loader_worker.h"
#include "render/render_interface.h"

const char* atlasSubfolder(const std::string& textureDetail) {
    if (textureDetail == "Medium") return "medium_tex/";
    if (textureDetail == "Low") return "small_tex/";
    return "large_tex/";
}

std::string folderGroupName(const std::string& folder) {
    std::string path = folder;
    while (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.pop_back();
    const std::size_t separator = path.find_last_of("/\\");
    // A path with no separator is its own name.
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

MeshAtlasGroup::MeshAtlasGroup(ThreadResourcePool* renderContext, RenderInterface* renderInterface,
                               const std::string& folder)
    : name_(folderGroupName(folder)), renderContext_(renderContext), renderInterface_(renderInterface),
      folder_(folder) {}

MeshAtlasGroup::~MeshAtlasGroup() {
    for (DDSTextureLoader* loader : {colourLoader_, normalLoader_}) {
        if (!loader) continue;
        loader->unload();
        delete loader;
    }
}

std::string MeshAtlasGroup::atlasFolder() const {
    // Without a render interface the detail is empty, which selects "large_tex/".
    const std::string detail = renderInterface_ ? renderInterface_->renderSettings().textureDetail : std::string();
    return folder_ + atlasSubfolder(detail);
}

void MeshAtlasGroup::loadAtlas(std::list<LoadableAsset*>& loadables) {
    const std::string atlas = atlasFolder();
    // Reset before reading, so no entry from an earlier load survives.
    atlasIndex_ = TextureAtlasIndex();
    atlasIndex_.loadTextureAtlasIndex(atlas + "atlas_texture.tai", name_);
    // Loaders are made only on the first call; later calls reuse the existing objects.
    if (!colourLoader_) colourLoader_ = new DDSTextureLoader(atlas + "atlas_texture0.dds", renderContext_);
    if (!normalLoader_) normalLoader_ = new DDSTextureLoader(atlas + "atlas_normal_texture0.dds", renderContext_);
    for (DDSTextureLoader* loader : {colourLoader_, normalLoader_}) {
        // Checked before each file, so the colour atlas may be read and handed on while the normal
        // atlas is not.
        if (LoaderWorker::cancelRequested()) return;
        loader->loadFile();
        loadables.push_back(loader);
    }
}

void MeshAtlasGroup::reloadAtlasTextures(BaseRenderable& owner) {
    // Before loadAtlas has made the loaders there is nothing to point at new files.
    if (!colourLoader_ || !normalLoader_) return;
    const std::string atlas = atlasFolder();
    colourLoader_->setPath(atlas + "atlas_texture0.dds");
    normalLoader_->setPath(atlas + "atlas_normal_texture0.dds");
    owner.loadables.push_back(colourLoader_);
    owner.loadables.push_back(normalLoader_);
}

void MeshAtlasGroup::reloadAtlasIndex() {
    reloadedIndex_ = TextureAtlasIndex();
    reloadedIndex_.loadTextureAtlasIndex(atlasFolder() + "atlas_texture.tai", name_);
    reloaded_ = true;
}

void MeshAtlasGroup::adoptReloadedIndex() {
    if (!reloaded_) return;
    // Clearing the flag makes a second call without a new reload do nothing.
    atlasIndex_ = std::move(reloadedIndex_);
    reloadedIndex_ = TextureAtlasIndex();
    reloaded_ = false;
}

const AtlasPlacement& MeshAtlasGroup::placement(const std::string& textureName) const {
    return atlasIndex_.find(name_, textureName);
}

void placeInAtlas(void* vertices, unsigned vertexCount, unsigned stride, unsigned uvOffset,
                  const std::vector<mesh::AttributeRange>& ranges, const std::vector<std::string>& textureNames,
                  const MeshAtlasGroup& group) {
    // Each vertex must hold two floats (8 bytes) at uvOffset; a smaller stride or a null buffer
    // leaves the data untouched.
    if (!vertices || stride < uvOffset + 8) return;
    std::vector<bool> placed(vertexCount, false);
    auto* bytes = static_cast<uint8_t*>(vertices);
    for (const mesh::AttributeRange& range : ranges) {
        const std::string& name =
            range.attributeId < textureNames.size() ? textureNames[range.attributeId] : std::string();
        const AtlasPlacement& where = group.placement(name);
        // Stops at vertexCount even if a range claims more vertices than the buffer holds.
        for (unsigned v = range.vertexStart; v < range.vertexStart + range.vertexCount && v < vertexCount; ++v) {
            if (placed[v]) continue;
            placed[v] = true;
            float uv[2];
            std::memcpy(uv, bytes + std::size_t(v) * stride + uvOffset, 8);
            const float offset[2] = {where.offsetU, where.offsetV}, scale[2] = {where.scaleU, where.scaleV};
            for (int c = 0; c < 2; ++c) {
                // Worked through with offset 0.5 and scale 0.25: c = -0.25 becomes 0.75, then 0.5
                // + 0.1875 = 0.6875. Likewise c = 1.5 stays 1.5 here, then becomes 0.875.
                if (uv[c] < 0.0f) uv[c] = 1.0f - std::fabs(uv[c]);
                uv[c] = std::fabs(offset[c] + scale[c] * uv[c]);
            }
            std::memcpy(bytes + std::size_t(v) * stride + uvOffset, uv, 8);
        }
    }
}
