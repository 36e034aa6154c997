// The bounds of a saved character's tree. The saved size follows the writers line by line: an
// element counts as the save prints it (indented, its attributes escaped in UTF-8, numbers as
// the load leaves them), so a file the program wrote counts at its own size. What a file may
// leave out but a save always writes (a payment's five coins, an item's quantity, the sections
// and their defaults) counts at its longest.
#include "rules/character_file_bounds.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <tinyxml2.h>

#include "platform/text_encoding.h"
#include "rules/catalogue_reader.h"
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
// The declaration, the root and the sections a save always writes, with their defaults.
constexpr std::size_t alwaysWritten = 8 * 1024;

constexpr std::array<const char*, 5> coinNames = {"Platinum", "Gold", "Electrum", "Silver", "Copper"};
// Where the history's payments stand: "CharacterSheet", "Loot", "TransactionHistory".
constexpr std::size_t paymentDepth = 3;

bool named(const XMLElement& element, const char* name) { return std::strcmp(element.Name(), name) == 0; }

template <class Each>
void forChildren(const XMLElement& element, const char* name, Each each) {
    for (const XMLElement* child = element.FirstChildElement(name); child; child = child->NextSiblingElement(name)) {
        each(*child);
    }
}

// The length of a text once printed into the file: escaped, in UTF-8, without the control
// characters the printer leaves out.
std::size_t writtenLength(std::string_view text) {
    static const std::array<std::size_t, 256> lengths = [] {
        std::array<std::size_t, 256> table{};
        for (int c = 0; c < 256; ++c) {
            std::string utf8;
            platform::appendWindows1252AsUtf8(utf8, static_cast<char>(c));
            table[c] = c < 0x20 ? 0 : utf8.size();
        }
        for (const char c : {'"', '\''}) table[static_cast<unsigned char>(c)] = 6;
        for (const char c : {'&', '\n', '\r'}) table[static_cast<unsigned char>(c)] = 5;
        for (const char c : {'<', '>', '\t'}) table[static_cast<unsigned char>(c)] = 4;
        return table;
    }();
    std::size_t length = 0;
    for (const char c : text) length += lengths[static_cast<unsigned char>(c)];
    return length;
}

std::size_t textLength(const char* text) { return text ? writtenLength(text) : 0; }

// A number as the save writes it: as it stands when the file wrote it so (the load's
// corrections only shorten those), at its longest otherwise; "0" when it is missing.
std::size_t numberLength(const char* text) {
    if (!text) return 1;
    const std::size_t printed = printedNumberLength(text);
    return printed > 0 ? printed : longestNumber;
}

std::size_t attributeBytes(const char* name, std::size_t valueLength) { return std::strlen(name) + 4 + valueLength; }

// One element as the printer writes it: its line, and the line of its end when it holds
// others.
std::size_t elementBytes(std::size_t depth, const char* name, std::size_t attributes, bool holds) {
    const std::size_t open = depth * indent + 1 + std::strlen(name) + attributes;
    return holds ? open + 2 + depth * indent + 3 + std::strlen(name) + 1 : open + 3;
}

std::size_t heapBytes(std::string_view text) { return text.size() > inlineString ? text.size() + blockUpkeep : 0; }
std::size_t heapBytes(const char* text) { return text ? heapBytes(std::string_view(text)) : 0; }

// The length of each coin's number, in the order of coinNames: "0" when there is none.
using CoinLengths = std::array<std::size_t, coinNames.size()>;

constexpr CoinLengths noCoins = {1, 1, 1, 1, 1};

// Takes in the coins a holder names, keeping the longest number of each: a reader takes the
// last of them, which may be any.
void addCoinLengths(const XMLElement& holder, CoinLengths& lengths) {
    for (const XMLElement* child = holder.FirstChildElement(); child; child = child->NextSiblingElement()) {
        // The five names differ in their first letter.
        const char* const name = child->Name();
        for (std::size_t coin = 0; coin < coinNames.size(); ++coin) {
            if (name[0] != coinNames[coin][0] || std::strcmp(name, coinNames[coin]) != 0) continue;
            lengths[coin] = std::max(lengths[coin], numberLength(attributeValue(*child, "value")));
            break;
        }
    }
}

