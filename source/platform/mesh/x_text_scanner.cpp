/*
 * Turns the text of a ".x" file into words, numbers, strings and braces by moving one cursor
 * forward through the view. It counts newlines as it skips space, so every XReadError carries the
 * line reached. readHeader must run first, as it moves the cursor past the 16-byte header. Every
 * reader skips space and comments through peek, and the number and string readers also skip ","
 * and ";" before them, so callers need no code for separators between values.
 */
#include "platform/mesh/x_text_scanner.h"

#include <charconv>
#include <cmath>

namespace mesh {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

bool isWordCharacter(char c) {
    // A NUL byte in the text also ends a word; word then fails on it with "a name expected", since
    // no word character was read.
    return !isSpace(c) && c != '{' && c != '}' && c != ';' && c != ',' && c != '"' && c != '\0';
}

} // namespace

void XTextScanner::fail(const std::string& reason) const { throw XReadError(line_, reason); }

void XTextScanner::readHeader() {
    // The header is 16 bytes: "xof ", a 4-byte version, the 4-byte format at offset 8 and the
    // float size at 12. The length check lets substr(8, 4) always take four bytes.
    if (text_.size() < 16 || text_.substr(0, 4) != "xof ") fail("not a \".x\" file (no \"xof\" header)");
    const std::string_view format = text_.substr(8, 4);
    if (format == "bin " || format == "tzip" || format == "bzip")
        fail("a binary or compressed \".x\" file; only text files (\"txt\") are read");
    if (format != "txt ") fail("an unknown \".x\" format \"" + std::string(format) + "\"");
    at_ = 16;
}

// Comments ('#' or "//") run to the end of their line; the newline is left for the next turn of
// the loop, so it is still counted.
void XTextScanner::skipSpace() {
    while (at_ < text_.size()) {
        const char c = text_[at_];
        // Only '\n' counts a line, so "\r\n" counts once.
        if (c == '\n') {
            ++line_;
            ++at_;
        } else if (isSpace(c)) {
            ++at_;
        } else if (c == '#' || (c == '/' && at_ + 1 < text_.size() && text_[at_ + 1] == '/')) {
            while (at_ < text_.size() && text_[at_] != '\n') ++at_;
        } else {
            return;
        }
    }
}

char XTextScanner::peek() {
    skipSpace();
    return at_ < text_.size() ? text_[at_] : '\0';
}

// Separators are taken one by one until something else comes: for ";,; 1" the characters ";,;" are
// taken and '1' is returned.
char XTextScanner::peekPastSeparators() {
    for (char c = peek();; c = peek()) {
        if (c != ',' && c != ';') return c;
        ++at_;
    }
}

bool XTextScanner::take(char c) {
    // take('\0') always fails, because peek returns '\0' at the end and taking it would move at_
    // past the text.
    if (peek() != c || c == '\0') return false;
    ++at_;
    return true;
}

void XTextScanner::expect(char c) {
    if (!take(c)) fail(at_ < text_.size() ? std::string("'") + c + "' expected" : "the file ends too soon");
}

std::string_view XTextScanner::word() {
    skipSpace();
    const std::size_t start = at_;
    while (at_ < text_.size() && isWordCharacter(text_[at_])) ++at_;
    if (at_ == start) fail(at_ < text_.size() ? "a name expected" : "the file ends too soon");
    if (at_ - start > kMaxNameLength) fail("a name longer than " + std::to_string(kMaxNameLength) + " characters");
    return text_.substr(start, at_ - start);
}

std::string_view XTextScanner::reference() {
    expect('{');
    const std::string_view name = word();
    // A reference may carry the object's identifier after its name.
    if (peek() != '}') word();
    expect('}');
    return name;
}

uint32_t XTextScanner::readCount() {
    peekPastSeparators();
    const std::string_view text = word();
    uint32_t value = 0;
    // from_chars refuses a sign and any value above 4294967295. Because end must also reach the
    // word's end, "12x" and "-1" fail instead of giving 12 or wrapping.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) fail("a whole number expected");
    return value;
}

float XTextScanner::readFloat() {
    peekPastSeparators();
    std::string_view text = word();
    // from_chars takes no leading plus.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // isfinite refuses the "inf" and "nan" that from_chars accepts, and a value too large for
    // float fails as out of range.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) fail("a number expected");
    return value;
}

std::string XTextScanner::readString() {
    peekPastSeparators();
    expect('"');
    const std::size_t start = at_;
    while (at_ < text_.size() && text_[at_] != '"') {
        if (text_[at_] == '\n') fail("a string runs past its line");
        // A string of exactly kMaxNameLength characters passes, because the check runs only while
        // another character comes before the closing quote.
        if (at_ - start >= kMaxNameLength) fail("a string longer than " + std::to_string(kMaxNameLength) + " characters");
        ++at_;
    }
    if (at_ >= text_.size()) fail("the file ends too soon");
    std::string out(text_.substr(start, at_ - start));
    ++at_;
    return out;
}

// depth starts at 1 for the brace already taken. Quoted text is stepped over so that a brace
// inside a string does not count; an unclosed quote stops at its line's end.
void XTextScanner::skipObjectBody() {
    std::size_t depth = 1;
    while (depth > 0) {
        const char c = peek();
        if (c == '\0') fail("the file ends too soon");
        ++at_;
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            --depth;
        } else if (c == '"') {
            while (at_ < text_.size() && text_[at_] != '"' && text_[at_] != '\n') ++at_;
            if (at_ < text_.size() && text_[at_] == '"') ++at_;
        }
    }
}

void XTextScanner::checkCount(uint64_t count, std::size_t itemBytes, const char* what) const {
    // Dividing instead of multiplying keeps a huge count from overflowing. With 100 bytes left and
    // itemBytes 4, a count of 25 passes and 26 is refused. itemBytes must not be zero.
    if (count > remaining() / itemBytes)
        fail(std::to_string(count) + " " + what + " cannot fit in the " + std::to_string(remaining()) +
             " bytes left");
}

} // namespace mesh
