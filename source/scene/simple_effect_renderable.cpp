/*
 * Drives the effect life cycle shared by the simple shape renderables. On the worker, loadAssets
 * makes the assets and compiles the effect file. On the device, createEffects turns the compiled
 * description into an effect, looks up the chosen technique and hands the effect to every asset.
 * drawPass draws in the colour pass only, using pass 0 of that technique. Teardown runs in the
 * reverse order: the assets let go of the effect, the effect and description are released, and
 * only then are the assets deleted.
 */
#include "scene/simple_effect_renderable.h"

#include "app/log.h"
#include "app/parameter_description.h"
#include "platform/gfx/device.h"
#include "platform/gfx/effect_description.h"
#include "platform/message_box.h"
#include "render/device_global.h"
#include "render/render_interface.h"
#include "render/render_settings.h"
#include "render/renderable_manager.h"

// The effect is null after a failed compile or make, or after releaseEffect, and then there is
// nothing to forward.
void SimpleEffectAsset::onLostDevice() {
    if (effect_) effect_->onLostDevice();
}

void SimpleEffectAsset::onResetDevice() {
    if (effect_) effect_->onResetDevice();
}

SimpleEffectRenderable::SimpleEffectRenderable(ThreadResourcePool* renderContext, const std::string& className,
                                               RenderableManager* manager, RenderInterface* renderInterface,
                                               std::string effectPath, std::string eventName)
    : BaseRenderable(renderContext, className, manager), renderInterface_(renderInterface),
      effectPath_(std::move(effectPath)), eventName_(std::move(eventName)) {}

// releaseEffect calls setEffect(nullptr) on each asset, so it must run while the assets still
// exist, before deleteAssets frees them.
SimpleEffectRenderable::~SimpleEffectRenderable() {
    releaseEffect();
    deleteAssets();
}

RenderSettings SimpleEffectRenderable::settings() const {
    return renderInterface_ ? renderInterface_->renderSettings() : RenderSettings{};
}

std::vector<gfx::EffectMacro> SimpleEffectRenderable::macros() const {
    // For example, a shader level of 2 gives "SM3_ENABLED" "0", while levels 3 and above give "1".
    // Without a render interface, the level comes from default RenderSettings.
    const bool level3 = settings().shaderLevel >= 3;
    return {{"SHADOWS_ENABLED", "0"}, {"SSAO_ENABLED", "0"}, {"SM3_ENABLED", level3 ? "1" : "0"}, {"SHADER_INSTANCED", "0"}};
}

void SimpleEffectRenderable::addAsset(SimpleEffectAsset* asset) {
    // The asset runs its own first loading step before being registered with the manager (when
    // there is one) and kept in the list that createEffects and drawPass walk.
    asset->loadStage1();
    if (manager()) manager()->registerAsset(asset);
    assets.push_back(asset);
}

void SimpleEffectRenderable::loadAssets() {
    makeAssets();
    compileEffect();
}

void SimpleEffectRenderable::compileEffect() {
    // Any earlier description is released first, so calling loadAssets again recompiles without
    // keeping the old one.
    if (compiled_) compiled_->release();
    compiled_ = nullptr;
    std::string errors;
    if (gfx::failed(gfx::compileEffectFromFile(effectPath_, macros(), &compiled_, &errors))) {
        // Cleared on failure so that createEffects finds no description and leaves the class
        // without an effect.
        compiled_ = nullptr;
        LOG_MESSAGE("%s: unable to compile the effect %s", className().c_str(), effectPath_.c_str());
        platform::showMessageBox("", errors);
    }
}

void SimpleEffectRenderable::createEffects() {
    gfx::safeRelease(effect_);
    technique_ = 0;
    std::string errors;
    // When there is no description or no device, no effect is made and no message appears. effect_
    // stays null from the safeRelease above.
    if (compiled_ && deviceGlobal && gfx::failed(gfx::Effect::create(deviceGlobal, compiled_, &effect_, &errors))) {
        effect_ = nullptr;
        LOG_MESSAGE("%s: unable to make the effect %s", className().c_str(), effectPath_.c_str());
        platform::showMessageBox("", errors);
    }
    // The technique is looked up by its remembered name, so a useTechnique call made before the
    // effect existed still takes effect here.
    if (effect_) technique_ = effect_->getTechniqueByName(techniqueName_);
    // Each asset receives the new effect, or null, and refreshes its own handles through
    // setEffect.
    for (RenderableAsset* asset : assets) static_cast<SimpleEffectAsset*>(asset)->setEffect(effect_);
}

void SimpleEffectRenderable::useTechnique(const std::string& name) {
    techniqueName_ = name;
    // A zero handle, whether from a missing effect or a missing technique, makes drawPass skip
    // drawing entirely.
    technique_ = effect_ ? effect_->getTechniqueByName(name) : 0;
}

void SimpleEffectRenderable::releaseEffect() {
    for (RenderableAsset* asset : assets) static_cast<SimpleEffectAsset*>(asset)->setEffect(nullptr);
    gfx::safeRelease(effect_);
    technique_ = 0;
    if (compiled_) compiled_->release();
    compiled_ = nullptr;
}

void SimpleEffectRenderable::unloadInstances() {
    for (RenderableAsset* asset : assets) {
        asset->releaseInstanceData();
        asset->visibleInstances.clear();
    }
}

// Each asset unloads its data first. releaseEffect still needs the asset objects, so deleting them
// comes last.
void SimpleEffectRenderable::releaseAssets() {
    for (RenderableAsset* asset : assets) asset->unload();
    releaseEffect();
    deleteAssets();
}

void SimpleEffectRenderable::removeParamDescriptions(ParameterDescriptionRegistry& registry) {
    for (const std::string& name : descriptionNames_) registry.remove(name);
    descriptionNames_.clear();
}

void SimpleEffectRenderable::drawInstances(RenderableAsset& asset, const ViewBlock& view, const PassContext& context) {
    for (RenderableInstance* instance : asset.visibleInstances) asset.renderInstance(instance, view, context, DrawPass::Colour);
}

void SimpleEffectRenderable::drawPass(RenderableDirectionalLight*, const ViewBlock& view, const PassContext& context,
                                      DrawPass pass, float) {
    // The shadow, depth and every other pass draw nothing here.
    if (pass != DrawPass::Colour || !effect_ || !technique_) return;
    gfx::beginPerfEvent(0xFF22FFFFu, eventName_.c_str());
    effect_->setTechnique(technique_);
    std::uint32_t passes = 0;
    // Only pass 0 is drawn, whatever pass count begin reports.
    effect_->begin(&passes, 0);
    effect_->beginPass(0);
    for (RenderableAsset* asset : assets) {
        // An asset with no visible instance skips its beginRender and endRender pair altogether.
        if (asset->visibleInstances.empty()) continue;
        asset->beginRender(DrawPass::Colour, context, view);
        drawInstances(*asset, view, context);
        asset->endRender(DrawPass::Colour, context, view);
    }
    effect_->endPass();
    effect_->end();
    gfx::endPerfEvent();
}