CoinLengths coinLengthsOf(const Money& money) {
    const std::array<std::int32_t, coinNames.size()> coins = {money.platinum, money.gold, money.electrum, money.silver,
                                                              money.copper};
    CoinLengths lengths;
    for (std::size_t coin = 0; coin < coins.size(); ++coin) {
        char digits[16];
        lengths[coin] = std::size_t(std::to_chars(digits, digits + sizeof digits, coins[coin]).ptr - digits);
    }
    return lengths;
}

std::size_t moneyBytes(std::size_t depth, const CoinLengths& lengths) {
    std::size_t bytes = 0;
    for (std::size_t coin = 0; coin < coinNames.size(); ++coin) {
        bytes += elementBytes(depth, coinNames[coin], attributeBytes("value", lengths[coin]), false);
    }
    return bytes;
}

// A payment: its description and its amount of five coins.
void addTransaction(CharacterFileBounds& result, std::size_t depth, std::string_view description,
                    const CoinLengths& amount) {
    result.recordBytes += 2 * sizeof(Transaction) + heapBytes(description);
    result.savedBytes +=
        elementBytes(depth, "Transaction", attributeBytes("description", writtenLength(description)), true) +
        elementBytes(depth + 1, "Amount", 0, true) + moneyBytes(depth + 2, amount);
}

class Bounds {
public:
    explicit Bounds(TreePayments payments) : payments_(payments) {}

    void section(const XMLElement& element) {
        const std::size_t depth = 1;
        if (named(element, "Biographical")) {
            biographical(element, depth);
        } else if (named(element, "HP")) {
            result_.savedBytes += elementBytes(depth, "HP",
                                               attributeBytes("current", numberLength(attributeValue(element, "current"))) +
                                                   attributeBytes("currentMaximum",
                                                                  numberLength(attributeValue(element, "currentMaximum"))),
                                               false);
        } else if (named(element, "XP") || named(element, "Level")) {
            result_.savedBytes +=
                elementBytes(depth, element.Name(), attributeBytes("value", numberLength(attributeValue(element, "value"))), false);
        } else if (named(element, "Attributes")) {
            attributes(element, depth);
        } else if (named(element, "CharacterClass")) {
            characterClass(element, depth);
        } else if (named(element, "Proficiencies")) {
            result_.savedBytes += elementBytes(depth, "Proficiencies", 0, true);
            for (const XMLElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
                proficiency(*child, depth + 1);
            }
        } else if (named(element, "UnAllocatedProficiencySlots")) {
            result_.savedBytes += elementBytes(depth, element.Name(), 0, true);
            for (const char* name : {"Class", "General"}) {
                const XMLElement* child = element.FirstChildElement(name);
                result_.savedBytes += elementBytes(
                    depth + 1, name, attributeBytes("value", numberLength(child ? attributeValue(*child, "value") : nullptr)), false);
            }
        } else if (named(element, "ArcaneSpells") || named(element, "DivineSpells")) {
            result_.savedBytes += elementBytes(depth, element.Name(), 0, true);
            for (const XMLElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
                result_.savedBytes += elementBytes(depth + 1, child->Name(), 0, false);
                result_.recordBytes += entryUpkeep + sizeof(std::string) + heapBytes(child->Name());
            }
        } else if (named(element, "UnAllocatedArcaneSpellSlots") || named(element, "ArcaneRepetoireSlots")) {
            slots(element, depth, "Slots");
        } else if (named(element, "ArcaneDailyCastings") || named(element, "DivineDailyCastings")) {
            slots(element, depth, "Castings");
        } else if (named(element, "Inventory")) {
            result_.savedBytes += elementBytes(depth, "Inventory", 0, true);
            forChildren(element, "Equipment", [&](const XMLElement& item) { equipment(item, depth + 1); });
        } else if (named(element, "Loot")) {
            loot(element, depth);
        }
    }

    CharacterFileBounds result() const { return result_; }

