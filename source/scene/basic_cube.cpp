/*
 * Draws the built-in unit cube through instancing. BasicCubeRenderable creates the three effects
 * and the environment texture from the render settings and hands the effects to each asset;
 * releaseEffects clears the assets' copies before releasing them. drawPass picks the pass's effect
 * and technique, opens one effect pass, and for each asset with visible instances calls
 * beginRender, renderInstance for each instance, then endRender. The asset collects one
 * MeshInstanceRecord per instance, and endRender uploads the records, sets the pass's parameters
 * and issues one indexed draw.
 */
#include "scene/basic_cube.h"

#include <algorithm>
#include <string>

#include "app/log.h"
#include "app/parameter_description.h"
#include "platform/gfx/buffers.h"
#include "platform/gfx/device.h"
#include "platform/gfx/math_matrix.h"
#include "platform/gfx/texture.h"
#include "platform/gfx/texture_file.h"
#include "platform/gfx/vertex_declaration.h"
#include "platform/message_box.h"
#include "render/device_global.h"
#include "render/render_interface.h"
#include "render/render_target.h"
#include "render/renderable_instance.h"
#include "render/renderable_light.h"
#include "render/renderable_manager.h"
#include "scene/basic_shape_parameters.h"
#include "scene/declared_description.h"
#include "scene/default_material.h"
#include "scene/dynamic_mesh_asset.h"
#include "scene/filled_buffers.h"

namespace {

const char* const kColourEffect = "Data/graphics/3d/effects/UberShader.fx";
const char* const kShadowEffect = "Data/graphics/3d/effects/ShadowUberShader.fx";
const char* const kDepthEffect = "Data/graphics/3d/effects/DepthUberShader.fx";
const char* const kEnvironment = "Data/graphics/3d/global/grassenvmap1024.dds";
const char* const kCrate = "Data/graphics/3d/global/crate.jpg";

} // namespace

// Built on the first call as a function-local static; the returned reference stays valid for the
// rest of the program.
const std::vector<BasicCubeVertex>& basicCubeVertices() {
    static const std::vector<BasicCubeVertex> vertices{
        {{-0.5f, -0.5f, -0.5f}, {0, 0, -1}, {1, 0, 0}, {0, 1}},  {{-0.5f, 0.5f, -0.5f}, {0, 0, -1}, {1, 0, 0}, {0, 0}},
        {{0.5f, 0.5f, -0.5f}, {0, 0, -1}, {1, 0, 0}, {1, 0}},    {{0.5f, -0.5f, -0.5f}, {0, 0, -1}, {1, 0, 0}, {1, 1}},
        {{-0.5f, -0.5f, 0.5f}, {0, 0, 1}, {-1, 0, 0}, {1, 1}},   {{0.5f, -0.5f, 0.5f}, {0, 0, 1}, {-1, 0, 0}, {0, 1}},
        {{0.5f, 0.5f, 0.5f}, {0, 0, 1}, {-1, 0, 0}, {0, 0}},     {{-0.5f, 0.5f, 0.5f}, {0, 0, 1}, {-1, 0, 0}, {1, 0}},
        {{-0.5f, 0.5f, -0.5f}, {0, 1, 0}, {0, 0, -1}, {0, 1}},   {{-0.5f, 0.5f, 0.5f}, {0, 1, 0}, {0, 0, -1}, {0, 0}},
        {{0.5f, 0.5f, 0.5f}, {0, 1, 0}, {0, 0, -1}, {1, 0}},     {{0.5f, 0.5f, -0.5f}, {0, 1, 0}, {0, 0, -1}, {1, 1}},
        {{-0.5f, -0.5f, -0.5f}, {0, -1, 0}, {0, 0, 1}, {1, 1}},  {{0.5f, -0.5f, -0.5f}, {0, -1, 0}, {0, 0, 1}, {0, 1}},
        {{0.5f, -0.5f, 0.5f}, {0, -1, 0}, {0, 0, 1}, {0, 0}},    {{-0.5f, -0.5f, 0.5f}, {0, -1, 0}, {0, 0, 1}, {1, 0}},
        {{-0.5f, -0.5f, 0.5f}, {-1, 0, 0}, {0, 1, 0}, {0, 1}},   {{-0.5f, 0.5f, 0.5f}, {-1, 0, 0}, {0, 1, 0}, {0, 0}},
        {{-0.5f, 0.5f, -0.5f}, {-1, 0, 0}, {0, 1, 0}, {1, 0}},   {{-0.5f, -0.5f, -0.5f}, {-1, 0, 0}, {0, 1, 0}, {1, 1}},
        {{0.5f, -0.5f, -0.5f}, {1, 0, 0}, {0, -1, 0}, {0, 1}},   {{0.5f, 0.5f, -0.5f}, {1, 0, 0}, {0, -1, 0}, {0, 0}},
        {{0.5f, 0.5f, 0.5f}, {1, 0, 0}, {0, -1, 0}, {1, 0}},     {{0.5f, -0.5f, 0.5f}, {1, 0, 0}, {0, -1, 0}, {1, 1}},
    };
    return vertices;
}

