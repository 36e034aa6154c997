/*
 * Holds one character's record and marks it unsaved on change: every changing method clears saved
 * except bindToPath and the known-spell add and remove. Proficiency picks and known spells are
 * held apart from the record. setProficiencyPicks charges slots for the pending picks, and
 * commitProficiencyPicks and clearKnownSpells fold them into the record. proficienciesToSave and
 * arcaneSpellsToSave build copies with them applied, so a save writes them while the record stays
 * as it was.
 */
#include "rules/character_sheet.h"

#include <algorithm>

#include "rules/clamped_int.h"
#include "rules/proficiency_catalogue.h"
#include "rules/spell_record.h"
#include "rules/xml_text.h"

namespace {

// Ability scores in the order the record and its file keep them.
constexpr std::array<const char*, 6> attributeNames = {"Strength",  "Intelligence", "Wisdom",
                                                       "Dexterity", "Constitution", "Charisma"};

} // namespace

// The catalogues are kept as pointers, so each must outlive the sheet; the inventory is given the
// same owner and equipment catalogue.
CharacterSheet::CharacterSheet(void* owner, const CharacterClassCatalogue& classCatalogue,
                               const ProficiencyCatalogue& proficiencyCatalogue,
                               const EquipmentCatalogue& equipmentCatalogue, const SpellCatalogue& spellCatalogue)
    : owner(owner),
      inventory(owner, &equipmentCatalogue),
      classCatalogue_(&classCatalogue),
      proficiencyCatalogue_(&proficiencyCatalogue),
      equipmentCatalogue_(&equipmentCatalogue),
      spellCatalogue_(&spellCatalogue) {
    for (std::size_t i = 0; i < attributes.size(); ++i) attributes[i].name = attributeNames[i];
    // Fills a modifier for each score from 0 to 18: 0-3 give -3, 4-5 give -2, 6-8 give -1, 9-12
    // give 0, 13-15 give +1, 16-17 give +2, and 18 passes every branch and keeps the starting +3.
    for (std::uint32_t score = 0; score <= 18; ++score) {
        std::int32_t modifier = 3;
        if (score <= 3) {
            modifier = -3;
        } else if (score <= 5) {
            modifier = -2;
        } else if (score <= 8) {
            modifier = -1;
        } else if (score <= 12) {
            modifier = 0;
        } else if (score <= 15) {
            modifier = 1;
        } else if (score <= 17) {
            modifier = 2;
        }
        modifierTable.emplace(score, modifier);
    }
    // Levels 1 to 9 start with empty lists in both maps, so these levels are present before any
    // spell is added.
    for (std::int32_t spellLevel = 1; spellLevel <= 9; ++spellLevel) {
        arcaneSpells.emplace(spellLevel, SpellList());
        divineSpells.emplace(spellLevel, SpellList());
    }
}

void CharacterSheet::bindToPath(const std::string& path) {
    filePath = path;
    // The last "." of the file name: a dot in a folder name ("~/.local/...") is no extension.
    const std::size_t nameStart = path.find_last_of("/\\");
    const std::size_t dot = path.rfind('.');
    const bool hasExtension = dot != std::string::npos && (nameStart == std::string::npos || dot > nameStart);
    // "saves/hero.xml" gives "saves/hero.png", and "~/.local/hero", whose only dot lies before the
    // last slash, gives "~/.local/hero.png".
    portraitPath = (hasExtension ? path.substr(0, dot) : path) + ".png";
}

void CharacterSheet::setFilePath(const std::string& path) {
    // bindToPath leaves saved as it is; this call also marks the record unsaved.
    bindToPath(path);
    saved = false;
}

std::int32_t CharacterSheet::alignmentCodeOf(const std::string& name) {
    if (name == "Lawful") return 0;
    if (name == "Neutral") return 1;
    if (name == "Chaotic") return 2;
    return -1;
}

void CharacterSheet::setAlignment(const std::string& name) {
    const std::int32_t code = alignmentCodeOf(name);
    // An unknown name (code -1) keeps the old alignment and code, yet the record is still marked
    // unsaved.
    if (code >= 0) {
        alignment = name;
        alignmentCode = code;
    }
    saved = false;
}

void CharacterSheet::addProficiency(const std::string& proficiencyId, const std::string& domain) {
    auto proficiency = std::make_unique<CharacterProficiency>(*proficiencyCatalogue_, proficiencyId);
    proficiency->domain = xmlSafeText(domain);
    proficiencies.push_back(std::move(proficiency));
    saved = false;
}

void CharacterSheet::upgradeProficiency(const std::string& proficiencyId, const std::string& domain) {
    for (auto& proficiency : proficiencies) {
        // Every entry with this id and domain is raised by one through saturatingAdd; if none
        // matches, only saved changes.
        if (proficiency->id == proficiencyId && proficiency->domain == domain) {
            proficiency->level = saturatingAdd(proficiency->level, 1);
        }
    }
    saved = false;
}

