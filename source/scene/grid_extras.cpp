/*
 * Draws the grid's two arrows with one textured effect. FlatTexturedAsset holds the effect
 * handles, a fixed scene-wide box and texture loading, and both arrow assets build on it. On each
 * update an asset asks wantsRebuild whether its instance is new or its parameters changed, and
 * only then rebuilds its geometry and meshes; textures come from loadStage2 and are released by
 * unload. In the colour pass beginRender starts premultiplied blending, renderInstance sets gWVP
 * and draws, and the shared endRender ends the blend.
 */
#include "scene/grid_extras.h"

#include "app/log.h"
#include "platform/gfx/math_matrix.h"
#include "platform/gfx/texture.h"
#include "platform/gfx/texture_file.h"
#include "render/device_global.h"
#include "render/renderable_instance.h"
#include "scene/flat_shape_parameters.h"

FlatTexturedAsset::FlatTexturedAsset(const std::string& name, ThreadResourcePool* renderContext, BaseRenderable* owner)
    : SimpleEffectAsset(name, renderContext, owner, false) {
    initBoundingBoxes(bounds_);
    // The box is fixed at ±1000 on every axis rather than fitted to the arrow, whose points change
    // with its parameters.
    bounds_.local = {{-1000.0f, -1000.0f, -1000.0f}, {1000.0f, 1000.0f, 1000.0f}};
}

void FlatTexturedAsset::refreshEffectHandles() {
    // With no effect both handles are 0.
    wvp_ = effect_ ? effect_->getParameterByName("gWVP") : 0;
    texture_ = effect_ ? effect_->getParameterByName("gTex") : 0;
}

void FlatTexturedAsset::endRender(DrawPass pass, const PassContext&, const ViewBlock&) {
    // Every colour pass ends the blend here; the subclasses start it in their beginRender.
    if (pass == DrawPass::Colour) endPremultipliedBlend();
}

gfx::Texture* FlatTexturedAsset::loadTexture(const char* path) {
    gfx::Texture* texture = nullptr;
    // A missing device counts as a failure. The path is logged and null is returned, and callers
    // store that null as their texture.
    if (!deviceGlobal || gfx::failed(gfx::createTextureFromFile(deviceGlobal, path, &texture))) {
        LOG_MESSAGE("Unable to load the texture %s", path);
        return nullptr;
    }
    return texture;
}

void FlatTexturedAsset::place(RenderableInstance* instance, const ViewBlock& view) {
    // Row-vector order: the world matrix first, then the view-projection.
    if (effect_) effect_->setMatrix(wvp_, instance->worldMatrix() * view.viewProjection);
}

namespace {

// Whether an asset that builds from the named parameter must build now; the new instance's
// one-shot flag is used up by the first look.
bool wantsRebuild(RenderableInstance* instance, std::initializer_list<const char*> names) {
    // A null instance, pair or group gives false and leaves oneShotUpdate untouched.
    SimpleParameterGroup* group = instance && instance->pair() ? instance->pair()->renderGroup() : nullptr;
    if (!group) return false;
    bool changed = instance->oneShotUpdate != 0;
    // Cleared before the names are checked, so the one-shot request is used up on this look even
    // when a parameter also changed.
    instance->oneShotUpdate = 0;
    // The call sits before ||, so hasParameterChanged runs for every name, not just until the
    // first true. Example: flag 0, base unchanged, tip changed gives true.
    for (const char* name : names) changed = group->hasParameterChanged(name) || changed;
    return changed;
}

} // namespace

TexturedArrowRenderableAsset::TexturedArrowRenderableAsset(ThreadResourcePool* renderContext, BaseRenderable* owner)
    : FlatTexturedAsset(kTexturedArrowType, renderContext, owner) {}

TexturedArrowRenderableAsset::~TexturedArrowRenderableAsset() { unload(); }

void TexturedArrowRenderableAsset::loadStage2() {
    // Releasing first stops a second load from leaking the textures of the first.
    gfx::safeRelease(dot_);
    gfx::safeRelease(arrowhead_);
    dot_ = loadTexture("Data/graphics/3d/global/dot.tga");
    arrowhead_ = loadTexture("Data/graphics/3d/global/arrowhead.tga");
    // Runs even when a texture failed to load, so the handles are refreshed on every load.
    refreshEffectHandles();
}

void TexturedArrowRenderableAsset::unload() {
    // Empties both meshes and the geometry. They are built again only when wantsRebuild next
    // reports a new instance or a changed "path".
    ribbon_.release();
    head_.release();
    geometry_ = {};
    gfx::safeRelease(dot_);
    gfx::safeRelease(arrowhead_);
}

void TexturedArrowRenderableAsset::updateInstanceData(RenderableInstance* instance, float) {
    // Nothing is rebuilt unless the instance is new or its "path" changed, so the last geometry
    // stays.
    if (!wantsRebuild(instance, {PathParameters::path.name})) return;
    const PointPathAndColourParameter* path = declared::find(instance->pair()->renderGroup(), PathParameters::path);
    // A group without "path" keeps the earlier geometry and meshes.
    if (!path) return;
    geometry_ = buildPathArrow(path->value);
    // Ribbon and head are built from the same geometry_ in one call, so they describe one path.
    ribbon_.build(geometry_.ribbon);
    head_.build(geometry_.head);
}

