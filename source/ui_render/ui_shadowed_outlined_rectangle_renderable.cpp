#include "ui_render/ui_shadowed_outlined_rectangle_renderable.h"

#include <algorithm>
#include <array>

#include "app/parameter_description.h"
#include "app/simple_parameter_group.h"
#include "ui_render/ui_batch_writer.h"
#include "ui_render/ui_rectangle_descriptions.h"

UIShadowedOutlinedRectangleRenderableAsset::UIShadowedOutlinedRectangleRenderableAsset(
    const std::string& name, RenderInterface* renderInterface)
    : UISolidRectangleAsset(name, renderInterface, "ShadowedOutlinedUI.fx") {}

void UIShadowedOutlinedRectangleRenderableAsset::beginBatch(UIBatchWriter& writer) {
    packed_ = name() == "ui_shadowed_compressed_outlined_rectangle";
    UISolidRectangleAsset::beginBatch(writer);
}

namespace {

// The quad an instance draws, as its parameters last gave it, for a screen of pixels px by py.
struct ShadowedFrameData {
    OutlinedRectangleShape shape;
    std::array<UIRectangleVertex, 4> vertices{};
    float px = 0.0f;
    float py = 0.0f;
    bool read = false;
};

} // namespace

UIShadowedOutlinedRectangleRenderableAsset::~UIShadowedOutlinedRectangleRenderableAsset() {
    for (bool secondary : {false, true}) {
        for (UIRenderableInstance* record : mainList(secondary)) destroyInstanceData(*record);
    }
}

void UIShadowedOutlinedRectangleRenderableAsset::createInstanceData(UIRenderableInstance& record) {
    if (!record.instanceData) record.instanceData = new ShadowedFrameData();
}

void UIShadowedOutlinedRectangleRenderableAsset::destroyInstanceData(UIRenderableInstance& record) {
    delete static_cast<ShadowedFrameData*>(record.instanceData);
    record.instanceData = nullptr;
}

void UIShadowedOutlinedRectangleRenderableAsset::renderInstance(UIRenderableInstance& record,
                                                                UIBatchWriter& writer) {
    const RenderSettings& settings = renderInterface_->renderSettings();
    const float px = 2.0f / static_cast<float>(settings.width), py = 2.0f / static_cast<float>(settings.height);
    SimpleParameterGroup* group = record.pair ? record.pair->renderGroup() : nullptr;
    auto* data = static_cast<ShadowedFrameData*>(record.instanceData);
    // The outlined frame's effect draws the band where the quad reaches past the rectangle.
    UIRectangleVertex* out = writer.addRectangleQuads(1);
    if (!out) return;
    if (!group || !data) {
        writeRectangleQuad(shape_, px, py, shadowBandPixels, out);
        return;
    }
    if (group->takeChanged() || !data->read || data->px != px || data->py != py) {
        readOutlinedRectangle(group, packed_, px, py, data->shape);
        writeRectangleQuad(data->shape, px, py, shadowBandPixels, data->vertices.data());
        data->px = px;
        data->py = py;
        data->read = true;
    }
    shape_ = data->shape;
    std::copy(data->vertices.begin(), data->vertices.end(), out);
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
