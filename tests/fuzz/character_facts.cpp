/*
 * Reads a character's XML tree into Facts, a map from a place such as "inventory/0/quantity" to a
 * value string, so that a document and its saved copy can be compared fact by fact. Reader walks
 * the root's sections in order: single values are overwritten by later sections, while lists keep
 * running counters so numbering continues across repeated sections. Values are normalized while
 * read (numbers saturated to 32 bits, scores clamped, counts floored), and each list's length is
 * stored too. requireFactsKept and requireNothingMadeUp each check one direction between two such
 * maps, print the first difference to standard output and abort.
 */
#include "character_facts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include <tinyxml2.h>

#include "rules/catalogue_reader.h"
#include "rules/character_class.h"
#include "rules/character_equipment.h"
#include "rules/character_proficiency.h"
#include "rules/class_lookups.h"
#include "rules/equipment.h"
#include "rules/spell_record.h"

namespace fuzz {
namespace {

using tinyxml2::XMLElement;

// The name must match exactly; strcmp is case-sensitive.
bool named(const XMLElement& element, const char* name) { return std::strcmp(element.Name(), name) == 0; }

// A missing attribute reads as "", so an absent value and an empty one give the same fact.
std::string text(const XMLElement& element, const char* attribute) {
    const char* value = element.Attribute(attribute);
    return value ? value : "";
}

// Flags (a flag is set only by the number 1) are read with the program's own reader; numbers
// are read here.
// A number as the load reads it: a whole number saturated to 32 bits; a real number (decimal,
// exponent, "inf") truncated and saturated; anything else 0.
std::int64_t number(const char* value) {
    // A missing attribute counts as 0.
    if (!value) return 0;
    std::string_view t(value);
    // The same six characters isspace takes in the C locale; they are trimmed from both ends.
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; };
    while (!t.empty() && space(t.front())) t.remove_prefix(1);
    while (!t.empty() && space(t.back())) t.remove_suffix(1);
    // Only one sign is taken here; the rest of the text must then be digits or a real number.
    bool negative = false;
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    constexpr std::int64_t low = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t high = std::numeric_limits<std::int32_t>::max();
    // For plain digits, v is capped at 2^40 on each step, so no digit string can overflow 64 bits,
    // and the clamp gives the same result: "99999999999" becomes 2^40, then 2147483647; "-12"
    // gives -12.
    if (!t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        std::int64_t v = 0;
        for (const char d : t) v = std::min<std::int64_t>(v * 10 + (d - '0'), std::int64_t{1} << 40);
        return std::clamp(negative ? -v : v, low, high);
    }
    double real = 0.0;
    // In general format, from_chars takes decimals, exponents and "inf"; it reads no hexadecimal.
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), real, std::chars_format::general);
    // Empty text, trailing characters ("12abc" stops at 'a'), NaN or any other error all give 0.
    if (t.empty() || end != t.data() + t.size() || std::isnan(real) ||
        !(error == std::errc() || error == std::errc::result_out_of_range)) {
        return 0;
    }
    // On result_out_of_range, from_chars leaves real unset, so the direction is chosen here:
    // "1e-400" has "e-" and becomes 0; "1e400" becomes infinity, then 2147483647 after the clamp.
    if (error == std::errc::result_out_of_range) {
        const bool tiny = t.find("e-") != std::string_view::npos || t.find("E-") != std::string_view::npos;
        real = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    // Truncates toward zero after the sign is applied: "-2.7" gives -2 and "3.9" gives 3.
    real = std::trunc(negative ? -real : real);
    return static_cast<std::int64_t>(std::clamp<double>(real, low, high));
}

std::string numberText(const char* value) { return std::to_string(number(value)); }

// The fact keys end in these names, one key per coin.
const char* const coins[] = {"Platinum", "Gold", "Electrum", "Silver", "Copper"};

