/*
 * Draws a sphere mesh with one effect, in the colour pass only. The asset builds the mesh into a
 * vertex buffer and an index buffer, and draws each visible instance with its own alpha and
 * matrices. The renderable compiles the effect file in loadAssets and creates the effect from that
 * compiled code in createEffects, so loadAssets must run first. It then hands the effect to its
 * assets. Its drawPass begins pass 0 of the "BaseTech" technique around the base class's drawing,
 * and the assets' beginRender, renderInstance and endRender calls all happen inside that pass.
 */
#include "scene/basic_sphere.h"

#include <string>

#include "app/log.h"
#include "app/parameter_description.h"
#include "platform/gfx/buffers.h"
#include "platform/gfx/device.h"
#include "platform/gfx/effect_description.h"
#include "platform/gfx/math_matrix.h"
#include "platform/gfx/sphere_geometry.h"
#include "platform/message_box.h"
#include "render/device_global.h"
#include "render/renderable_instance.h"
#include "render/renderable_manager.h"
#include "scene/basic_shape_parameters.h"
#include "scene/declared_description.h"
#include "scene/filled_buffers.h"
#include "scene/premultiplied_blending.h"

namespace {

// Used both to compile the effect and in the log messages when compiling or creating it fails.
const char* const kSphereEffect = "Data/graphics/3d/effects/BasicSphereCuboidShader.fx";

} // namespace

BasicSphereRenderableAsset::BasicSphereRenderableAsset(ThreadResourcePool* renderContext, BaseRenderable* owner)
    : RenderableAsset(kBasicSphereType, renderContext, owner, false) {
    initBoundingBoxes(bounds_);
    // The local box spans -1 to 1 on every axis, set after initBoundingBoxes so it replaces
    // whatever that call left there.
    bounds_.local = {{-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f}};
}

// Only the buffers are released here; the effect is released by the renderable, which first sets
// it to null on its assets.
BasicSphereRenderableAsset::~BasicSphereRenderableAsset() { unload(); }

// Only the effect gets the device loss; the vertex and index buffers are not touched.
void BasicSphereRenderableAsset::onLostDevice() {
    if (effect_) effect_->onLostDevice();
}

void BasicSphereRenderableAsset::onResetDevice() {
    if (effect_) effect_->onResetDevice();
}

// Without a device nothing is built and any earlier buffers stay as they are.
void BasicSphereRenderableAsset::loadStage2() {
    if (!deviceGlobal) return;
    // Releases buffers from an earlier load so a second load doesn't keep two sets.
    unload();
    const gfx::SphereGeometry sphere = gfx::makeSphere(1.0f, 16, 16);
    // If either buffer fails, unload releases whichever one was made and zeroes the counts, so
    // renderInstance then draws nothing because of its null checks.
    if (!makeFilledVertexBuffer(*deviceGlobal, sphere.vertices, &vertices_) ||
        !makeFilledIndexBuffer(*deviceGlobal, sphere.indices, &indices_))
        return unload();
    vertexCount_ = std::uint32_t(sphere.vertices.size());
    // Each triangle of the list takes three indices, so for example 300 indices give 100
    // triangles.
    triangleCount_ = std::uint32_t(sphere.indices.size() / 3);
}

void BasicSphereRenderableAsset::refreshEffectHandles() {
    // Handles are zeroed first so that a null effect leaves no stale handle from the previous
    // effect.
    wvp_ = world_ = alpha_ = 0;
    if (!effect_) return;
    wvp_ = effect_->getParameterByName("gWVP");
    world_ = effect_->getParameterByName("gWorld");
    alpha_ = effect_->getParameterByName("gAlpha");
}

void BasicSphereRenderableAsset::unload() {
    gfx::safeRelease(vertices_);
    gfx::safeRelease(indices_);
    // Zeroing the counts keeps a later draw from using sizes of released buffers.
    vertexCount_ = triangleCount_ = 0;
}

void BasicSphereRenderableAsset::beginRender(DrawPass pass, const PassContext&, const ViewBlock&) {
    // Binds the blend state, the vertex declaration, stream 0 and the indices once for all of this
    // asset's instances; the stride must match the layout of gfx::SphereVertex.
    if (pass != DrawPass::Colour || !deviceGlobal) return;
    gfx::Device* device = deviceGlobal;
    enablePremultipliedBlending(*device);
    device->setVertexDeclaration(vdMesh);
    device->setStreamSource(0, vertices_, 0, sizeof(gfx::SphereVertex));
    device->setIndices(indices_);
}

void BasicSphereRenderableAsset::renderInstance(RenderableInstance* instance, const ViewBlock& view,
                                                const PassContext&, DrawPass pass) {
    // A missing effect or buffer, such as after a failed loadStage2, skips the draw.
    if (pass != DrawPass::Colour || !instance || !effect_ || !vertices_ || !indices_) return;
    // An instance with no pair passes a null group to declared::read.
    const SimpleParameterGroup* parameters = instance->pair() ? instance->pair()->renderGroup() : nullptr;
    const gfx::Matrix& world = instance->worldMatrix();
    effect_->setFloat(alpha_, declared::read(parameters, BasicSphereParameters::alpha));
    // The product puts the world matrix first, then the view-projection.
    effect_->setMatrix(wvp_, world * view.viewProjection);
    effect_->setMatrix(world_, world);
    // The effect's pass is already open from drawPass, so parameter changes must be committed
    // before the draw for it to see them.
    effect_->commitChanges();
    deviceGlobal->drawIndexedPrimitive(gfx::PrimitiveType::TriangleList, 0, 0, vertexCount_, 0, triangleCount_);
}