std::vector<ProficiencyPickRecord>& CharacterSheet::proficiencyPicksOf(const std::string& listId) {
    // Any list id other than "general" selects the class list, here and in proficiencySlotsOf.
    return listId == "general" ? generalProficiencyPicks : classProficiencyPicks;
}

std::int32_t& CharacterSheet::proficiencySlotsOf(const std::string& listId) {
    return listId == "general" ? unallocatedGeneralProficiencySlots : unallocatedClassProficiencySlots;
}

void CharacterSheet::setProficiencyPicks(const std::string& listId, const std::vector<ProficiencyPickRecord>& picks) {
    std::vector<ProficiencyPickRecord>& pending = proficiencyPicksOf(listId);
    // The sums are taken in 64 bits so they cannot overflow: the slots spent by the replaced picks
    // are refunded and the new picks' slots are charged, so with 5 slots, 2 spent before and 3
    // now, 4 remain.
    std::int64_t spentBefore = 0, spentNow = 0;
    for (const ProficiencyPickRecord& pick : pending) spentBefore += pick.picksSpent();
    for (const ProficiencyPickRecord& pick : picks) spentNow += pick.picksSpent();
    std::int32_t& slots = proficiencySlotsOf(listId);
    slots = saturatingAdd(slots, spentBefore - spentNow);
    pending = picks;
    saved = false;
}

void CharacterSheet::applyProficiencyPick(std::vector<std::unique_ptr<CharacterProficiency>>& list,
                                          const ProficiencyPickRecord& pick) const {
    // A new pick first appends a fresh proficiency, so the upgrades below raise it along with any
    // entry that already has its id and domain.
    if (pick.isNew) {
        auto proficiency = std::make_unique<CharacterProficiency>(*proficiencyCatalogue_, pick.id);
        proficiency->domain = xmlSafeText(pick.domain);
        list.push_back(std::move(proficiency));
    }
    for (auto& proficiency : list) {
        if (proficiency->id == pick.id && proficiency->domain == pick.domain) {
            proficiency->level = saturatingAdd(proficiency->level, pick.upgrades);
        }
    }
}

void CharacterSheet::commitProficiencyPicks(const std::string& listId) {
    std::vector<ProficiencyPickRecord>& pending = proficiencyPicksOf(listId);
    // Slots are not touched here because setProficiencyPicks charged them when the picks were set.
    for (const ProficiencyPickRecord& pick : pending) applyProficiencyPick(proficiencies, pick);
    pending.clear();
    saved = false;
}

std::vector<std::unique_ptr<CharacterProficiency>> CharacterSheet::proficienciesToSave() const {
    std::vector<std::unique_ptr<CharacterProficiency>> list;
    list.reserve(proficiencies.size());
    // Deep copies, so that the pending picks, general then class, change only the copy and leave
    // the record as it was.
    for (const auto& proficiency : proficiencies) list.push_back(std::make_unique<CharacterProficiency>(*proficiency));
    for (const auto* pending : {&generalProficiencyPicks, &classProficiencyPicks}) {
        for (const ProficiencyPickRecord& pick : *pending) applyProficiencyPick(list, pick);
    }
    return list;
}

CharacterProficiency* CharacterSheet::findProficiency(const std::string& proficiencyId, const std::string& domain) {
    CharacterProficiency* found = nullptr;
    for (auto& proficiency : proficiencies) {
        // There is no break, so when several entries share the id and domain the last one is
        // returned; null when none matches.
        if (proficiency->id == proficiencyId && proficiency->domain == domain) found = proficiency.get();
    }
    return found;
}

int CharacterSheet::addEquipment(const BRAVCharacterEquipment& item, int amount) {
    saved = false;
    // A stackable item joins an owned entry with the same shown name and record, and the counter
    // findEquipmentByShownName filled is returned; otherwise the row count taken before the copy
    // is attached is returned.
    if (item.isStackable()) {
        int counter = 0;
        if (BRAVCharacterEquipment* owned = findEquipmentByShownName(inventory.items, item.shownName(), counter, item.record)) {
            owned->quantity = saturatingAdd(owned->quantity, amount);
            expandAncestors(*owned);
            return counter;
        }
    }
    const int row = countInventoryRows(inventory);
    auto copy = std::make_unique<BRAVCharacterEquipment>(item);
    // amount replaces the quantity the item carried, and the copy's free text is made XML-safe
    // before it enters the inventory.
    copy->quantity = amount;
    makeXmlSafe(copy->customName);
    makeXmlSafe(copy->playerNotes);
    inventory.attachEquipment(std::move(copy), nullptr);
    return row;
}

int CharacterSheet::buyEquipment(const BRAVCharacterEquipment& item) {
    // An item without a catalogue record has no purchase quantity; it is bought singly.
    return addEquipment(item, item.record != nullptr ? item.record->purchaseQuantity : 1);
}

