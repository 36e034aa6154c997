// Applying the class tables to a character: at creation (class, then template) and at every
// level-up. Without a class, or without a record for the level in question, the class
// operations leave the character as it is. Also whether a creation stopped before its class.
#include <algorithm>

#include "rules/character_class.h"
#include "rules/character_sheet.h"
#include "rules/clamped_int.h"
#include "rules/class_template.h"
#include "rules/spell_catalogue.h"

namespace {

int hitDieSize(const std::string& type) {
    if (type == "d4") return 4;
    if (type == "d6") return 6;
    if (type == "d8") return 8;
    if (type == "d10") return 10;
    return 6;
}

template <class Map>
void addTo(Map& map, typename Map::key_type key, std::int64_t amount) {
    auto& count = map[key];
    count = saturatingAdd(count, amount);
}

} // namespace

// True only when neither a resolved class nor an unresolved class reference is present and every
// field below still holds its starting value; a single non-default field makes it false.
bool CharacterSheet::creationStoppedBeforeClass() const {
    if (characterClass || unresolvedClass) return false;
    const auto noCounts = [](const std::map<std::uint32_t, std::int32_t>& counts) {
        return std::all_of(counts.begin(), counts.end(), [](const auto& entry) { return entry.second == 0; });
    };
    const auto noSpells = [](const std::map<std::int32_t, SpellList>& spells) {
        return std::all_of(spells.begin(), spells.end(), [](const auto& entry) { return entry.second.empty(); });
    };
    // The biography step would write over these texts and counts, the template over the purse;
    // the rest only a class or play gives.
    const bool biographyUntouched = name == defaultName && belief.empty() && instinct.empty() && opinion.empty() &&
                                    biography.empty() && notes.size() == 0 && age == 0 && weight == 0 &&
                                    alignmentCode == 0;
    // This covers everything a class, template or play would add: hit points, proficiencies and
    // their slots, abilities, sub-class, spells, spell-slot maps, inventory, purse and the pending
    // ids. The count maps count as empty when every entry is zero, and the spell maps when every
    // list is empty.
    const bool nothingGained = level == 1 && experience == 0 && currentHitPoints == 0 && maximumHitPoints == 0 &&
                               proficiencies.empty() && classAbilities.empty() && !subClass &&
                               unallocatedClassProficiencySlots == 0 && unallocatedGeneralProficiencySlots == 0 &&
                               noSpells(arcaneSpells) && noSpells(divineSpells) &&
                               noCounts(unallocatedArcaneSpellSlots) && noCounts(arcaneRepertoireSlots) &&
                               noCounts(arcaneDailyCastings) && noCounts(divineDailyCastings) &&
                               inventory.items.empty() && wealth.current.isZero() && wealth.history.empty() &&
                               !unresolvedSubClassId && unresolvedClassAbilityIds.empty() &&
                               unresolvedArcaneSpellIds.empty() && unresolvedDivineSpellIds.empty();
    return biographyUntouched && nothingGained;
}

// The class pointer is set first because each step after it reads the class's level record.
// Creation hit points are maximised, and the adventuring proficiency is added unconditionally.
// Slots, actions and spell slots are then recomputed from the current level's record.
void CharacterSheet::applyCharacterClass(const CharacterClass& newClass) {
    characterClass = &newClass;
    unresolvedClass.reset();
    unresolvedSubClassId.reset();
    unresolvedClassAbilityIds.clear();
    rollHitPoints(level, true);
    addClassAbilities(level);
    proficiencies.push_back(std::make_unique<CharacterProficiency>(*proficiencyCatalogue_, "adventuring"));
    updateProficiencySlots();
    rebuildActions();
    updateSpellSlots();
    saved = false;
}

