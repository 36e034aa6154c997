#pragma once
// A renderable with no files, effects or parameters of its own: tests and benchmarks that drive
// the renderable manager or the instance tree derive from it and override only what they watch.
#include <string>

#include "render/base_renderable.h"

class IdleRenderable : public BaseRenderable {
public:
    IdleRenderable(ThreadResourcePool* pool, const std::string& name, RenderableManager* manager)
        : BaseRenderable(pool, name, manager) {}
    void loadAssets() override {}
    void fillLoadedTextures() override {}
    void unloadInstances() override {}
    void createEffects() override {}
    void setFrameParameters() override {}
    void releaseAssets() override {}
    void setUpParamDescriptions(ParameterDescriptionRegistry&) override {}
    void removeParamDescriptions(ParameterDescriptionRegistry&) override {}
};