    // What a save writes of the record's wealth, counted as the load would count it.
    void loot(const Wealth& wealth, std::size_t depth) {
        lootFrame(depth, coinLengthsOf(wealth.current));
        for (const Transaction& payment : wealth.history) {
            addTransaction(result_, depth + 2, payment.description, coinLengthsOf(payment.amount));
        }
    }

private:
    void biographical(const XMLElement& element, std::size_t depth) {
        result_.savedBytes += elementBytes(depth, "Biographical", 0, true);
        for (const XMLElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
            const char* value = attributeValue(*child, "value");
            std::size_t length = 0;
            if (named(*child, "Age") || named(*child, "Weight")) {
                length = numberLength(value);
            } else if (named(*child, "CharacterName") || named(*child, "Alignment") || named(*child, "Belief") ||
                       named(*child, "Instinct") || named(*child, "Opinion") || named(*child, "Biography") ||
                       named(*child, "Notes")) {
                length = textLength(value);
                result_.recordBytes += heapBytes(value);
            } else {
                continue;
            }
            result_.savedBytes += elementBytes(depth + 1, child->Name(), attributeBytes("value", length), false);
        }
    }

    void attributes(const XMLElement& element, std::size_t depth) {
        result_.savedBytes += elementBytes(depth, "Attributes", 0, true);
        for (const XMLElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
            result_.savedBytes +=
                elementBytes(depth + 1, child->Name(),
                             attributeBytes("current", numberLength(attributeValue(*child, "current"))) +
                                 attributeBytes("natural", numberLength(attributeValue(*child, "natural"))),
                             false);
        }
    }

    // The class, its subclass and its abilities, known to the catalogues or not.
    void characterClass(const XMLElement& element, std::size_t depth) {
        result_.savedBytes += elementBytes(depth, "CharacterClass", attributeBytes("id", textLength(attributeValue(element, "id"))), true);
        result_.recordBytes += heapBytes(attributeValue(element, "id"));
        forChildren(element, "SubClass", [&](const XMLElement& child) {
            result_.savedBytes += elementBytes(depth + 1, "SubClass", attributeBytes("id", textLength(attributeValue(child, "id"))), false);
            result_.recordBytes += heapBytes(attributeValue(child, "id"));
        });
        std::size_t abilities = 0;
        forChildren(element, "ClassAbilities", [&](const XMLElement& list) {
            forChildren(list, "ClassAbility", [&](const XMLElement& ability) {
                ++abilities;
                result_.savedBytes += elementBytes(depth + 2, "ClassAbility",
                                                   attributeBytes("id", textLength(attributeValue(ability, "id"))), false);
                result_.recordBytes += entryUpkeep + sizeof(std::string) + heapBytes(attributeValue(ability, "id"));
            });
        });
        result_.savedBytes += elementBytes(depth + 1, "ClassAbilities", 0, abilities > 0);
    }

    void slots(const XMLElement& element, std::size_t depth, const char* childName) {
        result_.savedBytes += elementBytes(depth, element.Name(), 0, true);
        forChildren(element, childName, [&](const XMLElement& child) {
            result_.savedBytes += elementBytes(depth + 1, childName,
                                               attributeBytes("level", numberLength(attributeValue(child, "level"))) +
                                                   attributeBytes("number", numberLength(attributeValue(child, "number"))),
                                               false);
            result_.recordBytes += entryUpkeep;
        });
    }

    // An owned item: its id, quantity and the contents' mark (and at the top, the worn mark),
    // its name, notes and custom value when it has them, the items inside it and its spells.
    void equipment(const XMLElement& element, std::size_t depth) {
        result_.recordBytes += sizeof(BRAVCharacterEquipment) + blockUpkeep + entryUpkeep + heapBytes(attributeValue(element, "id"));
        std::size_t attributes = attributeBytes("id", textLength(attributeValue(element, "id"))) +
                                 attributeBytes("quantity", numberLength(attributeValue(element, "quantity")));
        if (depth == 2) {
            for (const char* mark : {"isEquippedArmour", "isEquippedShield"}) {
                if (attributeValue(element, mark)) attributes += attributeBytes(mark, 1);
            }
        }
        bool holds = false;
        bool contents = false;
        std::vector<const XMLElement*> customValues;
        for (const XMLElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
            if (named(*child, "Equipment")) {
                equipment(*child, depth + 1);
                contents = true;
            } else if (named(*child, "Spell")) {
                result_.savedBytes += elementBytes(depth + 1, "Spell", attributeBytes("id", textLength(attributeValue(*child, "id"))), false);
                result_.recordBytes += entryUpkeep + sizeof(std::string) + heapBytes(attributeValue(*child, "id"));
            } else if (named(*child, "CustomName") || named(*child, "PlayerNotes")) {
                const char* value = attributeValue(*child, "value");
                if (!value || !*value) continue;
                result_.savedBytes += elementBytes(depth + 1, child->Name(), attributeBytes("value", textLength(value)), false);
                result_.recordBytes += heapBytes(value);
            } else if (named(*child, "CustomValue")) {
                customValues.push_back(child);
                continue;
            } else {
                continue;
            }
            holds = true;
        }
        if (!customValues.empty()) {
            holds = true;
            CoinLengths lengths = noCoins;
            for (const XMLElement* value : customValues) addCoinLengths(*value, lengths);
            result_.savedBytes += elementBytes(depth + 1, "CustomValue", 0, true) + moneyBytes(depth + 2, lengths);
        }
        if (contents) attributes += attributeBytes("areContentsExpanded", 1);
        result_.savedBytes += elementBytes(depth, "Equipment", attributes, holds);
    }

