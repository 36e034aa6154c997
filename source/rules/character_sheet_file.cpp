// The saved character: one XML document with the root "CharacterSheet". The load decides once
// what the file means and the save writes exactly that, so a file saved again reads the same.
// One walk brings every number to the form a save prints (character_file_numbers.h), notes what a
// save leaves out, and reads and counts the history's payments; with the rest of what the tree
// commits the program to (character_file_bounds.h), counted before it, a file whose next save or
// record would not fit is then refused (fileRefusal), leaving the record as it was and its notes
// unlogged. The save asks the same of the text it printed (character_file_write.cpp), so it
// writes nothing a load would refuse. Then the sections are read and their values brought into
// the rules' ranges. The last "CharacterClass" section decides class, subclass and abilities
// together. What the catalogues lack (a class, subclass, ability or spell) is kept as it came,
// after the known ones; only an unknown spell id that is no XML name, which could not be written
// back, is left out. Each kind of correction is logged once per load (load_corrections.h).
#include <algorithm>
#include <cstring>
#include <limits>

#include <tinyxml2.h>

#include "app/log.h"
#include "app/xml_file.h"
#include "platform/heap.h"
#include "rules/catalogue_reader.h"
#include "rules/character_file_bounds.h"
#include "rules/character_file_write.h"
#include "rules/character_class.h"
#include "rules/character_class_catalogue.h"
#include "rules/character_file_leftovers.h"
#include "rules/load_corrections.h"
#include "rules/class_lookups.h"
#include "rules/character_sheet.h"
#include "rules/spell_catalogue.h"
#include "rules/spell_record.h"
#include "rules/xml_text.h"