// The sub-class part runs only when the applied class declares sub-classes. If no class has been
// applied, only the template's proficiencies, inventory, money and spells are taken.
void CharacterSheet::applyClassTemplate(const ClassTemplate& classTemplate) {
    saved = false;
    if (characterClass != nullptr && characterClass->hasSubClasses) {
        subClass = characterClass->findSubClass(classTemplate.subClassId);
        unresolvedSubClassId.reset();
        addSubClassAbilities(level);
        addSubClassBonusDivineSpells(level);
        addSubClassBonusArcaneSpells(level);
        addSubClassFreeProficiencies(level);
    }

    for (const CharacterProficiency& free : classTemplate.freeProficiencies) {
        proficiencies.push_back(std::make_unique<CharacterProficiency>(free));
    }

    // The template's picks spend the slots the class gave. The general count absorbs the
    // difference, so a template that picks nothing leaves one more general slot.
    std::int64_t picks = 0;
    // Both slot counts are summed in 64 bits, so the addition cannot overflow before the loop
    // bound is used.
    const std::int64_t slots = std::int64_t{unallocatedClassProficiencySlots} + unallocatedGeneralProficiencySlots;
    for (std::int64_t position = 0; position < slots; ++position) {
        const auto entry = classTemplate.startingProficiencies.find(static_cast<int>(position));
        // Positions are dense from 0: past the last one there is nothing more to pick.
        if (entry == classTemplate.startingProficiencies.end()) break;
        const CharacterProficiency& start = entry->second;
        // A starting entry whose record is null is skipped but still uses up its position.
        if (start.record == nullptr) continue;
        bool owned = false;
        // An owned match that is below the template's level is raised by one step, costing one
        // pick. An owned match already at or above that level costs nothing.
        for (auto& proficiency : proficiencies) {
            if (proficiency->id != start.id || proficiency->domain != start.domain) continue;
            owned = true;
            if (proficiency->level < start.level) {
                ++proficiency->level;
                ++picks;
            }
        }
        // A new proficiency costs its full level. Example: class slots 1, general slots 2 and
        // picks 3 leave class slots at 0 and general slots at 2 - (3 - 1) = 0.
        if (!owned) {
            proficiencies.push_back(std::make_unique<CharacterProficiency>(start));
            picks += start.level;
        }
    }
    unallocatedClassProficiencySlots = 0;
    unallocatedGeneralProficiencySlots = saturatingAdd(unallocatedGeneralProficiencySlots, -(picks - 1));

    for (const auto& item : classTemplate.startingInventory.items) {
        // Each template item is copied into the inventory, so the template keeps its own items.
        inventory.attachEquipment(std::make_unique<BRAVCharacterEquipment>(*item), nullptr);
    }
    // The purse is replaced, not added to. Wealth history is left as it is.
    wealth.current = classTemplate.startingMoney;

    // Only first-level arcane slots are filled. The template's spell map is read at indexes 0 to
    // count - 1. A missing index is skipped without spending a slot. Example: 2 slots and a spell
    // only at index 0 leave one spell and 1 slot.
    const auto firstLevelSlots = unallocatedArcaneSpellSlots.find(1);
    if (firstLevelSlots != unallocatedArcaneSpellSlots.end() && firstLevelSlots->second > 0) {
        const std::int32_t count = firstLevelSlots->second;
        for (std::int32_t index = 0; index < count; ++index) {
            const auto spell = classTemplate.startingArcaneSpells.find(index);
            if (spell == classTemplate.startingArcaneSpells.end()) continue;
            // The starting spells fill the first level's slots whatever their own level.
            arcaneSpells[1].push_back(spell->second);
            --firstLevelSlots->second;
        }
    }
}

bool CharacterSheet::levelUp() {
    // Nothing changes when there is no class, when the level is at its maximum (so level + 1
    // cannot wrap), or when the class has no record for the next level.
    if (characterClass == nullptr || level == UINT32_MAX || characterClass->getLevel(level + 1) == nullptr) return false;
    // The report is cleared before the level changes, because every step below writes into it.
    levelUpReport = LevelUpReport();
    ++level;
    // Hit points are rolled rather than maximised after creation.
    rollHitPoints(level, false);
    addClassAbilities(level);
    if (subClass != nullptr) {
        addSubClassAbilities(level);
        addSubClassBonusDivineSpells(level);
        addSubClassBonusArcaneSpells(level);
        addSubClassFreeProficiencies(level);
    }
    updateProficiencySlots();
    rebuildActions();
    updateAttackThrow();
    updateSpellSlots();
    saved = false;
    return true;
}