const std::vector<std::uint16_t>& basicCubeIndices() {
    static const std::vector<std::uint16_t> indices = [] {
        std::vector<std::uint16_t> made;
        // Face f uses corners 4f to 4f + 3. For f = 1 this gives 4, 5, 6, 6, 7, 4, so the six
        // faces give 36 indices whose largest value, 23, fits in uint16.
        for (std::uint16_t f = 0; f < 6; ++f)
            for (std::uint16_t corner : {0, 1, 2, 2, 3, 0}) made.push_back(std::uint16_t(4 * f + corner));
        return made;
    }();
    return indices;
}

BasicCubeRenderableAsset::BasicCubeRenderableAsset(ThreadResourcePool* renderContext, BaseRenderable* owner)
    : RenderableAsset(kBasicCubeType, renderContext, owner, false) {
    initBoundingBoxes(bounds_);
    // Matches the ±0.5 extent of the vertex table, and is assigned after initBoundingBoxes, so
    // this box is what local holds.
    bounds_.local = {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};
}

BasicCubeRenderableAsset::~BasicCubeRenderableAsset() { unload(); }

void BasicCubeRenderableAsset::onLostDevice() { lit_.onLostDevice(); }

void BasicCubeRenderableAsset::onResetDevice() { lit_.onResetDevice(); }

// Nothing is made without a device. unload runs first, so loading again releases the previous
// buffers and textures before new ones are created.
void BasicCubeRenderableAsset::loadStage2() {
    if (!deviceGlobal) return;
    unload();
    makeFilledVertexBuffer(*deviceGlobal, basicCubeVertices(), &vertices_);
    makeFilledIndexBuffer(*deviceGlobal, basicCubeIndices(), &indices_);
    // A missing picture is only logged; the buffers are already made and loading continues.
    if (gfx::failed(gfx::createTextureFromFile(deviceGlobal, kCrate, &crate_)))
        LOG_MESSAGE("Basic cube: unable to load the texture %s", kCrate);
    // The lit effect bends its normals by a normal map; the cube's faces are flat.
    gfx::LockedRect texel;
    // The texel is written only when both creating the 1×1 texture and locking it succeed.
    if (gfx::succeeded(deviceGlobal->createTexture(1, 1, 1, 0, gfx::Format::A8R8G8B8, gfx::Pool::Managed, &flatNormal_)) &&
        gfx::succeeded(flatNormal_->lockRect(0, texel, nullptr, 0))) {
        *static_cast<std::uint32_t*>(texel.bits) = 0xFF8080FFu;
        flatNormal_->unlockRect(0);
    }
}

void BasicCubeRenderableAsset::setEffects(gfx::Effect* colour, gfx::Effect* shadow, gfx::Effect* depth) {
    lit_.set(colour, shadow, depth);
}

void BasicCubeRenderableAsset::refreshEffectHandles() { lit_.refreshHandles(); }

