/*
 * Scans inline markup one token at a time, and records whether a colour or bold span is open so
 * that closers count only inside one. Drawing colours, the openers still active at an index, and
 * counts of drawn characters all come from this single scanner. The escape helpers put literalMark
 * before markup bytes and convert indices between a text and its escaped form.
 */
#include "render/text_markup.h"

#include <algorithm>

namespace {

bool isColourLetter(unsigned char c) { return c == 'r' || c == 'g' || c == 'b'; }

float mean(const TextColour& colour) { return (colour.r + colour.g + colour.b) / 3.0f; }

} // namespace

// Each call consumes one token beginning at position_ and moves position_ to that token's end,
// which is always at least one byte further. The checks run in priority order: escape, line break,
// openers, closers, bold, and finally an ordinary Character.
bool MarkupScanner::next(MarkupToken& token) {
    const std::size_t size = text_.size();
    if (position_ >= size) return false;
    const std::size_t i = position_;
    const unsigned char c = at(i);
    // at() returns '?' past the end, and '?' is none of the letters tested below. A marker as the
    // last byte therefore falls through to an ordinary Character.
    const unsigned char following = at(i + 1);
    token = MarkupToken{};
    token.start = i;
    token.character = c;

    auto finish = [&](MarkupToken::Kind kind, std::size_t end) {
        token.kind = kind;
        token.end = end;
        position_ = end;
        return true;
    };
    // A break swallows the spaces after it: in "a\n  b" the break token spans 1 to 4.
    auto lineBreak = [&](std::size_t end) {
        while (end < size && text_[end] == ' ') ++end;
        return finish(MarkupToken::Kind::LineBreak, end);
    };

    // The escape turns the next byte into a Character whatever it is. Example: the mark followed
    // by '<' gives a token spanning 0 to 2 with character '<'.
    if (c == static_cast<unsigned char>(literalMark) && i + 1 < size) {
        token.character = following;
        return finish(MarkupToken::Kind::Character, i + 2);
    }
    if (c == '\n') return lineBreak(i + 1);
    if (c == '\\' && following == 'n' && i + 1 < size) return lineBreak(i + 2);

    if (c == '<' || c == '{') {
        if (isColourLetter(following) && i + 1 < size) {
            colourOpen_ = true;
            token.character = following;
            return finish(MarkupToken::Kind::ColourSpan, i + 2);
        }
        // Example: "<id='gold'>" gives name "gold" with nameStart 5 and nameEnd 9, and the token
        // ends at 10.
        if (size - i > 6 && text_.substr(i + 1, 4) == "id='") {
            // The name runs to the closing quote or a space; an unterminated one ends with the text.
            std::size_t nameStart = i + 5;
            std::size_t nameEnd = nameStart;
            while (nameEnd < size && text_[nameEnd] != '\'' && text_[nameEnd] != ' ') ++nameEnd;
            token.name = text_.substr(nameStart, nameEnd - nameStart);
            colourOpen_ = true;
            return finish(MarkupToken::Kind::NamedColour,
                          nameEnd < size && text_[nameEnd] == '\'' ? nameEnd + 1 : nameEnd);
        }
        // This opens a span yet consumes only the opener, so the letters after it are drawn.
        // applyMarkupColour leaves the colour unchanged for it.
        if (following == 'i' && text_.substr(i + 1, 4) != "id='") {
            colourOpen_ = true;
            return finish(MarkupToken::Kind::Skipped, i + 1);
        }
        return finish(MarkupToken::Kind::Character, i + 1);
    }
    // A single flag tracks the span, so a second closer with no new opener is drawn as a
    // character.
    if ((c == '>' || c == '}') && colourOpen_) {
        colourOpen_ = false;
        return finish(MarkupToken::Kind::SpanEnd, i + 1);
    }
    if (c == '[') {
        if (following == '*' && i + 1 < size) {
            boldOpen_ = true;
            return finish(MarkupToken::Kind::BoldStart, i + 2);
        }
    }
    if (c == ']' && boldOpen_) {
        boldOpen_ = false;
        return finish(MarkupToken::Kind::BoldEnd, i + 1);
    }
    return finish(MarkupToken::Kind::Character, i + 1);
}

// Remembers the raw text of the latest colour opener; a Skipped opener clears it. Example: for
// "<rab>cd" at index 3, "<r" is still open and is returned.
std::string openSpansAt(std::string_view text, std::size_t index) {
    MarkupScanner scanner(text);
    MarkupToken token;
    std::string_view colourOpener;
    // Stops once position reaches index, so an index inside a token includes that whole token.
    while (scanner.position() < index && scanner.next(token)) {
        if (token.kind == MarkupToken::Kind::ColourSpan || token.kind == MarkupToken::Kind::NamedColour) {
            colourOpener = text.substr(token.start, token.end - token.start);
        } else if (token.kind == MarkupToken::Kind::Skipped) {
            colourOpener = {};
        }
    }
    std::string opened;
    if (scanner.inBoldSpan()) opened += "[*";
    if (scanner.inColourSpan()) {
        // A span opened by "<" and another letter tints nothing: a colour id no table holds
        // opens one the same way.
        opened += colourOpener.empty() ? std::string_view("<id='-'") : colourOpener;
    }
    return opened;
}

