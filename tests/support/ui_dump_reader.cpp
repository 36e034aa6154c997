/*
 * Reads the tab-separated UI dump. The first line is a header; each later line gives the type, the
 * layer and the four edges, and the string takes the rest of the line. Backslash escapes are
 * undone: n becomes a newline, t becomes a tab, and any other escaped character is kept as itself.
 */
#include "support/ui_dump_reader.h"

#include <fstream>
#include <sstream>

namespace {

std::string unescaped(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
    }
    return out;
}

} // namespace

std::vector<DumpedUIObject> readUIDump(const std::string& path) {
    std::vector<DumpedUIObject> objects;
    std::ifstream in(path);
    std::string line;
    // The first line names the columns.
    if (!std::getline(in, line)) return objects;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        DumpedUIObject object;
        std::string layer, left, top, right, bottom;
        std::getline(fields, object.type, '\t');
        std::getline(fields, layer, '\t');
        std::getline(fields, left, '\t');
        std::getline(fields, top, '\t');
        std::getline(fields, right, '\t');
        std::getline(fields, bottom, '\t');
        std::string string;
        std::getline(fields, string);
        // stoul and stol throw on an empty or non-numeric field, so a short line ends the read
        // with an exception instead of being skipped.
        object.layer = static_cast<std::uint32_t>(std::stoul(layer));
        object.left = std::stol(left);
        object.top = std::stol(top);
        object.right = std::stol(right);
        object.bottom = std::stol(bottom);
        object.string = unescaped(string);
        objects.push_back(object);
    }
    return objects;
}
