/*
 * Accumulates SDL mouse events between polls. Motion and wheel amounts add up in pending_, and
 * buttons set their held and tapped bytes. Each press or release is also queued as a stroke tagged
 * with the keyboard stroke count the caller passes. poll hands all of this over and starts the
 * next interval empty. Losing focus clears movement and held buttons but keeps the queued strokes.
 */
#include "platform/input/mouse_device.h"

#include <SDL.h>

namespace platform {

int MouseDevice::buttonIndex(int sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    // X1 and X2 are SDL's 4 and 5, so the side buttons take slots 3 and 4, and buttons 6 to 8 take
    // slots 5 to 7. Button 9 and up, or any other number below X1, gives -1.
    default: return sdlButton >= SDL_BUTTON_X1 && sdlButton <= 8 ? sdlButton - 1 : -1;
    }
}

void MouseDevice::handleEvent(const SDL_Event& event, std::size_t keyStrokesBefore) {
    switch (event.type) {
    case SDL_MOUSEMOTION:
        pending_.x += event.motion.xrel;
        pending_.y += event.motion.yrel;
        break;
    case SDL_MOUSEWHEEL: {
        // A flipped wheel reports y reversed, so it is negated to keep positive away from the
        // user. For example, y = 1 flipped adds -120.
        const int notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        pending_.wheel += notches * wheelStep;
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const int index = buttonIndex(event.button.button);
        if (index < 0) break;
        const bool pressed = event.type == SDL_MOUSEBUTTONDOWN;
        down_[index] = pressed ? 0x80 : 0;
        // Only a press sets tapped_, so a button pressed and released within one interval still
        // polls as down.
        if (pressed) tapped_[index] = 0x80;
        // Past maxStrokes new strokes are dropped, while the held and tapped bytes above still
        // update.
        if (strokes_.size() < maxStrokes) {
            strokes_.push_back({static_cast<std::uint8_t>(index), pressed, keyStrokesBefore});
        }
        break;
    }
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseAll();
        break;
    default: break;
    }
}

MouseState MouseDevice::poll(ButtonStrokes& strokes) {
    MouseState state = pending_;
    strokes.swap(strokes_);
    strokes_.clear();
    // For example, a button with down_ 0 and tapped_ 0x80 reads 0x80 for this one poll.
    for (std::size_t i = 0; i < state.buttons.size(); ++i) state.buttons[i] = down_[i] | tapped_[i];
    pending_ = MouseState{};
    tapped_.fill(0);
    return state;
}

void MouseDevice::releaseAll() {
    pending_ = MouseState{};
    down_.fill(0);
    tapped_.fill(0);
}

} // namespace platform
