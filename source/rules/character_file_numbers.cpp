/*
 * Rewrites the numbers of a saved character's sections in place, so that readers see them in the
 * whole 32-bit form. numberSectionOf finds, by a section element's name, which element and
 * attribute pairs hold numbers. normaliseNumbers walks that element and everything below it.
 * normaliseElementNumbers reads each matching attribute with readWholeNumber, notes in
 * LoadCorrections what was wrong and what the number is read as, and writes that value back.
 */
#include "rules/character_file_numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "rules/catalogue_reader.h"
#include "rules/character_file_bounds.h"
#include "rules/clamped_int.h"
#include "rules/load_corrections.h"

using tinyxml2::XMLElement;

namespace {

// A number of the file: its value inside the 32-bit range the file writes, and what was wrong
// with its text (null when it was a plain whole number in range).
struct WholeNumber {
    std::int32_t value = 0;
    const char* problem = nullptr;
};

bool isCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Trims surrounding whitespace and one sign, then reads an all-digit text exactly and anything
// else with from_chars; a text that is empty after trimming, or that from_chars does not consume
// whole, reads as 0 with "is not a number".
WholeNumber readWholeNumber(std::string_view text) {
    while (!text.empty() && isCSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isCSpace(text.back())) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (!text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        std::int64_t value = 0;
        // Capping the running value at 2^40 keeps value * 10 from overflowing on any run of digits
        // while leaving it beyond the 32-bit range, so "99999999999999999999" still reaches the
        // range check.
        for (const char digit : text) value = std::min<std::int64_t>(value * 10 + (digit - '0'), std::int64_t{1} << 40);
        const std::int32_t clamped = clampToInt32(negative ? -value : value);
        // The problem is set only when clampToInt32 returns something other than the value read;
        // "-42" comes back as -42 with no problem.
        return {clamped, clamped == (negative ? -value : value) ? nullptr : "is beyond the 32-bit range"};
    }
    // "1e39" and "inf" are numbers far out of range; "nan", "0x10" and words are none.
    double real = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), real, std::chars_format::general);
    if (!text.empty() && end == text.data() + text.size() && !std::isnan(real) &&
        (error == std::errc() || error == std::errc::result_out_of_range)) {
        // from_chars leaves the value unset on this error, so it is set here: a negative exponent
        // such as "1e-400" gives 0, and anything else such as "1e400" gives infinity.
        if (error == std::errc::result_out_of_range) {
            const bool tiny = text.find("e-") != std::string_view::npos || text.find("E-") != std::string_view::npos;
            real = tiny ? 0.0 : std::numeric_limits<double>::infinity();
        }
        // Truncation toward zero, then the clamp: "-2.7" reads as -2 and "-inf" as the 32-bit
        // minimum, and even "5.0" carries the problem because it was not all digits.
        real = std::trunc(negative ? -real : real);
        const double clamped = std::clamp<double>(real, std::numeric_limits<std::int32_t>::min(),
                                                  std::numeric_limits<std::int32_t>::max());
        return {static_cast<std::int32_t>(clamped), "is not a plain whole number"};
    }
    return {0, "is not a number"};
}

struct NumberField {
    const char* element;
    const char* attribute;
};

} // namespace

// Where a saved character holds numbers: within a section (the section's own element and
// everything below it), the attributes of elements of a name (null: any name).
struct NumberSection {
    const char* section;
    std::vector<NumberField> fields;
};

namespace {

const std::vector<NumberField> coinFields = {
    {"Copper", "value"}, {"Silver", "value"}, {"Electrum", "value"}, {"Gold", "value"}, {"Platinum", "value"}};

std::vector<NumberField> withCoins(std::vector<NumberField> fields) {
    fields.insert(fields.end(), coinFields.begin(), coinFields.end());
    return fields;
}

} // namespace

// A linear search of a table built on the first call; the pointer returned points into that static
// table, so it stays valid for the rest of the program.
const NumberSection* numberSectionOf(const char* name) {
    static const std::vector<NumberSection> sections = {
        {"Biographical", {{"Age", "value"}, {"Weight", "value"}}},
        {"HP", {{"HP", "current"}, {"HP", "currentMaximum"}}},
        {"XP", {{"XP", "value"}}},
        {"Level", {{"Level", "value"}}},
        {"Attributes", {{nullptr, "current"}, {nullptr, "natural"}}},
        {"Proficiencies", {{"Proficiency", "level"}, {"Proficiency", "roll"}}},
        {"UnAllocatedProficiencySlots", {{"Class", "value"}, {"General", "value"}}},
        {"UnAllocatedArcaneSpellSlots", {{"Slots", "level"}, {"Slots", "number"}}},
        {"ArcaneRepetoireSlots", {{"Slots", "level"}, {"Slots", "number"}}},
        {"ArcaneDailyCastings", {{"Castings", "level"}, {"Castings", "number"}}},
        {"DivineDailyCastings", {{"Castings", "level"}, {"Castings", "number"}}},
        {"Inventory", withCoins({{"Equipment", "quantity"}})},
        {"Loot", coinFields},
    };
    for (const NumberSection& section : sections) {
        if (std::strcmp(section.section, name) == 0) return &section;
    }
    return nullptr;
}

void normaliseElementNumbers(XMLElement& element, const char* name, const NumberSection& section,
                             LoadCorrections& corrections) {
    for (const NumberField& field : section.fields) {
        // A null element matches every element of the section; otherwise the first characters are
        // compared before strcmp, which skips most mismatches cheaply.
        if (field.element != nullptr && (field.element[0] != name[0] || std::strcmp(field.element, name) != 0)) continue;
        const char* text = attributeValue(element, field.attribute);
        // A missing attribute is left alone, and so is any text readWholeNumber reads without a
        // problem, such as " 5", which keeps the text it had.
        if (text == nullptr || isPrintedNumber(text)) continue;
        const WholeNumber number = readWholeNumber(text);
        if (number.problem == nullptr) continue;
        // The place names the section and, for an element below it, that element: "Inventory/Gold
        // value" for the inventory's gold, or "HP current" for the HP section's own element.
        const std::string place = std::string(section.section) +
                                  (std::strcmp(section.section, name) == 0 ? "" : std::string("/") + name) +
                                  " " + field.attribute;
        std::string shown(text);
        // Long texts are cut to 40 characters so that the note stays readable.
        if (shown.size() > 40) shown = shown.substr(0, 40) + "...";
        corrections.note("number " + place,
                         place + " \"" + shown + "\" " + number.problem + "; it is read as " + formatInt(number.value));
        // The readers then see the number as the next save will write it.
        element.SetAttribute(field.attribute, formatInt(number.value).c_str());
    }
}

void normaliseNumbers(XMLElement& element, const NumberSection& section, LoadCorrections& corrections) {
    // Depth first: the element's own attributes, then each child with everything below it,
    // recursing once per level of nesting.
    normaliseElementNumbers(element, element.Name(), section, corrections);
    for (XMLElement* child = element.FirstChildElement(); child != nullptr; child = child->NextSiblingElement()) {
        normaliseNumbers(*child, section, corrections);
    }
}