// Five coins, each from the last holder that names it; at least floor.
void money(Facts& facts, const std::string& place, const std::vector<const XMLElement*>& holders, std::int64_t floor) {
    // Within a coin, later holders and later elements overwrite earlier ones, and an element with
    // no value attribute leaves the earlier value standing; if no element names the coin, the
    // value is 0 before the floor.
    for (const char* coin : coins) {
        std::int64_t value = 0;
        for (const XMLElement* holder : holders) {
            for (const XMLElement* c = holder->FirstChildElement(coin); c; c = c->NextSiblingElement(coin)) {
                if (c->Attribute("value")) value = number(c->Attribute("value"));
            }
        }
        // All five keys are always written, so a coin that appears in neither file still compares
        // equal.
        facts[place + "/" + coin] = std::to_string(std::max(value, floor));
    }
}

// Only direct children of that name are collected, in document order.
std::vector<const XMLElement*> children(const XMLElement& element, const char* name) {
    std::vector<const XMLElement*> found;
    for (const XMLElement* c = element.FirstChildElement(name); c; c = c->NextSiblingElement(name)) found.push_back(c);
    return found;
}

// Holds the catalogues, the packing mode and the caller's Facts map, which every method writes
// into.
class Reader {
public:
    Reader(const RulesCatalogues& rules, Packing packing, Facts& facts) : rules_(rules), packing_(packing), facts_(facts) {}

