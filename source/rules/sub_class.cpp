/*
 * Reads subclass definitions from XML data files into SubClass records and attaches them to a
 * character class. parseSubClass loads one file whose root must be "SubClass", copies the id,
 * displayName and typeName attributes that are present, gathers element names from the
 * allowed-types and fighting-styles blocks, and reads each Level through readCharacterClassLevel
 * into a map keyed by level number. loadSubClasses parses every entry of a catalogue folder into a
 * subclass of the given class, and getSubClassLevel looks a level up by number.
 */
#include "rules/sub_class.h"


#include <tinyxml2.h>

#include "app/xml_file.h"
#include "rules/catalogue_reader.h"
#include "rules/character_class.h"

namespace {

// Appends the tag names of the direct child elements in document order, not their text or
// attributes. Duplicates are kept and existing entries stay, so two blocks of the same kind
// accumulate: <AllowedFightingStyles><Archery/><Defence/></AllowedFightingStyles> adds "Archery"
// then "Defence".
void appendChildNames(const tinyxml2::XMLElement& parent, std::vector<std::string>& names) {
    for (const tinyxml2::XMLElement* child = parent.FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        names.emplace_back(child->Name());
    }
}

} // namespace

bool parseSubClass(SubClass& subClass, const std::string& path) {
    tinyxml2::XMLDocument document;
    if (!loadDataXmlFile(document, path)) return false;
    const tinyxml2::XMLElement* root = rootNamed(document, "SubClass");
    if (root == nullptr) return false;

    // A missing attribute leaves the field as the caller had it.
    if (const char* id = root->Attribute("id")) subClass.id = id;
    if (const char* name = root->Attribute("displayName")) subClass.displayName = name;
    if (const char* type = root->Attribute("typeName")) subClass.typeName = type;

    for (const tinyxml2::XMLElement* child = root->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        const std::string name = child->Name();
        if (name == "AllowedWeaponAndArmourTypes") {
            appendChildNames(*child, subClass.allowedWeaponAndArmourTypes);
        } else if (name == "AllowedFightingStyles") {
            appendChildNames(*child, subClass.allowedFightingStyles);
        } else if (name == "Levels") {
            // Only children named Level are read; any other element under Levels is skipped.
            for (const tinyxml2::XMLElement* levelElement = child->FirstChildElement("Level"); levelElement != nullptr;
                 levelElement = levelElement->NextSiblingElement("Level")) {
                CharacterClassLevel level;
                readCharacterClassLevel(level, *levelElement, LevelKind::SubClass, nullptr);
                // emplace keeps the first Level with a given number, so a later Level with the
                // same number is discarded.
                subClass.levels.emplace(level.levelNumber, std::move(level));
            }
        }
    }
    // Only a file that fails to load or a wrong root gives false, and both return before subClass
    // is touched.
    return true;
}

void loadSubClasses(CharacterClass& characterClass, const std::string& folder) {
    // An empty path names no folder (not the base folder itself).
    if (folder.empty()) return;
    for (const FileEntry& entry : listCatalogueFolder(characterClass.baseFolder(), folder, "*", true)) {
        SubClass subClass(&characterClass);
        // Whatever the entry is, it takes its place under its id (empty for anything but a
        // subclass file), so a stray file can't shadow a real subclass listed before it.
        parseSubClass(subClass, entry.fullPath);
        characterClass.subClasses.emplace(subClass.id, std::move(subClass));
    }
}

// Null when the subclass has no level with that number; otherwise the pointer refers into
// subClass.levels.
const CharacterClassLevel* getSubClassLevel(const SubClass& subClass, std::uint32_t levelNumber) {
    const auto found = subClass.levels.find(levelNumber);
    return found != subClass.levels.end() ? &found->second : nullptr;
}
