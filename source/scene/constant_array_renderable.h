#pragma once
// Shapes drawn by shader-constant instancing when instancing is on: each asset holds copies of
// its geometry and draws its visible instances a draw's worth of copies at a time, their values
// uploaded into effect constant arrays per draw. The renderable queues itself once a frame for
// the arrays, draws in the colour pass, and makes its effect and buffers again when the
// instancing switch changed since they were built.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "app/log.h"
#include "render/device_global.h"
#include "scene/instance_copies.h"
#include "scene/simple_effect_renderable.h"

class ConstantArrayAsset : public SimpleEffectAsset {
public:
    using SimpleEffectAsset::SimpleEffectAsset;

    // Whether the buffers are made for instanced drawing.
    void setInstanced(bool instanced) { instanced_ = instanced; }
    bool instanced() const { return instanced_; }
    // The instances prepared by prepareInstancedArrays, from the copies.
    virtual void drawInstanced() = 0;

    // The instances of each draw since the asset was made, and the array uploads, for tests and
    // benchmarks.
    const std::vector<std::uint32_t>& drawnInstances() const { return drawn_; }
    std::uint32_t arrayUploads() const { return arrayUploads_; }

protected:
    // Whether one more instance fits under max; past it the clamp is logged once with the
    // message, which takes max.
    bool roomForInstance(std::size_t prepared, std::uint32_t max, const char* message) {
        if (prepared < max) return true;
        if (!clampLogged_) LOG_MESSAGE(message, max);
        clampLogged_ = true;
        return false;
    }
    // The prepared instances in draws of the copies; upload(done, m) sets the arrays of instances
    // [done, done + m). Instances that became visible after the arrays were prepared wait a frame.
    template <class Upload>
    void drawPrepared(std::size_t prepared, Upload upload) {
        if (!effect_ || !deviceGlobal) return;
        const auto count = std::uint32_t(std::min(prepared, visibleInstances.size()));
        const std::vector<std::uint32_t> sizes =
            copies_.drawBatches(*deviceGlobal, count, [&](std::uint32_t done, std::uint32_t m) {
                upload(done, m);
                effect_->commitChanges();
                ++arrayUploads_;
            });
        drawn_.insert(drawn_.end(), sizes.begin(), sizes.end());
    }
    // Binds the copies (and the declaration) for the instanced draws.
    void bindCopies(gfx::VertexDeclaration* declaration);

    MeshCopies copies_;
    std::vector<std::uint32_t> drawn_;

private:
    std::uint32_t arrayUploads_ = 0;
    bool instanced_ = false;
    bool clampLogged_ = false;
};

class ConstantArrayRenderable : public SimpleEffectRenderable {
public:
    using SimpleEffectRenderable::SimpleEffectRenderable;

    // Worker: the instancing switch as it is now, then the assets and the effect.
    void loadAssets() override;
    void drawPass(RenderableDirectionalLight* light, const ViewBlock& view, const PassContext& context, DrawPass pass,
                  float frameTime) override;
    void prepareInstancedArrays() override;

protected:
    // Shadows and ambient occlusion at shader level 3 as the settings say, and the instancing switch.
    std::vector<gfx::EffectMacro> macros() const override;
    void drawInstances(RenderableAsset& asset, const ViewBlock& view, const PassContext& context) override;
    // Adds an asset built for the instancing switch the class was loaded with.
    void addArrayAsset(ConstantArrayAsset* asset);
    // Whether instances are drawn one by one while instancing is off.
    virtual bool drawsWithoutInstancing() const { return true; }

private:
    bool builtInstanced_ = false;
    bool queued_ = false;
};