    // read is the only entry point; readClass, slots, item and worn all run from inside its loop
    // over sections.
    void read(const XMLElement& root) {
        // These are the defaults when no Level or XP section exists.
        std::int64_t level = 1;
        std::int64_t experience = 0;
        std::string hpCurrent;
        std::string hpMaximum;
        // Set from the last CharacterClass section; used only for the level cap.
        const CharacterClass* characterClass = nullptr;
        std::vector<std::string> arcane;
        std::vector<std::string> divine;
        // Counters are shared across repeated sections, so a second Proficiencies section
        // continues at the next index.
        std::size_t proficiencies = 0;
        std::size_t items = 0;
        std::size_t payments = 0;
        // Purses are gathered across every Loot section and priced once at the end, so the last
        // one naming a coin wins.
        std::vector<const XMLElement*> purses;
        for (const XMLElement* s = root.FirstChildElement(); s; s = s->NextSiblingElement()) {
            if (named(*s, "Biographical")) {
                for (const XMLElement* e = s->FirstChildElement(); e; e = e->NextSiblingElement()) {
                    // Text is kept verbatim; a repeated field overwrites the earlier one.
                    for (const char* field : {"CharacterName", "Alignment", "Belief", "Instinct", "Opinion", "Biography", "Notes"}) {
                        if (named(*e, field)) facts_[std::string("biography/") + field] = text(*e, "value");
                    }
                    if (named(*e, "Age") || named(*e, "Weight")) {
                        facts_[std::string("biography/") + e->Name()] = numberText(e->Attribute("value"));
                    }
                }
            } else if (named(*s, "HP")) {
                // The current value is written only when its attribute exists; the maximum is
                // floored at 0.
                if (s->Attribute("current")) facts_["hp/current"] = numberText(s->Attribute("current"));
                if (s->Attribute("currentMaximum")) {
                    facts_["hp/maximum"] = std::to_string(std::max<std::int64_t>(number(s->Attribute("currentMaximum")), 0));
                }
            } else if (named(*s, "XP")) {
                // An XP section without a value attribute resets experience to 0, through
                // number(nullptr).
                experience = number(s->Attribute("value"));
            } else if (named(*s, "Level")) {
                // A missing value gives 0 here, which the clamp below raises to 1.
                level = number(s->Attribute("value"));
            } else if (named(*s, "Attributes")) {
                for (const XMLElement* e = s->FirstChildElement(); e; e = e->NextSiblingElement()) {
                    // Scores are clamped to 3..18: "25" gives 18, and "abc" gives 0, then 3.
                    for (const char* score : {"Strength", "Intelligence", "Wisdom", "Dexterity", "Constitution", "Charisma"}) {
                        if (!named(*e, score)) continue;
                        for (const char* part : {"current", "natural"}) {
                            if (!e->Attribute(part)) continue;
                            facts_[std::string("attributes/") + score + "/" + part] =
                                std::to_string(std::clamp<std::int64_t>(number(e->Attribute(part)), 3, 18));
                        }
                    }
                }
            } else if (named(*s, "CharacterClass")) {
                // A later CharacterClass section replaces everything an earlier one recorded.
                characterClass = readClass(*s);
            } else if (named(*s, "Proficiencies")) {
                // An element of another name is no proficiency.
                for (const XMLElement* e : children(*s, "Proficiency")) {
                    // The postfix increment numbers entries 0, 1, 2… across all Proficiencies
                    // sections.
                    proficiency(*e, "proficiencies/" + std::to_string(proficiencies++));
                }
            } else if (named(*s, "UnAllocatedProficiencySlots")) {
                // Only the first child of each kind counts.
                for (const char* kind : {"Class", "General"}) {
                    if (const XMLElement* e = s->FirstChildElement(kind)) {
                        facts_[std::string("proficiency slots/") + kind] = numberText(e->Attribute("value"));
                    }
                }
            } else if (named(*s, "ArcaneSpells") || named(*s, "DivineSpells")) {
                const bool isArcane = named(*s, "ArcaneSpells");
                for (const XMLElement* e = s->FirstChildElement(); e; e = e->NextSiblingElement()) {
                    // The element's name is looked up in the catalogue that matches its section.
                    const SpellRecord* spell =
                        isArcane ? rules_.spells.findArcaneSpell(e->Name()) : rules_.spells.findDivineSpell(e->Name());
                    // A known spell is kept in its level's list; an unknown one as written, when
                    // it can be written back.
                    if (spell ? spell->level >= 1 && spell->level <= 9 : isXmlName(e->Name())) {
                        (isArcane ? arcane : divine).push_back(e->Name());
                    }
                }
            } else if (named(*s, "UnAllocatedArcaneSpellSlots") || named(*s, "ArcaneRepetoireSlots")) {
                // Both section names share one routine; the section's own name keeps their keys
                // apart.
                slots(*s, "Slots");
            } else if (named(*s, "ArcaneDailyCastings") || named(*s, "DivineDailyCastings")) {
                slots(*s, "Castings");
            } else if (named(*s, "Inventory")) {
                // Only children named Equipment become items; other children are skipped.
                for (const XMLElement* e : children(*s, "Equipment")) {
                    const std::string place = "inventory/" + std::to_string(items++);
                    // Top-level items start at depth 0, the base of the nesting limit in item.
                    item(*e, place, 0);
                    // Worn marks are checked only on top-level items, never on nested contents.
                    worn(*e, place, "isEquippedArmour", "armour", EquipmentType::Armour);
                    worn(*e, place, "isEquippedShield", "shield", EquipmentType::Shield);
                }
            } else if (named(*s, "Loot")) {
                for (const XMLElement* purse : children(*s, "CurrentWealth")) purses.push_back(purse);
                for (const XMLElement* history : children(*s, "TransactionHistory")) {
                    for (const XMLElement* payment : children(*history, "Transaction")) {
                        const std::string place = "payments/" + std::to_string(payments++);
                        facts_[place + "/description"] = text(*payment, "description");
                        // The floor is the 32-bit minimum, so negative amounts are kept as read.
                        money(facts_, place, children(*payment, "Amount"), std::numeric_limits<std::int32_t>::min());
                    }
                }
            }
        }
        // Without a known class, or when its maxLevel is 0 or less, the only cap is the 32-bit
        // maximum.
        std::int64_t top = std::numeric_limits<std::int32_t>::max();
        if (characterClass && characterClass->maxLevel > 0) top = characterClass->maxLevel;
        // For example, level 0 gives 1; level 30 with a maxLevel of 14 gives 14.
        facts_["level"] = std::to_string(std::clamp<std::int64_t>(level, 1, top));
        facts_["experience"] = std::to_string(std::max<std::int64_t>(experience, 0));
        // How many there are, so that a record the save makes up is seen as well as one it loses.
        facts_["proficiencies"] = std::to_string(proficiencies);
        // The counts are stored before sorting; sorting does not change them.
        facts_["inventory"] = std::to_string(items);
        facts_["payments"] = std::to_string(payments);
        facts_["arcane spells"] = std::to_string(arcane.size());
        facts_["divine spells"] = std::to_string(divine.size());
        // Sorting makes the order of spells in the file irrelevant; duplicates are kept.
        std::sort(arcane.begin(), arcane.end());
        std::sort(divine.begin(), divine.end());
        for (std::size_t i = 0; i < arcane.size(); ++i) facts_["arcane spells/" + std::to_string(i)] = arcane[i];
        for (std::size_t i = 0; i < divine.size(); ++i) facts_["divine spells/" + std::to_string(i)] = divine[i];
        // The purse floor is 0, so a negative coin count reads as 0.
        money(facts_, "purse", purses, 0);
    }

private:
    // The last class section decides class, subclass and abilities together, known or not.
    const CharacterClass* readClass(const XMLElement& section) {
        // The prefix test removes "class", "class/subclass" and every "class/abilities/…" key left
        // by an earlier section.
        for (auto it = facts_.begin(); it != facts_.end();) {
            it = it->first.rfind("class", 0) == 0 ? facts_.erase(it) : std::next(it);
        }
        facts_["class"] = text(section, "id");
        std::vector<std::string> abilities;
        for (const XMLElement* e = section.FirstChildElement(); e; e = e->NextSiblingElement()) {
            // The last SubClass wins, while abilities from every ClassAbilities child are
            // combined.
            if (named(*e, "SubClass")) facts_["class/subclass"] = text(*e, "id");
            if (!named(*e, "ClassAbilities")) continue;
            for (const XMLElement* ability : children(*e, "ClassAbility")) abilities.push_back(text(*ability, "id"));
        }
        // Sorted like spells, so order in the file does not matter.
        std::sort(abilities.begin(), abilities.end());
        for (std::size_t i = 0; i < abilities.size(); ++i) facts_["class/abilities/" + std::to_string(i)] = abilities[i];
        // Returns null for an id the catalogue lacks; read then uses no level cap.
        return findClassById(rules_.classes, text(section, "id"));
    }

