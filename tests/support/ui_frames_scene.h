#pragma once
// The UI frame of bench_ui_frames: 2,000 small widgets spread over the screen, like buttons and
// labels, on layers 0 to 7; 1,500 rectangles (simple, outlined and shadowed) and 500 text boxes
// of about 20 characters. Shared by the benchmark and the test that keeps its pixels.
#include <cstdint>

#include "app/simple_parameter_group.h"
#include "render/render_interface.h"

inline void makeUIFramesScene(RenderInterface& renderInterface) {
    const char* const rectangles[] = {"ui_simple_rectangle", "ui_outlined_rectangle", "ui_shadowed_outlined_rectangle"};
    for (int i = 0; i < 2000; ++i) {
        const bool text = i % 4 == 3;
        RenderInterface::UIObject* object = renderInterface.createUIObject(text ? "TextBox" : rectangles[i % 3]);
        if (!object) continue;
        object->setRenderLayer(static_cast<std::uint32_t>(i % 8));
        SimpleParameterGroup* group = object->pair()->updateGroup();
        const float left = -1.0f + float(i % 40) * 0.05f, top = 1.0f - float((i / 40) % 50) * 0.04f;
        group->setVector2("topLeft", {left, top});
        group->setVector2("bottomRight", {left + 0.045f, top - 0.035f});
        if (text) {
            group->setString("string", "Strength 14 (+1) ok");
        } else {
            group->setVector4("colour", {float(i % 7) / 7.0f, 0.5f, 0.25f, 1.0f});
        }
    }
}
