/*
 * Holds the colour, shadow and depth effect loaders for a mesh renderable, the effects taken from
 * them and the environment cube. loadEffects builds the loaders once, reads their files and queues
 * them on the owner. takeEffects, on the render thread, then pulls the effects out and sets the
 * colour effect's shadow, environment and inverse-size parameters. bindColourPassInputs and the
 * device-loss hooks work only on effects already taken. release drops the effect pointers before
 * deleting the loaders that own them. The effect folder is one process-wide string shared by every
 * instance.
 */
#include "scene/mesh_effect_set.h"

#include "app/log.h"
#include "platform/gfx/texture.h"
#include "platform/gfx/texture_file.h"
#include "render/base_renderable.h"
#include "render/device_global.h"
#include "render/fx_shader_loader.h"
#include "render/render_interface.h"
#include "render/render_target.h"

namespace {

// A function-local static, set from kEffectFolder on first use; setEffectFolder changes only
// loaders built after the call.
std::string& folderInUse() {
    static std::string folder = MeshEffectSet::kEffectFolder;
    return folder;
}

} // namespace

void MeshEffectSet::setEffectFolder(const std::string& folder) { folderInUse() = folder; }

const std::string& MeshEffectSet::effectFolder() { return folderInUse(); }

MeshEffectSet::~MeshEffectSet() { release(); }

void MeshEffectSet::loadEffects(BaseRenderable& owner, bool colourInstanced, bool passesInstanced) {
    const char* files[3] = {colourFile_, kShadowFile, kDepthFile};
    for (int i = 0; i < 3; ++i) {
        // Loaders are built once per slot; later calls reuse them and only change the instancing
        // flag and reread the file. Slot 0 is the colour effect, 1 shadow, 2 depth.
        if (!loaders_[i]) loaders_[i] = new FXShaderLoader(effectFolder() + files[i], renderInterface_);
        loaders_[i]->setInstanced(i == 0 ? colourInstanced : passesInstanced);
        loaders_[i]->loadFile();
        owner.loadables.push_back(loaders_[i]);
    }
}

void MeshEffectSet::queueLoaders(BaseRenderable& owner) {
    for (FXShaderLoader* loader : loaders_)
        if (loader) owner.loadables.push_back(loader);
}

void MeshEffectSet::createEnvironment() {
    gfx::safeRelease(environment_);
    // With no global device the cube is not attempted and the failure is logged like a bad file.
    if (!deviceGlobal || gfx::failed(gfx::createCubeTextureFromFile(deviceGlobal, kEnvironmentPath, &environment_))) {
        // Reset to null because a failed create may still have written to the out pointer.
        environment_ = nullptr;
        LOG_MESSAGE("Unable to load the environment map %s", kEnvironmentPath);
    }
}

void MeshEffectSet::takeEffects() {
    // Each slot is cleared first, so a slot with no loader stays null and ready() reports false.
    gfx::Effect** slots[3] = {&colour_, &shadow_, &depth_};
    for (int i = 0; i < 3; ++i) {
        *slots[i] = nullptr;
        if (!loaders_[i]) continue;
        // An effect reload only compiles; the effect is made here, on the render thread.
        if (loaders_[i]->getState() == LoadableAsset::FileLoaded) loaders_[i]->prepare();
        *slots[i] = loaders_[i]->effect();
    }
    // Only the colour effect gets frame parameters; a missing colour effect or interface skips
    // them all.
    if (!colour_ || !renderInterface_) return;
    const RenderSettings& settings = renderInterface_->renderSettings();
    colour_->setFloat(colour_->getParameterByName("gShadowMapEpsilon"), settings.shadowEpsilon);
    // "High" gives 2048, "Medium" 1024, and any other string, including an empty one, gives 512.
    const float mapSize = settings.shadowDetail == "High" ? 2048.0f : settings.shadowDetail == "Medium" ? 1024.0f : 512.0f;
    colour_->setFloat(colour_->getParameterByName("gShadowMapSize"), mapSize);
    colour_->setTexture(colour_->getParameterByName("gEnvTex"), environment_);
    setInverseRenderSize();
}

void MeshEffectSet::setInverseRenderSize() {
    if (!colour_ || !renderInterface_) return;
    const RenderSettings& settings = renderInterface_->renderSettings();
    // Skipped below shader level 3 or when either dimension is zero, leaving the parameter as it
    // was.
    if (settings.shaderLevel < 3 || !settings.width || !settings.height) return;
    // A height of 1000 scales to about 804 before truncation to a whole number.
    const auto height = std::uint32_t(float(settings.height) * 0.002f * 402.0f);
    // A height that truncates to zero gets 0 instead of a division by zero.
    const float inverse[4] = {1.0f / float(settings.width), height ? 1.0f / float(height) : 0.0f, 0.0f, 0.0f};
    colour_->setVector(colour_->getParameterByName("gInvRenderDim"), inverse);
}

void MeshEffectSet::onLostDevice() {
    for (gfx::Effect* effect : {colour_, shadow_, depth_})
        if (effect) effect->onLostDevice();
}

void MeshEffectSet::onResetDevice() {
    for (gfx::Effect* effect : {colour_, shadow_, depth_})
        if (effect) effect->onResetDevice();
    setInverseRenderSize();
}

void MeshEffectSet::release(bool logCounts) {
    // The effects belong to the loaders, so the pointers are cleared before the loaders unload
    // them.
    colour_ = shadow_ = depth_ = nullptr;
    for (FXShaderLoader*& loader : loaders_) {
        if (!loader) continue;
        // With logCounts the effect gets an extra reference so it outlives unload; releasing it
        // afterwards returns the count left.
        gfx::Effect* effect = logCounts ? loader->effect() : nullptr;
        if (effect) effect->addRef();
        loader->unload();
        if (effect) LOG_MESSAGE("Ref Count is: %d", int(effect->release()));
        delete loader;
        loader = nullptr;
    }
    // Releasing the cube too means a second release finds nothing left and does nothing.
    gfx::safeRelease(environment_);
}

void MeshEffectSet::bindColourPassInputs(const ViewBlock& view, const PassContext& context) {
    if (!colour_) return;
    // The eye is a position, so w is 0 only as padding for the four-float vector.
    const float eye[4] = {view.eye.x, view.eye.y, view.eye.z, 0.0f};
    colour_->setVector(colour_->getParameterByName("gEyePosW"), eye);
    const RenderSettings* settings = renderInterface_ ? &renderInterface_->renderSettings() : nullptr;
    if (!settings) return;
    // A target is bound only when its setting is on and the context has it; otherwise the previous
    // binding stays.
    if (settings->shadows) {
        if (RenderTarget* map = context.targets[PassContext::BlurredShadowMap])
            colour_->setTexture(colour_->getParameterByName("gShadowMap"), map->sampledTexture());
    }
    if (settings->ssao) {
        if (RenderTarget* normals = context.targets[PassContext::Normals])
            colour_->setTexture(colour_->getParameterByName("gDepthMap"), normals->sampledTexture());
        if (RenderTarget* occlusion = context.targets[PassContext::Ssao])
            colour_->setTexture(colour_->getParameterByName("gLowDepthMap"), occlusion->sampledTexture());
    }
}
