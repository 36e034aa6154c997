/*
 * Owns the UI renderables made from render-path groups, a map from asset names to assets, and a
 * single batch writer shared by all of them. draw walks each layer and then each renderable,
 * recording a slot that holds the writer's section index. Renderables that use the writer add
 * quads; the others wait for their slot. Once pending quads reach chunkQuads, drawChunk uploads
 * and replays the slots in order, so unbatched renderables draw between their neighbours' runs. On
 * device loss the writer's buffers and the renderables' resources are let go; on reset the
 * renderables rebuild.
 */
#include "ui_render/ui_manager.h"

#include "app/log.h"
#include "app/simple_parameter_group.h"
#include "render/device_global.h"
#include "render/renderable_factory.h"
#include "ui_render/ui_renderable.h"

namespace {

// The device's sampler stages, each of which may still hold a texture a UI effect drew with.
constexpr std::uint32_t samplerStages = 16;

} // namespace

UIManager::UIManager(ThreadResourcePool* renderPool, RenderInterface* renderInterface)
    : renderPool_(renderPool), renderInterface_(renderInterface) {}

// Unlike destroyRenderables, this does not unload assets or release device resources before
// destroying them.
UIManager::~UIManager() {
    for (UIRenderable* renderable : renderables_) {
        renderable->destroyAssets();
        delete renderable;
    }
    renderables_.clear();
}

void UIManager::loadRenderPaths(ParameterDescriptionRegistry* registry, const std::string& path) {
    pathGroups_ = readRenderPaths(path, true);
    for (const PathGroup& group : pathGroups_) {
        // The group's name picks the factory; names with no registered factory are logged and
        // skipped.
        UIRenderable* renderable = createUIRenderable(group.name);
        if (!renderable) {
            LOG_MESSAGE("No UI renderable is registered as %s; its path group is skipped", group.name.c_str());
            continue;
        }
        renderable->setPathGroup(group.name, group.paths);
        renderables_.push_back(renderable);
    }
    // Every renderable loads its assets before any creates device resources; parameter
    // descriptions come last.
    for (UIRenderable* renderable : renderables_) renderable->loadAssets();
    for (UIRenderable* renderable : renderables_) renderable->createDeviceResources();
    setUpParamDescriptions(registry);
}

void UIManager::setUpParamDescriptions(ParameterDescriptionRegistry* registry) {
    LOG_DEBUG("setting up %d renderables' param descriptions", static_cast<int>(renderables_.size()));
    for (UIRenderable* renderable : renderables_) renderable->setUpParamDescriptions(registry);
}

UIRenderable* UIManager::createUIRenderable(std::string className) {
    IUIRenderableFactory* factory = findUIRenderableFactory(className);
    // Null when no factory is registered under the name.
    return factory ? factory->create(renderPool_, renderInterface_, this) : nullptr;
}

// Order: unload every renderable's assets, release their device resources, destroy and delete
// them, then free the writer's buffers.
void UIManager::destroyRenderables() {
    for (UIRenderable* renderable : renderables_) renderable->unloadAssets();
    for (UIRenderable* renderable : renderables_) renderable->releaseDeviceResources();
    for (UIRenderable* renderable : renderables_) {
        renderable->destroyAssets();
        delete renderable;
    }
    renderables_.clear();
    batchWriter_.releaseDeviceResources();
}

void UIManager::draw() {
    // Without a device nothing is drawn and no render state changes.
    gfx::Device* device = deviceGlobal;
    if (!device) return;
    gfx::beginPerfEvent(0xFF22FFFF, "UI Manager");
    // Every UI asset draws premultiplied colours.
    device->setRenderState(gfx::RenderState::AlphaBlendEnable, 1);
    // Result = source + destination × (1 − source alpha). Half-transparent red (0.5, 0, 0, 0.5)
    // over white gives (1, 0.5, 0.5).
    device->setRenderState(gfx::RenderState::BlendOp, static_cast<std::uint32_t>(gfx::BlendOp::Add));
    device->setRenderState(gfx::RenderState::SrcBlend, static_cast<std::uint32_t>(gfx::Blend::One));
    device->setRenderState(gfx::RenderState::DestBlend, static_cast<std::uint32_t>(gfx::Blend::InvSrcAlpha));
    // Both are emptied so section indices and slots count from zero.
    batchWriter_.clear();
    slots_.clear();
    std::size_t chunkStart = 0;
    for (std::uint32_t layer = 0; layer < layerCount; ++layer) {
        for (UIRenderable* renderable : renderables_) {
            // Every renderable gets a slot, even one that draws by itself: the next slot's section
            // marks where a batched renderable's runs end.
            slots_.push_back({layer, renderable, batchWriter_.beginSection()});
            if (!renderable->drawsThroughBatchWriter()) continue;
            renderable->draw(layer);
            // The check comes after a whole renderable, so a chunk can pass chunkQuads by one
            // renderable's quads. The next chunk replays only slots recorded after this point.
            if (batchWriter_.pendingQuads() >= chunkQuads) {
                drawChunk(device, chunkStart);
                chunkStart = slots_.size();
            }
        }
    }
    // Draws the remainder, including unbatched renderables after the last full chunk.
    drawChunk(device, chunkStart);
    device->setRenderState(gfx::RenderState::AlphaBlendEnable, 0);
    gfx::endPerfEvent();
}

