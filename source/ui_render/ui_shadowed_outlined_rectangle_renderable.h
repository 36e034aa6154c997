#pragma once
// "ui_shadowed_outlined_rectangle" and "ui_shadowed_compressed_outlined_rectangle": the outlined
// frame with a 4-pixel band around it that fades from black at the edge to clear.
#include "ui_render/ui_renderable.h"
#include "ui_render/ui_rectangle_geometry.h"
#include "ui_render/ui_solid_rectangle_asset_with.h"

class UIShadowedOutlinedRectangleRenderableAsset : public UISolidRectangleAssetWith<FrameQuad> {
public:
    UIShadowedOutlinedRectangleRenderableAsset(const std::string& name, RenderInterface* renderInterface);

    void beginBatch(UIBatchWriter& writer) override;
    // The quad is made when the object's parameters changed, or the screen's pixel size did (so
    // the geometry follows a new screen size at once), and kept with the instance.
    void renderInstance(UIRenderableInstance& record, UIBatchWriter& writer) override;

private:
    bool packed_ = false;
    // The instance drawn last: an object without a render-side group is drawn like it.
    OutlinedRectangleShape shape_;
};

class UIShadowedOutlinedRectangleRenderable : public UIRenderable {
public:
    UIShadowedOutlinedRectangleRenderable(ThreadResourcePool* renderPool, RenderInterface* renderInterface,
                                          UIManager* manager);

    void loadAssets() override;
    void setUpParamDescriptions(ParameterDescriptionRegistry* registry) override;
    bool drawsThroughBatchWriter() const override { return true; }

private:
    RenderInterface* renderInterface_;
};