// Runs from the destructor and at the start of loadStage2. It also drops the instance declaration
// and stream, not only the loaded buffers.
void BasicCubeRenderableAsset::unload() {
    gfx::safeRelease(vertices_);
    gfx::safeRelease(indices_);
    gfx::safeRelease(crate_);
    gfx::safeRelease(flatNormal_);
    gfx::safeRelease(instancedDeclaration_);
    instanceStream_.release();
}

// Resets the per-pass state: the records gathered so far and the light chosen for the draw.
void BasicCubeRenderableAsset::beginRender(DrawPass, const PassContext&, const ViewBlock&) {
    pending_.clear();
    pendingLight_ = nullptr;
}

void BasicCubeRenderableAsset::renderInstance(RenderableInstance* instance, const ViewBlock&, const PassContext&,
                                              DrawPass pass) {
    // An instance is skipped when it is null, when the pass has no effect, or when the buffers
    // have not been loaded.
    if (!instance || !lit_.of(pass) || !vertices_ || !indices_) return;
    const RenderableDirectionalLight* light = instance->directionalLight();
    if (!light) return;
    // The first instance with a light fixes the light for the whole draw; the lights of later
    // instances are not used.
    if (!pendingLight_) pendingLight_ = light;
    const SimpleParameterGroup* parameters = instance->pair() ? instance->pair()->renderGroup() : nullptr;
    const Vector4Value highlight = declared::read(parameters, BasicCubeParameters::highlightColour);
    // The lit effect scales a mesh's alpha by its highlight's; a cube's highlight only adds colour.
    const float colour[4] = {highlight[0], highlight[1], highlight[2], 1.0f};
    pending_.push_back(
        meshInstanceRecord(*instance, colour, owner()->scenePointLights()));
}

// The declaration is created once and reused. Making the stream fails when vdMesh is unset or the
// declaration cannot be created; the upload sends count records of sizeof(MeshInstanceRecord)
// each.
bool BasicCubeRenderableAsset::makeInstanceStream(std::uint32_t count) {
    if (!instancedDeclaration_ && (!vdMesh || gfx::failed(createMeshInstanceDeclaration(deviceGlobal, vdMesh->elements(),
                                                                                      &instancedDeclaration_))))
        return false;
    return instanceStream_.upload(pending_.data(), count, std::uint32_t(sizeof(MeshInstanceRecord)));
}

void BasicCubeRenderableAsset::endRender(DrawPass pass, const PassContext&, const ViewBlock& view) {
    gfx::Effect* effect = lit_.of(pass);
    // These early returns leave pending_ filled, but the next beginRender clears it.
    if (pending_.empty() || !effect || !deviceGlobal) return;
    const auto count = std::uint32_t(pending_.size());
    if (!makeInstanceStream(count)) return;
    // pendingLight_ is set here: renderInstance adds a record only after it has set a light.
    const gfx::Matrix& lightViewProjection = pendingLight_->shadowViewProjection();
    switch (pass) {
    // The shadow pass needs only the light's view-projection, the depth pass only the camera's
    // matrices, and the colour pass sets everything.
    case DrawPass::Shadow:
        effect->setMatrix(lit_.shadowLightViewProjection, lightViewProjection);
        break;
    case DrawPass::Depth:
        effect->setMatrix(lit_.depthViewProjection, view.viewProjection);
        effect->setMatrix(lit_.depthView, view.view);
        break;
    case DrawPass::Colour: {
        const LitEffects::ColourHandles& h = lit_.colourHandles;
        effect->setMatrix(h.viewProjection, view.viewProjection);
        effect->setMatrix(h.lightViewProjection, lightViewProjection);
        effect->setValue(h.light, &pendingLight_->record(), sizeof(DirectionalLightRecord));
        const MeshMaterial material = defaultMeshMaterial();
        effect->setValue(h.material, &material, sizeof material);
        effect->setVector(h.eye, gfx::Vector4{view.eye.x, view.eye.y, view.eye.z, 1.0f});
        effect->setTexture(h.texture, crate_);
        effect->setTexture(h.normalTexture, flatNormal_);
        setScenePointLights(effect, owner()->scenePointLights());
        break;
    }
    }
    // The parameters change while drawPass already has the effect pass open, so they must be
    // committed before the draw.
    effect->commitChanges();
    instanceStream_.bind(*deviceGlobal, instancedDeclaration_, vertices_, sizeof(BasicCubeVertex), indices_);
    // 24 vertices and 12 triangles (36 indices) per cube; how many cubes are drawn comes from the
    // bound instance stream.
    deviceGlobal->drawIndexedPrimitive(gfx::PrimitiveType::TriangleList, 0, 0, 24, 0, 12);
    // Unbinding keeps the instance stream away from whatever draws next.
    InstanceStream::unbind(*deviceGlobal);
    ++draws_;
    drawnInstances_ += count;
    pending_.clear();
}