namespace {

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

XMLElement* appendChild(XMLElement& parent, const char* name) {
    XMLElement* child = parent.GetDocument()->NewElement(name);
    parent.InsertEndChild(child);
    return child;
}

void appendValue(XMLElement& parent, const char* name, const std::string& value) {
    // A NUL would end the text early, so the forbidden characters go before it is set.
    appendChild(parent, name)->SetAttribute("value", xmlSafeText(value).c_str());
}

void appendValue(XMLElement& parent, const char* name, long long value) {
    appendValue(parent, name, formatInt(static_cast<int>(value)));
}

void writeSpells(XMLElement& section, const std::map<std::int32_t, SpellList>& spells,
                 const std::vector<std::string>& unresolvedIds) {
    for (std::int32_t spellLevel = 1; spellLevel <= 9; ++spellLevel) {
        const auto found = spells.find(spellLevel);
        if (found == spells.end()) continue;
        for (const SpellRecord* spell : found->second) appendChild(section, spell->id.c_str());
    }
    // Their level is unknown, so they follow the known ones.
    for (const std::string& id : unresolvedIds) appendChild(section, id.c_str());
}

void writeSlots(XMLElement& section, const char* childName, const std::map<std::uint32_t, std::int32_t>& slots) {
    for (const auto& [spellLevel, count] : slots) {
        XMLElement* child = appendChild(section, childName);
        child->SetAttribute("level", formatInt(static_cast<int>(spellLevel)).c_str());
        child->SetAttribute("number", formatInt(count).c_str());
    }
}

void readSlots(const XMLElement& section, const char* childName, std::map<std::uint32_t, std::int32_t>& slots) {
    for (const XMLElement* child = section.FirstChildElement(childName); child != nullptr;
         child = child->NextSiblingElement(childName)) {
        slots.emplace(static_cast<std::uint32_t>(readInt(attributeValue(*child, "level"))),
                      readInt(attributeValue(*child, "number")));
    }
}

UnresolvedClass readUnresolvedClass(const XMLElement& section, const std::string& id) {
    UnresolvedClass kept;
    kept.id = id;
    for (const XMLElement* child = section.FirstChildElement(); child != nullptr; child = child->NextSiblingElement()) {
        const std::string childName = child->Name();
        if (childName == "SubClass") {
            kept.hasSubClass = true;
            kept.subClassId = attributeText(*child, "id");
        } else if (childName == "ClassAbilities") {
            for (const XMLElement* ability = child->FirstChildElement("ClassAbility"); ability != nullptr;
                 ability = ability->NextSiblingElement("ClassAbility")) {
                kept.abilityIds.push_back(attributeText(*ability, "id"));
            }
        }
    }
    return kept;
}

template <class Find>
void readSpells(const XMLElement& section, std::map<std::int32_t, SpellList>& spells,
                std::vector<std::string>& unresolvedIds, LoadCorrections& corrections, Find find) {
    for (const XMLElement* child = section.FirstChildElement(); child != nullptr; child = child->NextSiblingElement()) {
        const SpellRecord* spell = find(child->Name());
        if (spell == nullptr) {
            // Kept to be written back as it came, which only an XML name can be.
            if (isXmlName(child->Name())) {
                unresolvedIds.emplace_back(child->Name());
            } else {
                corrections.note("unwritable spell id", std::string("the unknown spell \"") + child->Name() +
                                                            "\" can't be saved as it was read; it is left out");
            }
            continue;
        }
        const auto list = spells.find(spell->level);
        if (list != spells.end()) list->second.push_back(spell);
    }
}

void correctItems(EquipmentList& items, LoadCorrections& corrections) {
    for (auto& item : items) {
        if (item->quantity < 1) {
            corrections.note("an item quantity below 1 is read as 1");
            item->quantity = 1;
        }
        correctItems(item->contents, corrections);
    }
}

void correctCounts(std::map<std::uint32_t, std::int32_t>& counts, LoadCorrections& corrections) {
    for (auto& [spellLevel, count] : counts) {
        if (count >= 0) continue;
        corrections.note("a negative spell slot or casting count is read as 0");
        count = 0;
    }
}

// The load's last step: brings what the file held into the ranges the rules give.
void correctLoadedValues(CharacterSheet& sheet, LoadCorrections& corrections, std::int32_t readLevel,
                         std::int32_t readExperience, int refusedWornMarks) {
    // A level the class does not have would leave the sheet without throws, actions or a
    // way to level up; a class the catalogues do not hold sets no upper bound.
    std::int64_t topLevel = std::numeric_limits<std::int32_t>::max();
    if (sheet.characterClass != nullptr && sheet.characterClass->maxLevel > 0) topLevel = sheet.characterClass->maxLevel;
    const std::int64_t clampedLevel = std::clamp<std::int64_t>(readLevel, 1, topLevel);
    if (clampedLevel != readLevel) {
        corrections.note("level " + std::to_string(readLevel) + " is read as " + std::to_string(clampedLevel));
    }
    sheet.level = static_cast<std::uint32_t>(clampedLevel);
    if (readExperience < 0) corrections.note("negative experience is read as 0");
    sheet.experience = static_cast<std::uint32_t>(std::max(readExperience, 0));
    if (sheet.maximumHitPoints < 0) {
        corrections.note("negative maximum hit points are read as 0");
        sheet.maximumHitPoints = 0;
    }
    for (AttributeValue& attribute : sheet.attributes) {
        for (std::int32_t* score : {&attribute.current, &attribute.natural}) {
            const std::int32_t clamped = std::clamp(*score, AttributeValue::lowest, AttributeValue::highest);
            if (clamped == *score) continue;
            corrections.note("ability score", attribute.name + " " + std::to_string(*score) + " is read as " +
                                                  std::to_string(clamped) + ", since scores run from 3 to 18");
            *score = clamped;
        }
    }
    for (std::int32_t Money::*coin : {&Money::copper, &Money::silver, &Money::electrum, &Money::gold, &Money::platinum}) {
        if (sheet.wealth.current.*coin >= 0) continue;
        corrections.note("a negative coin count in the purse is read as 0");
        sheet.wealth.current.*coin = 0;
    }
    for (auto& proficiency : sheet.proficiencies) {
        if (proficiency->level >= 0) continue;
        corrections.note("a negative proficiency rank is read as 0");
        proficiency->level = 0;
    }
    for (auto* counts : {&sheet.unallocatedArcaneSpellSlots, &sheet.arcaneRepertoireSlots, &sheet.arcaneDailyCastings,
                         &sheet.divineDailyCastings}) {
        correctCounts(*counts, corrections);
    }
    if (refusedWornMarks > 0) corrections.note("a worn mark on an item that is neither armour nor a shield is ignored");
    correctItems(sheet.inventory.items, corrections);
}

} // namespace

