#pragma once
// "ui_simple_rectangle": a solid rectangle of one colour.
#include "ui_render/ui_renderable.h"
#include "ui_render/derived_at_pixel_size.h"
#include "ui_render/ui_solid_rectangle_asset_with.h"

// A rectangle's snapped corners (left, top, right, bottom) and colour as its object's parameters
// last gave them.
struct SimpleRectangleData : DerivedAtPixelSize {
    float corners[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float colour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

class UISimpleRectangleRenderableAsset : public UISolidRectangleAssetWith<SimpleRectangleData> {
public:
    UISimpleRectangleRenderableAsset(const std::string& name, RenderInterface* renderInterface);

    // The rectangle's snapped corners and colour are read when its parameters changed (or the
    // screen's pixel size did) and kept with the instance; the frame's draw reads nothing else.
    void renderInstance(UIRenderableInstance& record, UIBatchWriter& writer) override;

private:
    // Corners (left, top, right, bottom) and colour of the last instance drawn: an object
    // without a render-side group is drawn with them.
    float corners_[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float colour_[4] = {0.0f, 1.0f, 0.0f, 1.0f};
};

class UISimpleRectangleRenderable : public UIRenderable {
public:
    UISimpleRectangleRenderable(ThreadResourcePool* renderPool, RenderInterface* renderInterface, UIManager* manager);

    void loadAssets() override;
    void setUpParamDescriptions(ParameterDescriptionRegistry* registry) override;
    bool drawsThroughBatchWriter() const override { return true; }

private:
    RenderInterface* renderInterface_;
};
