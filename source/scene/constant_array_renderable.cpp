/*
 * Holds the steps shared by shapes drawn with shader-constant instancing. These are binding an
 * asset's copies, the effect macros, queueing once a frame for the instanced arrays, and
 * rebuilding the effect and buffers when the instancing setting has changed since they were built.
 */
#include "scene/constant_array_renderable.h"

#include <string>

#include "platform/gfx/device.h"
#include "render/render_settings.h"
#include "render/renderable_manager.h"

void ConstantArrayAsset::bindCopies(gfx::VertexDeclaration* declaration) {
    deviceGlobal->setVertexDeclaration(declaration);
    deviceGlobal->setStreamSource(0, copies_.vertices(), 0, copies_.vertexStride());
    deviceGlobal->setIndices(copies_.indices());
}

void ConstantArrayRenderable::loadAssets() {
    // Read before the base loadAssets, so that addArrayAsset in makeAssets marks each asset with
    // it.
    builtInstanced_ = settings().instancing != 0;
    SimpleEffectRenderable::loadAssets();
}

void ConstantArrayRenderable::addArrayAsset(ConstantArrayAsset* asset) {
    asset->setInstanced(builtInstanced_);
    addAsset(asset);
}

std::vector<gfx::EffectMacro> ConstantArrayRenderable::macros() const {
    const RenderSettings s = settings();
    // Shader level 2 with shadows on still gives SHADOWS_ENABLED "0"; only SHADER_INSTANCED
    // ignores the level.
    const bool level3 = s.shaderLevel >= 3;
    const auto flag = [](bool on) { return std::string(on ? "1" : "0"); };
    return {{"SHADOWS_ENABLED", flag(level3 && s.shadows)},
            {"SSAO_ENABLED", flag(level3 && s.ssao)},
            {"SM3_ENABLED", flag(level3)},
            {"SHADER_INSTANCED", flag(s.instancing)}};
}

void ConstantArrayRenderable::prepareInstancedArrays() {
    queued_ = false;
    SimpleEffectRenderable::prepareInstancedArrays();
}

void ConstantArrayRenderable::drawPass(RenderableDirectionalLight* light, const ViewBlock& view,
                                       const PassContext& context, DrawPass pass, float frameTime) {
    // Queues on whichever pass comes first in a frame. prepareInstancedArrays also clears the
    // flag.
    if (!queued_ && manager()) {
        manager()->queueForInstancedDrawing(this);
        queued_ = true;
    }
    if (pass != DrawPass::Colour) return;
    // The colour pass ends the frame's passes: the next frame queues again.
    queued_ = false;
    const bool instancing = settings().instancing != 0;
    // The effect is compiled with the new SHADER_INSTANCED value and created before each asset is
    // marked and rebuilt, so loadStage2 builds copies or not and finds the new handles.
    if (instancing != builtInstanced_ && deviceGlobal) {
        builtInstanced_ = instancing;
        compileEffect();
        createEffects();
        for (RenderableAsset* asset : assets) {
            static_cast<ConstantArrayAsset*>(asset)->setInstanced(instancing);
            asset->loadStage2();
        }
    }
    // With instancing off, a subclass that draws only instanced shows nothing.
    if (!instancing && !drawsWithoutInstancing()) return;
    SimpleEffectRenderable::drawPass(light, view, context, pass, frameTime);
}

void ConstantArrayRenderable::drawInstances(RenderableAsset& asset, const ViewBlock& view, const PassContext& context) {
    auto& arrays = static_cast<ConstantArrayAsset&>(asset);
    // Instanced assets draw from their prepared arrays; otherwise the base draws one instance at a
    // time.
    if (arrays.instanced()) arrays.drawInstanced();
    else if (drawsWithoutInstancing()) SimpleEffectRenderable::drawInstances(asset, view, context);
}