// Colour spans scale a fixed tint by the mean of each base colour. Example: a base bottom of (0.9,
// 0.6, 0.3) has mean 0.6, so 'r' gives a bottom of (0.6, 0.36, 0.36, 1). Any letter other than 'r'
// or 'g' takes the blue tint.
void applyMarkupColour(const MarkupToken& token, const TextColour& baseBottom, const TextColour& baseTop,
                       const ColourIdTable* colourIds, TextColour& bottom, TextColour& top) {
    switch (token.kind) {
    case MarkupToken::Kind::ColourSpan: {
        const float a = mean(baseBottom);
        const float b = mean(baseTop);
        if (token.character == 'r') {
            bottom = {a, 0.6f * a, 0.6f * a, 1.0f};
            top = {0.8f * b, 0.4f * b, 0.4f * b, 1.0f};
        } else if (token.character == 'g') {
            bottom = {0.8f * a, a, 0.8f * a, 1.0f};
            top = {0.6f * b, 0.8f * b, 0.6f * b, 1.0f};
        } else {
            bottom = {0.8f * a, 0.8f * a, a, 1.0f};
            top = {0.6f * b, 0.6f * b, 0.8f * b, 1.0f};
        }
        break;
    }
    case MarkupToken::Kind::NamedColour: {
        const TextColour* named = colourIds ? colourIds->find(std::string(token.name)) : nullptr;
        if (!named) break;
        bottom = *named;
        // The top is the named colour darkened by 0.1 per channel, floored at zero, with alpha
        // kept: (0.05, 0.5, 1, 1) gives (0, 0.4, 0.9, 1).
        top = {std::max(0.0f, named->r - 0.1f), std::max(0.0f, named->g - 0.1f), std::max(0.0f, named->b - 0.1f),
               named->a};
        break;
    }
    case MarkupToken::Kind::SpanEnd:
        bottom = baseBottom;
        top = baseTop;
        break;
    default:
        break;
    }
}

// Escaped markup counts once, and line breaks and spans not at all.
std::size_t countDrawnCharacters(std::string_view text) {
    MarkupScanner scanner(text);
    MarkupToken token;
    std::size_t count = 0;
    while (scanner.next(token)) {
        if (token.kind == MarkupToken::Kind::Character) ++count;
    }
    return count;
}

// Returns the end of the token that completed count, so markup after it is left out. Example:
// "<rab" with count 1 gives 3. A count of 0 gives 0, and a count above the total gives the text's
// end.
std::size_t endOfDrawnCharacters(std::string_view text, std::size_t count) {
    MarkupScanner scanner(text);
    MarkupToken token;
    std::size_t seen = 0;
    std::size_t end = 0;
    while (seen < count && scanner.next(token)) {
        end = token.end;
        if (token.kind == MarkupToken::Kind::Character) ++seen;
    }
    return end;
}

namespace {

bool isMarkupCharacter(char c) {
    switch (c) {
    case '<': case '{': case '>': case '}': case '[': case ']': case '\\': case '\n': case literalMark:
        return true;
    default:
        return false;
    }
}

// Whether the character at index gets the mark; line breaks stay themselves when kept.
bool marked(std::string_view text, std::size_t index, bool linesKept) {
    const char c = text[index];
    if (!isMarkupCharacter(c)) return false;
    if (!linesKept) return true;
    // With lines kept, a newline and the backslash of a backslash-n pair stay unmarked, so the
    // scanner still breaks there.
    if (c == '\n') return false;
    if (c == '\\' && index + 1 < text.size() && text[index + 1] == 'n') return false;
    // The "n" of a kept "\\" + "n" is no markup character; a lone one is.
    return true;
}

// Example: "a<b" becomes 'a', mark, '<', 'b'; reserve only estimates the growth.
std::string escaped(std::string_view text, bool linesKept) {
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (marked(text, i, linesKept)) out += literalMark;
        out += text[i];
    }
    return out;
}

} // namespace

std::string literalText(std::string_view text) { return escaped(text, false); }

std::string literalLines(std::string_view text) { return escaped(text, true); }

// Adds the number of marks escaped() would insert before index. Example: "a<b" at index 2 gives 3.
// An index past the end counts the marks over the whole text.
std::size_t literalIndex(std::string_view text, std::size_t index, bool linesKept) {
    const std::size_t end = std::min(index, text.size());
    std::size_t out = index;
    for (std::size_t i = 0; i < end; ++i) {
        if (marked(text, i, linesKept)) ++out;
    }
    return out;
}

// Steps over a mark together with the byte it escapes as one character. Example: for 'a', mark,
// '<', 'b', literal index 3 gives 2.
std::size_t indexInText(std::string_view literal, std::size_t literalIndex) {
    std::size_t index = 0;
    for (std::size_t i = 0; i < literal.size() && i < literalIndex; ++i, ++index) {
        if (literal[i] == literalMark && i + 1 < literal.size()) ++i;
    }
    return index;
}