// With no class or no record for the level, nothing is added and the report is left untouched.
void CharacterSheet::rollHitPoints(std::uint32_t levelNumber, bool maximise) {
    const CharacterClassLevel* record = characterClass != nullptr ? characterClass->getLevel(levelNumber) : nullptr;
    if (record == nullptr) return;
    const int die = hitDieSize(record->hitDiceType);
    std::int64_t total = 0;
    // Each die adds its full size when maximised, otherwise 1 + draw % size, a value from 1 to the
    // size. Example: d8, one die, maximised, bonus 0, Constitution +1 gives 9.
    for (std::int32_t dice = 0; dice < record->additionalHitDice; ++dice) {
        total += maximise ? die : 1 + static_cast<int>(random.draw() % static_cast<std::uint32_t>(die));
    }
    total += record->hitPointBonus;
    if (record->receiveConBonus) total += getConstitutionModifier();
    // A level always gives at least 1 point. Example: a roll of 1 with a -2 modifier totals -1 and
    // gains 1.
    const std::int32_t gained = total < 1 ? 1 : clampToInt32(total);
    currentHitPoints = saturatingAdd(currentHitPoints, gained);
    maximumHitPoints = saturatingAdd(maximumHitPoints, gained);
    levelUpReport.hitPointsGained = gained;
    saved = false;
}

// Ids the class cannot find are skipped silently. Ids already held are not checked, so a repeated
// id is added again.
void CharacterSheet::addClassAbilities(std::uint32_t levelNumber) {
    const CharacterClassLevel* record = characterClass != nullptr ? characterClass->getLevel(levelNumber) : nullptr;
    if (record == nullptr) return;
    for (const std::string& id : record->classAbilities) {
        if (const ClassAbility* ability = characterClass->findClassAbility(id)) classAbilities.push_back(ability);
    }
    saved = false;
}

// The sub-class level is found with getSubClassLevel, but the abilities are looked up on the
// sub-class's parent class. Without a parent, nothing is added.
void CharacterSheet::addSubClassAbilities(std::uint32_t levelNumber) {
    const CharacterClassLevel* record = subClass != nullptr ? getSubClassLevel(*subClass, levelNumber) : nullptr;
    const CharacterClass* owningClass = subClass != nullptr ? subClass->parentClass : nullptr;
    if (record == nullptr || owningClass == nullptr) return;
    for (const std::string& id : record->classAbilities) {
        if (const ClassAbility* ability = owningClass->findClassAbility(id)) classAbilities.push_back(ability);
    }
    saved = false;
}

void CharacterSheet::addSubClassBonusDivineSpells(std::uint32_t levelNumber) {
    const CharacterClassLevel* record = subClass != nullptr ? getSubClassLevel(*subClass, levelNumber) : nullptr;
    if (record == nullptr) return;
    // Each id is looked up in the divine catalogue and the result goes to addDivineSpell, whether
    // or not the lookup found the spell.
    for (const std::string& id : record->bonusDivineSpells) addDivineSpell(spellCatalogue_->findDivineSpell(id));
    saved = false;
}

void CharacterSheet::addSubClassBonusArcaneSpells(std::uint32_t levelNumber) {
    const CharacterClassLevel* record = subClass != nullptr ? getSubClassLevel(*subClass, levelNumber) : nullptr;
    if (record == nullptr) return;
    for (const std::string& id : record->bonusArcaneSpells) addArcaneSpell(spellCatalogue_->findArcaneSpell(id));
    saved = false;
}