void UIManager::drawChunk(gfx::Device* device, std::size_t firstSlot) {
    // Run count so far, which ends the last slot's runs.
    const std::uint32_t end = batchWriter_.beginSection();
    // The result is ignored: after a failed upload drawRuns draws nothing, but unbatched
    // renderables still draw.
    batchWriter_.upload(device);
    for (std::size_t slot = firstSlot; slot < slots_.size(); ++slot) {
        const Slot& current = slots_[slot];
        if (current.renderable->drawsThroughBatchWriter()) {
            // A slot's runs are [its section, next slot's section); the chunk's last slot ends at
            // end.
            batchWriter_.drawRuns(device, current.section, slot + 1 < slots_.size() ? slots_[slot + 1].section : end);
        } else {
            current.renderable->draw(current.layer);
        }
    }
    // The writer is cleared after each chunk, so the next chunk's sections start again at run 0.
    device->flush();
    batchWriter_.clear();
}

void UIManager::updateInstances() {
    for (UIRenderable* renderable : renderables_) renderable->updateInstances();
}

void UIManager::onLostDevice() {
    // The device still holds the vertex buffer it last drew from and the textures it last
    // sampled (the glyph and run atlases are in the default pool): it must let go of them too, or
    // they stay alive and the reset is refused (and nothing is drawn again).
    if (deviceGlobal) {
        deviceGlobal->setStreamSource(0, nullptr, 0, 0);
        for (std::uint32_t sampler = 0; sampler < samplerStages; ++sampler) deviceGlobal->setTexture(sampler, nullptr);
    }
    batchWriter_.releaseDeviceResources();
    for (UIRenderable* renderable : renderables_) renderable->onLostDevice();
}

void UIManager::onResetDevice() {
    for (UIRenderable* renderable : renderables_) renderable->onResetDevice();
}

void UIManager::registerAsset(UIRenderableAsset* asset) {
    // emplace keeps the first asset under a name; a later one with the same name is ignored.
    if (asset) typeNameMap_.emplace(asset->name(), asset);
}

void UIManager::registerAssetAlias(UIRenderableAsset* asset, const std::string& name) {
    // An alias already taken is likewise left as it was.
    if (asset) typeNameMap_.emplace(name, asset);
}

UIRenderableAsset* UIManager::findAsset(const std::string& typeName) const {
    auto found = typeNameMap_.find(typeName);
    return found == typeNameMap_.end() ? nullptr : found->second;
}

void UIManager::addInstance(RenderInterface::UIObject* object) {
    // Without a pair there is no render-side group to read; such an object was never made.
    if (!object || !object->pair() || !object->pair()->renderGroup()) return;
    UIRenderableAsset* asset = assetOf(*object);
    if (!asset) return;
    std::uint32_t layer = object->renderLayer();
    // A render group's unsigned "render_layer" overrides the object's own layer; either is clamped
    // before use.
    BaseParameter* parameter = object->pair()->renderGroup()->getParameter("render_layer");
    if (parameter && parameter->kind() == ParameterKind::UnsignedInt) {
        layer = static_cast<UnsignedIntParameter*>(parameter)->value;
    }
    asset->addInstance(object->pair(), clampRenderLayer(layer), object->name() == asset->name());
}

bool UIManager::prepareObject(const std::string& renderableClassName, const std::string& folder,
                              const std::string& fileName, SimpleParameterGroup* group) {
    bool accepted = false;
    for (UIRenderable* renderable : renderables_) {
        // Every renderable of that class is asked; the answer returned is the last one's, and
        // false when none matches.
        if (renderable->className() == renderableClassName) accepted = renderable->prepareObject(folder, fileName, group);
    }
    return accepted;
}

UIRenderableAsset* UIManager::assetOf(const RenderInterface::UIObject& object) const {
    // The renderable of the object's class chooses the asset first; lookup by the object's name is
    // the fallback.
    if (!object.renderableClassName().empty()) {
        for (UIRenderable* renderable : renderables_) {
            UIRenderableAsset* asset = nullptr;
            if (renderable->className() == object.renderableClassName() && renderable->assetForObject(object, asset)) {
                return asset;
            }
        }
    }
    return findAsset(object.name());
}

void UIManager::removeInstance(RenderInterface::UIObject* object) {
    if (!object) return;
    // An object with no asset is ignored.
    if (UIRenderableAsset* asset = assetOf(*object)) asset->removeInstance(object);
}

std::vector<UIImageSaveOutcome> UIManager::takeSaveOutcomes() {
    // Outcomes are gathered in renderable order.
    std::vector<UIImageSaveOutcome> outcomes;
    for (UIRenderable* renderable : renderables_) {
        for (const UIImageSaveOutcome& outcome : renderable->takeSaveOutcomes()) outcomes.push_back(outcome);
    }
    return outcomes;
}
