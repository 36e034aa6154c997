/*
 * Draws outlined frames with a shadow band, in separate-parameter and packed variants like the
 * plain outlined renderable. Here renderInstance itself refreshes each instance's FrameQuad,
 * passing shadowBandPixels so the quad reaches that far beyond the rectangle on every side.
 * packed_ is chosen from the asset's name at each batch start. shape_ keeps the last shape drawn,
 * for instances that have no render-side group or data.
 */
#include "ui_render/ui_shadowed_outlined_rectangle_renderable.h"

#include <algorithm>

#include "app/parameter_description.h"
#include "app/simple_parameter_group.h"
#include "ui_render/ui_batch_writer.h"
#include "ui_render/ui_rectangle_descriptions.h"

UIShadowedOutlinedRectangleRenderableAsset::UIShadowedOutlinedRectangleRenderableAsset(
    const std::string& name, RenderInterface* renderInterface)
    : UISolidRectangleAssetWith(name, renderInterface, "ShadowedOutlinedUI.fx") {}

void UIShadowedOutlinedRectangleRenderableAsset::beginBatch(UIBatchWriter& writer) {
    // packed_ is set here rather than in the constructor, so it stays false until the first batch.
    // Every instance in a batch follows the value set here.
    packed_ = name() == "ui_shadowed_compressed_outlined_rectangle";
    UISolidRectangleAsset::beginBatch(writer);
}

void UIShadowedOutlinedRectangleRenderableAsset::renderInstance(UIRenderableInstance& record,
                                                                UIBatchWriter& writer) {
    const RenderSettings& settings = renderInterface_->renderSettings();
    // One pixel in UI units; a width of 1280 gives px = 0.0015625.
    const float px = 2.0f / static_cast<float>(settings.width), py = 2.0f / static_cast<float>(settings.height);
    SimpleParameterGroup* group = record.pair ? record.pair->renderGroup() : nullptr;
    FrameQuad* frame = dataOf(record);
    // The outlined frame's effect draws the band where the quad reaches past the rectangle.
    UIRectangleVertex* out = writer.addRectangleQuads(1);
    if (!out) return;
    if (!group || !frame) {
        // The fallback quad uses the previous instance's shape, or the default all-zero shape if
        // nothing has been drawn yet, still with the band.
        writeRectangleQuad(shape_, px, py, shadowBandPixels, out);
        return;
    }
    // refresh rebuilds the shape and vertices only when renew reports a change in the parameters
    // or the pixel size.
    frame->refresh(*group, packed_, px, py, shadowBandPixels);
    // A copy is kept for instances that come later without a group or data.
    shape_ = frame->shape;
    std::copy(frame->vertices.begin(), frame->vertices.end(), out);
}

UIShadowedOutlinedRectangleRenderable::UIShadowedOutlinedRectangleRenderable(ThreadResourcePool* renderPool,
                                                                             RenderInterface* renderInterface,
                                                                             UIManager* manager)
    : UIRenderable(renderPool, manager, "UIShadowedOutlinedRectangleRenderable"), renderInterface_(renderInterface) {}

void UIShadowedOutlinedRectangleRenderable::loadAssets() {
    for (const char* name : {"ui_shadowed_outlined_rectangle", "ui_shadowed_compressed_outlined_rectangle"}) {
        auto* asset = new UIShadowedOutlinedRectangleRenderableAsset(name, renderInterface_);
        asset->afterCreate();
        addAsset(asset);
    }
}

void UIShadowedOutlinedRectangleRenderable::setUpParamDescriptions(ParameterDescriptionRegistry* registry) {
    registerParameterDescription(*registry,
                                 OutlinedRectangleParameters::describe("ui_shadowed_outlined_rectangle", renderPool_));
    registerParameterDescription(*registry, CompressedOutlinedRectangleParameters::describe(
                                                "ui_shadowed_compressed_outlined_rectangle", renderPool_));
}