    // A missing attribute takes the value of a default-built CharacterProficiency; a present one,
    // even an empty one, is kept.
    void proficiency(const XMLElement& e, const std::string& place) {
        const CharacterProficiency defaults(nullptr);
        const auto field = [&](const char* name, const std::string& fallback) {
            return e.Attribute(name) ? std::string(e.Attribute(name)) : fallback;
        };
        facts_[place + "/id"] = field("id", defaults.id);
        facts_[place + "/domain"] = field("domain", defaults.domain);
        facts_[place + "/notes"] = field("playerNotes", defaults.playerNotes);
        // The level is floored at 0, while the roll is kept as parsed.
        facts_[place + "/level"] =
            std::to_string(std::max<std::int64_t>(e.Attribute("level") ? number(e.Attribute("level")) : defaults.level, 0));
        facts_[place + "/roll"] = std::to_string(e.Attribute("roll") ? number(e.Attribute("roll")) : defaults.roll);
    }

    // A level's first count is kept; counts are at least 0.
    void slots(const XMLElement& section, const char* childName) {
        // The level is cast to 32-bit unsigned, so "-1" keys as 4294967295; emplace keeps the
        // first count per key, even across repeated sections.
        for (const XMLElement* e : children(section, childName)) {
            const std::string key = std::string("slots/") + section.Name() + "/" +
                                    std::to_string(static_cast<std::uint32_t>(number(e->Attribute("level"))));
            facts_.emplace(key, std::to_string(std::max<std::int64_t>(number(e->Attribute("number")), 0)));
        }
    }

