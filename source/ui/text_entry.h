#pragma once
// What the text-entry widgets share: the key codes they edit with, which typed characters they
// take, clipboard pastes (taken as typing), and the key-repeat clock they run from their update.
#include <cstdint>
#include <optional>
#include <string>

#include "app/key_event.h"

class RenderInterface;
struct UIContext;

namespace textentry {

constexpr std::uint32_t keyBack = 14;
constexpr std::uint32_t keyReturn = 28;
constexpr std::uint32_t keyLeftShift = 42;
constexpr std::uint32_t keyV = 47;
constexpr std::uint32_t keyRightShift = 54;
constexpr std::uint32_t keyUp = 200;
constexpr std::uint32_t keyLeft = 203;
constexpr std::uint32_t keyRight = 205;
constexpr std::uint32_t keyDown = 208;
constexpr std::uint32_t keyDelete = 211;
// The character a layout gives for Ctrl+V, wherever it puts the V.
constexpr unsigned char ctrlVCharacter = 0x16;

// The characters a box takes: those the fonts have glyphs for, a number's (digits, '-' and '.'),
// or digits alone.
enum class Accepted { glyphs, numbers, digits };
// The numbers a number box holds: digits, at most maxDigits of them (anyLength: no limit), led by
// one minus sign when negative values are allowed. Nothing else is ever typed or pasted into it.
struct NumberShape {
    static constexpr std::size_t anyLength = 0;
    std::size_t maxDigits = anyLength;
    bool negativeAllowed = false;
};
// How a box takes the line breaks of a paste: as typed spaces (one-line boxes) or as the stored
// line break "\n" that Return types (multi-line boxes).
enum class PastedLineBreaks { asSpaces, stored };

// What typing the character puts into a box: nothing when the box refuses it, '/' for '\', so
// that no one can start the stored line break "\n" by hand, and a space for a tab.
std::optional<char> typedCharacter(const RenderInterface* renderInterface, char character, Accepted accepted);
// The text a box holds for a text it is given (a loaded file may carry tabs): each tab, which has
// no glyph of its own, becomes the space typing one gives, so that the box shows what it holds and
// writes back.
std::string heldText(std::string text);
// Whether the record asks for a paste.
bool isPaste(const KeyEvent::Data& event);
// The clipboard's text (already Windows-1252), empty without an OS interface.
std::string clipboardText(const UIContext* owner);
// What a paste of text puts into a box: each character as typing it would (typedCharacter), each
// CR LF, LF and CR as lineBreaks says.
std::string pastedText(const RenderInterface* renderInterface, const std::string& text, Accepted accepted,
                       PastedLineBreaks lineBreaks);

// The part of inserted (already filtered by Accepted::numbers) that can go into text at the index
// at and leave a number of the shape, or the start of one: a lone "-" is where a negative starts.
std::string numberPart(const std::string& text, std::size_t at, const std::string& inserted, NumberShape shape);

// A held key acts once at the press, again after the delay, then at the interval; the clock
// runs only in update, so the frame time drives it.
struct KeyRepeat {
    float delay = 0.4f;
    float interval = 0.05f;
    float timer = 0.0f;
    std::uint8_t ready = 0;

    void pressed() {
        timer = -delay;
        ready = 0;
    }
    void update(float dt) {
        if (timer > interval) {
            timer = 0.0f;
            ready = 1;
        } else {
            timer += dt;
        }
    }
};

} // namespace textentry
