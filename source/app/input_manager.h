#pragma once
// Turns the keyboard and mouse state polled once per frame into key and mouse events, and maps
// key codes to the configured actions.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "app/game_settings.h"
#include "app/input_devices_interface.h"
#include "app/key_event.h"
#include "app/mouse_event.h"
#include "app/sigslot.h"

class ThreadResourcePool;

class InputManager {
public:
    static constexpr float doubleClickTime = 0.4f;

    // width and height: the resolution UI units are computed against.
    InputManager(int width, int height, ThreadResourcePool* pool);

    // Once per frame, during the hand-off: one move event, then the key presses, typed characters
    // and button presses and releases in the order they happened (a device that reports its
    // buttons' state only has their changes after the keys). A button's release, or next press,
    // in the update of its press waits for the next update with every stroke after it, since
    // widgets act on a press in the update that follows it. Then compares the devices' fresh
    // buffers with the previous poll for the held and released keys (by ascending key code) and
    // the held buttons; then acts on pending pointer requests.
    void update(InputDevicesInterface& devices, float elapsedSeconds);

    // Rebuilds the key-to-action map; a key bound twice keeps its first action.
    void setActionMappings(const std::vector<ActionMapping>& mappings);
    // The action bound to the key, or an empty string.
    const std::string& actionNameForScanCode(int scanCode) const;

    void setResolution(int width, int height);
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    // The pointer in UI units as of the last update.
    float pointerX() const { return moveRecord_.x; }
    float pointerY() const { return moveRecord_.y; }

    // Acted on at the end of the next update.
    void requestCursorWarp(int windowX, int windowY);
    void requestPointerCapture() { captureRequested_ = true; }
    void requestPointerRelease() { releaseRequested_ = true; }

    sigslot::signal1<KeyEvent::Data&> keySignal;
    sigslot::signal1<MouseEvent::Data&> mouseMoveSignal;
    sigslot::signal1<MouseEvent::Data&> mouseButtonSignal;

private:
    void emitKey(std::uint32_t action, std::uint32_t code, char character, bool ctrl, bool shift, bool alt);
    void emitButton(std::uint32_t button, std::uint32_t type);
    // A press (or, soon after the last, a double press) and a release, keeping the button's state.
    void pressButton(std::uint32_t button);
    void releaseButton(std::uint32_t button);
    void emitMove(InputDevicesInterface& devices);
    // Per key and button: whether a stroke of it went out in this update, or waits for the next.
    struct StrokeMarks {
        enum : std::uint8_t { untouched, sent, waiting };
        std::array<std::uint8_t, 256> keys{};
        std::array<std::uint8_t, 8> buttons{};
    };
    // One key or button stroke, as the devices gave it.
    struct Stroke {
        bool isButton = false;
        platform::KeyStroke key;
        platform::ButtonStroke button;
    };
    // Adds the devices' strokes of this poll, keys and buttons merged in order, to those waiting.
    void takeStrokes(InputDevicesInterface& devices, bool keysReadable);
    void emitStrokesInOrder(InputDevicesInterface& devices, bool keysReadable, StrokeMarks& marks);
    void scanKeys(InputDevicesInterface& devices, const platform::KeyState& keys,
                  const std::array<std::uint8_t, 256>& keyMarks);
    void scanButtons(const platform::MouseState& mouse, const std::array<std::uint8_t, 8>& buttonMarks,
                     float elapsedSeconds);
    void actOnRequests(InputDevicesInterface& devices);

    // A flood of clicks must not let the strokes waiting grow without bound; newer ones are dropped.
    static constexpr std::size_t maxWaitingStrokes = 4096;

    KeyEvent::Data keyRecord_;
    // The strokes that wait for the next update, then those of the poll being sent.
    std::vector<Stroke> strokes_;
    MouseEvent::Data moveRecord_;
    MouseEvent::Data buttonRecord_;
    // Per key: 0 up, 0x80 pressed at the last poll, 0x40 held since.
    std::array<std::uint8_t, 256> previousKeys_{};
    std::array<bool, 8> buttonDown_{};
    std::array<float, 8> doubleClickTimer_{};
    int width_;
    int height_;
    bool ctrl_ = false;
    bool shift_ = false;
    bool alt_ = false;
    std::map<int, std::string> actionMap_;
    ThreadResourcePool* pool_;
    bool warpRequested_ = false;
    int warpX_ = 0;
    int warpY_ = 0;
    bool captureRequested_ = false;
    bool releaseRequested_ = false;
};
