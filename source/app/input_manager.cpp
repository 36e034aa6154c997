#include "app/input_manager.h"

#include <algorithm>

#include "platform/input/key_codes.h"

namespace {

const std::string noAction;

float clampUnit(float value) { return std::clamp(value, -1.0f, 1.0f); }

} // namespace

InputManager::InputManager(int width, int height, ThreadResourcePool* pool)
    : width_(width), height_(height), pool_(pool) {}

void InputManager::setResolution(int width, int height) {
    width_ = width;
    height_ = height;
}

void InputManager::requestCursorWarp(int windowX, int windowY) {
    warpRequested_ = true;
    warpX_ = windowX;
    warpY_ = windowY;
}

void InputManager::setActionMappings(const std::vector<ActionMapping>& mappings) {
    actionMap_.clear();
    for (const ActionMapping& mapping : mappings) {
        if (!mapping.key1.empty()) actionMap_.emplace(mapping.scan1, mapping.name);
        if (!mapping.key2.empty()) actionMap_.emplace(mapping.scan2, mapping.name);
    }
}

const std::string& InputManager::actionNameForScanCode(int scanCode) const {
    const auto found = actionMap_.find(scanCode);
    return found == actionMap_.end() ? noAction : found->second;
}

void InputManager::update(InputDevicesInterface& devices, float elapsedSeconds) {
    const platform::KeyState* keys = devices.keyboardState();
    emitMove(devices);
    StrokeMarks marks;
    emitStrokesInOrder(devices, keys != nullptr, marks);
    if (keys) scanKeys(devices, *keys, marks.keys);
    scanButtons(devices.mouseState(), marks.buttons, elapsedSeconds);
    actOnRequests(devices);
}

void InputManager::emitKey(std::uint32_t action, std::uint32_t code, char character, bool ctrl, bool shift, bool alt) {
    keyRecord_.action = action;
    keyRecord_.scanCode = code;
    keyRecord_.actionName = actionNameForScanCode(static_cast<int>(code));
    keyRecord_.character = character;
    keyRecord_.ctrl = ctrl;
    keyRecord_.shift = shift;
    keyRecord_.alt = alt;
    keySignal.emit(keyRecord_);
}

void InputManager::emitButton(std::uint32_t button, std::uint32_t type) {
    buttonRecord_.button = button;
    buttonRecord_.type = type;
    buttonRecord_.down = type != MouseEvent::Release;
    mouseButtonSignal.emit(buttonRecord_);
}

void InputManager::pressButton(std::uint32_t button) {
    if (doubleClickTimer_[button] > 0) {
        doubleClickTimer_[button] = 0;
        emitButton(button, MouseEvent::DoublePress);
    } else {
        doubleClickTimer_[button] = doubleClickTime;
        emitButton(button, MouseEvent::Press);
    }
    buttonDown_[button] = true;
}

void InputManager::releaseButton(std::uint32_t button) {
    buttonDown_[button] = false;
    emitButton(button, MouseEvent::Release);
}

void InputManager::takeStrokes(InputDevicesInterface& devices, bool keysReadable) {
    const platform::KeyStrokes* keyStrokes = keysReadable ? devices.keyStrokes() : nullptr;
    const platform::ButtonStrokes* buttonStrokes = devices.buttonStrokes();
    const std::size_t keyCount = keyStrokes ? keyStrokes->size() : 0;
    const std::size_t buttonCount = buttonStrokes ? buttonStrokes->size() : 0;
    std::size_t b = 0;
    for (std::size_t k = 0; k <= keyCount && strokes_.size() < maxWaitingStrokes; ++k) {
        // The clicks that came before this key stroke (all that are left, after the last one).
        for (; b < buttonCount && ((*buttonStrokes)[b].keyStrokesBefore <= k || k == keyCount); ++b) {
            Stroke stroke;
            stroke.isButton = true;
            stroke.button = (*buttonStrokes)[b];
            strokes_.push_back(stroke);
        }
        if (k == keyCount) break;
        Stroke stroke;
        stroke.key = (*keyStrokes)[k];
        strokes_.push_back(stroke);
    }
}

void InputManager::emitStrokesInOrder(InputDevicesInterface& devices, bool keysReadable, StrokeMarks& marks) {
    takeStrokes(devices, keysReadable);
    std::array<bool, 8> pressedNow{};
    std::size_t i = 0;
    for (; i < strokes_.size(); ++i) {
        const Stroke& stroke = strokes_[i];
        if (stroke.isButton) {
            const std::uint8_t button = stroke.button.button;
            // Widgets act on a press in the update after it: a button pressed in this update is let
            // go (or pressed again) only in the next, and what came after waits with it.
            if (pressedNow[button]) break;
            marks.buttons[button] = StrokeMarks::sent;
            // A press whose release was never seen (the window lost the mouse) is let go first.
            if (buttonDown_[button]) releaseButton(button);
            if (stroke.button.down) {
                pressButton(button);
                pressedNow[button] = true;
            }
            continue;
        }
        // Presses and typed characters, each with the modifiers of its own moment. A key pressed
        // again since the last poll was let go in between: its release comes first, so every
        // press still has exactly one release.
        const platform::KeyStroke& key = stroke.key;
        if (key.code != 0) {
            if (marks.keys[key.code] == StrokeMarks::sent || previousKeys_[key.code] != 0) {
                emitKey(KeyEvent::Released, key.code, devices.characterForKey(key.code), key.ctrl, key.shift, key.alt);
            }
            marks.keys[key.code] = StrokeMarks::sent;
        }
        emitKey(KeyEvent::Pressed, key.code, key.character, key.ctrl, key.shift, key.alt);
    }
    strokes_.erase(strokes_.begin(), strokes_.begin() + static_cast<std::ptrdiff_t>(i));
    // The keys and buttons of the strokes that wait are left to them.
    for (const Stroke& waiting : strokes_) {
        if (waiting.isButton) {
            if (marks.buttons[waiting.button.button] != StrokeMarks::sent) {
                marks.buttons[waiting.button.button] = StrokeMarks::waiting;
            }
        } else if (waiting.key.code != 0 && marks.keys[waiting.key.code] != StrokeMarks::sent) {
            marks.keys[waiting.key.code] = StrokeMarks::waiting;
        }
    }
}

