#pragma once
// Blending for colour written premultiplied by its alpha: the source plus the destination times
// one minus the source alpha. Turned off again with AlphaBlendEnable 0.
#include <cstdint>

#include "platform/gfx/device.h"

inline void enablePremultipliedBlending(gfx::Device& device) {
    device.setRenderState(gfx::RenderState::AlphaBlendEnable, 1);
    device.setRenderState(gfx::RenderState::BlendOp, std::uint32_t(gfx::BlendOp::Add));
    device.setRenderState(gfx::RenderState::SrcBlend, std::uint32_t(gfx::Blend::One));
    device.setRenderState(gfx::RenderState::DestBlend, std::uint32_t(gfx::Blend::InvSrcAlpha));
}
