/*
 * Loads a skinned mesh from an .x file and draws it with bone matrices. loadStage1 reads the
 * file's bytes. loadStage2 parses the frame hierarchy, builds a blended and optimised mesh from
 * the first frame that holds one, binds the bones, sizes the bounds, and queues the asset with the
 * swap owner. swapIn makes the asset drawable and hands a Skeletal3DAnimationAsset to the owner's
 * animation target. Each frame, updateInstanceData advances that animation once and copies the
 * bones into the instance's skeleton parameter, while renderInstance sets the pass's matrices,
 * sends the bones and draws each material subset. unload undoes every step and also runs from the
 * destructor.
 */
#include "scene/skinned_mesh_asset.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "app/log.h"
#include "platform/file_io.h"
#include "platform/gfx/device.h"
#include "platform/gfx/math_matrix.h"
#include "platform/gfx/texture.h"
#include "platform/mesh/animation_controller.h"
#include "platform/mesh/mesh.h"
#include "platform/mesh/mesh_geometry.h"
#include "platform/mesh/skin_info.h"
#include "platform/mesh/x_file.h"
#include "platform/paths.h"
#include "render/dds_texture_loader.h"
#include "render/device_global.h"
#include "render/renderable_instance.h"
#include "render/renderable_light.h"
#include "render/skinned_swap_owner.h"
#include "scene/dynamic_mesh_asset.h"
#include "scene/mesh_bounds.h"
#include "scene/skeletal_animation_asset.h"
#include "scene/skinned_mesh_parameters.h"

namespace {

// True when any container holds a non-null mesh. A frame with no containers gives false.
bool holdsMesh(const mesh::XFrame& frame) {
    return std::any_of(frame.meshes.begin(), frame.meshes.end(), [](const auto& container) { return container->mesh; });
}

// The first frame holding a mesh when each frame is followed by its later siblings' trees and
// only then by its own children: each sibling list is looked over whole, then the children's
// lists are tried last sibling first. The lists wait on a stack of their own, so neither deep nor
// wide trees cost call depth.
mesh::XFrame* firstMeshFrame(mesh::XFrame& root) {
    if (holdsMesh(root)) return &root;
    std::vector<const std::vector<std::unique_ptr<mesh::XFrame>>*> lists{&root.children};
    while (!lists.empty()) {
        const std::vector<std::unique_ptr<mesh::XFrame>>& siblings = *lists.back();
        lists.pop_back();
        for (const auto& frame : siblings)
            if (holdsMesh(*frame)) return frame.get();
        // For example, if the root has children A and B, A's child A1 and B's child B1 both hold
        // meshes, and neither A nor B does, then A and B are checked first. B's list is popped
        // before A's, so B1 is returned.
        for (const auto& frame : siblings) lists.push_back(&frame->children);
    }
    // No frame in the whole tree holds a mesh.
    return nullptr;
}

// The cube centred on the origin, of half-side r = sqrt(2 (M - m)^2) / 2 for the smallest
// coordinate m and the largest M: it holds the mesh however its bones turn it about the origin.
void setCentredBounds(BoundingRecord& record, const gfx::Vector3& min, const gfx::Vector3& max) {
    // For example, a min of (-1, -2, 0) and a max of (1, 3, 0.5) give a low of -2, a high of 3,
    // and r = sqrt(2 * 25) / 2, about 3.54.
    const float low = std::min({min.x, min.y, min.z}), high = std::max({max.x, max.y, max.z});
    const float r = std::sqrt(2.0f * (high - low) * (high - low)) * 0.5f;
    // The record is reset first, so every field other than the two boxes returns to its default.
    record = BoundingRecord{};
    record.local = {{-r, -r, -r}, {r, r, r}};
    record.world = record.local;
}

} // namespace

SkinnedMeshRenderableAsset::SkinnedMeshRenderableAsset(const std::string& name, ThreadResourcePool* renderContext,
                                                       BaseRenderable* owner, const std::string& folder,
                                                       const std::string& baseName, SkinnedSwapOwner* swapOwner)
    : RenderableAsset(name, renderContext, owner, false), folder_(folder), baseName_(baseName),
      path_(folder + baseName + ".x"), swapOwner_(swapOwner) {
    // The default bounds stand until loadStage2 manages to read the vertices.
    setDefaultMeshBounds(bounds_);
}

SkinnedMeshRenderableAsset::~SkinnedMeshRenderableAsset() {
    unload();
}

