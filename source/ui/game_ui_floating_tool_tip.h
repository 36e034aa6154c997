#pragma once
// The one tool-tip box of the UI: framed text that shows beside the pointer once it has rested
// on an element for a moment, follows it, and goes when the pointer leaves. The box stays inside
// the window, and the text inside the box: it wraps at maxTextWidth, and a word wider than that
// (a long file name) is broken where it reaches it; a text taller than the window ends in "...".
// Moving from one element to another while the box shows only changes its text, at once, without
// a delay of its own.
#include <cstdint>
#include <string>
#include <string_view>

#include "render/render_interface.h"
#include "ui/game_ui_base_element.h"
#include "ui/game_ui_tool_tip_interface.h"

class InputManager;

class GameUIFloatingToolTip : public GameUIBaseElement, public GameUIToolTipInterface {
public:
    static constexpr const char* fontKey = "EBGaramond-Regular_64";
    // Where hidden objects are parked: far off screen.
    static constexpr float offScreen = 100.0f;

    GameUIFloatingToolTip(UIContext* owner, const Theme* theme, const std::string& name, const float topLeft[2],
                          const float bottomRight[2], GameUIBaseElement* parent);
    ~GameUIFloatingToolTip() override;

    void update(float dt) override;
    void setText(const std::string& newText) override;
    void show(bool visible) override;

    std::string text = "Default tool tip: good things";
    // The text as drawn: a line break added inside each word wider than maxTextWidth, and cut to
    // the lines the window has room for.
    std::string shownText;
    RenderInterface::UIObject* frame = nullptr;
    RenderInterface::UIObject* textBox = nullptr;
    float textWidth = 0.0f;
    float textHeight = 0.0f;
    std::uint8_t stringShown = 0;
    std::uint8_t visible = 0;
    float delay = 0.75f;
    float timer = 0.0f;
    InputManager* inputManager;
    // No pointer position: the next layout happens wherever the pointer is.
    static constexpr float unplaced = 999.0f;
    float lastX = unplaced;
    float lastY = unplaced;
    float maxTextWidth = 0.5f;
    std::uint8_t hidePending = 0;
    std::uint8_t showRequested = 0;
    std::uint8_t hideRequested = 0;

private:
    std::string breakLongWords(std::string_view source) const;
    void measure();
    void layOut(float x, float y);
    void park();
};
