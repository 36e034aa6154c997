/*
 * Reads the font list XML into entries and derives each entry's key and pixel height from either
 * its size or its fixed pixel height.
 */
#include "render/font_list.h"

#include <cstdlib>
#include <cstring>
#include <tinyxml2.h>

#include "app/xml_file.h"

std::vector<FontListEntry> readFontList(const std::string& path) {
    std::vector<FontListEntry> entries;
    tinyxml2::XMLDocument document;
    if (!loadDataXmlFile(document, path)) return entries;
    const tinyxml2::XMLElement* root = document.FirstChildElement();
    // Any root other than fonts gives an empty list.
    if (!root || std::strcmp(root->Name(), "fonts") != 0) return entries;
    // Every child element becomes an entry whatever its tag; a missing name stays empty and a
    // missing size stays 0.
    for (const tinyxml2::XMLElement* element = root->FirstChildElement(); element;
         element = element->NextSiblingElement()) {
        FontListEntry entry;
        for (const tinyxml2::XMLAttribute* attribute = element->FirstAttribute(); attribute;
             attribute = attribute->Next()) {
            if (std::strcmp(attribute->Name(), "name") == 0) {
                entry.name = attribute->Value();
            } else if (std::strcmp(attribute->Name(), "size") == 0) {
                // atoi gives 0 for text that is not a number, and a negative value wraps: -1
                // becomes 4294967295, which gives a pixel size of 0 on any real screen width.
                entry.size = static_cast<std::uint32_t>(std::atoi(attribute->Value()));
            }
        }
        entries.push_back(entry);
    }
    return entries;
}

std::string fontKey(const std::string& name, std::uint32_t size) { return name + "_" + std::to_string(size); }

// Integer division: a 1920-wide screen with size 40 gives 48 pixels; size 0 gives 0 instead of
// dividing by zero.
std::uint32_t fontPixelSize(std::uint32_t screenWidth, std::uint32_t size) { return size == 0 ? 0 : screenWidth / size; }

std::string fontEntryKey(const FontListEntry& entry) {
    // A fixed pixel height comes first, and its px suffix keeps its key apart from a size-based
    // key such as name_32.
    if (entry.pixelHeight != 0) return entry.name + "_" + std::to_string(entry.pixelHeight) + "px";
    return fontKey(entry.name, entry.size);
}

std::uint32_t fontEntryPixelSize(const FontListEntry& entry, std::uint32_t screenWidth) {
    return entry.pixelHeight != 0 ? entry.pixelHeight : fontPixelSize(screenWidth, entry.size);
}
