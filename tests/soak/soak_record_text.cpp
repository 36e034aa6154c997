/*
 * Writes a character out as an ordered list of (place, value) lines. The anonymous Writer appends
 * to RecordText::lines, and of() walks the sheet's sections in a fixed order, folding in
 * proficiency and spell picks still pending in an open picker. withoutViewState drops the lines
 * whose place ends in the container-shown suffix. set overwrites a value by place. differences
 * matches two texts by place and reports at most six mismatches, shortening long values around the
 * first character where they part.
 */
#include "soak/soak_record_text.h"

#include <algorithm>
#include <climits>
#include <map>
#include <memory>

#include "rules/character_class.h"
#include "rules/character_equipment.h"
#include "rules/character_proficiency.h"
#include "rules/character_sheet.h"
#include "rules/class_ability.h"
#include "rules/money.h"
#include "rules/proficiency_pick_record.h"
#include "rules/spell_record.h"
#include "rules/sub_class.h"
#include "rules/xml_text.h"

namespace {

// Suffix of the one view-state place; withoutViewState matches it at the end of a place, so any
// other place ending this way would be dropped too.
const std::string viewState = " contents expanded";

class Writer {
public:
    explicit Writer(RecordText& out) : out_(out) {}
    void line(const std::string& place, const std::string& value) { out_.lines.emplace_back(place, value); }
    void number(const std::string& place, long long value) { line(place, std::to_string(value)); }
    // Five lines per amount, one per coin, e.g. "purse gold", in a fixed coin order.
    void money(const std::string& place, const Money& money) {
        number(place + " platinum", money.platinum);
        number(place + " gold", money.gold);
        number(place + " electrum", money.electrum);
        number(place + " silver", money.silver);
        number(place + " copper", money.copper);
    }
    // The map iterates by key, so these lines come in ascending spell level.
    void counts(const std::string& place, const std::map<std::uint32_t, std::int32_t>& counts) {
        for (const auto& [spellLevel, count] : counts) number(place + " level " + std::to_string(spellLevel), count);
    }
    // Resolved spells first, indexed within their level, then the ids that no catalogue resolved,
    // indexed from 0 on their own.
    void spells(const std::string& place, const std::map<std::int32_t, SpellList>& spells,
                const std::vector<std::string>& unresolved) {
        for (const auto& [spellLevel, list] : spells) {
            for (std::size_t i = 0; i < list.size(); ++i) {
                line(place + " level " + std::to_string(spellLevel) + " #" + std::to_string(i), list[i]->id);
            }
        }
        for (std::size_t i = 0; i < unresolved.size(); ++i) line(place + " unknown #" + std::to_string(i), unresolved[i]);
    }
    // Recursive: a content's place appends "/index", so "item 0/2/1" is the second content of the
    // third content of the first item. Worn armour and shield are found by address against the
    // inventory's equipped pointers.
    void item(const std::string& place, const BRAVCharacterEquipment& item, const Inventory& inventory) {
        line(place + " id", item.id);
        number(place + " quantity", item.quantity);
        // Only items with contents carry a view-state line, written as 1 or 0.
        if (!item.contents.empty()) number(place + viewState, item.areContentsExpanded ? 1 : 0);
        line(place + " custom name", item.customName);
        line(place + " notes", item.playerNotes);
        money(place + " custom value", item.customValue);
        if (&item == inventory.equippedArmour) line(place + " worn", "armour");
        if (&item == inventory.equippedShield) line(place + " worn", "shield");
        for (std::size_t i = 0; i < item.contents.size(); ++i) {
            this->item(place + "/" + std::to_string(i), *item.contents[i], inventory);
        }
        for (std::size_t i = 0; i < item.spells.size(); ++i) line(place + " spell #" + std::to_string(i), item.spells[i]);
    }

private:
    RecordText& out_;
};

} // namespace