BasicCubeRenderable::BasicCubeRenderable(ThreadResourcePool* renderContext, RenderInterface* renderInterface,
                                         RenderableManager* manager)
    : BaseRenderable(renderContext, "BasicCubeRenderable", manager), renderInterface_(renderInterface) {
    drawOrder = 0;
}

BasicCubeRenderable::~BasicCubeRenderable() {
    releaseEffects();
    deleteAssets();
}

void BasicCubeRenderable::loadAssets() {
    // Each renderable makes one asset, which is registered with the manager when there is one.
    // loadStage1 does nothing for this asset; the buffers exist only after loadStage2.
    auto* asset = new BasicCubeRenderableAsset(renderContext(), this);
    asset->loadStage1();
    if (manager()) manager()->registerAsset(asset);
    assets.push_back(asset);
}

void BasicCubeRenderable::unloadInstances() {
    // Clears only the visible lists; the assets and their device objects stay loaded.
    for (RenderableAsset* asset : assets) asset->visibleInstances.clear();
}

void BasicCubeRenderable::createEffects() {
    if (!deviceGlobal) return;
    // Releasing first means effects re-created after a settings change do not leak the old ones.
    releaseEffects();
    RenderSettings settings;
    if (renderInterface_) settings = renderInterface_->renderSettings();
    // Shadows and SSAO are turned on only at shader level 3 or above: at level 2 with shadows on,
    // SHADOWS_ENABLED is still "0".
    const bool level3 = settings.shaderLevel >= 3;
    const auto flag = [](bool on) { return std::string(on ? "1" : "0"); };
    // Instanced at every level: the cubes' values travel in the instance stream.
    const std::vector<gfx::EffectMacro> macros{{"SHADOWS_ENABLED", flag(level3 && settings.shadows)},
                                               {"SSAO_ENABLED", flag(level3 && settings.ssao)},
                                               {"SM3_ENABLED", flag(level3)},
                                               {"SHADER_INSTANCED", "1"}};
    // A failed effect is set to null, logged and its compile errors shown in a message box, and
    // the remaining effects are still attempted.
    for (auto [path, slot] : {std::pair{kColourEffect, &colour_}, std::pair{kShadowEffect, &shadow_},
                              std::pair{kDepthEffect, &depth_}}) {
        std::string errors;
        if (gfx::failed(gfx::createEffectFromFile(deviceGlobal, path, macros, slot, &errors))) {
            *slot = nullptr;
            LOG_MESSAGE("Basic cube: unable to make the effect %s", path);
            platform::showMessageBox("", errors);
        }
    }
    if (gfx::failed(gfx::createCubeTextureFromFile(deviceGlobal, kEnvironment, &environment_)))
        LOG_MESSAGE("Basic cube: unable to load the texture %s", kEnvironment);
    // Handles are looked up only when the colour effect exists. The environment map is bound once
    // here rather than on every frame.
    if (colour_) {
        colourTechnique_ = colour_->getTechniqueByName("LightShadowTech");
        shadowMap_ = colour_->getParameterByName("gShadowMap");
        depthMap_ = colour_->getParameterByName("gDepthMap");
        lowDepthMap_ = colour_->getParameterByName("gLowDepthMap");
        environmentMap_ = colour_->getParameterByName("gEnvTex");
        colour_->setTexture(environmentMap_, environment_);
    }
    if (shadow_) shadowTechnique_ = shadow_->getTechniqueByName("BuildShadowMapTech");
    if (depth_) depthTechnique_ = depth_->getTechniqueByName("BuildDepthMapTech");
    // The assets receive the final pointers, including null for any effect that failed.
    for (RenderableAsset* asset : assets) static_cast<BasicCubeRenderableAsset*>(asset)->setEffects(colour_, shadow_, depth_);
}

