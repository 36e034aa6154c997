// Fuzz target: any XML file through the XML layer, as a settings or character file meets it. What
// loads is saved; the saved file, read as XML says (xml_reference.h), must hold every node, name,
// attribute and text that was read, in order. It must load
// again and save the same bytes; a tree parsed in place and one filled with a copy must save the
// same.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <tinyxml2.h>

#include "app/xml_file.h"
#include "fuzz_files.h"
#include "xml_reference.h"
#include "platform/text_encoding.h"

namespace {

[[noreturn]] void fail(const char* what) {
    std::printf("%s\n", what);
    std::fflush(stdout);
    std::abort();
}

// An attribute name of the saved file, decoded from UTF-8 into the program's code page (the
// reference reader decodes everything else).
std::string programName(const char* utf8, bool decode) {
    if (!decode) return utf8;
    const std::string_view bytes(utf8);
    std::string out;
    for (std::size_t at = 0; at < bytes.size();) {
        const int byte = platform::windows1252ByteOf(platform::nextFileCharacter(bytes, true, at));
        out += byte < 0 ? '?' : static_cast<char>(byte);
    }
    return out;
}

// The tree as lines: each node with its depth, an element's attributes after it.
void describe(const tinyxml2::XMLNode& node, int depth, bool decode, std::vector<std::string>& out) {
    for (const tinyxml2::XMLNode* child = node.FirstChild(); child; child = child->NextSibling()) {
        const std::string indent(static_cast<std::size_t>(depth), ' ');
        if (const tinyxml2::XMLElement* element = child->ToElement()) {
            out.push_back(indent + "element " + element->Name());
            for (const tinyxml2::XMLAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
                out.push_back(indent + " attribute " + programName(a->Name(), decode) + "=" + a->Value());
            }
            describe(*element, depth + 1, decode, out);
        } else if (const tinyxml2::XMLText* text = child->ToText()) {
            out.push_back(indent + (text->CData() ? "cdata " : "text ") + text->Value());
        } else if (child->ToComment()) {
            out.push_back(indent + "comment " + child->Value());
        } else if (child->ToDeclaration()) {
            out.push_back(indent + "declaration " + child->Value());
        } else {
            out.push_back(indent + "unknown " + child->Value());
        }
    }
}

// The saved file as XML says to read it must hold the tree that was read.
void requireSameTree(const tinyxml2::XMLDocument& read, const std::string& savedBytes) {
    tinyxml2::XMLDocument saved(false);
    if (!fuzz::readAsXmlSays(saved, savedBytes)) fail("the parser alone refuses a save");
    std::vector<std::string> wanted;
    std::vector<std::string> got;
    describe(read, 0, false, wanted);
    describe(saved, 0, true, got);
    std::size_t at = 0;
    while (at < wanted.size() && at < got.size() && wanted[at] == got[at]) ++at;
    if (at == wanted.size() && at == got.size()) return;
    std::printf("xml: line %zu of the tree read is \"%.200s\", of the tree saved \"%.200s\"\n", at,
                at < wanted.size() ? wanted[at].c_str() : "(none)", at < got.size() ? got[at].c_str() : "(none)");
    std::fflush(stdout);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::scratchFolder() + "input.xml";
    fuzz::writeInput(path, data, size);
    tinyxml2::XMLDocument inPlace(false);
    if (!loadXmlFile(inPlace, path)) return 0;
    tinyxml2::XMLDocument copied;
    if (!loadXmlFile(copied, path)) fail("a file parsed in place does not load into a copy");
    fuzz::requireSameSaves("xml (in place and copied)", xmlFileText(inPlace), xmlFileText(copied));

    const std::string first = fuzz::scratchFolder() + "first.xml";
    const std::string second = fuzz::scratchFolder() + "second.xml";
    if (!saveXmlFile(inPlace, first)) std::abort();
    requireSameTree(inPlace, fuzz::readBytes(first));
    tinyxml2::XMLDocument reloaded(false);
    if (!loadXmlFile(reloaded, first)) fail("a saved XML file does not load again");
    if (!saveXmlFile(reloaded, second)) std::abort();
    fuzz::requireSameSaves("xml", fuzz::readBytes(first), fuzz::readBytes(second));
    return 0;
}