void CharacterSheet::buildDocumentUpToLoot(XMLDocument& document) const {
    document.InsertEndChild(document.NewDeclaration());
    XMLElement* root = document.NewElement("CharacterSheet");
    document.InsertEndChild(root);

    XMLElement* biographical = appendChild(*root, "Biographical");
    appendValue(*biographical, "CharacterName", name);
    appendValue(*biographical, "Alignment", alignment);
    appendValue(*biographical, "Age", age);
    appendValue(*biographical, "Weight", weight);
    appendValue(*biographical, "Belief", belief);
    appendValue(*biographical, "Instinct", instinct);
    appendValue(*biographical, "Opinion", opinion);
    appendValue(*biographical, "Biography", biography);
    appendValue(*biographical, "Notes", notes.str());

    XMLElement* hitPoints = appendChild(*root, "HP");
    hitPoints->SetAttribute("current", formatInt(currentHitPoints).c_str());
    hitPoints->SetAttribute("currentMaximum", formatInt(maximumHitPoints).c_str());
    // Level and experience are unsigned in the record but "%d" in the file, as they always were.
    appendValue(*root, "XP", static_cast<std::int32_t>(experience));
    appendValue(*root, "Level", static_cast<std::int32_t>(level));

    XMLElement* scores = appendChild(*root, "Attributes");
    for (const AttributeValue& attribute : attributes) {
        XMLElement* score = appendChild(*scores, attribute.name.c_str());
        score->SetAttribute("current", formatInt(attribute.current).c_str());
        score->SetAttribute("natural", formatInt(attribute.natural).c_str());
    }

    if (characterClass != nullptr) {
        XMLElement* classElement = appendChild(*root, "CharacterClass");
        classElement->SetAttribute("id", characterClass->id.c_str());
        if (subClass != nullptr) {
            appendChild(*classElement, "SubClass")->SetAttribute("id", subClass->id.c_str());
        } else if (unresolvedSubClassId) {
            appendChild(*classElement, "SubClass")->SetAttribute("id", unresolvedSubClassId->c_str());
        }
        XMLElement* abilities = appendChild(*classElement, "ClassAbilities");
        for (const ClassAbility* ability : classAbilities) {
            appendChild(*abilities, "ClassAbility")->SetAttribute("id", ability->id.c_str());
        }
        // Those the catalogues lack follow the known ones, as unknown spells do.
        for (const std::string& id : unresolvedClassAbilityIds) {
            appendChild(*abilities, "ClassAbility")->SetAttribute("id", id.c_str());
        }
    } else if (unresolvedClass) {
        XMLElement* classElement = appendChild(*root, "CharacterClass");
        classElement->SetAttribute("id", unresolvedClass->id.c_str());
        if (unresolvedClass->hasSubClass) {
            appendChild(*classElement, "SubClass")->SetAttribute("id", unresolvedClass->subClassId.c_str());
        }
        XMLElement* abilities = appendChild(*classElement, "ClassAbilities");
        for (const std::string& id : unresolvedClass->abilityIds) {
            appendChild(*abilities, "ClassAbility")->SetAttribute("id", id.c_str());
        }
    }

    XMLElement* proficiencySection = appendChild(*root, "Proficiencies");
    for (const auto& proficiency : proficienciesToSave()) proficiency->writeCharacterProficiency(*proficiencySection);

    XMLElement* proficiencySlots = appendChild(*root, "UnAllocatedProficiencySlots");
    appendValue(*proficiencySlots, "Class", unallocatedClassProficiencySlots);
    appendValue(*proficiencySlots, "General", unallocatedGeneralProficiencySlots);

    writeSpells(*appendChild(*root, "ArcaneSpells"), arcaneSpellsToSave(), unresolvedArcaneSpellIds);
    writeSlots(*appendChild(*root, "UnAllocatedArcaneSpellSlots"), "Slots", unallocatedArcaneSpellSlots);
    writeSlots(*appendChild(*root, "ArcaneDailyCastings"), "Castings", arcaneDailyCastings);
    writeSlots(*appendChild(*root, "ArcaneRepetoireSlots"), "Slots", arcaneRepertoireSlots);
    writeSpells(*appendChild(*root, "DivineSpells"), divineSpells, unresolvedDivineSpellIds);
    writeSlots(*appendChild(*root, "DivineDailyCastings"), "Castings", divineDailyCastings);

    inventory.writeInventory(*appendChild(*root, "Inventory"));
}

