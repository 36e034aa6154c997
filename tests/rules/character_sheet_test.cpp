/*
 * Checks the character sheet against catalogue B: a new sheet's defaults, the portrait path taken
 * from a file path, alignment, proficiencies, buying and using up equipment, affordability, spells
 * and slots, saves made while picks are pending, and the values derived from attributes, class and
 * level. Most cases build a sheet with newCharacter() and items with itemOf, while ForceDoorClass
 * writes a one-class data folder and loads catalogues of its own. Throughout, edits are expected
 * to clear the sheet's saved flag and plain reads to leave it set.
 */
#include <gtest/gtest.h>

#include <climits>

#include "catalogue_b.h"
#include "rules/class_lookups.h"
#include "support/temp_folder.h"

namespace {

// Builds a loose item from catalogue B's record for id with the given quantity; tests either
// attach it to an inventory or hand it to buy or acquire, which add rows of their own rather than
// take this object.
std::unique_ptr<BRAVCharacterEquipment> itemOf(const std::string& id, int quantity = 1) {
    auto item = std::make_unique<BRAVCharacterEquipment>(nullptr, catalogueB().equipment.findEquipment(id));
    item->quantity = quantity;
    return item;
}

TEST(CharacterRecord, NewRecordHasTheDefaults) {
    auto sheet = newCharacter();
    EXPECT_EQ(sheet->name, "Default Character");
    EXPECT_EQ(sheet->level, 1u);
    EXPECT_EQ(sheet->experience, 0u);
    EXPECT_EQ(sheet->alignment, "Lawful");
    EXPECT_EQ(sheet->alignmentCode, 0);
    EXPECT_EQ(sheet->currentHitPoints, 0);
    EXPECT_EQ(sheet->maximumHitPoints, 0);
    // The six attributes sit in this fixed order, each at 3 both current and natural.
    const char* names[] = {"Strength", "Intelligence", "Wisdom", "Dexterity", "Constitution", "Charisma"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(sheet->attributes[i].name, names[i]);
        EXPECT_EQ(sheet->attributes[i].current, 3);
        EXPECT_EQ(sheet->attributes[i].natural, 3);
    }
    EXPECT_EQ(sheet->characterClass, nullptr);
    EXPECT_EQ(sheet->subClass, nullptr);
    EXPECT_TRUE(sheet->inventory.items.empty());
    EXPECT_EQ(sheet->wealth.current, Money());
    EXPECT_TRUE(sheet->wealth.history.empty());
    // A fresh sheet counts as saved, so any later false comes from an edit.
    EXPECT_TRUE(sheet->saved);
    // Each spell map already holds an entry for levels 1 to 9, which is why later checks can use
    // at(level) without it throwing.
    for (int spellLevel = 1; spellLevel <= 9; ++spellLevel) {
        EXPECT_EQ(sheet->arcaneSpells.count(spellLevel), 1u);
        EXPECT_EQ(sheet->divineSpells.count(spellLevel), 1u);
    }
}

// Only the last path component's extension is replaced: a dot in a directory name is skipped, an
// extensionless name gets .png appended, both slash kinds count as separators, and a name that
// starts with a dot loses all of it, so .hidden becomes .png.
TEST(CharacterRecord, FilePathGivesThePortraitBesideIt) {
    const std::pair<const char*, const char*> cases[] = {
        {"/x/hero.xml", "/x/hero.png"},
        {"hero", "hero.png"},
        {"c:/a.b/hero", "c:/a.b/hero.png"},
        {"/home/u/.local/share/zoderud/characters/Hero", "/home/u/.local/share/zoderud/characters/Hero.png"},
        {"c:\\a.b\\hero", "c:\\a.b\\hero.png"},
        {"/x/hero.tar.xml", "/x/hero.tar.png"},
        {"/x/.hidden", "/x/.png"},
    };
    for (const auto& [path, portrait] : cases) {
        auto sheet = newCharacter();
        sheet->setFilePath(path);
        EXPECT_EQ(sheet->filePath, path);
        EXPECT_EQ(sheet->portraitPath, portrait) << path;
        EXPECT_FALSE(sheet->saved);
    }
}

// Lawful gives code 0 and Chaotic 2; a name that doesn't match exactly, such as lowercase neutral,
// leaves both fields as they were.
TEST(CharacterRecord, AlignmentTakesOnlyTheThreeNames) {
    auto sheet = newCharacter();
    sheet->setAlignment("Chaotic");
    EXPECT_EQ(sheet->alignment, "Chaotic");
    EXPECT_EQ(sheet->alignmentCode, 2);
    sheet->saved = true;
    sheet->setAlignment("neutral");
    EXPECT_EQ(sheet->alignment, "Chaotic");
    EXPECT_EQ(sheet->alignmentCode, 2);
    EXPECT_FALSE(sheet->saved) << "every call counts as an edit";
}

// Adding never merges, so a repeated id and domain is a second row, and an unknown id still gets a
// row, with a null record. Lookup needs the domain to match exactly, and an upgrade raises every
// matching row, so both smithing rows go from 1 to 2 while weaving stays at 1.
TEST(CharacterRecord, ProficienciesAreFoundAndUpgradedByIdAndDomain) {
    auto sheet = newCharacter();
    sheet->addProficiency("craft", "smithing");
    sheet->addProficiency("craft", "weaving");
    sheet->addProficiency("unknown_skill", "");
    sheet->addProficiency("craft", "smithing");
    ASSERT_EQ(sheet->proficiencies.size(), 4u);
    EXPECT_NE(sheet->proficiencies[0]->record, nullptr);
    EXPECT_EQ(sheet->proficiencies[2]->record, nullptr);
    EXPECT_EQ(sheet->findProficiency("craft", "smithing"), sheet->proficiencies[3].get()) << "the last match";
    EXPECT_EQ(sheet->findProficiency("unknown_skill", ""), sheet->proficiencies[2].get());
    EXPECT_EQ(sheet->findProficiency("craft", ""), nullptr);
    sheet->upgradeProficiency("craft", "smithing");
    sheet->upgradeProficiency("unknown_skill", "");
    EXPECT_EQ(sheet->proficiencies[0]->level, 2);
    EXPECT_EQ(sheet->proficiencies[1]->level, 1);
    EXPECT_EQ(sheet->proficiencies[2]->level, 2);
    EXPECT_EQ(sheet->proficiencies[3]->level, 2);
}

// buyEquipment adds the catalogue's purchase quantity and ignores the offered item's own quantity,
// while acquireEquipment adds the given item's quantity; both stack onto a matching stackable row
// and otherwise append a row.
TEST(CharacterRecord, BuyingStacksAndCopies) {
    auto sheet = newCharacter();
    const auto arrows = itemOf("arrows");
    const auto sword = itemOf("long_sword", 3);
    EXPECT_EQ(sheet->buyEquipment(*arrows), 0);
    EXPECT_EQ(sheet->buyEquipment(*sword), 1);
    EXPECT_EQ(sheet->buyEquipment(*arrows), 0) << "found at once: nothing passed over";
    EXPECT_EQ(sheet->buyEquipment(*sword), 2) << "not stackable: a new row";
    ASSERT_EQ(sheet->inventory.items.size(), 3u);
    EXPECT_EQ(sheet->inventory.items[0]->quantity, 40) << "two purchases of 20";
    EXPECT_EQ(sheet->inventory.items[1]->quantity, 1) << "a purchase quantity of 1, not the offer's";
    // The bought sword is a new object, not the offered one, so the caller keeps ownership of what
    // it passed in.
    EXPECT_NE(sheet->inventory.items[1].get(), sword.get());
    EXPECT_FALSE(sheet->saved);

    sheet->saved = true;
    EXPECT_EQ(sheet->acquireEquipment(*itemOf("arrows", 5)), 0);
    EXPECT_EQ(sheet->inventory.items[0]->quantity, 45);
    EXPECT_EQ(sheet->acquireEquipment(*itemOf("rations", 2)), 3);
    EXPECT_EQ(sheet->inventory.items[3]->quantity, 2);
    EXPECT_FALSE(sheet->saved);
}

// An item of another record that shows the same name is no stack to add to.
TEST(CharacterRecord, BuyingStacksOnlyOntoTheSameRecord) {
    // Each case names an owned item with an id and a custom name, whether a bought bundle of
    // arrows should stack onto it, and the row the purchase should report.
    struct Case {
        const char* name;
        const char* ownedId;
        const char* ownedName;
        bool stacks;
        int expectedRow;
    };
    // Stacking goes by the item's id alone: an owned backpack or sack renamed Arrows still gets a
    // new row after it, while owned arrows stack whatever their custom name.
    const Case cases[] = {
        {"BackpackRenamedArrows", "backpack", "Arrows", false, 1},
        {"ArrowsRenamedArrows", "arrows", "Arrows", true, 0},
        {"PlainArrows", "arrows", "", true, 0},
        {"SackRenamedArrows", "sack", "Arrows", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto sheet = newCharacter();
        sheet->inventory.attachEquipment(itemOf(c.ownedId), nullptr);
        sheet->inventory.items[0]->customName = c.ownedName;
        EXPECT_EQ(sheet->buyEquipment(*itemOf("arrows")), c.expectedRow);
        // 21 is the single owned arrow plus one purchase of 20.
        EXPECT_EQ(sheet->inventory.items[0]->quantity, c.stacks ? 21 : 1);
        ASSERT_EQ(sheet->inventory.items.size(), c.stacks ? 1u : 2u);
        if (!c.stacks) {
            EXPECT_EQ(sheet->inventory.items[1]->id, "arrows");
            EXPECT_EQ(sheet->inventory.items[1]->quantity, 20);
        }
    }
}

// A matching stack is found even inside a collapsed sack inside a collapsed backpack; the purchase
// adds to that stack, so no top-level row is added, and it expands each holder on the way so the
// changed row can be seen.
TEST(CharacterRecord, BuyingIntoAClosedBagOpensItAndItsHolders) {
    struct Case {
        bool ropeFirst;
        int expectedRow;
    };
    // With the backpack first the reported row is 0; a rope attached before it moves the backpack,
    // and so the reported row, to 1.
    for (const Case& c : {Case{false, 0}, Case{true, 1}}) {
        auto sheet = newCharacter();
        if (c.ropeFirst) sheet->inventory.attachEquipment(itemOf("rope"), nullptr);
        sheet->inventory.attachEquipment(itemOf("backpack"), nullptr);
        BRAVCharacterEquipment* backpack = sheet->inventory.items.back().get();
        backpack->attachEquipment(itemOf("sack"));
        BRAVCharacterEquipment* sack = backpack->contents.back().get();
        sack->attachEquipment(itemOf("torch", 3));
        backpack->areContentsExpanded = false;
        sack->areContentsExpanded = false;

        EXPECT_EQ(sheet->buyEquipment(*itemOf("torch")), c.expectedRow);
        // Three torches plus one bought make 4.
        EXPECT_EQ(sack->contents[0]->quantity, 4);
        EXPECT_TRUE(sack->areContentsExpanded);
        EXPECT_TRUE(backpack->areContentsExpanded);
        EXPECT_EQ(sheet->inventory.items.size(), c.ropeFirst ? 2u : 1u);
    }
}

// Expending takes one from the quantity and removes the row when the last one goes; a row already
// at 0 stays, yet the call still counts as an edit.
TEST(CharacterRecord, ExpendingTakesOneAndTheLastOneAway) {
    auto sheet = newCharacter();
    sheet->inventory.attachEquipment(itemOf("torch", 2), nullptr);
    sheet->inventory.attachEquipment(itemOf("chain_mail"), nullptr);
    sheet->inventory.attachEquipment(itemOf("rope", 0), nullptr);
    BRAVCharacterEquipment* torch = sheet->inventory.items[0].get();
    BRAVCharacterEquipment* mail = sheet->inventory.items[1].get();
    BRAVCharacterEquipment* rope = sheet->inventory.items[2].get();
    // equippedArmour points into the inventory, so removing the mail must clear it as well, or the
    // sheet would keep a pointer to an item no longer in its rows.
    sheet->inventory.equippedArmour = mail;

    sheet->expendEquipment(torch);
    EXPECT_EQ(torch->quantity, 1);
    sheet->saved = true;
    sheet->expendEquipment(rope);
    EXPECT_EQ(sheet->inventory.items.size(), 3u) << "quantity 0 changes nothing";
    EXPECT_FALSE(sheet->saved);
    sheet->expendEquipment(mail);
    EXPECT_EQ(sheet->inventory.items.size(), 2u);
    EXPECT_EQ(sheet->inventory.equippedArmour, nullptr) << "the worn armour is gone";
}

// An item is affordable when the purse's copper total is at least the price's, so an equal purse
// or two empty ones pass.
TEST(CharacterRecord, AffordabilityComparesCopperTotals) {
    struct Case {
        Money purse;
        Money price;
        bool affordable;
    };
    Money onePlatinum;
    onePlatinum.platinum = 1;
    Money fiveGold;
    fiveGold.gold = 5;
    Money fourGoldNineSilver;
    fourGoldNineSilver.gold = 4;
    fourGoldNineSilver.silver = 9;
    Money hugePurse;
    // INT_MAX platinum makes a total too large for int, so canAfford has to compare totals held in
    // a wider type for the last two cases to come out right.
    hugePurse.platinum = INT_MAX;
    Money hugePrice;
    hugePrice.gold = INT_MAX;
    hugePrice.platinum = 1;
    Money oneCopper;
    oneCopper.copper = 1;
    const Case cases[] = {
        {onePlatinum, fiveGold, true},
        {fourGoldNineSilver, fiveGold, false},
        {fiveGold, fiveGold, true},
        {Money(), Money(), true},
        {hugePurse, hugePrice, true},   // wraps in 32 bits
        {oneCopper, hugePurse, false},  // wraps negative in 32 bits
    };
    for (const Case& c : cases) {
        auto sheet = newCharacter();
        sheet->wealth.current = c.purse;
        // canAfford only reads the purse, so the sheet stays saved.
        EXPECT_EQ(sheet->canAfford(c.price), c.affordable) << c.purse.totalInCopper() << " vs " << c.price.totalInCopper();
        EXPECT_TRUE(sheet->saved);
    }
}

// Pending picks keep duplicates in order, and removing spark drops one copy, leaving sleep then
// spark. getKnownSpellsOfLevel filters the pending picks by spell level, and once the picks are
// cleared the spells are found filed by level in arcaneSpells.
TEST(CharacterRecord, KnownSpellsAndArcaneSlots) {
    auto sheet = newCharacter();
    const SpellRecord* spark = catalogueB().spells.findArcaneSpell("spark_bolt");
    const SpellRecord* sleep = catalogueB().spells.findArcaneSpell("sleep_mist");
    const SpellRecord* mirror = catalogueB().spells.findArcaneSpell("mirror_step");
    ASSERT_TRUE(spark && sleep && mirror);
    EXPECT_TRUE(sheet->getKnownSpellsOfLevel(1).empty());
    sheet->addKnownSpell(spark);
    sheet->addKnownSpell(sleep);
    sheet->addKnownSpell(mirror);
    sheet->addKnownSpell(spark);
    EXPECT_TRUE(sheet->saved) << "picks are transient";
    sheet->removeKnownSpell(spark);
    EXPECT_EQ(sheet->getKnownSpellsOfLevel(1), (SpellList{sleep, spark}));
    sheet->clearKnownSpells();
    EXPECT_TRUE(sheet->knownSpells.empty());
    EXPECT_EQ(sheet->arcaneSpells.at(1), (SpellList{sleep, spark}));
    EXPECT_EQ(sheet->arcaneSpells.at(2), (SpellList{mirror}));
    EXPECT_FALSE(sheet->saved);

    // Slots are counted per spell level: two added at level 2, one added and two used at level 1,
    // one used at level 7 with none there; using an empty level leaves it at 0, and the total
    // across levels is 2.
    sheet->addUnallocatedArcaneSpellSlot(2);
    sheet->addUnallocatedArcaneSpellSlot(2);
    sheet->addUnallocatedArcaneSpellSlot(1);
    sheet->useUnallocatedArcaneSpellSlot(1);
    sheet->useUnallocatedArcaneSpellSlot(1);
    sheet->useUnallocatedArcaneSpellSlot(7);
    EXPECT_EQ(sheet->getUnallocatedArcaneSpellSlots(1), 0) << "never below zero";
    EXPECT_EQ(sheet->getUnallocatedArcaneSpellSlots(2), 2);
    EXPECT_EQ(sheet->getUnallocatedArcaneSpellSlots(7), 0);
    EXPECT_EQ(sheet->countUnallocatedArcaneSpellSlots(), 2);
    // A null spell is ignored, so level 1 of the divine list stays empty.
    sheet->addDivineSpell(nullptr);
    EXPECT_TRUE(sheet->divineSpells.at(1).empty());
}

// arcaneSpellsToSave joins each level's committed spells with the pending picks of that level,
// spark then sleep, without changing either list.
TEST(CharacterRecord, ASaveWithPicksPendingWritesEachUsedSlotWithItsSpell) {
    TempFolder folder;
    auto sheet = newCharacter();
    const SpellRecord* spark = catalogueB().spells.findArcaneSpell("spark_bolt");
    const SpellRecord* sleep = catalogueB().spells.findArcaneSpell("sleep_mist");
    const SpellRecord* mirror = catalogueB().spells.findArcaneSpell("mirror_step");
    ASSERT_TRUE(spark && sleep && mirror);
    sheet->addArcaneSpell(spark);
    sheet->addUnallocatedArcaneSpellSlot(1);
    sheet->addUnallocatedArcaneSpellSlot(1);
    sheet->addUnallocatedArcaneSpellSlot(2);
    // As the spell picker picks: the spell pending, its slot used at once.
    sheet->addKnownSpell(sleep);
    // The slot is spent when the spell is picked, so the file holds the picked spell together with
    // the reduced slot count, and a reload matches what committing would have given.
    sheet->useUnallocatedArcaneSpellSlot(1);
    EXPECT_EQ(sheet->arcaneSpellsToSave().at(1), (SpellList{spark, sleep}));
    EXPECT_TRUE(sheet->arcaneSpellsToSave().at(2).empty());

    const std::string path = folder.path() + "picking.xml";
    ASSERT_TRUE(sheet->save(path));
    // The picker goes on: the pick is still pending, not committed by the save.
    EXPECT_EQ(sheet->getKnownSpellsOfLevel(1), (SpellList{sleep}));
    EXPECT_EQ(sheet->arcaneSpells.at(1), (SpellList{spark}));

    auto reread = newCharacter();
    ASSERT_TRUE(reread->load(path));
    EXPECT_EQ(reread->arcaneSpells.at(1), (SpellList{spark, sleep}));
    // Two level 1 slots were added and one used, leaving 1; the level 2 slot was never touched.
    EXPECT_EQ(reread->getUnallocatedArcaneSpellSlots(1), 1);
    EXPECT_EQ(reread->getUnallocatedArcaneSpellSlots(2), 1);
    // Pending picks are never written as pending: a reload has them among the spells and none
    // still waiting.
    EXPECT_TRUE(reread->knownSpells.empty());
}

TEST(CharacterRecord, ASaveWithProficiencyPicksPendingWritesEachUsedSlotWithItsPick) {
    TempFolder folder;
    auto sheet = newCharacter();
    sheet->addProficiency("craft", "smithing");
    sheet->unallocatedGeneralProficiencySlots = 3;
    sheet->unallocatedClassProficiencySlots = 2;
    // As a general picker picks: a new proficiency, then an upgrade of an owned one; the slots
    // are used at once. A change of mind replaces the picks and gives a slot back.
    sheet->setProficiencyPicks("general", {{1, "riding", "", 0}, {0, "craft", "smithing", 1}, {1, "swim", "", 0}});
    // Setting picks replaces the earlier set and charges slots against the count before any picks,
    // so three picks take the three slots to 0, and this set of two leaves 1.
    sheet->setProficiencyPicks("general", {{1, "riding", "", 0}, {0, "craft", "smithing", 1}});
    EXPECT_EQ(sheet->unallocatedGeneralProficiencySlots, 1);
    EXPECT_EQ(sheet->unallocatedClassProficiencySlots, 2) << "the class slots are another list's";
    ASSERT_EQ(sheet->proficiencies.size(), 1u) << "nothing is committed before Next Step";

    const std::string path = folder.path() + "picking.xml";
    ASSERT_TRUE(sheet->save(path));
    auto reread = newCharacter();
    ASSERT_TRUE(reread->load(path));
    // The save writes the picks as if committed: riding as a new row and smithing raised to level
    // 2.
    ASSERT_EQ(reread->proficiencies.size(), 2u);
    ASSERT_NE(reread->findProficiency("craft", "smithing"), nullptr);
    EXPECT_EQ(reread->findProficiency("craft", "smithing")->level, 2);
    EXPECT_NE(reread->findProficiency("riding", ""), nullptr);
    EXPECT_EQ(reread->unallocatedGeneralProficiencySlots, 1);
    EXPECT_EQ(reread->unallocatedClassProficiencySlots, 2);

    // Next Step: the same proficiencies in the record, the slots still used.
    sheet->commitProficiencyPicks("general");
    EXPECT_TRUE(sheet->generalProficiencyPicks.empty());
    EXPECT_EQ(sheet->unallocatedGeneralProficiencySlots, 1);
    ASSERT_EQ(sheet->proficiencies.size(), 2u);
    EXPECT_EQ(sheet->findProficiency("craft", "smithing")->level, 2);
    const std::string again = folder.path() + "committed.xml";
    ASSERT_TRUE(sheet->save(again));
    // Saving with picks pending and saving after committing them write the same bytes.
    EXPECT_EQ(readFile(again), readFile(path));
}

TEST(DerivedValues, ModifierTable) {
    // Scores 0 to 3 give -3, 4 to 5 give -2, 6 to 8 give -1, 9 to 12 give 0, 13 to 15 give +1, 16
    // to 17 give +2 and 18 gives +3; scores outside 0 to 18 give 0.
    const int expected[] = {-3, -3, -3, -3, -2, -2, -1, -1, -1, 0, 0, 0, 0, 1, 1, 1, 2, 2, 3};
    auto sheet = newCharacter();
    for (int score = 0; score <= 18; ++score) {
        EXPECT_EQ(sheet->getModifier(score), expected[score]) << score;
        sheet->attributes[CharacterSheet::Charisma].current = score;
        EXPECT_EQ(sheet->getCharismaModifier(), expected[score]);
    }
    EXPECT_EQ(sheet->getModifier(19), 0);
    EXPECT_EQ(sheet->getModifier(-1), 0);
}

// A class of one level whose only action is force_door with the given throw.
struct ForceDoorClass {
    // Declared before catalogues, so the folder exists before the constructor writes into it and
    // is removed only after the catalogues are destroyed.
    TempFolder base;
    std::unique_ptr<RulesCatalogues> catalogues;

    // The files must be written before loadRulesCatalogues reads the folder; class c has strength
    // and wisdom as prime stats and one level whose actions are listen at 9 and force_door at
    // throwValue.
    explicit ForceDoorClass(int throwValue) {
        base.write("Data/actions/force_door.xml", R"(<Proficiency id="force_door" displayName="Force Door"/>)");
        base.write("Data/classes/c.xml", "<CharacterClass id=\"c\"><PrimeStats><strength/><wisdom/></PrimeStats>"
                                         "<Levels><Level value=\"1\"><Actions><listen value=\"9\"/><force_door value=\"" +
                                             std::to_string(throwValue) + "\"/></Actions></Level></Levels></CharacterClass>");
        catalogues = loadRulesCatalogues(base.path());
    }
};

TEST(DerivedValues, ForceDoorFollowsStrength) {
    struct Case {
        int throwValue, strength, expected;
    };
    // The throw is the class value minus four times the Strength modifier, never below 1: 18 with
    // Strength 16 gives 18 - 8 = 10, Strength 4 gives 18 + 8 = 26, and 3 with Strength 18 would be
    // -9, so it becomes 1. Strength 19 is outside the modifier table, so its modifier is 0.
    const Case cases[] = {{18, 16, 10}, {18, 4, 26}, {3, 18, 1}, {18, 10, 18}, {18, 19, 18}};
    for (const Case& c : cases) {
        ForceDoorClass fixture(c.throwValue);
        auto sheet = newCharacter(*fixture.catalogues);
        sheet->attributes[CharacterSheet::Strength].current = c.strength;
        sheet->characterClass = fixture.catalogues->classes.classes().at(0).get();
        sheet->rebuildActions();
        ASSERT_EQ(sheet->actions.size(), 2u);
        EXPECT_EQ(sheet->actions[0].throwText, "9+") << "other actions are copied as they are";
        EXPECT_EQ(sheet->actions[1].displayName, "Force Door");
        EXPECT_EQ(sheet->actions[1].throwValue, c.expected) << c.throwValue << " with " << c.strength;
        EXPECT_EQ(sheet->actions[1].throwText, std::to_string(c.expected) + "+");
        sheet->rebuildActions();
        EXPECT_EQ(sheet->actions.size(), 2u) << "rebuilding replaces the list";
    }
}

TEST(DerivedValues, PrimeRequisiteBonus) {
    struct Case {
        int strength, wisdom;
        float bonus;
    };
    // With both prime stats at 16 or more the bonus is 10 percent and with both at 13 or more 5
    // percent, while a 12 in either gives none; a score of -1 does not hold the bonus down, as the
    // last case shows.
    const Case cases[] = {{16, 14, 0.05f}, {16, 16, 0.10f}, {12, 18, 0.0f}, {13, 13, 0.05f}, {-1, 18, 0.10f}};
    ForceDoorClass fixture(18);
    for (const Case& c : cases) {
        auto sheet = newCharacter(*fixture.catalogues);
        sheet->characterClass = fixture.catalogues->classes.classes().at(0).get();
        sheet->attributes[CharacterSheet::Strength].current = c.strength;
        sheet->attributes[CharacterSheet::Wisdom].current = c.wisdom;
        EXPECT_FLOAT_EQ(sheet->getPrimeRequisiteXPBonus(), c.bonus) << c.strength << "/" << c.wisdom;
    }
}

TEST(DerivedValues, ThrowsAndSpeedsOfTheClass) {
    auto sheet = newCharacter();
    sheet->characterClass = findClassById(catalogueB().classes, "fighter");
    sheet->level = 2;
    // Saving throw names are matched case-sensitively: death finds the level's 12, while Death
    // finds nothing and gives 20.
    EXPECT_EQ(sheet->getSavingThrow("Attack"), 18);
    EXPECT_EQ(sheet->getSavingThrow("death"), 12);
    EXPECT_EQ(sheet->getSavingThrow("Death"), 20);
    EXPECT_EQ(sheet->getMovementSpeed("base"), 40);
    EXPECT_EQ(sheet->getMovementSpeed("climb"), 20);
    EXPECT_EQ(sheet->getLevelTitle(), "Swordsman");
}

TEST(DerivedValues, ArmourClassAddsWornItemsToDexterity) {
    auto sheet = newCharacter();
    sheet->attributes[CharacterSheet::Dexterity].current = 16;
    // Dexterity 16 gives +2; chain mail adds 4 for 6 and the shield 1 more for 7.
    EXPECT_EQ(sheet->getArmourClass(), 2) << "nothing worn: the modifier alone";
    sheet->inventory.attachEquipment(itemOf("chain_mail"), nullptr);
    sheet->inventory.attachEquipment(itemOf("shield"), nullptr);
    sheet->inventory.equippedArmour = sheet->inventory.items[0].get();
    EXPECT_EQ(sheet->getArmourClass(), 6);
    sheet->inventory.equippedShield = sheet->inventory.items[1].get();
    EXPECT_EQ(sheet->getArmourClass(), 7);
    // An item whose id the catalogue no longer knows has no record and no bonus.
    auto unknown = std::make_unique<BRAVCharacterEquipment>(nullptr, static_cast<const Equipment*>(nullptr));
    unknown->id = "mithril_coat";
    sheet->inventory.attachEquipment(std::move(unknown), nullptr);
    sheet->inventory.equippedArmour = sheet->inventory.items[2].get();
    // The record-less coat adds nothing, leaving 2 from Dexterity plus 1 from the shield, which is
    // still worn.
    EXPECT_EQ(sheet->getArmourClass(), 3);
}

TEST(DerivedValues, EveryGetterIsSafeWithoutAClass) {
    // findClassById returns null both for an empty id and for one not in the catalogue.
    for (const char* classId : {"", "unknown"}) {
        auto sheet = newCharacter();
        sheet->characterClass = findClassById(catalogueB().classes, classId);
        ASSERT_EQ(sheet->characterClass, nullptr);
        EXPECT_EQ(sheet->getSavingThrow("Attack"), 20);
        EXPECT_EQ(sheet->getMovementSpeed("base"), 20);
        // -3 is the modifier of the default Dexterity 3 with nothing worn.
        EXPECT_EQ(sheet->getArmourClass(), -3);
        EXPECT_FLOAT_EQ(sheet->getPrimeRequisiteXPBonus(), 0.0f);
        EXPECT_EQ(sheet->getLevelTitle(), "");
        EXPECT_EQ(sheet->currentLevelRecord(), nullptr);
        sheet->rebuildActions();
        EXPECT_TRUE(sheet->actions.empty());
        // Every class-driven step below must return without changing the sheet: level, hit points,
        // abilities, slots and the level-up report all stay at their defaults.
        EXPECT_FALSE(sheet->levelUp());
        sheet->rollHitPoints(1, true);
        sheet->addClassAbilities(1);
        sheet->addSubClassAbilities(1);
        sheet->addSubClassBonusArcaneSpells(1);
        sheet->addSubClassBonusDivineSpells(1);
        sheet->addSubClassFreeProficiencies(1);
        sheet->updateProficiencySlots();
        sheet->updateSpellSlots();
        sheet->updateAttackThrow();
        EXPECT_EQ(sheet->level, 1u);
        EXPECT_EQ(sheet->maximumHitPoints, 0);
        EXPECT_TRUE(sheet->classAbilities.empty());
        EXPECT_EQ(sheet->unallocatedGeneralProficiencySlots, 0);
        EXPECT_TRUE(sheet->arcaneDailyCastings.empty());
        EXPECT_FALSE(sheet->levelUpReport.attackImproved);
    }
}

TEST(DerivedValues, LevelWithoutARecordIsSafe) {
    auto sheet = newCharacter();
    sheet->characterClass = findClassById(catalogueB().classes, "fighter");
    // Catalogue B's fighter has no record for level 9, so throws fall back to 20, the title is
    // empty, no actions are built, and levelUp refuses and leaves the level at 9.
    sheet->level = 9;
    EXPECT_EQ(sheet->getSavingThrow("Attack"), 20);
    EXPECT_EQ(sheet->getMovementSpeed("base"), 40) << "speeds belong to the class, not the level";
    EXPECT_EQ(sheet->getLevelTitle(), "");
    sheet->rebuildActions();
    EXPECT_TRUE(sheet->actions.empty());
    EXPECT_FALSE(sheet->levelUp());
    sheet->updateSpellSlots();
    sheet->updateProficiencySlots();
    EXPECT_EQ(sheet->level, 9u);
}

} // namespace
