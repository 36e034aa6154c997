/*
 * Draws solid one-colour rectangles through the batch writer as one quad each, with the colour
 * packed. The asset keeps a SimpleRectangleData with each instance and renews it only when renew
 * reports a change in the parameters or the pixel size. It then copies the data into its own
 * corners_ and colour_, and the quad is built from those. An instance without a group or data is
 * drawn with the previous instance's values, or before any with zero-size corners in opaque green.
 */
#include "ui_render/ui_simple_rectangle_renderable.h"

#include <algorithm>
#include <iterator>

#include "app/parameter_description.h"
#include "app/simple_parameter_group.h"
#include "render/ui_pixel_snap.h"
#include "ui_render/ui_batch_writer.h"
#include "ui_render/ui_parameters.h"
#include "ui_render/ui_rectangle_descriptions.h"

UISimpleRectangleRenderableAsset::UISimpleRectangleRenderableAsset(const std::string& name,
                                                                   RenderInterface* renderInterface)
    : UISolidRectangleAssetWith(name, renderInterface, "SimpleUI.fx") {}

void UISimpleRectangleRenderableAsset::renderInstance(UIRenderableInstance& record, UIBatchWriter& writer) {
    // Without the effect, nothing is drawn and the instance's data is not refreshed.
    if (!effect_) return;
    SimpleParameterGroup* group = record.pair ? record.pair->renderGroup() : nullptr;
    SimpleRectangleData* data = dataOf(record);
    if (group && data) {
        const RenderSettings& settings = renderInterface_->renderSettings();
        // One pixel in UI units, used to snap the corners; a height of 720 gives py ≈ 0.00278.
        const float px = 2.0f / static_cast<float>(settings.width), py = 2.0f / static_cast<float>(settings.height);
        if (data->renew(*group, px, py)) {
            const Vector2Value topLeft = uiparam::read(group, SimpleRectangleParameters::topLeft);
            const Vector2Value bottomRight = uiparam::read(group, SimpleRectangleParameters::bottomRight);
            const Vector4Value colour = uiparam::read(group, SimpleRectangleParameters::colour);
            // Each corner is snapped on its own axis with that axis's pixel size.
            data->corners[0] = snapCornerX(topLeft[0], px);
            data->corners[1] = snapCornerY(topLeft[1], py);
            data->corners[2] = snapCornerX(bottomRight[0], px);
            data->corners[3] = snapCornerY(bottomRight[1], py);
            // The colour is copied one component at a time, in the order the parameter gives.
            for (int i = 0; i < 4; ++i) data->colour[i] = colour[static_cast<std::size_t>(i)];
        }
        // Copying into the asset's fields lets a later instance without a group reuse these
        // values.
        std::copy(std::begin(data->corners), std::end(data->corners), corners_);
        std::copy(std::begin(data->colour), std::end(data->colour), colour_);
    }
    const float left = corners_[0], top = corners_[1], right = corners_[2], bottom = corners_[3];
    // The quad's x,y pairs are left-bottom, left-top, right-top, right-bottom. Corners (-1, 1, 0,
    // 0) give (-1,0), (-1,1), (0,1), (0,0).
    const float quad[8] = {left, bottom, left, top, right, top, right, bottom};
    writer.addQuad(quad, packUIColour(colour_[0], colour_[1], colour_[2], colour_[3]));
}

UISimpleRectangleRenderable::UISimpleRectangleRenderable(ThreadResourcePool* renderPool,
                                                         RenderInterface* renderInterface, UIManager* manager)
    : UIRenderable(renderPool, manager, "UISimpleRectangleRenderable"), renderInterface_(renderInterface) {}

void UISimpleRectangleRenderable::loadAssets() {
    // The asset's name must match the description registered in setUpParamDescriptions.
    auto* asset = new UISimpleRectangleRenderableAsset("ui_simple_rectangle", renderInterface_);
    asset->afterCreate();
    addAsset(asset);
}

void UISimpleRectangleRenderable::setUpParamDescriptions(ParameterDescriptionRegistry* registry) {
    registerParameterDescription(*registry, SimpleRectangleParameters::describe("ui_simple_rectangle", renderPool_));
}