void TexturedArrowRenderableAsset::beginRender(DrawPass pass, const PassContext&, const ViewBlock&) {
    // Blending starts only once a ribbon has been built.
    if (pass == DrawPass::Colour && ribbon_.built()) beginPremultipliedBlend();
}

void TexturedArrowRenderableAsset::renderInstance(RenderableInstance* instance, const ViewBlock& view,
                                                  const PassContext&, DrawPass pass) {
    if (pass != DrawPass::Colour || !effect_ || !instance) return;
    // place runs before the draws, so both meshes use this instance's gWVP.
    place(instance, view);
    // Both meshes bind their texture to the same "gTex" handle: the ribbon with the dot texture,
    // the head with the arrowhead.
    ribbon_.draw(effect_, texture_, dot_);
    head_.draw(effect_, texture_, arrowhead_);
}

FacingDirectionArrowRenderableAsset::FacingDirectionArrowRenderableAsset(ThreadResourcePool* renderContext,
                                                                         BaseRenderable* owner)
    : FlatTexturedAsset(kFacingArrowType, renderContext, owner) {}

FacingDirectionArrowRenderableAsset::~FacingDirectionArrowRenderableAsset() { unload(); }

void FacingDirectionArrowRenderableAsset::loadStage2() {
    // Same release-then-load order as the path arrow, for the same reason.
    gfx::safeRelease(arrowTexture_);
    arrowTexture_ = loadTexture("Data/graphics/3d/global/facing_arrow.tga");
    refreshEffectHandles();
}

void FacingDirectionArrowRenderableAsset::unload() {
    arrow_.release();
    geometry_ = {};
    gfx::safeRelease(arrowTexture_);
}

void FacingDirectionArrowRenderableAsset::updateInstanceData(RenderableInstance* instance, float) {
    // A new instance, or a change to either position, triggers a rebuild.
    if (!wantsRebuild(instance, {FacingArrowParameters::basePosition.name, FacingArrowParameters::tipPosition.name}))
        return;
    const SimpleParameterGroup* group = instance->pair()->renderGroup();
    // Skipped only when both positions are missing. With one present, both are read and the arrow
    // is built.
    if (!declared::find(group, FacingArrowParameters::basePosition) && !declared::find(group, FacingArrowParameters::tipPosition))
        return;
    geometry_ = buildFacingArrow(declared::read(group, FacingArrowParameters::basePosition),
                                 declared::read(group, FacingArrowParameters::tipPosition));
    // The mesh is built from geometry_, so it matches what geometry() returns.
    arrow_.build(geometry_);
}

void FacingDirectionArrowRenderableAsset::beginRender(DrawPass pass, const PassContext&, const ViewBlock&) {
    // Unlike the path arrow, blending starts in every colour pass, whether or not an arrow was
    // built.
    if (pass == DrawPass::Colour) beginPremultipliedBlend();
}

void FacingDirectionArrowRenderableAsset::renderInstance(RenderableInstance* instance, const ViewBlock& view,
                                                         const PassContext&, DrawPass pass) {
    if (pass != DrawPass::Colour || !effect_ || !instance) return;
    place(instance, view);
    // One mesh, drawn with the facing-arrow texture under "gTex".
    arrow_.draw(effect_, texture_, arrowTexture_);
}

GridExtrasRenderable::GridExtrasRenderable(ThreadResourcePool* renderContext, RenderInterface* renderInterface,
                                           RenderableManager* manager)
    : SimpleEffectRenderable(renderContext, "TexturedArrowRenderable", manager, renderInterface,
                             "Data/graphics/3d/effects/TexturedArrowShader.fx", "Textured Arrow Renderable") {
    // Draw order 3, between the hex grid's 2 and the fog's 5.
    drawOrder = 3;
}

void GridExtrasRenderable::makeAssets() {
    addAsset(new TexturedArrowRenderableAsset(renderContext(), this));
    addAsset(new FacingDirectionArrowRenderableAsset(renderContext(), this));
}

void GridExtrasRenderable::setUpParamDescriptions(ParameterDescriptionRegistry& registry) {
    // Each type gets just the parameters its asset reads: "path" for the path arrow, base and tip
    // for the facing arrow.
    describe(registry, kTexturedArrowType, PathParameters::path);
    describe(registry, kFacingArrowType, FacingArrowParameters::basePosition, FacingArrowParameters::tipPosition);
}

void GridExtrasRenderable::drawInstances(RenderableAsset& asset, const ViewBlock& view, const PassContext& context) {
    if (!asset.visibleInstances.empty())
        asset.renderInstance(asset.visibleInstances.front(), view, context, DrawPass::Colour);
}