void CharacterSheet::addSubClassFreeProficiencies(std::uint32_t levelNumber) {
    const CharacterClassLevel* record = subClass != nullptr ? getSubClassLevel(*subClass, levelNumber) : nullptr;
    if (record == nullptr) return;
    for (const std::string& id : record->freeProficiencies) {
        // The free proficiencies are built by id from the proficiency catalogue and appended
        // without checking whether they are already owned.
        proficiencies.push_back(std::make_unique<CharacterProficiency>(*proficiencyCatalogue_, id));
    }
    saved = false;
}

void CharacterSheet::updateProficiencySlots() {
    const CharacterClassLevel* record = currentLevelRecord();
    if (record == nullptr) return;
    // Each listed token adds one slot of its kind. IntBonus adds the Intelligence modifier to the
    // general slots only when the modifier is positive. Tokens not listed here are ignored.
    for (const std::string& token : record->proficiencies) {
        if (token == "GeneralList") {
            unallocatedGeneralProficiencySlots = saturatingAdd(unallocatedGeneralProficiencySlots, 1);
        } else if (token == "ClassList") {
            unallocatedClassProficiencySlots = saturatingAdd(unallocatedClassProficiencySlots, 1);
        } else if (token == "IntBonus" && getIntelligenceModifier() > 0) {
            unallocatedGeneralProficiencySlots =
                saturatingAdd(unallocatedGeneralProficiencySlots, getIntelligenceModifier());
        }
    }
    saved = false;
}

void CharacterSheet::updateSpellSlots() {
    const CharacterClassLevel* record = currentLevelRecord();
    if (record == nullptr) return;
    // The "first time" test reads the daily castings before addTo raises them below, so the test
    // must stay ahead of that call. Example: gained 1 with Intelligence +2 on a new level adds 3
    // to unallocated and repertoire slots and 1 casting.
    for (const auto& [spellLevel, gained] : record->arcaneSpellLevels) {
        const auto key = static_cast<std::uint32_t>(spellLevel);
        // A spell level opened for the first time brings the Intelligence bonus to the
        // repertoire, not to the castings.
        std::int64_t extra = gained;
        if (getArcaneDailyCastings(key) == 0 && getIntelligenceModifier() > 0) extra += getIntelligenceModifier();
        addTo(unallocatedArcaneSpellSlots, key, extra);
        addTo(arcaneRepertoireSlots, key, extra);
        addTo(arcaneDailyCastings, key, gained);
        // emplace keeps an existing entry for that spell level, so the report holds the first
        // value written after it was cleared.
        levelUpReport.arcaneCastingsGained.emplace(spellLevel, gained);
    }
    const ClassSpellList* classList = spellCatalogue_->divineClassSpellList(characterClass->id);
    for (const auto& [spellLevel, gained] : record->divineSpellLevels) {
        const auto key = static_cast<std::uint32_t>(spellLevel);
        // The first castings of a spell level teach the class's whole list of that level.
        if (getDivineDailyCastings(key) == 0 && classList != nullptr) {
            const auto ids = classList->find(spellLevel);
            if (ids != classList->end()) {
                for (const std::string& id : ids->second) addDivineSpell(spellCatalogue_->findDivineSpell(id));
            }
        }
        addTo(divineDailyCastings, key, gained);
        levelUpReport.divineCastingsGained.emplace(spellLevel, gained);
    }
    saved = false;
}

void CharacterSheet::updateAttackThrow() {
    // The level-0 guard keeps level - 1 from wrapping. The comparison uses the previous level's
    // record against the character's current throw values.
    if (characterClass == nullptr || level == 0) return;
    const CharacterClassLevel* previous = characterClass->getLevel(level - 1);
    if (previous == nullptr) return;
    for (const auto& [key, before] : previous->savingAndAttackThrows) {
        // A throw whose current value is below the previous level's entry sets a flag. The Attack
        // key sets the attack flag, and any other key sets the saves flag.
        if (getSavingThrow(key) >= before) continue;
        if (key == "Attack") {
            levelUpReport.attackImproved = true;
        } else {
            levelUpReport.savesImproved = true;
        }
    }
}
