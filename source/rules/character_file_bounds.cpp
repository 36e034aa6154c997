// The bounds of a saved character's tree. Each counts what the writers of the record's parts
// write (or allocate) at most for one element of the file: a payment always saves its five
// coins, an item its quantity, a proficiency all five attributes, whatever the file gave.
#include "rules/character_file_bounds.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <tinyxml2.h>

#include "rules/character_equipment.h"
#include "rules/character_proficiency.h"
#include "rules/wealth.h"

namespace {

using tinyxml2::XMLAttribute;
using tinyxml2::XMLElement;

// The printer's indentation of one level.
constexpr std::size_t indent = 4;
// The longest number the file holds ("-2147483648").
constexpr std::size_t longestNumber = 11;
// A string of more than the inline capacity is a heap block: its length, rounded, and the
// allocator's head.
constexpr std::size_t inlineString = 15;
constexpr std::size_t blockUpkeep = 32;
// A list entry: the node or pointer slot, and room for the list's growth.
constexpr std::size_t entryUpkeep = 32;

bool named(const XMLElement& element, const char* name) { return std::strcmp(element.Name(), name) == 0; }

// The length of a text once written into the file: escaped, in UTF-8.
std::size_t writtenLength(const char* text) {
    std::size_t length = 0;
    for (const char* c = text; *c; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        if (byte == '"' || byte == '\'') length += 6;
        else if (byte == '&' || byte == '\n' || byte == '\r') length += 5;
        else if (byte == '<' || byte == '>' || byte == '\t') length += 4;
        else if (byte >= 0x80) length += 3;
        else if (byte >= 0x20) length += 1;
    }
    return length;
}

std::size_t heapBytes(const char* text) {
    const std::size_t length = std::strlen(text);
    return length > inlineString ? length + blockUpkeep : 0;
}

std::size_t attributeText(const XMLElement& element, const char* name) {
    const char* value = element.Attribute(name);
    return value ? writtenLength(value) : 0;
}

// One line of the file: its indentation, the rest and the line break.
std::size_t line(std::size_t depth, std::size_t rest) { return depth * indent + rest + 1; }

class Bounds {
public:
    void section(const XMLElement& element, std::size_t depth) {
        if (named(element, "Inventory")) {
            plain(element, depth, false);
            for (const XMLElement* item = element.FirstChildElement("Equipment"); item;
                 item = item->NextSiblingElement("Equipment")) {
                equipment(*item, depth + 1);
            }
        } else if (named(element, "Loot")) {
            plain(element, depth, false);
            for (const XMLElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
                if (!named(*child, "TransactionHistory")) {
                    plain(*child, depth + 1, true);
                    continue;
                }
                plain(*child, depth + 1, false);
                for (const XMLElement* payment = child->FirstChildElement("Transaction"); payment;
                     payment = payment->NextSiblingElement("Transaction")) {
                    transaction(*payment, depth + 2);
                }
            }
        } else if (named(element, "Proficiencies")) {
            plain(element, depth, false);
            for (const XMLElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
                proficiency(*child, depth + 1);
            }
        } else {
            plain(element, depth, true);
        }
    }

    CharacterFileBounds result() const { return result_; }

private:
    // An element saved as it stands, or dropped: at most its own lines, each number at its
    // longest, and (when below) those of everything inside it. In the record it may be a list
    // entry of texts (a spell id, a slot count, a class ability).
    void plain(const XMLElement& element, std::size_t depth, bool below) {
        const std::size_t name = std::strlen(element.Name());
        std::size_t rest = 2 * name + 5;
        result_.recordBytes += entryUpkeep + sizeof(std::string) + heapBytes(element.Name());
        for (const XMLAttribute* a = element.FirstAttribute(); a; a = a->Next()) {
            rest += std::strlen(a->Name()) + 4 + std::max(writtenLength(a->Value()), longestNumber);
            result_.recordBytes += heapBytes(a->Value());
        }
        result_.savedBytes += line(depth, rest) + line(depth, 0);
        if (!below) return;
        for (const XMLElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
            plain(*child, depth + 1, true);
        }
    }

    // An owned item: its element with id, quantity and the contents' mark, its name, notes and
    // custom value (five coins), its spells, and the items inside it.
    void equipment(const XMLElement& element, std::size_t depth) {
        result_.recordBytes += sizeof(BRAVCharacterEquipment) + blockUpkeep + entryUpkeep;
        std::size_t texts = attributeText(element, "id");
        result_.recordBytes += element.Attribute("id") ? heapBytes(element.Attribute("id")) : 0;
        for (const XMLElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
            if (named(*child, "Equipment")) {
                equipment(*child, depth + 1);
            } else if (named(*child, "Spell")) {
                result_.savedBytes += line(depth + 1, 14 + attributeText(*child, "id"));
                result_.recordBytes += entryUpkeep + sizeof(std::string) +
                                       (child->Attribute("id") ? heapBytes(child->Attribute("id")) : 0);
            } else if (named(*child, "CustomName") || named(*child, "PlayerNotes")) {
                texts += attributeText(*child, "value");
                result_.recordBytes += child->Attribute("value") ? heapBytes(child->Attribute("value")) : 0;
            }
        }
        // <Equipment id="" quantity="" areContentsExpanded=""> and its end; the name and notes
        // lines; <CustomValue>, five coins and its end.
        result_.savedBytes += texts + line(depth, 63 + longestNumber + 1) + line(depth, 12) +
                              2 * line(depth + 1, 27) + 2 * line(depth + 1, 14) +
                              5 * line(depth + 2, 20 + longestNumber);
    }

    // A payment: its description and its amount of five coins.
    void transaction(const XMLElement& element, std::size_t depth) {
        result_.recordBytes += 2 * sizeof(Transaction);
        if (const char* description = element.Attribute("description")) result_.recordBytes += heapBytes(description);
        // <Transaction description="">, <Amount>, five coins, </Amount>, </Transaction>.
        result_.savedBytes += attributeText(element, "description") + line(depth, 28) + line(depth + 1, 8) +
                              5 * line(depth + 2, 20 + longestNumber) + line(depth + 1, 9) + line(depth, 14);
    }

    // Every child of the section becomes a proficiency with all five attributes.
    void proficiency(const XMLElement& element, std::size_t depth) {
        result_.recordBytes += sizeof(CharacterProficiency) + blockUpkeep + entryUpkeep;
        std::size_t texts = 0;
        for (const char* name : {"id", "domain", "playerNotes"}) {
            texts += attributeText(element, name);
            if (const char* value = element.Attribute(name)) result_.recordBytes += heapBytes(value);
        }
        // <Proficiency id="" level="" roll="" domain="" playerNotes=""/>
        result_.savedBytes += line(depth, 62 + 2 * longestNumber + texts);
    }

    CharacterFileBounds result_;
};

} // namespace

CharacterFileBounds characterFileBounds(const XMLElement& root) {
    Bounds bounds;
    for (const XMLElement* section = root.FirstChildElement(); section; section = section->NextSiblingElement()) {
        bounds.section(*section, 1);
    }
    CharacterFileBounds result = bounds.result();
    // The declaration, the root and the sections a save always writes, with their defaults.
    result.savedBytes += 8 * 1024;
    return result;
}