void SkinnedMeshRenderableAsset::onLostDevice() {
    for (auto& loader : colourLoaders_)
        if (loader) loader->onLostDevice();
    for (auto& loader : normalLoaders_)
        if (loader) loader->onLostDevice();
}

void SkinnedMeshRenderableAsset::onResetDevice() {
    for (auto& loader : colourLoaders_)
        if (loader) loader->onResetDevice();
    for (auto& loader : normalLoaders_)
        if (loader) loader->onResetDevice();
}

void SkinnedMeshRenderableAsset::loadStage1() {
    bytes_.clear();
    std::string reason;
    // errno is cleared so that a failure which sets none reports no stale cause. EFBIG marks a
    // file over the byte limit.
    errno = 0;
    if (!platform::readWholeFile(platform::resolvePath(path_), bytes_, mesh::kMaxXFileBytes))
        reason = errno == EFBIG ? "it is larger than " + std::to_string(mesh::kMaxXFileBytes) + " bytes"
                                : std::string(std::strerror(errno));
    else if (bytes_.empty())
        reason = "it is empty";
    if (!reason.empty()) {
        // Clearing the bytes lets loadStage2 see an empty buffer and return without trying to
        // parse.
        bytes_.clear();
        LOG_MESSAGE("Unable to read the skinned mesh %s: %s", path_.c_str(), reason.c_str());
    }
}

void SkinnedMeshRenderableAsset::loadStage2() {
    // Returns when nothing was read or when the hierarchy is already loaded, so a repeated call
    // does nothing.
    if (bytes_.empty() || root_) return;
    if (!deviceGlobal || !vdMesh) {
        LOG_MESSAGE("Unable to load the skinned mesh %s: no device", path_.c_str());
        bytes_.clear();
        return;
    }
    controller_ = std::make_shared<mesh::AnimationController>();
    std::string error;
    const gfx::Result loaded = mesh::loadFrameHierarchyFromXInMemory(bytes_.data(), bytes_.size(), path_,
                                                                     mesh::Options::SystemMemory, deviceGlobal, root_,
                                                                     &error, controller_.get());
    // Swapping with an empty string frees the buffer's memory, which clear alone would keep.
    std::string().swap(bytes_);
    if (gfx::failed(loaded) || !root_) {
        LOG_MESSAGE("Unable to load the skinned mesh %s: %s", path_.c_str(), error.c_str());
        // After a parse failure, the asset keeps no hierarchy or controller and is never queued.
        root_.reset();
        controller_.reset();
        return;
    }
    mesh::XFrame* holder = firstMeshFrame(*root_);
    if (!holder) {
        LOG_MESSAGE("The skinned mesh file %s holds no mesh", path_.c_str());
        // The hierarchy is kept, but loading_ stays false and the asset is never queued, so it
        // never becomes drawable.
        return;
    }
    if (!setUpMeshContainer(*holder)) {
        LOG_MESSAGE("Unable to load the skinned mesh %s: it does not fit the vertex layout", path_.c_str());
        return;
    }
    // The pointers lead into root_'s frames and stay valid until unload resets root_.
    boneMatrices_ = bindBoneMatrices(*root_, *skin_);
    // sendBones sends at most kMaxBones matrices, so any bones past that count never reach the
    // effect.
    if (boneCount_ > kMaxBones)
        LOG_MESSAGE("The skinned mesh %s has %u bones: only the first %u move it", path_.c_str(), unsigned(boneCount_),
                    unsigned(kMaxBones));

    void* data = nullptr;
    // When the lock fails, the default bounds from the constructor remain.
    if (gfx::succeeded(mesh_->lockVertexBuffer(gfx::Lock::ReadOnly, &data))) {
        gfx::Vector3 min, max;
        mesh::computeBoundingBox(data, mesh_->numVertices(), mesh_->numBytesPerVertex(), min, max);
        mesh_->unlockVertexBuffer();
        setCentredBounds(bounds_, min, max);
    }
    // Only a fully built asset reaches this point and is queued. Being queued is what allows
    // swapIn to make it drawable.
    loading_ = true;
    if (swapOwner_) swapOwner_->queue(this);
}