RecordText RecordText::of(const CharacterSheet& c) {
    RecordText text;
    Writer w(text);
    w.line("name", c.name);
    w.line("alignment", c.alignment);
    w.number("age", c.age);
    w.number("weight", c.weight);
    w.line("belief", c.belief);
    w.line("instinct", c.instinct);
    w.line("opinion", c.opinion);
    w.line("biography", c.biography);
    w.line("notes", c.notes.str());
    w.number("hit points", c.currentHitPoints);
    w.number("maximum hit points", c.maximumHitPoints);
    w.number("experience", c.experience);
    w.number("level", c.level);
    for (const AttributeValue& attribute : c.attributes) {
        w.number("ability " + attribute.name, attribute.current);
        w.number("ability " + attribute.name + " natural", attribute.natural);
    }
    // A resolved class wins over an unresolved one; with neither, no class, subclass or ability
    // lines are written at all.
    if (c.characterClass) {
        w.line("class", c.characterClass->id);
        w.line("subclass", c.subClass ? c.subClass->id : std::string());
        for (std::size_t i = 0; i < c.classAbilities.size(); ++i) {
            w.line("class ability #" + std::to_string(i), c.classAbilities[i]->id);
        }
    } else if (c.unresolvedClass) {
        w.line("class", c.unresolvedClass->id);
        w.line("subclass", c.unresolvedClass->hasSubClass ? c.unresolvedClass->subClassId : std::string());
        for (std::size_t i = 0; i < c.unresolvedClass->abilityIds.size(); ++i) {
            w.line("class ability #" + std::to_string(i), c.unresolvedClass->abilityIds[i]);
        }
    }
    // With the picks of an open picker, which use their slots at once, so a save writes them:
    // applied here as the picker's Next Step would, not by the record's own code for the save.
    struct Held {
        std::string id;
        std::int64_t rank;
        int roll;
        std::string domain;
        std::string notes;
    };
    // Seeded with the held proficiencies in their order; new picks are appended after them.
    std::vector<Held> proficiencies;
    for (const auto& p : c.proficiencies) proficiencies.push_back({p->id, p->level, p->roll, p->domain, p->playerNotes});
    for (const auto* picks : {&c.generalProficiencyPicks, &c.classProficiencyPicks}) {
        for (const ProficiencyPickRecord& pick : *picks) {
            // A new pick gets an entry built from the catalogue, as taking it would; the loop
            // below then adds the pick's upgrades to every entry with the same id and domain, the
            // new one included.
            if (pick.isNew) {
                const CharacterProficiency taken(c.proficiencyCatalogue(), pick.id);
                proficiencies.push_back({pick.id, taken.level, taken.roll, xmlSafeText(pick.domain), taken.playerNotes});
            }
            for (Held& held : proficiencies) {
                if (held.id == pick.id && held.domain == pick.domain) {
                    // Summed in 64 bits and clamped to the 32-bit range, so a rank of INT32_MAX
                    // plus one upgrade stays INT32_MAX instead of wrapping.
                    held.rank = std::clamp<std::int64_t>(held.rank + pick.upgrades, INT32_MIN, INT32_MAX);
                }
            }
        }
    }
    for (std::size_t i = 0; i < proficiencies.size(); ++i) {
        const Held& p = proficiencies[i];
        const std::string place = "proficiency #" + std::to_string(i);
        w.line(place, p.id);
        w.number(place + " rank", p.rank);
        w.number(place + " roll", p.roll);
        w.line(place + " domain", p.domain);
        w.line(place + " notes", p.notes);
    }
    w.number("free class proficiency slots", c.unallocatedClassProficiencySlots);
    w.number("free general proficiency slots", c.unallocatedGeneralProficiencySlots);
    // The spells picked in an open picker after those known: each used slot holds its pick.
    std::map<std::int32_t, SpellList> arcane = c.arcaneSpells;
    for (const auto& [spellLevel, picks] : c.knownSpells) {
        arcane[spellLevel].insert(arcane[spellLevel].end(), picks.begin(), picks.end());
    }
    w.spells("arcane spell", arcane, c.unresolvedArcaneSpellIds);
    w.counts("free arcane spell slots", c.unallocatedArcaneSpellSlots);
    w.counts("arcane daily castings", c.arcaneDailyCastings);
    w.counts("arcane repertoire slots", c.arcaneRepertoireSlots);
    w.spells("divine spell", c.divineSpells, c.unresolvedDivineSpellIds);
    w.counts("divine daily castings", c.divineDailyCastings);
    for (std::size_t i = 0; i < c.inventory.items.size(); ++i) {
        w.item("item " + std::to_string(i), *c.inventory.items[i], c.inventory);
    }
    w.money("purse", c.wealth.current);
    for (std::size_t i = 0; i < c.wealth.history.size(); ++i) {
        const std::string place = "payment #" + std::to_string(i);
        w.line(place, c.wealth.history[i].description);
        w.money(place, c.wealth.history[i].amount);
    }
    return text;
}