void BasicCubeRenderable::releaseEffects() {
    for (RenderableAsset* asset : assets) static_cast<BasicCubeRenderableAsset*>(asset)->setEffects(nullptr, nullptr, nullptr);
    gfx::safeRelease(colour_);
    gfx::safeRelease(shadow_);
    gfx::safeRelease(depth_);
    gfx::safeRelease(environment_);
}

void BasicCubeRenderable::releaseAssets() {
    releaseEffects();
    deleteAssets();
}

void BasicCubeRenderable::setUpParamDescriptions(ParameterDescriptionRegistry& registry) {
    declared::registerDescription(registry, renderContext(), kBasicCubeType, BasicCubeParameters::castShadow,
                                  BasicCubeParameters::flipColour, BasicCubeParameters::highlightColour);
}

void BasicCubeRenderable::removeParamDescriptions(ParameterDescriptionRegistry& registry) {
    registry.remove(kBasicCubeType);
}

void BasicCubeRenderable::drawPass(RenderableDirectionalLight*, const ViewBlock& view, const PassContext& context,
                                   DrawPass pass, float) {
    // Any pass other than Shadow or Depth uses the colour effect.
    gfx::Effect* effect = pass == DrawPass::Shadow ? shadow_ : pass == DrawPass::Depth ? depth_ : colour_;
    if (!effect) return;
    // The effect is not opened at all when no asset has visible instances.
    const bool any = std::any_of(assets.begin(), assets.end(),
                                 [](const RenderableAsset* asset) { return !asset->visibleInstances.empty(); });
    if (!any) return;
    if (pass == DrawPass::Colour) {
        gfx::beginPerfEvent(0xFFFFFFFFu, "Basic Cube Colour Pass");
        RenderSettings settings;
        if (renderInterface_) settings = renderInterface_->renderSettings();
        RenderTarget* shadowMap = context.targets[PassContext::BlurredShadowMap];
        RenderTarget* normals = context.targets[PassContext::Normals];
        RenderTarget* occlusion = context.targets[PassContext::Ssao];
        // A map is bound only when its setting is on and its target exists; otherwise the effect
        // keeps its earlier binding.
        if (settings.shadows && shadowMap) effect->setTexture(shadowMap_, shadowMap->sampledTexture());
        if (settings.ssao && normals && occlusion) {
            effect->setTexture(depthMap_, normals->sampledTexture());
            effect->setTexture(lowDepthMap_, occlusion->sampledTexture());
        }
    }
    effect->setTechnique(pass == DrawPass::Shadow ? shadowTechnique_ : pass == DrawPass::Depth ? depthTechnique_ : colourTechnique_);
    std::uint32_t passes = 0;
    // Only effect pass 0 is drawn, whatever count begin reports.
    effect->begin(&passes, 0);
    effect->beginPass(0);
    for (RenderableAsset* asset : assets) {
        if (asset->visibleInstances.empty()) continue;
        // Bracketing each asset with beginRender and endRender turns that asset's visible
        // instances into one instanced draw.
        asset->beginRender(pass, context, view);
        for (RenderableInstance* instance : asset->visibleInstances) asset->renderInstance(instance, view, context, pass);
        asset->endRender(pass, context, view);
    }
    effect->endPass();
    effect->end();
    if (pass == DrawPass::Colour) gfx::endPerfEvent();
}