bool SkinnedMeshRenderableAsset::setUpMeshContainer(mesh::XFrame& frame) {
    // The frame must hold a container with a mesh, as firstMeshFrame guarantees, because the found
    // iterator is dereferenced without a check.
    const auto found = std::find_if(frame.meshes.begin(), frame.meshes.end(),
                                    [](const auto& container) { return container->mesh; });
    mesh::XMeshContainer& container = **found;
    skin_ = std::make_unique<mesh::SkinInfo>(container.bones);
    boneCount_ = skin_->numBones();
    // Every bone starts unbound. loadStage2 fills the bindings from the frames once this returns.
    boneMatrices_.assign(boneCount_, nullptr);

    // Normals and tangents are always made again from the faces, as for every other mesh.
    mesh::Mesh* clone = nullptr;
    // The mesh is cloned into vdMesh's vertex layout. Each later step runs only if every earlier
    // one succeeded, so result carries the first failure.
    gfx::Result result =
        container.mesh->cloneMesh(mesh::Options::SystemMemory, vdMesh->elements(), deviceGlobal, &clone);
    if (gfx::succeeded(result)) result = mesh::computeNormals(clone);
    if (gfx::succeeded(result)) result = mesh::computeTangents(clone, 0);
    mesh::Mesh* blended = nullptr;
    // Blended before optimising: the bones' vertex numbers are the file's, and the blend data then
    // travels with each vertex however the optimiser orders them.
    mesh::WeightOverflow overflow;
    if (gfx::succeeded(result))
        result = skin_->convertToBlendedMesh(*clone, mesh::Options::SystemMemory, deviceGlobal, &blended,
                                             &maxInfluences_, &overflow);
    // A weight overflow is reported but is no failure: the weights were rescaled and loading goes
    // on.
    if (overflow.vertices != 0)
        LOG_MESSAGE("Skinned mesh %s: the bone weights of %u vertices sum past the largest float (the first, vertex "
                    "%u, has a weight of %g); they were scaled to sum to one",
                    name().c_str(), overflow.vertices, overflow.firstVertex, double(overflow.firstLargestWeight));
    if (gfx::succeeded(result))
        result = blended->optimize(mesh::Optimize::AttributeSort | mesh::Optimize::VertexCache | mesh::Options::Managed,
                                   &mesh_);
    // Both temporaries are released whether the conversion succeeded or not, and only mesh_ keeps
    // the result.
    gfx::safeRelease(clone);
    gfx::safeRelease(blended);
    if (gfx::failed(result)) {
        // After a failure mesh_ is null, and loadStage2 logs the layout error.
        gfx::safeRelease(mesh_);
        return false;
    }
    // Each material adds one entry here and one slot to each loader list, so index i in all three
    // lists matches attribute id i in drawSubsets.
    for (const mesh::XMaterial& material : *container.materials) {
        materials_.push_back(meshMaterialOf(material));
        makeTextureLoaders(material.textureFilename);
    }
    return true;
}

void SkinnedMeshRenderableAsset::makeTextureLoaders(const std::string& textureFile) {
    // Both slots are added before the empty check, so an untextured material keeps null slots and
    // the indexes stay aligned.
    colourLoaders_.emplace_back();
    normalLoaders_.emplace_back();
    if (textureFile.empty()) return;
    // For example, if the folder is "models/" and textureBaseName gives "hero", the colour map is
    // "models/hero.dds" and the normal map, when present, is "models/hero_normal.dds".
    const std::string base = folder_ + textureBaseName(textureFile);
    colourLoaders_.back() = std::make_unique<DDSTextureLoader>(base + ".dds", renderContext());
    // A missing normal map is no error: that subset is drawn with the mesh's own normals.
    if (platform::pathExists(platform::resolvePath(base + "_normal.dds")))
        normalLoaders_.back() = std::make_unique<DDSTextureLoader>(base + "_normal.dds", renderContext());
    // Only the files are read and prepared here. fillData and finishLoad come later, in
    // fillLoadedTextures and refreshEffectHandles.
    for (DDSTextureLoader* loader : {colourLoaders_.back().get(), normalLoaders_.back().get()}) {
        if (!loader) continue;
        loader->loadFile();
        loader->prepare();
    }
}

void SkinnedMeshRenderableAsset::fillLoadedTextures() {
    for (auto& loader : colourLoaders_)
        if (loader) loader->fillData();
    for (auto& loader : normalLoaders_)
        if (loader) loader->fillData();
}

