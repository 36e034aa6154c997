#pragma once
// An untextured rectangle asset that keeps a Data with each of its instances: made when the
// instance is filed, freed with it or with the asset.
#include "ui_render/ui_renderable_instance.h"
#include "ui_render/ui_solid_rectangle_asset.h"

template <class Data>
class UISolidRectangleAssetWith : public UISolidRectangleAsset {
public:
    ~UISolidRectangleAssetWith() override {
        for (bool secondary : {false, true}) {
            for (UIRenderableInstance* record : mainList(secondary)) destroyInstanceData(*record);
        }
    }

    void createInstanceData(UIRenderableInstance& record) override {
        if (!record.instanceData) record.instanceData = new Data();
    }
    void destroyInstanceData(UIRenderableInstance& record) override {
        delete dataOf(record);
        record.instanceData = nullptr;
    }

protected:
    using UISolidRectangleAsset::UISolidRectangleAsset;

    static Data* dataOf(UIRenderableInstance& record) { return static_cast<Data*>(record.instanceData); }
};
