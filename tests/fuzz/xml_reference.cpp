/*
 * Parses saved bytes with tinyxml2, then walks the tree and replaces each element name, attribute
 * value, text and other node value with the string XML itself reads from those raw bytes, in the
 * program's code page. rewrite drives the depth-first walk and calls xmlText once per string.
 * xmlText resolves references through referenced and maps every character through
 * windows1252ByteOf. References can only be resolved here if the parser left them in place, which
 * is why the header asks for a document made with XMLDocument(false).
 */
#include "xml_reference.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/text_encoding.h"

namespace fuzz {
namespace {

using tinyxml2::XMLAttribute;
using tinyxml2::XMLElement;
using tinyxml2::XMLNode;

// The character a reference body ("amp", "#9", "#x41") stands for.
std::optional<char32_t> referenced(std::string_view body) {
    // Only the five predefined XML entities match by name; any other named body gives nullopt, so
    // xmlText reads its ampersand as a plain character.
    static const std::pair<std::string_view, char32_t> named[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& [name, character] : named) {
        if (body == name) return character;
    }
    if (body.size() < 2 || body[0] != '#') return std::nullopt;
    const bool hex = body[1] == 'x';
    const std::string_view digits = body.substr(hex ? 2 : 1);
    // Eight digits keep value inside uint32_t in either base: at most 0xFFFFFFFF in hex and
    // 99999999 in decimal.
    if (digits.empty() || digits.size() > 8) return std::nullopt;
    std::uint32_t value = 0;
    for (const char d : digits) {
        const int digit = d >= '0' && d <= '9'               ? d - '0'
                          : hex && d >= 'a' && d <= 'f'       ? d - 'a' + 10
                          : hex && d >= 'A' && d <= 'F'       ? d - 'A' + 10
                                                              : -1;
        if (digit < 0) return std::nullopt;
        value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
    }
    // For "#x41", hex is true, digits is "41", and value becomes 4 * 16 + 1 = 65.
    return static_cast<char32_t>(value);
}

// A value or text as XML reads it, in the program's code page. attribute: raw white space other
// than a space is a space.
std::string xmlText(std::string_view raw, bool references, bool attribute) {
    const bool utf8 = platform::isValidUtf8(raw);
    std::string out;
    for (std::size_t at = 0; at < raw.size();) {
        char32_t c = 0;
        // A reference runs from '&' to the next ';'; with no ';' after it, or a body referenced
        // refuses, the '&' is read as an ordinary character and the text after it follows one
        // character at a time.
        const std::size_t end = references && raw[at] == '&' ? raw.find(';', at) : std::string_view::npos;
        const std::optional<char32_t> reference =
            end != std::string_view::npos ? referenced(raw.substr(at + 1, end - at - 1)) : std::nullopt;
        if (reference) {
            c = *reference;
            at = end + 1;
        } else {
            c = platform::nextFileCharacter(raw, utf8, at);
            if (attribute && (c == '\t' || c == '\n' || c == '\r')) c = ' ';
        }
        // A character with no byte in the code page becomes '?', the same as programName does on
        // the fuzz side.
        const int byte = platform::windows1252ByteOf(c);
        out += byte < 0 ? '?' : static_cast<char>(byte);
    }
    return out;
}

void rewrite(XMLNode& node) {
    for (XMLNode* child = node.FirstChild(); child; child = child->NextSibling()) {
        if (XMLElement* element = child->ToElement()) {
            element->SetName(xmlText(element->Name(), false, false).c_str());
            for (const XMLAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
                // FirstAttribute hands out const pointers, so the cast is needed to rewrite the
                // value in place; values resolve references and turn raw tab, line feed and
                // carriage return into spaces.
                const_cast<XMLAttribute*>(a)->SetAttribute(xmlText(a->Value(), true, true).c_str());
            }
            rewrite(*element);
        } else if (tinyxml2::XMLText* text = child->ToText()) {
            // CDATA keeps "&...;" literally, so references are resolved only in ordinary text.
            text->SetValue(xmlText(text->Value(), !text->CData(), false).c_str());
        } else {
            child->SetValue(xmlText(child->Value(), false, false).c_str());
        }
    }
}

} // namespace

bool readAsXmlSays(tinyxml2::XMLDocument& document, const std::string& bytes) {
    if (document.Parse(bytes.data(), bytes.size()) != tinyxml2::XML_SUCCESS) return false;
    rewrite(document);
    return true;
}

} // namespace fuzz