std::unique_ptr<CharacterFileWrite> CharacterSheet::prepareSave(const std::string& path) const {
    auto write = std::make_unique<CharacterFileWrite>(path, wealth, saved.clears());
    buildDocumentUpToLoot(write->document());
    return write;
}

void CharacterSheet::markSavedBy(const CharacterFileWrite& write) {
    if (saved.clears() == write.changesWhenTaken()) saved = true;
}

bool CharacterSheet::save(const std::string& path) {
    // A failed write keeps whatever file was there, and the record stays unsaved so that the
    // player is still asked before quitting.
    const std::unique_ptr<CharacterFileWrite> write = prepareSave(path);
    if (!write->write(fileSizeLimit)) return false;
    markSavedBy(*write);
    return true;
}

XmlMemoryBound CharacterSheet::loadMemoryBound() { return {loadMemoryPerFileByte}; }

namespace {

// The most memory a file of this cost may take with its tree and record.
std::size_t loadMemoryLimit(const XmlLoadCost& cost) {
    return std::max(CharacterSheet::loadMemoryPerFileByte * cost.fileBytes, XmlMemoryBound{}.floor);
}

} // namespace

std::string CharacterSheet::fileRefusal(const XmlLoadCost& cost, const CharacterFileBounds& bounds) {
    // A file can save larger than it is (every item gets its quantity, every payment its five
    // coins): a character that could not be saved again is refused, from what its tree holds,
    // rather than left impossible to save. So is one whose tree and record would take more
    // memory than the file's size allows.
    if (bounds.savedBytes > fileSizeLimit) {
        return "saved again it could take " + std::to_string(bounds.savedBytes) + " bytes, more than the " +
               std::to_string(fileSizeLimit) + " a character file may hold";
    }
    const std::size_t memory = cost.fileBytes + cost.treeBytes + bounds.recordBytes;
    const std::size_t limit = loadMemoryLimit(cost);
    if (memory > limit) {
        return "with its record it could take " + std::to_string(memory) + " bytes of memory, more than the " +
               std::to_string(limit) + " allowed for a file of its size";
    }
    return {};
}

bool CharacterSheet::load(const std::string& path) {
    const bool loaded = loadFile(path);
    // The file's bytes and tree, freed, go back to the system.
    platform::giveBackFreedHeap();
    return loaded;
}