void SkinnedMeshRenderableAsset::refreshEffectHandles() {
    // Finished once: the finishing pass and an effect reload both come here.
    for (auto* loaders : {&colourLoaders_, &normalLoaders_})
        for (auto& loader : *loaders)
            if (loader && loader->getState() == LoadableAsset::Prepared) loader->finishLoad();
}

void SkinnedMeshRenderableAsset::setEffects(gfx::Effect* colour, gfx::Effect* shadow, gfx::Effect* depth) {
    lit_.set(colour, shadow, depth);
    lit_.refreshHandles();
}

void SkinnedMeshRenderableAsset::unload() {
    // The animation is removed from its target before root_, skin_ and the controller are freed,
    // because it holds raw pointers into all of them.
    if (swapOwner_) {
        swapOwner_->forget(this);
        if (AnimationTarget* target = swapOwner_->animationTarget(); target && animation_) target->remove(animation_);
    }
    animation_ = nullptr;
    loading_ = swappedIn_ = false;
    gfx::safeRelease(mesh_);
    controller_.reset();
    skin_.reset();
    root_.reset();
    boneMatrices_.clear();
    boneCount_ = 0;
    materials_.clear();
    for (auto* loaders : {&colourLoaders_, &normalLoaders_}) {
        for (auto& loader : *loaders)
            if (loader) loader->unload();
        loaders->clear();
    }
    // The swap releases the byte buffer's memory as well as its contents.
    std::string().swap(bytes_);
}

void SkinnedMeshRenderableAsset::swapIn() {
    loading_ = false;
    swappedIn_ = true;
    // Without a swap owner the asset still draws, but it gets no animation, and updateInstanceData
    // returns early.
    if (!swapOwner_) return;
    swapOwner_->addSwappedIn(this);
    if (AnimationTarget* target = swapOwner_->animationTarget()) {
        // The animation shares the controller, borrows root_ and skin_, and takes its own copy of
        // the bone pointers.
        auto animation = std::make_unique<Skeletal3DAnimationAsset>(name(), root_.get(), controller_, boneCount_,
                                                                     skin_.get(), boneMatrices_, this);
        // The target owns the animation. The raw pointer is kept for updates and is cleared in
        // unload.
        animation_ = animation.get();
        target->add(std::move(animation));
    }
}

void SkinnedMeshRenderableAsset::updateInstanceData(RenderableInstance* instance, float frameTime) {
    if (!animation_ || !instance || instances.empty()) return;
    // Every instance shows the mesh's one pose: the animation moves once a frame.
    if (instance == instances.front()) animation_->update(state_, frameTime);
    SimpleParameterGroup* parameters = instance->pair() ? instance->pair()->renderGroup() : nullptr;
    // An instance whose bones come premultiplied keeps its own skeleton values, which sendBones
    // then turns into final bones.
    if (declared::read(parameters, SkinnedMeshParameters::usingPremultipliedAnims)) return;
    if (MatrixVectorParameter* skeleton = declared::find(parameters, SkinnedMeshParameters::skeleton)) {
        // Each bone is copied as 16 floats into the skeleton parameter, which is resized to the
        // number of bones.
        skeleton->value.resize(state_.finalBones.size());
        for (std::size_t b = 0; b < state_.finalBones.size(); ++b)
            std::copy(state_.finalBones[b].data(), state_.finalBones[b].data() + 16, skeleton->value[b].begin());
    }
}

void SkinnedMeshRenderableAsset::sendBones(gfx::Effect* effect, gfx::EffectHandle handle,
                                           const RenderableInstance& instance) {
    // For example, a boneCount_ of 0 still sends one default matrix. A count above kMaxBones sends
    // only kMaxBones.
    const std::uint32_t count = std::clamp<std::uint32_t>(boneCount_, 1, kMaxBones);
    // Bones that the skeleton parameter does not supply are sent as default matrices.
    bonesToSend_.assign(count, gfx::Matrix{});
    const SimpleParameterGroup* parameters = instance.pair() ? instance.pair()->renderGroup() : nullptr;
    if (const MatrixVectorParameter* skeleton = declared::find(parameters, SkinnedMeshParameters::skeleton)) {
        const std::size_t held = std::min<std::size_t>(count, skeleton->value.size());
        for (std::size_t b = 0; b < held; ++b)
            std::copy(skeleton->value[b].begin(), skeleton->value[b].end(), bonesToSend_[b].data());
        // Premultiplied poses go through the animation with a zero step and external set. That
        // skips the fade and the advance, so writeBones only applies the skin's offsets to the
        // given poses.
        if (animation_ && declared::read(parameters, SkinnedMeshParameters::usingPremultipliedAnims)) {
            outsidePoses_.assign(bonesToSend_.begin(), bonesToSend_.begin() + std::ptrdiff_t(held));
            outside_.external = true;
            outside_.externalBones = &outsidePoses_;
            animation_->update(outside_, 0.0f);
            for (std::size_t b = 0; b < std::min<std::size_t>(count, outside_.finalBones.size()); ++b)
                bonesToSend_[b] = outside_.finalBones[b];
        }
    }
    effect->setMatrixArray(handle, bonesToSend_.data(), count);
}