void InputManager::scanKeys(InputDevicesInterface& devices, const platform::KeyState& keys,
                            const std::array<std::uint8_t, 256>& keyMarks) {
    for (int k = 0; k < 256; ++k) {
        const bool down = keys[k] != 0;
        const bool wasDown = previousKeys_[k] != 0;
        // Modifiers are refreshed as the scan reaches them, so an event carries the flags as
        // they stand at its own code.
        namespace key = platform::key;
        switch (k) {
        case key::LeftShift: shift_ = keys[key::LeftShift] != 0; break;
        case key::RightShift: shift_ = keys[key::LeftShift] != 0 || keys[key::RightShift] != 0; break;
        case key::LeftControl: ctrl_ = keys[key::LeftControl] != 0; break;
        case key::RightControl: ctrl_ = keys[key::LeftControl] != 0 || keys[key::RightControl] != 0; break;
        case key::LeftAlt: alt_ = keys[key::LeftAlt] != 0; break;
        case key::RightAlt: alt_ = keys[key::LeftAlt] != 0 || keys[key::RightAlt] != 0; break;
        default: break;
        }
        if (keyMarks[k] == StrokeMarks::sent) {
            // Its press went out in order; it counts as pressed at this poll.
            previousKeys_[k] = 0x80;
            continue;
        }
        // Its press waits for the next update, and its state with it.
        if (keyMarks[k] == StrokeMarks::waiting) continue;
        if (down != wasDown || down) {
            const std::uint32_t action = down != wasDown ? (down ? KeyEvent::Pressed : KeyEvent::Released) : KeyEvent::Held;
            emitKey(action, static_cast<std::uint32_t>(k), devices.characterForKey(static_cast<std::uint8_t>(k)), ctrl_,
                    shift_, alt_);
        }
        // Every press produces exactly one release.
        if (previousKeys_[k] == 0) previousKeys_[k] = down ? 0x80 : 0;
        else previousKeys_[k] = down ? 0x40 : 0;
    }
}

void InputManager::emitMove(InputDevicesInterface& devices) {
    const platform::MouseState& mouse = devices.mouseState();
    // A zero size (a window not yet sized) must not turn positions into infinities.
    const float width = static_cast<float>(std::max(width_, 1));
    const float height = static_cast<float>(std::max(height_, 1));

    const float previousX = moveRecord_.x;
    const float previousY = moveRecord_.y;
    moveRecord_.windowX = devices.pointerWindowX();
    moveRecord_.windowY = devices.pointerWindowY();
    moveRecord_.rawDeltaX = static_cast<float>(mouse.x);
    moveRecord_.rawDeltaY = static_cast<float>(mouse.y);
    moveRecord_.x = clampUnit(2.0f * moveRecord_.windowX / width - 1.0f);
    moveRecord_.y = clampUnit(1.0f - 2.0f * moveRecord_.windowY / height);
    moveRecord_.deltaX = previousX - moveRecord_.x;
    moveRecord_.deltaY = previousY - moveRecord_.y;
    moveRecord_.wheel = clampUnit(2.0f * static_cast<float>(mouse.wheel) / width);
    moveRecord_.button = 0;
    moveRecord_.down = false;
    buttonRecord_ = moveRecord_;
    moveRecord_.type = MouseEvent::Move;
    mouseMoveSignal.emit(moveRecord_);
}

void InputManager::scanButtons(const platform::MouseState& mouse, const std::array<std::uint8_t, 8>& buttonMarks,
                               float elapsedSeconds) {
    for (std::uint32_t i = 0; i < 8; ++i) {
        // A button whose strokes went out in order has had this poll's events, and one whose
        // strokes wait has its events to come.
        if (buttonMarks[i] == StrokeMarks::untouched) {
            const bool down = mouse.buttons[i] != 0;
            if (down && !buttonDown_[i]) pressButton(i);
            else if (down) emitButton(i, MouseEvent::Held);
            else if (buttonDown_[i]) releaseButton(i);
        }
        doubleClickTimer_[i] = std::max(0.0f, doubleClickTimer_[i] - elapsedSeconds);
    }
}

void InputManager::actOnRequests(InputDevicesInterface& devices) {
    if (warpRequested_) {
        warpRequested_ = false;
        devices.warpPointer(warpX_, warpY_);
    }
    if (releaseRequested_) {
        releaseRequested_ = false;
        devices.setAbsolutePointer(false);
    } else if (captureRequested_) {
        captureRequested_ = false;
        devices.setAbsolutePointer(true);
    }
}
