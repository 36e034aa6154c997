#pragma once
// A long text edited at one place at a time: the characters before and after the place where it
// was last edited lie apart around a gap, so an edit moves only what lies between it and the last
// one, not the rest of the text. Viewing a text may move its gap: one thread at a time.
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

class GapText {
public:
    GapText() = default;
    explicit GapText(std::string text) : buffer(std::move(text)), gapStart(buffer.size()) {}
    GapText& operator=(std::string text);

    std::size_t size() const { return buffer.size() - gapLength; }
    char operator[](std::size_t index) const { return buffer[index < gapStart ? index : index + gapLength]; }
    // Whether the characters from index are those of part.
    bool holdsAt(std::size_t index, std::string_view part) const;

    void insert(std::size_t index, std::string_view inserted);
    void erase(std::size_t index, std::size_t count);

    // The characters from one index to another as one run: the gap is moved out of them, to their
    // nearer end. The run stands until the text is edited or viewed again.
    std::string_view view(std::size_t from, std::size_t to) const;
    std::string_view view() const { return view(0, size()); }
    std::string str() const;

    friend bool operator==(const GapText& a, const GapText& b);
    friend bool operator==(const GapText& a, std::string_view b);
    friend std::ostream& operator<<(std::ostream& out, const GapText& text);

private:
    // Moves the gap to stand before that index of the text.
    void moveGap(std::size_t index) const;

    // Moving the gap changes no character of the text: a view of a const text may move it.
    mutable std::string buffer;
    mutable std::size_t gapStart = 0;
    std::size_t gapLength = 0;
};
