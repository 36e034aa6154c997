// The edits the sheet's screens make to the character: scores, hit points, experience, texts,
// the purse and the inventory. Each marks the record unsaved when it changes something.
#include "rules/character_sheet.h"

#include <algorithm>
#include <string_view>

// Returns false only when both the used and the rolled score already equal score; with current 12
// and natural 14, setting 12 still changes natural and returns true.
bool CharacterSheet::setScore(Attribute attribute, std::int32_t score) {
    AttributeValue& value = attributes[attribute];
    if (value.current == score && value.natural == score) return false;
    value.current = score;
    value.natural = score;
    saved = false;
    return true;
}

// Unlike setScore, there is no comparison, so the flag is cleared even when both scores already
// hold score.
void CharacterSheet::setCreationScore(Attribute attribute, std::int32_t score) {
    attributes[attribute].current = score;
    attributes[attribute].natural = score;
    saved = false;
}

void CharacterSheet::setCurrentHitPoints(std::int32_t value) {
    if (currentHitPoints == value) return;
    currentHitPoints = value;
    saved = false;
}

void CharacterSheet::setExperience(std::uint32_t value) {
    // The clamp comes before the comparison, so 3,000,000,000 becomes 2147483647 and changes
    // nothing when experience already holds that cap.
    value = std::min(value, maxExperience);
    if (experience == value) return;
    experience = value;
    saved = false;
}

void CharacterSheet::setText(std::string CharacterSheet::*field, std::string_view value) {
    // The comparison keeps a re-set of identical text from marking the record unsaved.
    if (this->*field == value) return;
    this->*field = value;
    saved = false;
}

void CharacterSheet::setText(GapText CharacterSheet::*field, std::string_view value) {
    if (this->*field == value) return;
    this->*field = std::string(value);
    saved = false;
}

bool CharacterSheet::replaceText(GapText CharacterSheet::*field, std::size_t start, std::size_t erased,
                                 std::string_view inserted, std::size_t editedSize) {
    GapText& text = this->*field;
    // The first test also keeps erased no larger than the size, so the subtraction cannot wrap.
    // With a 10-character text, erasing 2 at 4 and inserting "abc" must give editedSize 11 (10 - 2
    // + 3), or the edit is refused.
    if (start + erased > text.size() || text.size() - erased + inserted.size() != editedSize) return false;
    // The span already holds the inserted text, so the call succeeds without marking the record
    // unsaved.
    if (text.view(start, start + erased) == inserted) return true;
    text.erase(start, erased);
    text.insert(start, inserted);
    saved = false;
    return true;
}

void CharacterSheet::setCount(std::int32_t CharacterSheet::*field, std::int32_t value) {
    if (this->*field == value) return;
    this->*field = value;
    saved = false;
}

// Fields are assigned without comparing. An alignment other than the three known names leaves the
// old one in place.
void CharacterSheet::setBiography(const Biography& given) {
    name = given.name;
    age = given.age;
    weight = given.weight;
    setAlignment(given.alignment);
    belief = given.belief;
    instinct = given.instinct;
    opinion = given.opinion;
    biography = given.biography;
    saved = false;
}

bool CharacterSheet::spendMoney(const std::string& description, const Money& amount) {
    if (!wealth.spendMoney(description, amount)) return false;
    saved = false;
    return true;
}

bool CharacterSheet::earnMoney(const std::string& description, const Money& amount) {
    if (!wealth.earnMoney(description, amount)) return false;
    saved = false;
    return true;
}

int CharacterSheet::purchaseEquipment(const BRAVCharacterEquipment& item, const std::string& shownName,
                                      const Money& price) {
    // The payment comes first; when the purse refuses it, nothing is added and -1 is returned.
    if (!spendMoney("Bought equipment: " + shownName, price)) return -1;
    return buyEquipment(item);
}

bool CharacterSheet::sellOneEquipment(BRAVCharacterEquipment* item, const std::string& shownName, const Money& price) {
    // Ownership is checked before any money is earned, so a foreign item brings no income.
    if (!item || !inventory.holds(item)) return false;
    // Earning precedes the use-up, so a refused price leaves the item untouched.
    if (!earnMoney("Sold equipment: " + shownName, price)) return false;
    useUpOneEquipment(item);
    return true;
}

void CharacterSheet::useUpOneEquipment(BRAVCharacterEquipment* item) {
    if (!item || !inventory.holds(item)) return;
    // One of a worn stack is used up; the rest is taken off with it.
    if (inventory.equippedArmour == item) inventory.equippedArmour = nullptr;
    if (inventory.equippedShield == item) inventory.equippedShield = nullptr;
    // One item is meant: a container's contents stay with the character.
    if (item->quantity == 1) inventory.unpackInPlace(*item);
    // After this call a last item has been deleted, which is why the worn slots were cleared
    // beforehand.
    expendEquipment(item);
}

PackResult CharacterSheet::packEquipment(const BRAVCharacterEquipment* item, BRAVCharacterEquipment* container) {
    const PackResult result = inventory.moveEquipment(item, container);
    // Only a completed move marks the record unsaved; every other result leaves the flag as it
    // was.
    if (result == PackResult::Moved) saved = false;
    return result;
}

bool CharacterSheet::equipEquipment(BRAVCharacterEquipment* item) {
    if (!inventory.equip(item)) return false;
    saved = false;
    return true;
}

void CharacterSheet::takeOffArmour() {
    // Runs even with nothing worn, so the flag is cleared unconditionally.
    inventory.equippedArmour = nullptr;
    saved = false;
}

void CharacterSheet::takeOffShield() {
    inventory.equippedShield = nullptr;
    saved = false;
}

bool CharacterSheet::moveEquipmentUp(const BRAVCharacterEquipment* item) {
    if (!inventory.moveEquipmentUp(item)) return false;
    saved = false;
    return true;
}

bool CharacterSheet::moveEquipmentDown(const BRAVCharacterEquipment* item) {
    if (!inventory.moveEquipmentDown(item)) return false;
    saved = false;
    return true;
}

void CharacterSheet::renameEquipment(BRAVCharacterEquipment* item, const std::string& customName) {
    // A null item or one outside the inventory changes nothing and leaves the flag.
    if (!item || !inventory.holds(item)) return;
    item->customName = customName;
    saved = false;
}
