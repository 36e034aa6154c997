#include "rules/gap_text.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// The least room a full gap grows by, and the share of the text it grows by in a long one: a
// reallocation that moves the whole text comes once in that many typed characters.
constexpr std::size_t leastGap = 256;
constexpr std::size_t gapShare = 32;

} // namespace

GapText& GapText::operator=(std::string text) {
    buffer = std::move(text);
    gapStart = buffer.size();
    gapLength = 0;
    return *this;
}

bool GapText::holdsAt(std::size_t index, std::string_view part) const {
    if (index > size() || part.size() > size() - index) return false;
    for (std::size_t i = 0; i < part.size(); ++i) {
        if ((*this)[index + i] != part[i]) return false;
    }
    return true;
}

void GapText::moveGap(std::size_t index) const {
    char* data = buffer.data();
    if (index < gapStart) {
        std::memmove(data + index + gapLength, data + index, gapStart - index);
    } else if (index > gapStart) {
        std::memmove(data + gapStart, data + gapStart + gapLength, index - gapStart);
    }
    gapStart = index;
}

void GapText::insert(std::size_t index, std::string_view inserted) {
    if (inserted.empty()) return;
    moveGap(index);
    if (gapLength < inserted.size()) {
        // Made to measure: a string grown in place would double its room, a long text's whole size.
        const std::size_t gap = inserted.size() + std::max(leastGap, size() / gapShare);
        std::string grown;
        grown.reserve(size() + gap);
        grown.append(buffer, 0, gapStart).append(gap, '\0').append(buffer, gapStart + gapLength);
        buffer = std::move(grown);
        gapLength = gap;
    }
    std::memcpy(buffer.data() + gapStart, inserted.data(), inserted.size());
    gapStart += inserted.size();
    gapLength -= inserted.size();
}

void GapText::erase(std::size_t index, std::size_t count) {
    if (count == 0) return;
    moveGap(index);
    gapLength += count;
}

std::string_view GapText::view(std::size_t from, std::size_t to) const {
    if (from < gapStart && gapStart < to) moveGap(gapStart - from < to - gapStart ? from : to);
    const std::size_t at = from < gapStart ? from : from + gapLength;
    return std::string_view(buffer).substr(at, to - from);
}

std::string GapText::str() const {
    std::string text;
    text.reserve(size());
    text.append(buffer, 0, gapStart);
    text.append(buffer, gapStart + gapLength);
    return text;
}

bool operator==(const GapText& a, std::string_view b) {
    const std::size_t before = std::min(a.gapStart, b.size());
    return a.size() == b.size() && std::string_view(a.buffer).substr(0, before) == b.substr(0, before) &&
           std::string_view(a.buffer).substr(before + a.gapLength) == b.substr(before);
}

bool operator==(const GapText& a, const GapText& b) { return a == b.view(); }

std::ostream& operator<<(std::ostream& out, const GapText& text) { return out << text.view(); }