void SkinnedMeshRenderableAsset::drawSubsets(bool colour) {
    for (const mesh::AttributeRange& range : mesh_->attributeTable()) {
        const std::uint32_t id = range.attributeId;
        // An attribute id with no material has no loaders either, so its subset is skipped in
        // every pass.
        if (id >= materials_.size()) continue;
        if (colour) {
            // Each subset binds its own material's textures; an untextured one binds none.
            gfx::Texture* texture = colourLoaders_[id] ? colourLoaders_[id]->texture() : nullptr;
            gfx::Texture* normals = normalLoaders_[id] ? normalLoaders_[id]->texture() : nullptr;
            lit_.colour->setTexture(lit_.colourHandles.texture, texture);
            lit_.colour->setTexture(lit_.colourHandles.normalTexture, normals);
            // The normal-map flag is 1 only when this subset has a normal texture, so untextured
            // or unmapped subsets use the mesh's normals.
            lit_.colour->setFloat(lit_.colourHandles.normalMapped, normals ? 1.0f : 0.0f);
            lit_.colour->commitChanges();
            ++drawnSubsets_;
        }
        // The shadow and depth passes draw every subset without binding any textures.
        mesh_->drawSubset(id);
    }
}

void SkinnedMeshRenderableAsset::renderInstance(RenderableInstance* instance, const ViewBlock& view,
                                                const PassContext&, DrawPass pass) {
    // Nothing is drawn before swapIn has run.
    if (absent() || !swappedIn_ || !instance) return;
    gfx::Effect* effect = lit_.of(pass);
    if (!effect) return;
    const SimpleParameterGroup* parameters = instance->pair() ? instance->pair()->renderGroup() : nullptr;
    if (!declared::read(parameters, SkinnedMeshParameters::shouldRender)) return;
    const RenderableDirectionalLight* light = instance->directionalLight();
    // An instance without a directional light draws in no pass, because the light's matrix is
    // needed for both the shadow and colour passes.
    if (!light) return;
    // Premultiplied bones already carry the placement in the world.
    const gfx::Matrix& world = declared::read(parameters, SkinnedMeshParameters::usingPremultipliedAnims)
                                   ? fixedWorld_
                                   : instance->worldMatrix();
    // For example, in the depth pass this product is computed but never set.
    const gfx::Matrix lightWvp = world * light->shadowViewProjection();
    switch (pass) {
    case DrawPass::Shadow:
        effect->setMatrix(lit_.shadowLightWvp, lightWvp);
        sendBones(effect, lit_.shadowBones, *instance);
        break;
    case DrawPass::Depth:
        effect->setMatrix(lit_.depthLocalToScreen, world * view.viewProjection);
        effect->setMatrix(lit_.depthLocalToCamera, world * view.view);
        sendBones(effect, lit_.depthBones, *instance);
        break;
    case DrawPass::Colour: {
        const Vector4Value highlight = declared::read(parameters, SkinnedMeshParameters::highlightColour);
        effect->setVector(lit_.colourHandles.highlight, highlight.data());
        effect->setMatrix(lit_.colourHandles.wvp, world * view.viewProjection);
        effect->setMatrix(lit_.colourHandles.world, world);
        effect->setMatrix(lit_.colourHandles.lightWvp, lightWvp);
        effect->setValue(lit_.colourHandles.light, &light->record(), sizeof(DirectionalLightRecord));
        setPointLightRecords(effect, lit_.colourHandles.pointLights, instance);
        sendBones(effect, lit_.colourHandles.bones, *instance);
        break;
    }
    }
    // One commit covers the matrices and bones set above. The colour pass commits again for each
    // subset after binding that subset's textures.
    effect->commitChanges();
    drawSubsets(pass == DrawPass::Colour);
}