    void loot(const XMLElement& element, std::size_t depth) {
        // The purse and the history of every "Loot" go into one of each.
        CoinLengths purse = noCoins;
        forChildren(element, "CurrentWealth", [&](const XMLElement& holder) { addCoinLengths(holder, purse); });
        lootFrame(depth, purse);
        if (payments_ == TreePayments::apart) return;
        forChildren(element, "TransactionHistory", [&](const XMLElement& history) {
            forChildren(history, "Transaction", [&](const XMLElement& payment) {
                CoinLengths amount = noCoins;
                forChildren(payment, "Amount", [&](const XMLElement& holder) { addCoinLengths(holder, amount); });
                const char* description = attributeValue(payment, "description");
                addTransaction(result_, depth + 2, description ? description : "", amount);
            });
        });
    }

    void lootFrame(std::size_t depth, const CoinLengths& purse) {
        result_.savedBytes += elementBytes(depth, "Loot", 0, true) + elementBytes(depth + 1, "CurrentWealth", 0, true) +
                              moneyBytes(depth + 2, purse) + elementBytes(depth + 1, "TransactionHistory", 0, true);
    }

    // Every child of the section becomes a proficiency with all five attributes.
    void proficiency(const XMLElement& element, std::size_t depth) {
        result_.recordBytes += sizeof(CharacterProficiency) + blockUpkeep + entryUpkeep;
        std::size_t attributes = attributeBytes("level", numberLength(attributeValue(element, "level"))) +
                                 attributeBytes("roll", numberLength(attributeValue(element, "roll")));
        for (const char* name : {"id", "domain", "playerNotes"}) {
            attributes += attributeBytes(name, textLength(attributeValue(element, name)));
            result_.recordBytes += heapBytes(attributeValue(element, name));
        }
        result_.savedBytes += elementBytes(depth, "Proficiency", attributes, false);
    }

    const TreePayments payments_;
    CharacterFileBounds result_;
};

} // namespace

std::size_t printedNumberLength(const char* text) {
    const bool negative = *text == '-';
    const char* const digits = text + (negative ? 1 : 0);
    const char* end = digits;
    while (*end >= '0' && *end <= '9') ++end;
    const std::size_t count = std::size_t(end - digits);
    if (*end != '\0' || count == 0 || count > 10 || (*digits == '0' && (count > 1 || negative))) return 0;
    if (count == 10 && std::strcmp(digits, negative ? "2147483648" : "2147483647") > 0) return 0;
    return std::size_t(end - text);
}

bool isPrintedNumber(const char* text) { return printedNumberLength(text) > 0; }

CharacterFileBounds characterFileBounds(const XMLElement& root, const Wealth* loot, TreePayments payments) {
    Bounds bounds(payments);
    for (const XMLElement* section = root.FirstChildElement(); section; section = section->NextSiblingElement()) {
        bounds.section(*section);
    }
    if (loot) bounds.loot(*loot, 1);
    CharacterFileBounds result = bounds.result();
    result.savedBytes += alwaysWritten;
    return result;
}

void PaymentCoins::add(std::size_t coin, const char* text) {
    lengths_[coin] = std::max(lengths_[coin], numberLength(text));
}

void countPayment(CharacterFileBounds& bounds, const char* description, const PaymentCoins& coins) {
    addTransaction(bounds, paymentDepth, description ? description : "", coins.lengths());
}
