/*
 * Parsing helpers shared by the rules readers: C-style number reading that depends on no locale
 * and cannot overflow, attribute and description access, and finding and opening catalogue files.
 */
#include "rules/catalogue_reader.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "app/xml_file.h"

namespace {

// The characters isspace accepts in the C locale, tested without consulting any locale.
bool isCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

} // namespace

int readInt(const char* text) {
    if (!text) return 0;
    while (isCSpace(*text)) ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    std::int64_t value = 0;
    // Digits stop accumulating once the value passes INT_MAX + 1, so the 64-bit sum cannot
    // overflow however long the number is. The +1 lets "-2147483648" reach INT_MIN exactly, while
    // "99999999999" clamps to INT_MAX. Text after the digits is ignored: "12abc" gives 12.
    constexpr std::int64_t limit = std::int64_t{std::numeric_limits<int>::max()} + 1;
    for (; *text >= '0' && *text <= '9'; ++text) {
        if (value <= limit) value = value * 10 + (*text - '0');
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

float readFloat(const char* text) {
    if (!text) return 0.0f;
    while (isCSpace(*text)) ++text;
    bool negative = false;
    // The sign is taken here because from_chars rejects a leading "+"; applying the sign
    // afterwards makes the clamps symmetric.
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    // from_chars ignores the locale, which is exactly what data files need.
    const char* end = text;
    while (*end) ++end;
    double value = 0.0;
    const auto result = std::from_chars(text, end, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // atof gives HUGE_VAL for huge magnitudes and 0 for tiny ones (a negative exponent).
        const std::string number(text, result.ptr);
        // Only the text from_chars consumed is searched for a negative exponent: "1e-400" gives 0,
        // and "1e400" gives the double maximum, which is clamped below.
        const bool tiny = number.find("e-") != std::string::npos || number.find("E-") != std::string::npos;
        value = tiny ? 0.0 : std::numeric_limits<double>::max();
    } else if (result.ec != std::errc()) {
        value = 0.0;
    }
    if (std::isnan(value)) value = 0.0;
    // Clamped before the cast so that "1e40" and "inf" give FLT_MAX rather than infinity; "nan"
    // has already become 0.
    if (value > FLT_MAX) value = FLT_MAX;
    const float magnitude = static_cast<float>(value);
    return negative ? -magnitude : magnitude;
}

// Read as an integer, so " 1", "01" and "1.5" also set the flag.
bool readFlag(const char* text) { return readInt(text) == 1; }

std::string attributeText(const tinyxml2::XMLElement& element, const char* name) {
    const char* value = attributeValue(element, name);
    return value ? value : "";
}

void readDescriptionText(const tinyxml2::XMLElement& description, std::string& out) {
    if (const char* text = description.Attribute("text")) out = text;
}

void readDescriptions(const tinyxml2::XMLElement& element, std::string& out) {
    for (const tinyxml2::XMLElement* child = element.FirstChildElement("Description"); child;
         child = child->NextSiblingElement("Description")) {
        readDescriptionText(*child, out);
    }
}

std::string formatInt(int value) {
    char buffer[16];
    // Sixteen bytes hold the longest int, "-2147483648", with its terminator.
    std::snprintf(buffer, sizeof buffer, "%d", value);
    return buffer;
}

std::string catalogueFolderPath(const std::string& baseFolder, const std::string& folder) {
    std::string path = folder;
    toAbsoluteWindowsPath(path, baseFolder);
    return path;
}

std::vector<FileEntry> listCatalogueFolder(const std::string& baseFolder, const std::string& folder,
                                           const std::string& extension, bool includeFolders) {
    std::vector<FileEntry> entries;
    listFolderEntries(catalogueFolderPath(baseFolder, folder), extension, entries, includeFolders, false);
    return entries;
}

const tinyxml2::XMLElement* rootNamed(const tinyxml2::XMLDocument& document, const char* name) {
    const tinyxml2::XMLElement* root = document.FirstChildElement();
    // Only the first element is tested, and the comparison is exact, so case matters.
    if (!root || std::string(root->Name()) != name) return nullptr;
    return root;
}

const tinyxml2::XMLElement* loadCatalogueFile(tinyxml2::XMLDocument& document, const std::string& path,
                                              const char* rootName) {
    if (!loadDataXmlFile(document, path)) return nullptr;
    return rootNamed(document, rootName);
}
