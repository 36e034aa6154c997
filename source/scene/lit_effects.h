#pragma once
// The three lit mesh effects an asset draws with (colour, shadow map, depth; not owned, any may be
// null) and the handles it feeds them through, looked up again whenever the effects are made anew.
#include "platform/gfx/effect.h"
#include "render/draw_pass.h"

struct LitEffects {
    gfx::Effect* colour = nullptr;
    gfx::Effect* shadow = nullptr;
    gfx::Effect* depth = nullptr;

    struct ColourHandles {
        gfx::EffectHandle wvp, world, material, eye, texture, normalTexture, light, pointLights[4], highlight,
            lightWvp, viewProjection, lightViewProjection;
        // The vertex-blended techniques' bone matrices, and whether a normal map is bound.
        gfx::EffectHandle bones, normalMapped;
        // The constant arrays, found by their semantics: per-instance worlds, and the point lights
        // (the scene's lights, or each instance's light block).
        gfx::EffectHandle worldArray, pointLightArray;
    } colourHandles{};
    gfx::EffectHandle shadowLightWvp{}, shadowLightViewProjection{}, shadowBones{};
    gfx::EffectHandle depthLocalToScreen{}, depthLocalToCamera{}, depthViewProjection{}, depthView{}, depthBones{};

    void set(gfx::Effect* colourEffect, gfx::Effect* shadowEffect, gfx::Effect* depthEffect) {
        colour = colourEffect;
        shadow = shadowEffect;
        depth = depthEffect;
    }
    gfx::Effect* of(DrawPass pass) const { return pass == DrawPass::Shadow ? shadow : pass == DrawPass::Depth ? depth : colour; }
    void refreshHandles();
    // The effects' default-pool resources, let go before a device reset and made again after it.
    void onLostDevice() const {
        for (gfx::Effect* effect : {colour, shadow, depth})
            if (effect) effect->onLostDevice();
    }
    void onResetDevice() const {
        for (gfx::Effect* effect : {colour, shadow, depth})
            if (effect) effect->onResetDevice();
    }
};