int CharacterSheet::acquireEquipment(const BRAVCharacterEquipment& item) { return addEquipment(item, item.quantity); }

void CharacterSheet::expendEquipment(BRAVCharacterEquipment* item) {
    // Marked unsaved before the null check, so even a null item clears saved.
    saved = false;
    if (item == nullptr) return;
    // Above one the count drops by one, exactly one removes the item, and zero or less changes
    // nothing.
    if (item->quantity > 1) {
        --item->quantity;
    } else if (item->quantity == 1) {
        inventory.removeEquipment(item);
    }
}

bool CharacterSheet::canAfford(const Money& price) const {
    return price.totalInCopper() <= wealth.current.totalInCopper();
}

const SpellList& CharacterSheet::getKnownSpellsOfLevel(std::int32_t spellLevel) const {
    const auto found = knownSpells.find(spellLevel);
    // An absent level returns the shared empty list instead of inserting one, which lets the
    // method stay const.
    return found != knownSpells.end() ? found->second : emptySpellList_;
}

void CharacterSheet::addKnownSpell(const SpellRecord* spell) {
    if (spell == nullptr) return;
    // operator[] creates the level's list on first use; unlike addArcaneSpell, this leaves saved
    // as it is.
    knownSpells[spell->level].push_back(spell);
}

void CharacterSheet::removeKnownSpell(const SpellRecord* spell) {
    if (spell == nullptr) return;
    const auto found = knownSpells.find(spell->level);
    if (found == knownSpells.end()) return;
    SpellList& list = found->second;
    // Matches by id rather than by pointer and erases only the first match; an absent level or
    // spell changes nothing.
    const auto match =
        std::find_if(list.begin(), list.end(), [&](const SpellRecord* known) { return known->id == spell->id; });
    if (match != list.end()) list.erase(match);
}

void CharacterSheet::addArcaneSpell(const SpellRecord* spell) {
    if (spell == nullptr) return;
    arcaneSpells[spell->level].push_back(spell);
    saved = false;
}

void CharacterSheet::addDivineSpell(const SpellRecord* spell) {
    if (spell == nullptr) return;
    divineSpells[spell->level].push_back(spell);
    saved = false;
}

void CharacterSheet::clearKnownSpells() {
    // Each known spell moves into the arcane lists through addArcaneSpell before the known map is
    // emptied, so clearing commits the picks rather than dropping them.
    for (const auto& [spellLevel, spells] : knownSpells) {
        for (const SpellRecord* spell : spells) addArcaneSpell(spell);
    }
    knownSpells.clear();
    saved = false;
}

std::map<std::int32_t, SpellList> CharacterSheet::arcaneSpellsToSave() const {
    // Each level's known spells are appended after that level's arcane spells in a copy, so a save
    // writes the picks without moving them.
    std::map<std::int32_t, SpellList> spells = arcaneSpells;
    for (const auto& [spellLevel, picks] : knownSpells) {
        SpellList& level = spells[spellLevel];
        level.insert(level.end(), picks.begin(), picks.end());
    }
    return spells;
}

std::int32_t CharacterSheet::countUnallocatedArcaneSpellSlots() const {
    std::int32_t total = 0;
    // Each level's count is added through saturatingAdd rather than plain addition.
    for (const auto& [spellLevel, count] : unallocatedArcaneSpellSlots) total = saturatingAdd(total, count);
    return total;
}

std::int32_t CharacterSheet::getUnallocatedArcaneSpellSlots(std::uint32_t spellLevel) const {
    const auto found = unallocatedArcaneSpellSlots.find(spellLevel);
    return found != unallocatedArcaneSpellSlots.end() ? found->second : 0;
}

void CharacterSheet::useUnallocatedArcaneSpellSlot(std::uint32_t spellLevel) {
    const auto found = unallocatedArcaneSpellSlots.find(spellLevel);
    // Only an existing, non-zero count is lowered; an absent level stays absent, though saved is
    // cleared either way.
    if (found != unallocatedArcaneSpellSlots.end() && found->second != 0) --found->second;
    saved = false;
}

void CharacterSheet::addUnallocatedArcaneSpellSlot(std::uint32_t spellLevel) {
    // operator[] starts an absent level at 0, so the first call on a level leaves it at 1.
    std::int32_t& count = unallocatedArcaneSpellSlots[spellLevel];
    count = saturatingAdd(count, 1);
    saved = false;
}

std::int32_t CharacterSheet::getArcaneDailyCastings(std::uint32_t spellLevel) const {
    const auto found = arcaneDailyCastings.find(spellLevel);
    return found != arcaneDailyCastings.end() ? found->second : 0;
}

std::int32_t CharacterSheet::getDivineDailyCastings(std::uint32_t spellLevel) const {
    const auto found = divineDailyCastings.find(spellLevel);
    return found != divineDailyCastings.end() ? found->second : 0;
}
