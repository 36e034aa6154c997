/*
 * Converts between Windows-1252 bytes, UTF-8 text and code points by way of two per-character
 * mappings: codePointOf takes a byte to its code point through the 32-entry table for the
 * 0x80..0x9F range, and byteOf searches the same table the other way. A strict single-sequence
 * UTF-8 decoder backs validation, lossy conversion to the code page and file-text decoding, while
 * appendUtf8 writes the encoded form. All functions are stateless; the only shared data is the
 * constant table.
 */
#include "platform/text_encoding.h"

#include <array>
#include <cstdint>

namespace platform {
namespace {

// Code points of bytes 0x80..0x9F; 0 marks the five bytes Windows-1252 leaves undefined,
// which map to the C1 control of the same value.
constexpr std::array<std::uint16_t, 32> high = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

std::uint32_t codePointOf(unsigned char byte) {
    // Only a defined table entry replaces the byte; every other byte, an undefined one among them,
    // is its own code point.
    if (byte >= 0x80 && byte <= 0x9F && high[byte - 0x80] != 0) return high[byte - 0x80];
    return byte;
}

int byteOf(std::uint32_t codePoint) {
    // ASCII and 0xA0..0xFF are the same in both encodings, so they skip the table search.
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) return static_cast<int>(codePoint);
    for (std::size_t i = 0; i < high.size(); ++i) {
        if (high[i] == codePoint) return static_cast<int>(0x80 + i);
    }
    // Reached only by code points the table lacks: a C1 control whose entry is 0 gives back its
    // own byte, and anything else has no byte.
    if (codePoint >= 0x80 && codePoint <= 0x9F && high[codePoint - 0x80] == 0) return static_cast<int>(codePoint);
    return -1;
}

// Decodes one UTF-8 sequence at text[i]; returns its length, 0 when malformed.
std::size_t decode(std::string_view text, std::size_t i, std::uint32_t& codePoint) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length;
    std::uint32_t minimum;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        // Worked example: 0xC3 0xA9 starts as 0xC3 & 0x1F = 0x03, then (0x03 << 6) | (0xA9 & 0x3F)
        // = 0xC0 | 0x29 = 0xE9.
        length = 2, codePoint = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, codePoint = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, codePoint = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is malformed rather than read past the end.
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // Rejects overlong forms (0xC0 0x80 yields 0, below the 0x80 minimum), values past U+10FFFF
    // and UTF-16 surrogates.
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
    return length;
}

void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        // Three bytes suffice because callers pass only codePointOf results, which fit in 16 bits.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

bool isValidUtf8(std::string_view text) {
    std::uint32_t cp;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = decode(text, i, cp);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string utf8ToWindows1252Dropping(std::string_view utf8) {
    std::string out;
    std::uint32_t cp;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t length = decode(utf8, i, cp);
        // Skipping a single byte lets decoding pick up again at the next byte, so one stray lead
        // byte drops only itself.
        if (length == 0) {
            i += 1;
            continue;
        }
        if (const int byte = byteOf(cp); byte >= 0) out += static_cast<char>(byte);
        i += length;
    }
    return out;
}

std::string windows1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) appendUtf8(out, codePointOf(static_cast<unsigned char>(c)));
    return out;
}

std::u32string fileTextToCharacters(std::string_view bytes) {
    std::u32string out;
    out.reserve(bytes.size());
    if (isValidUtf8(bytes)) {
        std::uint32_t cp;
        for (std::size_t i = 0; i < bytes.size();) {
            // The whole text was validated just above, so decode never returns 0 here and the loop
            // always advances.
            i += decode(bytes, i, cp);
            out += static_cast<char32_t>(cp);
        }
    } else {
        for (char c : bytes) out += static_cast<char32_t>(codePointOf(static_cast<unsigned char>(c)));
    }
    return out;
}

int windows1252ByteOf(char32_t character) { return byteOf(character); }

char32_t nextFileCharacter(std::string_view bytes, bool utf8, std::size_t& at) {
    // at must be below bytes.size(); the byte is read without a bounds check.
    if (!utf8) return static_cast<char32_t>(codePointOf(static_cast<unsigned char>(bytes[at++])));
    std::uint32_t cp = 0;
    // The header's requirement of valid UTF-8 is what makes decode advance at by at least one.
    at += decode(bytes, at, cp);
    return static_cast<char32_t>(cp);
}

void appendWindows1252AsUtf8(std::string& out, char byte) { appendUtf8(out, codePointOf(static_cast<unsigned char>(byte))); }

} // namespace platform
