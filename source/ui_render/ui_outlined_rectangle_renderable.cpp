/*
 * Draws outlined frames through the batch writer in two variants: "ui_outlined_rectangle" reads
 * separate parameters and "ui_compressed_outlined_rectangle" reads packed ones. The renderable
 * creates one asset for each name and registers a parameter description under the same name. Each
 * asset keeps a FrameQuad with every instance. updateInstanceData refreshes that FrameQuad from
 * the render-side group at the current pixel size. renderInstance copies the FrameQuad's four
 * vertices into one rectangle-quad slot, so it draws whatever the last refresh left, or zeroed
 * vertices if there has been none.
 */
#include "ui_render/ui_outlined_rectangle_renderable.h"

#include <algorithm>

#include "app/parameter_description.h"
#include "app/simple_parameter_group.h"
#include "ui_render/ui_batch_writer.h"
#include "ui_render/ui_rectangle_descriptions.h"
#include "ui_render/ui_rectangle_geometry.h"

// packed_ is true for every name except "ui_outlined_rectangle", so the compressed asset reads
// packed parameters.
UIOutlinedRectangleRenderableAsset::UIOutlinedRectangleRenderableAsset(const std::string& name,
                                                                       RenderInterface* renderInterface)
    : UISolidRectangleAssetWith(name, renderInterface, "OutlinedUI.fx"), packed_(name != "ui_outlined_rectangle") {}

void UIOutlinedRectangleRenderableAsset::updateInstanceData(UIRenderableInstance& record) {
    SimpleParameterGroup* group = record.pair ? record.pair->renderGroup() : nullptr;
    FrameQuad* frame = dataOf(record);
    // Without a render-side group or instance data, the FrameQuad is left as it was.
    if (!group || !frame) return;
    const RenderSettings& settings = renderInterface_->renderSettings();
    // The viewport spans 2 UI units, so one pixel is 2/width by 2/height units; a width of 1280
    // gives px = 0.0015625. The band is 0 because this frame has no shadow.
    const float px = 2.0f / static_cast<float>(settings.width), py = 2.0f / static_cast<float>(settings.height);
    frame->refresh(*group, packed_, px, py, 0.0f);
}

void UIOutlinedRectangleRenderableAsset::renderInstance(UIRenderableInstance& record, UIBatchWriter& writer) {
    const FrameQuad* frame = dataOf(record);
    if (!frame) return;
    UIRectangleVertex* out = writer.addRectangleQuads(1);
    // If the writer returns no room, the instance is not drawn.
    if (!out) return;
    std::copy(frame->vertices.begin(), frame->vertices.end(), out);
}

UIOutlinedRectangleRenderable::UIOutlinedRectangleRenderable(ThreadResourcePool* renderPool,
                                                             RenderInterface* renderInterface, UIManager* manager)
    : UIRenderable(renderPool, manager, "UIOutlinedRectangleRenderable"), renderInterface_(renderInterface) {}

void UIOutlinedRectangleRenderable::loadAssets() {
    // These names must match the ones registered in setUpParamDescriptions, which pair each object
    // with its parameters.
    for (const char* name : {"ui_outlined_rectangle", "ui_compressed_outlined_rectangle"}) {
        auto* asset = new UIOutlinedRectangleRenderableAsset(name, renderInterface_);
        asset->afterCreate();
        addAsset(asset);
    }
}

void UIOutlinedRectangleRenderable::setUpParamDescriptions(ParameterDescriptionRegistry* registry) {
    registerParameterDescription(*registry,
                                 OutlinedRectangleParameters::describe("ui_outlined_rectangle", renderPool_));
    registerParameterDescription(
        *registry, CompressedOutlinedRectangleParameters::describe("ui_compressed_outlined_rectangle", renderPool_));
}
