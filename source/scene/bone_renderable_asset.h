#pragma once
// One bone model: a dynamic mesh asset ("Bone_" + base name) that keeps the file's own texture
// coordinates (no atlas placement) and whose objects carry only "highlightColour", so
// "shouldRender" reads as its default and every instance with a light is drawn.
#include <string>

#include "scene/dynamic_mesh_asset.h"

class BoneRenderableAsset : public DynamicMeshRenderableAsset {
public:
    BoneRenderableAsset(const std::string& name, ThreadResourcePool* renderContext, BaseRenderable* owner,
                        const std::string& folder, const std::string& baseName)
        : DynamicMeshRenderableAsset(name, renderContext, owner, folder, baseName, nullptr) {}
};