bool CharacterSheet::loadFile(const std::string& path) {
    // Parsed where it stands, so the tree is built once. While it is parsed the file's bytes
    // are held twice; after that once, beside the tree and the record.
    XmlLoadCost cost;
    const std::unique_ptr<XMLDocument> document = loadXmlDocument(path, fileSizeLimit, loadMemoryBound(), &cost);
    if (!document) return false;
    XMLElement* root = document->FirstChildElement();
    if (root == nullptr || std::strcmp(root->Name(), "CharacterSheet") != 0) {
        LOG_MESSAGE("%s is not a saved character", path.c_str());
        return false;
    }
    // The history's payments are bounded as the walk reads them, so the file's bounds are known,
    // and it is refused, only after the walk; until then what it notes is held. The history
    // read stops growing once the bounds would refuse the file.
    CharacterFileBounds bounds = characterFileBounds(*root, nullptr, TreePayments::apart);
    const std::size_t held = cost.fileBytes + cost.treeBytes;
    const std::size_t limit = loadMemoryLimit(cost);
    LoadCorrections corrections(path, LoadCorrections::Logging::held);
    const std::size_t paymentsBefore = wealth.history.size();
    normaliseNumbersAndNoteWhatASaveDrops(*root, corrections,
                                          {wealth.history, bounds, limit > held ? limit - held : 0, fileSizeLimit});
    const std::string refusal = fileRefusal(cost, bounds);
    if (!refusal.empty()) {
        LOG_MESSAGE("XML File at path %s could not be read: %s", path.c_str(), refusal.c_str());
        // A refused file leaves the record as it was.
        wealth.history.erase(wealth.history.begin() + static_cast<std::ptrdiff_t>(paymentsBefore),
                             wealth.history.end());
        wealth.history.shrink_to_fit();
        return false;
    }
    corrections.release();
    readDocument(*root, corrections);
    bindToPath(path);
    if (characterClass != nullptr) rebuildActions();
    saved = true;
    return true;
}