void BasicSphereRenderableAsset::endRender(DrawPass pass, const PassContext&, const ViewBlock&) {
    if (pass != DrawPass::Colour || !deviceGlobal) return;
    // Turns off the alpha blending that beginRender enabled, so renderables drawn after this one
    // don't blend.
    deviceGlobal->setRenderState(gfx::RenderState::AlphaBlendEnable, 0);
}

BasicSphereRenderable::BasicSphereRenderable(ThreadResourcePool* renderContext, RenderInterface*,
                                             RenderableManager* manager)
    : BaseRenderable(renderContext, "BasicSphereRenderable", manager) {
    drawOrder = 6;
}

// The effect is released before the assets are deleted so that setEffect(nullptr) still reaches
// live assets.
BasicSphereRenderable::~BasicSphereRenderable() {
    releaseEffect();
    deleteAssets();
}

// Adds a new asset on each call, registered with the manager only when one exists. The effect is
// then compiled again, with any earlier compiled code released first. If compiling fails,
// compiled_ stays null, the error text is shown in a message box, and createEffects makes no
// effect.
void BasicSphereRenderable::loadAssets() {
    auto* asset = new BasicSphereRenderableAsset(renderContext(), this);
    asset->loadStage1();
    if (manager()) manager()->registerAsset(asset);
    assets.push_back(asset);
    if (compiled_) compiled_->release();
    compiled_ = nullptr;
    std::string errors;
    if (gfx::failed(gfx::compileEffectFromFile(kSphereEffect, {}, &compiled_, &errors))) {
        compiled_ = nullptr;
        LOG_MESSAGE("Basic sphere: unable to compile the effect %s", kSphereEffect);
        platform::showMessageBox("", errors);
    }
}

void BasicSphereRenderable::unloadInstances() {
    // Only the visible lists are emptied; the assets and their buffers stay.
    for (RenderableAsset* asset : assets) asset->visibleInstances.clear();
}

// The previous effect is released and the technique is zeroed before the effect is made again.
// When there is no compiled code or creation fails, every asset is given a null effect and
// drawPass draws nothing.
void BasicSphereRenderable::createEffects() {
    if (!deviceGlobal) return;
    gfx::safeRelease(effect_);
    technique_ = 0;
    std::string errors;
    if (compiled_ && gfx::failed(gfx::Effect::create(deviceGlobal, compiled_, &effect_, &errors))) {
        effect_ = nullptr;
        LOG_MESSAGE("Basic sphere: unable to make the effect %s", kSphereEffect);
        platform::showMessageBox("", errors);
    }
    if (effect_) technique_ = effect_->getTechniqueByName("BaseTech");
    for (RenderableAsset* asset : assets) static_cast<BasicSphereRenderableAsset*>(asset)->setEffect(effect_);
}

void BasicSphereRenderable::releaseEffect() {
    // Assets lose the pointer before the effect is released, so none of them is left holding a
    // released effect.
    for (RenderableAsset* asset : assets) static_cast<BasicSphereRenderableAsset*>(asset)->setEffect(nullptr);
    gfx::safeRelease(effect_);
    if (compiled_) compiled_->release();
    compiled_ = nullptr;
}

void BasicSphereRenderable::releaseAssets() {
    releaseEffect();
    deleteAssets();
}

void BasicSphereRenderable::setUpParamDescriptions(ParameterDescriptionRegistry& registry) {
    // Only the alpha parameter is described, under the sphere's type name; removeParamDescriptions
    // drops everything under that same name.
    declared::registerDescription(registry, renderContext(), kBasicSphereType, BasicSphereParameters::alpha);
}

void BasicSphereRenderable::removeParamDescriptions(ParameterDescriptionRegistry& registry) {
    registry.remove(kBasicSphereType);
}

void BasicSphereRenderable::drawPass(RenderableDirectionalLight* light, const ViewBlock& view,
                                     const PassContext& context, DrawPass pass, float frameTime) {
    // A missing effect or technique means this renderable draws nothing.
    if (pass != DrawPass::Colour || !effect_ || !technique_) return;
    gfx::beginPerfEvent(0xFFFFFFFFu, "Basic Sphere Renderable");
    effect_->setTechnique(technique_);
    std::uint32_t passes = 0;
    // The pass count is ignored; only pass 0 is begun, and it is ended before end.
    effect_->begin(&passes, 0);
    effect_->beginPass(0);
    // The base class draws the assets while the effect's pass is open.
    BaseRenderable::drawPass(light, view, context, pass, frameTime);
    effect_->endPass();
    effect_->end();
    gfx::endPerfEvent();
}
