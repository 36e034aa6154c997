#pragma once
// One skinned ".x" mesh of the skinned mesh renderable ("SkinnedMesh_" + base name), loaded in two
// halves: a loader worker reads the file's bytes, the render thread builds the frames, the
// blended mesh (four influences, indices into the whole bone list) and its textures, binds every
// bone to its frame and queues the asset on the swap owner. Swapped in, it makes its skeletal
// animation asset; each frame it plays it and writes every instance's "skeleton" matrices, and it
// draws each instance in the shadow, depth and lit colour passes with them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/effect.h"
#include "platform/gfx/math_types.h"
#include "render/animation_state.h"
#include "render/bounding_record.h"
#include "render/renderable_asset.h"
#include "render/thread_swapping_loader.h"
#include "scene/lit_effects.h"
#include "scene/mesh_file.h"

namespace mesh {
class AnimationController;
class Mesh;
class SkinInfo;
struct XFrame;
} // namespace mesh
class DDSTextureLoader;
class Skeletal3DAnimationAsset;
class SkinnedSwapOwner;

class SkinnedMeshRenderableAsset : public RenderableAsset, public ThreadSwappingLoader {
public:
    // The most bone matrices the skinning effects hold; bones past them leave their vertices
    // where the bind pose has them.
    static constexpr std::uint32_t kMaxBones = 128;

    SkinnedMeshRenderableAsset(const std::string& name, ThreadResourcePool* renderContext, BaseRenderable* owner,
                               const std::string& folder, const std::string& baseName, SkinnedSwapOwner* swapOwner);
    // Leaves the swap owner's lists; the device resources go in unload.
    ~SkinnedMeshRenderableAsset() override;

    void onLostDevice() override;
    void onResetDevice() override;
    // Worker: reads folder + base name + ".x" whole, up to the mesh files' size cap; a file that
    // cannot be read, is empty or is over the cap is logged with the reason and the asset stays
    // absent.
    void loadStage1() override;
    // Render thread: the frames and their animation from the bytes read, the first frame's mesh
    // set up, bones bound, the box made, and the asset queued for its swap. A file whose
    // hierarchy fails or holds no mesh is logged once and never queued.
    void loadStage2() override;
    void fillLoadedTextures() override;
    // Finishes the texture loads (the effect handles come with setEffects).
    void refreshEffectHandles() override;
    // Leaves the swap owner, destroys the animation asset (it plays from these frames), then
    // frees the frames, mesh, skin, controller and texture loaders.
    void unload() override;
    void releaseInstanceData() override {}
    // Once a frame (with the first instance) plays the animation; then writes the final bone
    // matrices into the instance's "skeleton" on the render side. An instance whose
    // "UsingPremultipliedAnims" is set keeps the "skeleton" the update side wrote: its bones'
    // poses in the world (as a rag doll gives them), which the draw takes instead.
    void updateInstanceData(RenderableInstance* instance, float frameTime) override;
    void beginRender(DrawPass, const PassContext&, const ViewBlock&) override { drawnSubsets_ = 0; }
    // Nothing before the swap, for an absent mesh, a pass without its effect, an instance whose
    // "shouldRender" is false or one without a directional light.
    void renderInstance(RenderableInstance* instance, const ViewBlock& view, const PassContext& context,
                        DrawPass pass) override;
    void endRender(DrawPass, const PassContext&, const ViewBlock&) override {}
    const BoundingRecord* getBoundingBox() const override { return &bounds_; }

    // On the swap owner's list: joins its swapped-in list and gives its animation asset to the
    // owner's target.
    void swapIn() override;
    bool isLoading() const override { return loading_; }

    // The colour, shadow and depth effects of the renderable (not owned; any may be null); the
    // handles are looked up again.
    void setEffects(gfx::Effect* colour, gfx::Effect* shadow, gfx::Effect* depth);

    bool absent() const { return !mesh_; }
    bool swappedIn() const { return swappedIn_; }
    std::size_t fileByteCount() const { return bytes_.size(); }
    const std::string& path() const { return path_; }
    std::uint32_t boneCount() const { return boneCount_; }
    // Per bone, the combined matrix of the frame of its name; null where no frame has it.
    const std::vector<const gfx::Matrix*>& boneMatrixPointers() const { return boneMatrices_; }
    std::uint32_t maxVertexInfluences() const { return maxInfluences_; }
    // Owned by the swap owner's animation target; null until swapped in.
    Skeletal3DAnimationAsset* animation() const { return animation_; }
    const mesh::Mesh* blendedMesh() const { return mesh_; }
    std::uint32_t drawnSubsets() const { return drawnSubsets_; }

private:
    bool setUpMeshContainer(mesh::XFrame& frame);
    void makeTextureLoaders(const std::string& textureFile);
    // The instance's "skeleton" as the pass's "gFinalXForms": the bone count of matrices (at
    // least one, at most kMaxBones), identity where the instance holds fewer. With premultiplied
    // bones the "skeleton" holds poses from outside, which the animation turns into skinning
    // matrices (bone offset times pose) without moving its own.
    void sendBones(gfx::Effect* effect, gfx::EffectHandle handle, const RenderableInstance& instance);
    void drawSubsets(bool colour);

    std::string folder_;
    std::string baseName_;
    std::string path_;
    SkinnedSwapOwner* swapOwner_;
    BoundingRecord bounds_;
    std::string bytes_;

    std::unique_ptr<mesh::XFrame> root_;
    std::shared_ptr<mesh::AnimationController> controller_;
    std::unique_ptr<mesh::SkinInfo> skin_;
    mesh::Mesh* mesh_ = nullptr;
    std::vector<MeshMaterial> materials_;
    // One entry per material, null where the material names no texture (or no "_normal.dds"
    // lies beside it): the subsets' attribute ids index them.
    std::vector<std::unique_ptr<DDSTextureLoader>> colourLoaders_;
    std::vector<std::unique_ptr<DDSTextureLoader>> normalLoaders_;
    std::uint32_t boneCount_ = 0;
    std::uint32_t maxInfluences_ = 0;
    std::vector<const gfx::Matrix*> boneMatrices_;

    bool loading_ = false;
    bool swappedIn_ = false;
    Skeletal3DAnimationAsset* animation_ = nullptr;
    // The asset's one playing state: the controller and frames are the mesh's, so its instances
    // share the pose.
    AnimationState state_;
    // The bones of one premultiplied instance at a time, taken from outside.
    AnimationState outside_;
    std::vector<gfx::Matrix> outsidePoses_;
    const gfx::Matrix fixedWorld_;

    LitEffects lit_;
    std::vector<gfx::Matrix> bonesToSend_;
    std::uint32_t drawnSubsets_ = 0;
};