void CharacterSheet::readDocument(XMLElement& root, LoadCorrections& corrections) {
    int classSections = 0;
    std::int32_t readLevel = 1;
    std::int32_t readExperience = 0;
    int refusedWornMarks = 0;
    for (const XMLElement* section = root.FirstChildElement(); section != nullptr;
         section = section->NextSiblingElement()) {
        const std::string sectionName = section->Name();
        if (sectionName == "Biographical") {
            for (const XMLElement* entry = section->FirstChildElement(); entry != nullptr;
                 entry = entry->NextSiblingElement()) {
                const std::string entryName = entry->Name();
                const std::string value = attributeText(*entry, "value");
                if (entryName == "CharacterName") {
                    name = value;
                } else if (entryName == "Alignment") {
                    // Kept as written; only the three known names set the code.
                    alignment = value;
                    const std::int32_t code = alignmentCodeOf(value);
                    if (code >= 0) alignmentCode = code;
                } else if (entryName == "Age") {
                    age = readInt(value.c_str());
                } else if (entryName == "Weight") {
                    weight = readInt(value.c_str());
                } else if (entryName == "Belief") {
                    belief = value;
                } else if (entryName == "Instinct") {
                    instinct = value;
                } else if (entryName == "Opinion") {
                    opinion = value;
                } else if (entryName == "Biography") {
                    biography = value;
                } else if (entryName == "Notes") {
                    notes = value;
                }
            }
        } else if (sectionName == "HP") {
            if (const char* current = attributeValue(*section, "current")) currentHitPoints = readInt(current);
            if (const char* maximum = attributeValue(*section, "currentMaximum")) maximumHitPoints = readInt(maximum);
        } else if (sectionName == "XP") {
            // Kept signed until the end, so that a negative number is seen as one.
            readExperience = readInt(attributeValue(*section, "value"));
        } else if (sectionName == "Level") {
            readLevel = readInt(attributeValue(*section, "value"));
        } else if (sectionName == "Attributes") {
            for (const XMLElement* score = section->FirstChildElement(); score != nullptr;
                 score = score->NextSiblingElement()) {
                for (AttributeValue& attribute : attributes) {
                    if (attribute.name != score->Name()) continue;
                    if (const char* current = attributeValue(*score, "current")) attribute.current = readInt(current);
                    if (const char* natural = attributeValue(*score, "natural")) attribute.natural = readInt(natural);
                }
            }
        } else if (sectionName == "CharacterClass") {
            // A character has one class: the last section decides it whole, subclass and
            // abilities with it, so that what is saved is what was read.
            if (++classSections == 2) corrections.note("the file names more than one class; the last one is taken");
            subClass = nullptr;
            classAbilities.clear();
            unresolvedClass.reset();
            unresolvedSubClassId.reset();
            unresolvedClassAbilityIds.clear();
            const std::string classId = attributeText(*section, "id");
            characterClass = findClassById(*classCatalogue_, classId);
            if (characterClass == nullptr) {
                corrections.note("unknown class",
                                 "the class \"" + classId + "\" is not in the catalogues; it is kept as it was");
                unresolvedClass = readUnresolvedClass(*section, classId);
                continue;
            }
            for (const XMLElement* child = section->FirstChildElement(); child != nullptr;
                 child = child->NextSiblingElement()) {
                const std::string childName = child->Name();
                // What the class's rules set does not hold is kept as it was, as an unknown class is.
                if (childName == "SubClass") {
                    const std::string subClassId = attributeText(*child, "id");
                    subClass = characterClass->findSubClass(subClassId);
                    unresolvedSubClassId.reset();
                    if (subClass == nullptr) {
                        corrections.note("unknown subclass", "the subclass \"" + subClassId + "\" of the class \"" +
                                                                 classId + "\" is not in the catalogues; it is kept as it was");
                        unresolvedSubClassId = subClassId;
                    }
                } else if (childName == "ClassAbilities") {
                    for (const XMLElement* ability = child->FirstChildElement("ClassAbility"); ability != nullptr;
                         ability = ability->NextSiblingElement("ClassAbility")) {
                        const std::string abilityId = attributeText(*ability, "id");
                        if (const ClassAbility* found = characterClass->findClassAbility(abilityId)) {
                            classAbilities.push_back(found);
                            continue;
                        }
                        corrections.note("unknown class ability",
                                         "the class ability \"" + abilityId + "\" of the class \"" + classId +
                                             "\" is not in the catalogues; it is kept as it was");
                        unresolvedClassAbilityIds.push_back(abilityId);
                    }
                }
            }
        } else if (sectionName == "Proficiencies") {
            // Another element is no proficiency (and is noted as what the save leaves out).
            for (const XMLElement* entry = section->FirstChildElement("Proficiency"); entry != nullptr;
                 entry = entry->NextSiblingElement("Proficiency")) {
                proficiencies.push_back(
                    std::make_unique<CharacterProficiency>(readCharacterProficiency(*proficiencyCatalogue_, *entry)));
            }
        } else if (sectionName == "UnAllocatedProficiencySlots") {
            if (const XMLElement* slots = section->FirstChildElement("Class")) {
                unallocatedClassProficiencySlots = readInt(attributeValue(*slots, "value"));
            }
            if (const XMLElement* slots = section->FirstChildElement("General")) {
                unallocatedGeneralProficiencySlots = readInt(attributeValue(*slots, "value"));
            }
        } else if (sectionName == "ArcaneSpells") {
            readSpells(*section, arcaneSpells, unresolvedArcaneSpellIds, corrections, [&](const char* id) { return spellCatalogue_->findArcaneSpell(id); });
        } else if (sectionName == "DivineSpells") {
            readSpells(*section, divineSpells, unresolvedDivineSpellIds, corrections, [&](const char* id) { return spellCatalogue_->findDivineSpell(id); });
        } else if (sectionName == "UnAllocatedArcaneSpellSlots") {
            readSlots(*section, "Slots", unallocatedArcaneSpellSlots);
        } else if (sectionName == "ArcaneDailyCastings") {
            readSlots(*section, "Castings", arcaneDailyCastings);
        } else if (sectionName == "ArcaneRepetoireSlots") {
            readSlots(*section, "Slots", arcaneRepertoireSlots);
        } else if (sectionName == "DivineDailyCastings") {
            readSlots(*section, "Castings", divineDailyCastings);
        } else if (sectionName == "Inventory") {
            refusedWornMarks += inventory.readInventory(*section);
        } else if (sectionName == "Loot") {
            wealth.readPurse(*section);
        }
    }

    correctLoadedValues(*this, corrections, readLevel, readExperience, refusedWornMarks);
}