    // The quantity is at least 1: both a missing attribute and "0" give 1.
    void item(const XMLElement& e, const std::string& place, int depth) {
        facts_[place + "/id"] = text(e, "id");
        facts_[place + "/quantity"] =
            std::to_string(e.Attribute("quantity") ? std::max<std::int64_t>(number(e.Attribute("quantity")), 1) : 1);
        std::string name;
        std::string notes;
        std::vector<const XMLElement*> values;
        std::size_t contents = 0;
        std::size_t spells = 0;
        // For a repeated CustomName or PlayerNotes, the last one wins; every Spell child is
        // numbered in order.
        for (const XMLElement* c = e.FirstChildElement(); c; c = c->NextSiblingElement()) {
            if (named(*c, "CustomName")) name = text(*c, "value");
            else if (named(*c, "PlayerNotes")) notes = text(*c, "value");
            else if (named(*c, "CustomValue")) values.push_back(c);
            else if (named(*c, "Spell")) facts_[place + "/spells/" + std::to_string(spells++)] = text(*c, "id");
            // Packed deeper than the limit, contents are left out (and said so) by the load.
            else if (named(*c, "Equipment") &&
                     (packing_ == Packing::asWritten || depth + 1 < BRAVCharacterEquipment::maximumNestingDepth)) {
                // Unless Packing::asWritten, a child is read only while depth + 1 stays below
                // maximumNestingDepth; deeper contents are neither recorded nor counted.
                item(*c, place + "/contents/" + std::to_string(contents++), depth + 1);
            }
        }
        facts_[place + "/contents"] = std::to_string(contents);
        facts_[place + "/spells"] = std::to_string(spells);
        facts_[place + "/name"] = name;
        facts_[place + "/notes"] = notes;
        // All CustomValue children count toward one value; the minimum floor leaves it unchanged.
        money(facts_, place + "/value", values, std::numeric_limits<std::int32_t>::min());
        // Recorded only for items with contents; a missing attribute counts as expanded.
        if (contents > 0) {
            facts_[place + "/expanded"] =
                !e.Attribute("areContentsExpanded") || readFlag(e.Attribute("areContentsExpanded")) ? "1" : "0";
        }
    }

    // The first item marked worn that can be worn so (or whose record is unknown).
    void worn(const XMLElement& e, const std::string& place, const char* mark, const char* slot, int type) {
        // Once a slot is filled, later worn items are skipped, so the first qualifying item wins.
        if (facts_.count(slot) || !readFlag(e.Attribute(mark))) return;
        const Equipment* record = rules_.equipment.findEquipment(text(e, "id"));
        // An unknown id, or an empty one, still claims the slot; a known record claims it only
        // when its type matches.
        if (record == nullptr || text(e, "id").empty() || record->equipmentType == type) facts_[slot] = place;
    }

    const RulesCatalogues& rules_;
    const Packing packing_;
    // The caller owns this map and must keep it alive while the Reader is used.
    Facts& facts_;
};

} // namespace

// A fresh map is filled for each call; packing decides whether contents nested past the limit are
// counted.
Facts characterFacts(const XMLElement& root, const RulesCatalogues& rules, Packing packing) {
    Facts facts;
    Reader(rules, packing, facts).read(root);
    return facts;
}

// Each fact read must exist in the saved map with the same value; the first that doesn't is
// printed, cut to 200 characters, and the process aborts.
void requireFactsKept(const char* what, const Facts& read, const Facts& saved) {
    for (const auto& [place, value] : read) {
        const auto found = saved.find(place);
        if (found != saved.end() && found->second == value) continue;
        // Standard error is closed while fuzzing; the finding goes to standard output.
        std::printf("%s: %s was read as \"%.200s\" and saved as %s%.200s%s\n", what, place.c_str(), value.c_str(),
                    found == saved.end() ? "nothing" : "\"", found == saved.end() ? "" : found->second.c_str(),
                    found == saved.end() ? "" : "\"");
        // abort does not flush stdio buffers, so the message is flushed first.
        std::fflush(stdout);
        std::abort();
    }
}

// The reverse check catches facts the save adds or changes; with requireFactsKept, the two maps
// must match exactly.
void requireNothingMadeUp(const char* what, const Facts& read, const Facts& saved) {
    for (const auto& [place, value] : saved) {
        const auto found = read.find(place);
        if (found != read.end() && found->second == value) continue;
        std::printf("%s: %s was saved as \"%.200s\" but read as %s%.200s%s\n", what, place.c_str(), value.c_str(),
                    found == read.end() ? "nothing" : "\"", found == read.end() ? "" : found->second.c_str(),
                    found == read.end() ? "" : "\"");
        std::fflush(stdout);
        std::abort();
    }
}

} // namespace fuzz