// Keeps a line when its place is shorter than the suffix or does not end with it; order is kept.
RecordText RecordText::withoutViewState() const {
    RecordText out;
    for (const auto& line : lines) {
        if (line.first.size() < viewState.size() ||
            line.first.compare(line.first.size() - viewState.size(), viewState.size(), viewState) != 0) {
            out.lines.push_back(line);
        }
    }
    return out;
}

// Changes only the first line with that place and returns at once.
bool RecordText::set(const std::string& place, const std::string& value) {
    for (auto& [at, text] : lines) {
        if (at != place) continue;
        text = value;
        return true;
    }
    return false;
}

// Looked up through maps keyed by place; where a place occurs twice, the map holds the first
// value.
std::string RecordText::differences(const RecordText& found, const std::string& foundName) const {
    std::map<std::string, std::string> expected(lines.begin(), lines.end());
    std::map<std::string, std::string> other(found.lines.begin(), found.lines.end());
    std::string out;
    int shown = 0;
    // A long value (a note of thousands of characters) is shown by its length and around the
    // first character where the two part.
    auto value = [](const std::string& text, std::size_t parting) {
        constexpr std::size_t shownAround = 40;
        if (text.size() <= 3 * shownAround) return "\"" + text + "\"";
        const std::size_t from = parting > shownAround ? parting - shownAround : 0;
        return std::to_string(text.size()) + " characters, from character " + std::to_string(from) + " \"" +
               text.substr(from, 2 * shownAround) + "...\"";
    };
    // Every difference is counted, but only the first six are written out.
    auto note = [&](const std::string& place, const std::string* a, const std::string* b) {
        if (++shown > 6) return;
        std::size_t parting = 0;
        // The four-iterator mismatch stops at the shorter text, so when one value is a prefix of
        // the other, the parting is the shorter one's length.
        if (a && b) parting = std::mismatch(a->begin(), a->end(), b->begin(), b->end()).first - a->begin();
        out += place + ": " + (a ? "expected " + value(*a, parting) : std::string("none expected")) + " but " +
               foundName + (b ? " holds " + value(*b, parting) : std::string(" has none")) + "; ";
    };
    // Places expected but missing from found, or holding another value, in this record's order.
    for (const auto& [place, value] : lines) {
        auto at = other.find(place);
        if (at == other.end()) note(place, &value, nullptr);
        else if (at->second != value) note(place, &value, &at->second);
    }
    // Places that found has and this record lacks.
    for (const auto& [place, value] : found.lines) {
        if (!expected.count(place)) note(place, nullptr, &value);
    }
    // No place differs, yet the line lists are unequal.
    if (shown == 0 && !(*this == found)) out = "the same lines in another order; ";
    // Names how many differences were counted beyond the six written.
    if (shown > 6) out += "and " + std::to_string(shown - 6) + " more";
    return out;
}
