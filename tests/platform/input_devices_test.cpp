/*
 * Tests the keyboard device, mouse device and clipboard helper by pushing hand-built SDL events
 * into a hidden window's queue and pumping them into both devices. After each pump, the tests poll
 * the devices and check the results. Each SDL event goes to the keyboard first, and then to the
 * mouse along with the keyboard's pending strokes. This lets each button stroke record how many
 * key strokes came before it. A poll returns what happened since the last poll and starts the next
 * interval fresh, so each test orders its push, pump and poll calls deliberately.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <cstring>

#include "platform/input/clipboard.h"
#include "platform/input/key_codes.h"
#include "platform/input/keyboard_device.h"
#include "platform/input/mouse_device.h"

namespace {

// An offscreen window whose event queue carries the injected events to the devices.
struct InputDevicesTest : ::testing::Test {
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("input", 0, 0, 320, 240, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        // Drains whatever creating the window queued, so the devices see only the events each test
        // pushes.
        pump();
    }
    void TearDown() override {
        // The window may still be null when an assertion in SetUp stopped it early.
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }

    // Hands every queued event to both devices, as the window's pump does.
    void pump() {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            keyboard.handleEvent(event);
            // For a mouse event, the keyboard's pending strokes at that moment tell the mouse how
            // many key strokes preceded the button stroke.
            mouse.handleEvent(event, keyboard.pendingStrokes());
        }
    }
    void pushKey(SDL_Scancode scancode, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = SDL_GetWindowID(window);
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = scancode;
        // The key symbol follows the current layout, as a real key event would.
        event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    void pushText(const char* utf8) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = SDL_GetWindowID(window);
        // Copying at most size minus one bytes leaves the last byte at zero from the value
        // initialisation, so the text always ends in a terminator.
        std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    void pushButton(Uint8 button, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = SDL_GetWindowID(window);
        event.button.button = button;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    // The poll also refills buttonStrokes with the strokes since the previous poll and empties it
    // when there were none.
    platform::MouseState pollMouse() { return mouse.poll(buttonStrokes); }
    platform::KeyState pollKeys() {
        platform::KeyState state{};
        // The strokes are discarded: the key tests read only the state bytes.
        platform::KeyStrokes strokes;
        keyboard.poll(state, strokes);
        return state;
    }

    SDL_Window* window = nullptr;
    platform::KeyboardDevice keyboard;
    platform::MouseDevice mouse;
    platform::ButtonStrokes buttonStrokes;
};

TEST_F(InputDevicesTest, KeyEventsSetTheBytesOfTheirKeyCodes) {
    struct Row {
        SDL_Scancode scancode;
        std::uint8_t code;
    };
    const Row rows[] = {
        {SDL_SCANCODE_ESCAPE, 0x01},    {SDL_SCANCODE_BACKSPACE, 14},   {SDL_SCANCODE_RETURN, 28},
        {SDL_SCANCODE_A, 0x1E},         {SDL_SCANCODE_LSHIFT, 42},      {SDL_SCANCODE_V, 47},
        {SDL_SCANCODE_RSHIFT, 54},      {SDL_SCANCODE_F1, 0x3B},        {SDL_SCANCODE_KP_ENTER, 0x9C},
        {SDL_SCANCODE_RCTRL, 0x9D},     {SDL_SCANCODE_RALT, 0xB8},      {SDL_SCANCODE_UP, 200},
        {SDL_SCANCODE_LEFT, 203},       {SDL_SCANCODE_RIGHT, 205},      {SDL_SCANCODE_DOWN, 208},
        {SDL_SCANCODE_DELETE, 211},     {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
    };
    // For each row, the test checks the mapping, then checks that a press sets only that code's
    // byte to 0x80 and that the release clears it.
    for (const Row& row : rows) {
        SCOPED_TRACE(SDL_GetScancodeName(row.scancode));
        EXPECT_EQ(platform::keyCodeFromScancode(row.scancode), row.code);
        pushKey(row.scancode, true);
        pump();
        platform::KeyState state = pollKeys();
        EXPECT_EQ(state[row.code], 0x80);
        int down = 0;
        // Counting the nonzero bytes catches a key that also sets some other code.
        for (std::uint8_t byte : state) down += byte != 0;
        EXPECT_EQ(down, 1);
        pushKey(row.scancode, false);
        pump();
        EXPECT_EQ(pollKeys()[row.code], 0);
    }
    // Scancodes outside SDL's range map to code 0 rather than reading past the table.
    EXPECT_EQ(platform::keyCodeFromScancode(-1), 0);
    EXPECT_EQ(platform::keyCodeFromScancode(SDL_NUM_SCANCODES), 0);
}

TEST_F(InputDevicesTest, ATapBetweenTwoPollsReadsAsDownOnce) {
    pushKey(SDL_SCANCODE_SPACE, true);
    pushKey(SDL_SCANCODE_SPACE, false);
    // The press and the release both arrive before one poll, yet that poll still reports the key
    // down, and the next poll reports it up.
    pump();
    EXPECT_EQ(pollKeys()[platform::key::Space], 0x80);
    EXPECT_EQ(pollKeys()[platform::key::Space], 0);

    // Losing the focus lets go of everything held.
    pushKey(SDL_SCANCODE_LSHIFT, true);
    pump();
    // This releases the held key with no key-up event, as happens when the window loses focus.
    keyboard.releaseAll();
    EXPECT_EQ(pollKeys()[platform::key::LeftShift], 0);
}

TEST_F(InputDevicesTest, KeysGiveTheirLayoutCharacterInWindows1252) {
    struct Row {
        SDL_Scancode scancode;
        const char* text; // the layout's text event, or null when the key types nothing
        char expected;
    };
    const Row rows[] = {
        {SDL_SCANCODE_A, "A", 'A'},
        {SDL_SCANCODE_E, "\xC3\xA9", '\xE9'},
        {SDL_SCANCODE_4, "\xE2\x82\xAC", '\x80'},
        {SDL_SCANCODE_UP, nullptr, 0},
        {SDL_SCANCODE_RETURN, nullptr, '\r'},
        {SDL_SCANCODE_BACKSPACE, nullptr, '\b'},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(SDL_GetScancodeName(row.scancode));
        pushKey(row.scancode, true);
        // Keys that type nothing get no text event, so their expected character comes from the key
        // alone.
        if (row.text) pushText(row.text);
        pump();
        EXPECT_EQ(keyboard.character(platform::keyCodeFromScancode(row.scancode)), row.expected);
        pushKey(row.scancode, false);
        pump();
    }
}

TEST_F(InputDevicesTest, MouseEventsFillTheTwentyByteRecord) {
    struct Row {
        Uint8 sdlButton;
        int slot;
    };
    const Row rows[] = {{SDL_BUTTON_LEFT, 0}, {SDL_BUTTON_RIGHT, 1}, {SDL_BUTTON_MIDDLE, 2},
                        {SDL_BUTTON_X1, 3},   {SDL_BUTTON_X2, 4}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.slot);
        pushButton(row.sdlButton, true);
        pump();
        platform::MouseState state = pollMouse();
        // Only the row's slot, out of eight, reads as held.
        for (int i = 0; i < 8; ++i) EXPECT_EQ(state.buttons[i], i == row.slot ? 0x80 : 0) << i;
        EXPECT_EQ(pollMouse().buttons[row.slot], 0x80); // still held
        pushButton(row.sdlButton, false);
        pump();
        EXPECT_EQ(pollMouse().buttons[row.slot], 0);
    }

    // A click between two polls is seen once, and its strokes keep their place among the keys.
    pushKey(SDL_SCANCODE_A, true);
    pushButton(SDL_BUTTON_RIGHT, true);
    pushButton(SDL_BUTTON_RIGHT, false);
    // A is pressed before the click and B after it, so each of the two button strokes should count
    // exactly one key stroke before it.
    pushKey(SDL_SCANCODE_B, true);
    pump();
    EXPECT_EQ(pollMouse().buttons[1], 0x80);
    ASSERT_EQ(buttonStrokes.size(), 2u);
    EXPECT_TRUE(buttonStrokes[0].down);
    EXPECT_FALSE(buttonStrokes[1].down);
    for (const platform::ButtonStroke& stroke : buttonStrokes) {
        EXPECT_EQ(stroke.button, 1);
        EXPECT_EQ(stroke.keyStrokesBefore, 1u);
    }
    // The next poll finds the button released and the stroke list emptied.
    EXPECT_EQ(pollMouse().buttons[1], 0);
    EXPECT_TRUE(buttonStrokes.empty());
    // This clears the key strokes from the section above so they don't carry into the next part.
    pollKeys();

    // Movement and wheel add up until the poll, then start again.
    for (int i = 0; i < 2; ++i) {
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.windowID = SDL_GetWindowID(window);
        motion.motion.xrel = 3;
        motion.motion.yrel = -2;
        ASSERT_EQ(SDL_PushEvent(&motion), 1);
    }
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.windowID = SDL_GetWindowID(window);
    wheel.wheel.y = -1;
    ASSERT_EQ(SDL_PushEvent(&wheel), 1);
    pump();
    platform::MouseState state = pollMouse();
    // The two motions of (3, -2) add up to (6, -4).
    EXPECT_EQ(state.x, 6);
    EXPECT_EQ(state.y, -4);
    // A wheel step of -1 reads as -120.
    EXPECT_EQ(state.wheel, -120);
    state = pollMouse();
    EXPECT_EQ(state.x, 0);
    EXPECT_EQ(state.wheel, 0);
}

TEST_F(InputDevicesTest, ClipboardTextArrivesInWindows1252WithoutWhatItLacks) {
    ASSERT_EQ(SDL_SetClipboardText("caf\xC3\xA9 \xE2\x82\xAC" "5"), 0) << SDL_GetError();
    EXPECT_EQ(platform::clipboardText(), "caf\xE9 \x80" "5");
    // What the code page lacks is left out, not turned into a character the boxes would take.
    ASSERT_EQ(SDL_SetClipboardText("\xD0\xA0\xD1\x83\xD1\x81, \xE6\x97\xA5, \xCE\x95\xCE\xBB!"), 0);
    // Only the ASCII commas, spaces and exclamation mark are kept from this text.
    EXPECT_EQ(platform::clipboardText(), ", , !");
    ASSERT_EQ(SDL_SetClipboardText(""), 0);
    // An empty clipboard gives an empty string.
    EXPECT_EQ(platform::clipboardText(), "");
}

} // namespace
