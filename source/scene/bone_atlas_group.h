#pragma once
// The two textures the bone models of one folder share: "atlas_texture.dds" and
// "atlas_texture_normal.dds" of the folder itself (bones have no texture-detail subfolders and
// keep their own texture coordinates).
#include <list>
#include <string>
#include <vector>

class DDSTextureLoader;
class LoadableAsset;
class RenderableAsset;
class RenderInterface;
class ThreadResourcePool;

class BoneAtlasGroup {
public:
    static constexpr const char* kColourFile = "atlas_texture.dds";
    static constexpr const char* kNormalFile = "atlas_texture_normal.dds";

    BoneAtlasGroup(ThreadResourcePool* renderContext, RenderInterface* renderInterface, const std::string& folder);
    // Unloads and deletes both loaders.
    ~BoneAtlasGroup();
    BoneAtlasGroup(const BoneAtlasGroup&) = delete;
    BoneAtlasGroup& operator=(const BoneAtlasGroup&) = delete;

    // Worker: makes both loaders, reads their files at once and appends them to loadables. A
    // missing file is logged by its loader and leaves its texture empty. A worker asked to stop
    // reads no further file.
    void loadAtlas(std::list<LoadableAsset*>& loadables);

    const std::string& folder() const { return folder_; }
    DDSTextureLoader* colourLoader() const { return colourLoader_; }
    DDSTextureLoader* normalLoader() const { return normalLoader_; }

    // The group's assets (not owned).
    std::vector<RenderableAsset*> assets;

private:
    ThreadResourcePool* renderContext_;
    std::string folder_;
    DDSTextureLoader* colourLoader_ = nullptr;
    DDSTextureLoader* normalLoader_ = nullptr;
};
