#pragma once
// A renderable of no files that owns the assets a benchmark gives it: the visibility and
// deletion benchmarks drive the tree and the manager with it, without a device.
#include "render/base_renderable.h"

class BenchRenderable : public BaseRenderable {
public:
    BenchRenderable() : BaseRenderable(nullptr, "BenchRenderable", nullptr) {}
    ~BenchRenderable() override { deleteAssets(); }
    void loadAssets() override {}
    void fillLoadedTextures() override {}
    void unloadInstances() override {}
    void createEffects() override {}
    void setFrameParameters() override {}
    void releaseAssets() override {}
    void setUpParamDescriptions(ParameterDescriptionRegistry&) override {}
    void removeParamDescriptions(ParameterDescriptionRegistry&) override {}
};
