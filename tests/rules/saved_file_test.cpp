/*
 * Exercises saving a CharacterSheet to XML and loading it back. Most tests build a record
 * (newCharacter, or fullCharacter with a value in every section), save it into a TempFolder and
 * load it into a fresh record. They then compare fields, the saved tree or the exact bytes.
 * Loading is tolerant: out-of-range numbers, unknown elements and control characters are corrected
 * or dropped, and LogCapture confirms each kind of correction is logged once per file under its
 * path. Size is bounded through characterFileBounds, which counts what a record could take saved
 * again; that one count makes the save and the load refuse the same records, and a refused load or
 * save leaves the record and the old file as they were.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <vector>
#include <sys/resource.h>

#include "app/xml_file.h"
#include "rules/character_file_write.h"
#include "catalogue_b.h"
#include "coins.h"
#include "rules/character_file_bounds.h"
#include "rules/character_file_leftovers.h"
#include "rules/class_lookups.h"
#include "rules/load_corrections.h"
#include "rules/xml_text.h"
#include "saved_tree.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace {

// Counts captured log lines containing the text, each line at most once, which is how the tests
// check that a correction is reported exactly once per file.
int linesContaining(const LogCapture& capture, const std::string& text) {
    int count = 0;
    for (const auto& line : capture.lines()) count += line.find(text) != std::string::npos;
    return count;
}

// Builds an item from catalogue B's equipment record with the given id and sets its quantity, 1
// unless given.
std::unique_ptr<BRAVCharacterEquipment> itemOf(const std::string& id, int quantity = 1) {
    auto item = std::make_unique<BRAVCharacterEquipment>(nullptr, catalogueB().equipment.findEquipment(id));
    item->quantity = quantity;
    return item;
}

// A priest of the Sun with something in every part of the file.
std::unique_ptr<CharacterSheet> fullCharacter() {
    // Filled so every section of the file has something to write: texts needing escapes, scores, a
    // class with template and level, proficiencies, spells and slot counts, nested and equipped
    // items, and a purse with two payments.
    const RulesCatalogues& rules = catalogueB();
    auto sheet = newCharacter();
    // A byte above 127 together with quotes and an ampersand, so the name tests both the text
    // encoding and attribute escaping.
    sheet->name = "Ald\xE9n \"the Bold\" & Co";
    sheet->belief = "Light <always> wins";
    sheet->instinct = "Pray first";
    sheet->opinion = "Mages are reckless";
    sheet->biography = "Born by the sea.\nRaised in the temple.";
    sheet->notes = "Owes the smith 3 gold";
    sheet->age = 27;
    sheet->weight = 160;
    sheet->setAlignment("Neutral");
    sheet->experience = 1234;
    // Current and natural scores for the six attributes in the record's order; the first pair
    // differs so both values must come back.
    const int scores[6][2] = {{10, 9}, {13, 13}, {14, 13}, {11, 11}, {12, 12}, {9, 8}};
    for (int i = 0; i < 6; ++i) {
        sheet->attributes[i].current = scores[i][0];
        sheet->attributes[i].natural = scores[i][1];
    }
    // Class, then its template, then one level: the round-trip test expects this sequence to leave
    // a subclass set and the level at 2.
    const CharacterClass* priest = findClassById(rules.classes, "priest");
    sheet->applyCharacterClass(*priest);
    sheet->applyClassTemplate(*findClassTemplate(rules.templates, "priest", "Sun Acolyte"));
    sheet->levelUp();

    sheet->addProficiency("craft", "smithing");
    sheet->proficiencies.back()->playerNotes = "Horseshoes";
    // A proficiency with an empty domain; the round trip expects it back under its own id even
    // without a catalogue record.
    sheet->addProficiency("lost_art", "");
    sheet->addArcaneSpell(rules.spells.findArcaneSpell("spark_bolt"));
    sheet->addArcaneSpell(rules.spells.findArcaneSpell("mirror_step"));
    // Per-level slot and casting counts, including a zero at level 2, which must survive as an
    // entry.
    sheet->unallocatedArcaneSpellSlots[1] = 1;
    sheet->unallocatedArcaneSpellSlots[2] = 0;
    sheet->arcaneRepertoireSlots[2] = 3;
    sheet->arcaneDailyCastings[1] = 2;
    sheet->unallocatedClassProficiencySlots = 2;

    // Top-level items are attached with no container. The backpack holds a collapsed sack of three
    // torches and a spellbook naming two spells, so nesting, per-item flags and id lists all reach
    // the file.
    sheet->inventory.attachEquipment(itemOf("backpack"), nullptr);
    BRAVCharacterEquipment* backpack = sheet->inventory.items.back().get();
    backpack->customName = "Old Pack";
    backpack->playerNotes = "Patched twice";
    backpack->customValue.silver = 4;
    backpack->attachEquipment(itemOf("sack"));
    backpack->contents.back()->attachEquipment(itemOf("torch", 3));
    backpack->contents.back()->areContentsExpanded = false;
    backpack->attachEquipment(itemOf("spellbook"));
    backpack->contents.back()->spells = {"spark_bolt", "mirror_step"};
    sheet->inventory.attachEquipment(itemOf("chain_mail"), nullptr);
    // The equipped marks point at inventory items; the load must rebuild them as pointers to the
    // loaded items at positions 1 and 2.
    sheet->inventory.equippedArmour = sheet->inventory.items.back().get();
    sheet->inventory.attachEquipment(itemOf("shield"), nullptr);
    sheet->inventory.equippedShield = sheet->inventory.items.back().get();

    // One earning and one spending give the history two entries and leave the purse changed by
    // both.
    Money reward;
    reward.gold = 12;
    reward.copper = 15;
    sheet->wealth.earnMoney("Reward for the wolves", reward);
    Money price;
    price.silver = 7;
    sheet->wealth.spendMoney("Bought equipment: Lantern", price);
    return sheet;
}

// The default record's save is compared with the stored golden file, so any change in what a
// default save writes shows here.
TEST(SavedFile, DefaultCharacterMatchesTheGoldenTree) {
    TempFolder folder;
    auto sheet = newCharacter();
    const std::string path = folder.path() + "default.xml";
    ASSERT_TRUE(sheet->save(path));
    EXPECT_EQ(savedTreeOf(path), savedTreeOf(std::string(ZODERUD_TEST_DATA_DIR) + "/saved_b/default_character.xml"));
    const std::string bytes = readFile(path);
    // rfind from position 0 can only match at the start, so the declaration must be the file's
    // very first bytes.
    EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << "declaration first, no byte-order mark";
}

// Saving what was loaded must give the same tree as the first save, so the load kept everything
// the save writes.
TEST(SavedFile, SaveLoadSaveKeepsTheWholeTree) {
    TempFolder folder;
    auto original = fullCharacter();
    ASSERT_NE(original->subClass, nullptr);
    ASSERT_EQ(original->level, 2u);
    const std::string first = folder.path() + "first.xml";
    ASSERT_TRUE(original->save(first));

    auto loaded = newCharacter();
    ASSERT_TRUE(loaded->load(first));
    const std::string second = folder.path() + "second.xml";
    ASSERT_TRUE(loaded->save(second));
    EXPECT_EQ(savedTreeOf(second), savedTreeOf(first));

    // The record itself came back, not just the text.
    EXPECT_EQ(loaded->name, original->name);
    EXPECT_EQ(loaded->biography, original->biography);
    // The alignment "Neutral" set on the original comes back as code 1.
    EXPECT_EQ(loaded->alignmentCode, 1);
    EXPECT_EQ(loaded->characterClass, original->characterClass);
    EXPECT_EQ(loaded->subClass, original->subClass);
    EXPECT_EQ(loaded->classAbilities, original->classAbilities);
    EXPECT_EQ(loaded->arcaneSpells, original->arcaneSpells);
    EXPECT_EQ(loaded->divineSpells, original->divineSpells);
    EXPECT_EQ(loaded->arcaneRepertoireSlots, original->arcaneRepertoireSlots);
    EXPECT_EQ(loaded->unallocatedArcaneSpellSlots, original->unallocatedArcaneSpellSlots);
    EXPECT_EQ(loaded->divineDailyCastings, original->divineDailyCastings);
    // The equipped pointers must point into the loaded inventory, not at the original's items.
    EXPECT_EQ(loaded->inventory.equippedArmour, loaded->inventory.items[1].get());
    EXPECT_EQ(loaded->inventory.equippedShield, loaded->inventory.items[2].get());
    EXPECT_EQ(loaded->wealth.history.size(), 2u);
    EXPECT_EQ(loaded->wealth.current, original->wealth.current);
    EXPECT_EQ(loaded->proficiencies.back()->id, "lost_art") << "kept under its own id without a record";
    EXPECT_EQ(loaded->maximumHitPoints, original->maximumHitPoints);
    // A successful load binds the record to the file it read, places the portrait beside it with
    // the .png extension, and counts as saved.
    EXPECT_EQ(loaded->filePath, first);
    EXPECT_EQ(loaded->portraitPath, folder.path() + "first.png");
    EXPECT_TRUE(loaded->saved);
    EXPECT_EQ(loaded->actions.size(), original->actions.size());
}

// Sections out of order, unknown elements, ids that match nothing, unreadable numbers and repeats:
// the load takes what it knows and ignores or corrects the rest.
TEST(SavedFile, ReaderToleratesOrderUnknownsAndStrangeValues) {
    TempFolder folder;
    const std::string path = folder.write("odd.xml", R"(<?xml version="1.0"?>
<CharacterSheet>
    <Loot><CurrentWealth><Gold value="3"/></CurrentWealth></Loot>
    <Mystery value="1"><Deep/></Mystery>
    <ArcaneSpells><spark_bolt/><no_such_spell/><bless_word/><mirror_step/></ArcaneSpells>
    <DivineSpells><bless_word/><spark_bolt/></DivineSpells>
    <CharacterClass id="fighter">
        <ClassAbilities><ClassAbility id="cleave"/><ClassAbility id="turn_undead"/><Other id="weapon_focus"/></ClassAbilities>
        <SubClass id="sun"/>
    </CharacterClass>
    <Level value="3"/>
    <UnAllocatedArcaneSpellSlots><Slots level="2" number="4"/><Castings level="1" number="9"/><Slots level="2" number="8"/></UnAllocatedArcaneSpellSlots>
    <DivineDailyCastings><Castings number="2" level="1"/></DivineDailyCastings>
    <Biographical>
        <Notes value="n"/><Alignment value="Good"/><CharacterName value="Odd One"/><Age value="forty"/><Unknown value="x"/>
    </Biographical>
    <HP currentMaximum="9" current="7"/>
    <Attributes><Wisdom natural="12" current="14"/><Luck current="18"/></Attributes>
    <Proficiencies><Proficiency id="riding" level="2" roll="9" domain="" playerNotes=""/><Skill id="x"/></Proficiencies>
</CharacterSheet>)");
    auto sheet = newCharacter();
    ASSERT_TRUE(sheet->load(path));
    EXPECT_EQ(sheet->name, "Odd One");
    // An alignment outside the known ones is kept as its text with code 0.
    EXPECT_EQ(sheet->alignment, "Good") << "kept as text";
    EXPECT_EQ(sheet->alignmentCode, 0);
    // "forty" is not a number and is read as 0.
    EXPECT_EQ(sheet->age, 0);
    EXPECT_EQ(sheet->notes, "n");
    EXPECT_EQ(sheet->currentHitPoints, 7);
    EXPECT_EQ(sheet->maximumHitPoints, 9);
    EXPECT_EQ(sheet->level, 3u);
    // Wisdom takes current 14 and natural 12 from its attributes; Luck is no attribute of the
    // record and is ignored, and the absent Charisma reads 3.
    EXPECT_EQ(sheet->getWisdom(), 14);
    EXPECT_EQ(sheet->attributes[CharacterSheet::Wisdom].natural, 12);
    EXPECT_EQ(sheet->getCharisma(), 3);
    ASSERT_NE(sheet->characterClass, nullptr);
    EXPECT_EQ(sheet->characterClass->id, "fighter");
    // The sun subclass and the turn_undead ability are not the fighter's, so the subclass stays
    // unset and only cleave remains; <Other> is no ClassAbility.
    EXPECT_EQ(sheet->subClass, nullptr) << "the fighter has no subclass of that id";
    ASSERT_EQ(sheet->classAbilities.size(), 1u) << "unknown ability ids are dropped";
    EXPECT_EQ(sheet->classAbilities[0]->id, "cleave");
    // Only spark_bolt is at arcane level 1, and one spell is at level 2; no_such_spell and
    // bless_word do not enter the arcane lists, and the divine list holds one spell at level 1.
    EXPECT_EQ(sheet->arcaneSpells.at(1).size(), 1u);
    EXPECT_EQ(sheet->arcaneSpells.at(1)[0]->id, "spark_bolt");
    EXPECT_EQ(sheet->arcaneSpells.at(2).size(), 1u);
    EXPECT_EQ(sheet->divineSpells.at(1).size(), 1u);
    // Only the first level-2 Slots is kept, with 4; the Castings element does not belong to this
    // section and the second level-2 Slots is a repeat.
    EXPECT_EQ(sheet->unallocatedArcaneSpellSlots, (std::map<std::uint32_t, std::int32_t>{{2, 4}}));
    // level and number are read by attribute name, whatever their order in the element.
    EXPECT_EQ(sheet->divineDailyCastings.at(1), 2);
    ASSERT_EQ(sheet->proficiencies.size(), 1u) << "an element of another name is no proficiency";
    EXPECT_EQ(sheet->proficiencies[0]->level, 2);
    EXPECT_EQ(sheet->wealth.current.gold, 3);
    // The actions are not in the file: they come from the level record, adjusted for Strength 3.
    ASSERT_EQ(sheet->actions.size(), 2u);
    EXPECT_EQ(sheet->actions[0].throwText, "30+");
}

// A class, subclass, abilities or spells the catalogues do not hold come back on the next save
// exactly as they were read.
TEST(SavedFile, UnknownClassAndSpellsSurviveALoadAndSave) {
    struct Case {
        const char* name;
        const char* classElement;
        const char* expectedClassElement;
    };
    const Case cases[] = {
        {"ClassSubclassAndAbilities",
         R"(<CharacterClass id="bard"><SubClass id="lute"/><ClassAbilities><ClassAbility id="song"/><ClassAbility id="cleave"/></ClassAbilities></CharacterClass>)",
         R"(<CharacterClass id="bard"><SubClass id="lute"/><ClassAbilities><ClassAbility id="song"/><ClassAbility id="cleave"/></ClassAbilities></CharacterClass>)"},
        {"AbilitiesBeforeTheSubclass",
         R"(<CharacterClass id="bard"><ClassAbilities><ClassAbility id="song"/></ClassAbilities><SubClass id="lute"/></CharacterClass>)",
         R"(<CharacterClass id="bard"><SubClass id="lute"/><ClassAbilities><ClassAbility id="song"/></ClassAbilities></CharacterClass>)"},
        {"ClassAlone", R"(<CharacterClass id="bard"/>)", R"(<CharacterClass id="bard"><ClassAbilities/></CharacterClass>)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        // The spell lists interleave unknown ids (old_word, lost_psalm, lost_hymn) with known
        // ones, and the class is one catalogue B lacks.
        const std::string body = std::string("<Level value=\"7\"/>") + c.classElement +
                                 "<ArcaneSpells><old_word/><spark_bolt/></ArcaneSpells>"
                                 "<DivineSpells><lost_psalm/><bless_word/><lost_hymn/></DivineSpells>";
        const std::string path = folder.write("bard.xml", "<CharacterSheet>" + body + "</CharacterSheet>");
        LogCapture capture;
        auto sheet = newCharacter();
        ASSERT_TRUE(sheet->load(path));
        // Nothing of the unknown class resolves: no class, subclass, abilities or actions.
        EXPECT_EQ(sheet->characterClass, nullptr);
        EXPECT_EQ(sheet->subClass, nullptr);
        EXPECT_TRUE(sheet->classAbilities.empty());
        EXPECT_TRUE(sheet->actions.empty());
        EXPECT_EQ(sheet->level, 7u) << "an unknown class sets no top level";
        // One line for the whole file, though the class, subclass, abilities and spells are all
        // unknown.
        EXPECT_EQ(linesContaining(capture, "is not in the catalogues"), 1);

        const std::string saved = folder.path() + "again.xml";
        ASSERT_TRUE(sheet->save(saved));
        // In the saved lists the known spells come first and the unknown ones follow in the order
        // read; the class comes back with its subclass before the abilities, and an empty
        // ClassAbilities when none were read.
        const std::string expected = folder.write(
            "expected.xml", "<CharacterSheet>" + std::string(c.expectedClassElement) +
                                "<ArcaneSpells><spark_bolt/><old_word/></ArcaneSpells>"
                                "<DivineSpells><bless_word/><lost_psalm/><lost_hymn/></DivineSpells></CharacterSheet>");
        tinyxml2::XMLDocument written;
        ASSERT_TRUE(loadXmlFile(written, saved));
        tinyxml2::XMLDocument wanted;
        ASSERT_TRUE(loadXmlFile(wanted, expected));
        // Each section is rendered as indented text of its children and compared apart from the
        // rest of the file.
        for (const char* section : {"CharacterClass", "ArcaneSpells", "DivineSpells"}) {
            std::string got;
            std::string want;
            describeSavedTree(*written.RootElement()->FirstChildElement(section), 0, got);
            describeSavedTree(*wanted.RootElement()->FirstChildElement(section), 0, want);
            EXPECT_EQ(got, want) << section;
        }
        // The class element keeps its place between the attributes and the proficiencies.
        EXPECT_STREQ(written.RootElement()->FirstChildElement("CharacterClass")->PreviousSiblingElement()->Name(),
                     "Attributes");
        EXPECT_STREQ(written.RootElement()->FirstChildElement("CharacterClass")->Attribute("id"), "bard");
    }
}

// A class the catalogues hold, with a subclass and an ability they lack (from a rules set that
// has them): both are kept, after the known ones, and said once each.
TEST(SavedFile, UnknownSubclassAndAbilitiesOfAKnownClassSurvive) {
    TempFolder folder;
    // Catalogue B knows the priest but not homebrew_sub, homebrew_ability or homebrew_two.
    const std::string path = folder.write(
        "priest.xml", R"(<CharacterSheet><CharacterClass id="priest"><SubClass id="homebrew_sub"/><ClassAbilities>)"
                      R"(<ClassAbility id="homebrew_ability"/><ClassAbility id="turn_undead"/><ClassAbility id="homebrew_two"/>)"
                      R"(</ClassAbilities></CharacterClass></CharacterSheet>)");
    LogCapture capture;
    auto sheet = newCharacter();
    ASSERT_TRUE(sheet->load(path));
    ASSERT_NE(sheet->characterClass, nullptr);
    EXPECT_EQ(sheet->subClass, nullptr);
    // Only turn_undead resolves; the unknown subclass and abilities are held aside to be written
    // back.
    ASSERT_EQ(sheet->classAbilities.size(), 1u);
    EXPECT_EQ(sheet->classAbilities[0]->id, "turn_undead");
    EXPECT_TRUE(capture.contains("the subclass \"homebrew_sub\" of the class \"priest\" is not in the catalogues; it "
                                 "is kept as it was"));
    EXPECT_TRUE(capture.contains("the class ability \"homebrew_ability\" of the class \"priest\" is not in the "
                                 "catalogues; it is kept as it was"));
    // Two notes: one for the subclass and one for the first unknown ability; homebrew_two adds no
    // line of its own.
    EXPECT_EQ(linesContaining(capture, "it is kept as it was"), 2);

    const std::string saved = folder.path() + "again.xml";
    ASSERT_TRUE(sheet->save(saved));
    tinyxml2::XMLDocument written;
    ASSERT_TRUE(loadXmlFile(written, saved));
    std::string got;
    describeSavedTree(*written.RootElement()->FirstChildElement("CharacterClass"), 0, got);
    // The subclass is written first, and the known ability leads the list, the unknown ones
    // following in the order read.
    EXPECT_EQ(got, "<SubClass id=\"homebrew_sub\">\n<ClassAbilities>\n  <ClassAbility id=\"turn_undead\">\n"
                   "  <ClassAbility id=\"homebrew_ability\">\n  <ClassAbility id=\"homebrew_two\">\n");

    // A known subclass read after the unknown one takes its place; a class taken anew drops both.
    const std::string known = folder.write(
        "known.xml", R"(<CharacterSheet><CharacterClass id="priest"><SubClass id="homebrew_sub"/><SubClass id="sun"/>)"
                     R"(<ClassAbilities><ClassAbility id="homebrew_ability"/></ClassAbilities></CharacterClass></CharacterSheet>)");
    auto second = newCharacter();
    ASSERT_TRUE(second->load(known));
    // The later sun subclass resolves and replaces the unknown one, so no unresolved subclass id
    // remains.
    ASSERT_NE(second->subClass, nullptr);
    EXPECT_EQ(second->subClass->id, "sun");
    EXPECT_FALSE(second->unresolvedSubClassId.has_value());
    // Taking a class anew drops the unknown abilities kept from the file.
    second->applyCharacterClass(*findClassById(catalogueB().classes, "fighter"));
    EXPECT_TRUE(second->unresolvedClassAbilityIds.empty());
}

// An item of no known record may be worn as armour and as a shield at once: the save keeps both.
TEST(SavedFile, AnItemWornAsArmourAndShieldKeepsBothMarks) {
    TempFolder folder;
    // relic matches no equipment record, so nothing ties it to one kind, and both marks must
    // survive a save and a second load.
    const std::string path = folder.write(
        "relic.xml", R"(<CharacterSheet><Inventory><Equipment id="relic" quantity="1" isEquippedArmour="1" )"
                     R"(isEquippedShield="1"/></Inventory></CharacterSheet>)");
    auto sheet = newCharacter();
    ASSERT_TRUE(sheet->load(path));
    ASSERT_EQ(sheet->inventory.items.size(), 1u);
    EXPECT_EQ(sheet->inventory.equippedArmour, sheet->inventory.items[0].get());
    EXPECT_EQ(sheet->inventory.equippedShield, sheet->inventory.items[0].get());
    const std::string saved = folder.path() + "again.xml";
    ASSERT_TRUE(sheet->save(saved));
    auto again = newCharacter();
    ASSERT_TRUE(again->load(saved));
    ASSERT_EQ(again->inventory.items.size(), 1u);
    EXPECT_EQ(again->inventory.equippedArmour, again->inventory.items[0].get());
    EXPECT_EQ(again->inventory.equippedShield, again->inventory.items[0].get());
}

// Numbers are read saturated and brought into their range; each kind is logged once.
TEST(SavedFile, NumbersOutOfRangeAreCorrectedOnLoad) {
    struct Case {
        const char* name;
        const char* body;
        std::function<void(const CharacterSheet&)> check;
        const char* logged;
    };
    // HugeLevel: 99999999999 saturates to 2147483647 and is then cut to 4, the priest's top level;
    // the class may come before or after Level. The quantities -5, 0 and "x" all become 1, in
    // nested items too, with one line logged. A long_sword marked as armour loses the mark and the
    // leather marked after it is worn; chain_mail marked as a shield is no shield.
    const Case cases[] = {
        {"NegativeLevel", R"(<Level value="-5"/>)", [](const CharacterSheet& s) { EXPECT_EQ(s.level, 1u); }, "level -5 is read as 1"},
        {"ZeroLevel", R"(<Level value="0"/>)", [](const CharacterSheet& s) { EXPECT_EQ(s.level, 1u); }, "level 0 is read as 1"},
        {"HugeLevel", R"(<Level value="99999999999"/><CharacterClass id="priest"/>)",
         [](const CharacterSheet& s) { EXPECT_EQ(s.level, 4u) << "the priest's top level"; }, "level 2147483647 is read as 4"},
        {"LevelAboveTheTop", R"(<CharacterClass id="priest"/><Level value="9"/>)",
         [](const CharacterSheet& s) { EXPECT_EQ(s.level, 4u); }, "level 9 is read as 4"},
        {"NegativeExperience", R"(<XP value="-99999999999"/>)", [](const CharacterSheet& s) { EXPECT_EQ(s.experience, 0u); },
         "negative experience"},
        {"HugeExperience", R"(<XP value="99999999999"/>)",
         [](const CharacterSheet& s) { EXPECT_EQ(s.experience, 2147483647u); },
         "XP value \"99999999999\" is beyond the 32-bit range; it is read as 2147483647"},
        {"NegativeMaximumHitPoints", R"(<HP current="-3" currentMaximum="-8"/>)",
         [](const CharacterSheet& s) {
             EXPECT_EQ(s.maximumHitPoints, 0);
             EXPECT_EQ(s.currentHitPoints, -3) << "a character may be below zero";
         },
         "negative maximum hit points"},
        {"Quantities",
         R"(<Inventory><Equipment id="torch" quantity="-5"><Equipment id="rope" quantity="0"/></Equipment><Equipment id="rope" quantity="x"/></Inventory>)",
         [](const CharacterSheet& s) {
             EXPECT_EQ(s.inventory.items[0]->quantity, 1);
             EXPECT_EQ(s.inventory.items[0]->contents[0]->quantity, 1);
             EXPECT_EQ(s.inventory.items[1]->quantity, 1);
         },
         "quantity below 1"},
        {"WeaponMarkedAsArmour",
         R"(<Inventory><Equipment id="long_sword" quantity="1" isEquippedArmour="1"/><Equipment id="leather" quantity="1" isEquippedArmour="1"/><Equipment id="chain_mail" quantity="1" isEquippedShield="1"/></Inventory>)",
         [](const CharacterSheet& s) {
             ASSERT_NE(s.inventory.equippedArmour, nullptr);
             EXPECT_EQ(s.inventory.equippedArmour->id, "leather") << "the next marked armour is worn";
             EXPECT_EQ(s.inventory.equippedShield, nullptr);
         },
         "neither armour nor a shield"},
        {"InRange", R"(<Level value="2"/><XP value="1600"/><CharacterClass id="priest"/><HP current="4" currentMaximum="9"/>)",
         [](const CharacterSheet& s) {
             EXPECT_EQ(s.level, 2u);
             EXPECT_EQ(s.experience, 1600u);
             EXPECT_EQ(s.maximumHitPoints, 9);
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder.write("n.xml", std::string("<CharacterSheet>") + c.body + "</CharacterSheet>");
        LogCapture capture;
        auto sheet = newCharacter();
        ASSERT_TRUE(sheet->load(path));
        c.check(*sheet);
        // With no expected correction, no log line may carry the path followed by a colon, which
        // is the form a correction line takes.
        if (c.logged != nullptr) {
            EXPECT_EQ(linesContaining(capture, c.logged), 1) << "once per file";
        } else {
            EXPECT_EQ(linesContaining(capture, path + ": "), 0);
        }
    }
}

// A number is judged in the form the save will write it: a spell level counts as the level it
// is read as when repeats are looked for, and a number in what the save leaves out (an element
// the format does not name, an item packed too deep) is noted all the same.
TEST(SavedFile, NumbersAreJudgedInTheFormTheSaveWrites) {
    // An item chain one deeper than maximumNestingDepth: the innermost sack is left out, but the
    // 1e39 inside it must still be noted.
    std::string tooDeep = "<Inventory>";
    for (int depth = 0; depth <= BRAVCharacterEquipment::maximumNestingDepth; ++depth) tooDeep += R"(<Equipment id="sack" quantity="1">)";
    tooDeep += R"(<CustomValue><Gold value="1e39"/></CustomValue>)";
    for (int depth = 0; depth <= BRAVCharacterEquipment::maximumNestingDepth; ++depth) tooDeep += "</Equipment>";
    tooDeep += "</Inventory>";
    // In the first case the second level, 1e39, is read as 2147483647, so it is no repeat of level
    // 1 and nothing is logged as repeating. In the others the noted path skips the unnamed Stash
    // and the items between Inventory and Gold.
    const struct {
        const char* name;
        std::string body;
        std::vector<std::string> logged;
        const char* notLogged;
    } cases[] = {
        {"RepeatOfTheLevelReadAs",
         R"(<UnAllocatedArcaneSpellSlots><Slots level="1" number="1"/><Slots level="1e39" number="2"/></UnAllocatedArcaneSpellSlots>)",
         {"UnAllocatedArcaneSpellSlots/Slots level \"1e39\" is not a plain whole number; it is read as 2147483647"},
         "repeating"},
        {"InsideAnElementLeftOut", R"(<Loot><Stash><Gold value="1e39"/></Stash></Loot>)",
         {"Loot/Gold value \"1e39\" is not a plain whole number", "1 element(s) that the format does not name"},
         nullptr},
        {"InsideAnItemPackedTooDeep", tooDeep, {"Inventory/Gold value \"1e39\" is not a plain whole number"}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        LogCapture capture;
        auto sheet = newCharacter();
        ASSERT_TRUE(sheet->load(folder.write("n.xml", "<CharacterSheet>" + c.body + "</CharacterSheet>")));
        for (const std::string& line : c.logged) EXPECT_EQ(linesContaining(capture, line), 1) << line;
        if (c.notLogged != nullptr) {
            EXPECT_EQ(linesContaining(capture, c.notLogged), 0) << c.notLogged;
        }
    }
}

// The purse and every payment of the history come back from the file as they were saved; a
// description loses only the characters XML can't hold.
TEST(SavedFile, LootRoundTrip) {
    // Every coin of the purse differs, one payment is spent and one earned, one is empty, and one
    // is pushed directly with coins at extreme values.
    TempFolder folder;
    auto sheet = newCharacter();
    sheet->wealth.current = coins(1, 2, 3, 4, 5);
    sheet->wealth.spendMoney("Bought equipment: Rope", coins(0, 0, 0, 1, 0));
    sheet->wealth.earnMoney("Sold equipment: Dagger", coins(12, 1, 0, 0, 0));
    sheet->wealth.history.push_back({"", Money()});
    // Put there directly, not through the operations, which leave such characters out.
    sheet->wealth.history.push_back({std::string("Nul\0inside\x01", 11), coins(-1, 0, 7, 0, -2147483647)});
    const std::string path = folder.path() + "loot.xml";
    ASSERT_TRUE(sheet->save(path));
    const std::string text = readFile(path);
    // find and rfind agree only when <Loot> appears exactly once.
    EXPECT_EQ(text.find("<Loot>"), text.rfind("<Loot>")) << text;
    EXPECT_GT(text.find("<Loot>"), text.find("<Inventory")) << "the Loot is the last section";

    auto loaded = newCharacter();
    ASSERT_TRUE(loaded->load(path));
    EXPECT_EQ(loaded->wealth.current, sheet->wealth.current);
    ASSERT_EQ(loaded->wealth.history.size(), sheet->wealth.history.size());
    for (std::size_t i = 0; i < sheet->wealth.history.size(); ++i) {
        // Descriptions are compared after xmlSafeText, which gives what the save can keep of them;
        // amounts, including -2147483647 platinum, must come back exactly.
        EXPECT_EQ(loaded->wealth.history[i].description, xmlSafeText(sheet->wealth.history[i].description));
        EXPECT_EQ(loaded->wealth.history[i].amount, sheet->wealth.history[i].amount);
    }
}

// Payments are read as their elements give them, in the file's order over every history: one
// without description or amount is an empty one, an element of another name in the history is
// none, numbers are read in the form the save writes, the last of each coin is kept over every
// amount, a coin without a number, an element of another name and the purse's coins leave the
// payment's as they are, and a description keeps a reference to a declared entity as written.
TEST(SavedFile, PaymentsReadAsTheirElementsGiveThem) {
    struct Payment {
        std::string description;
        Money amount;
    };
    struct Case {
        const char* name;
        std::string file;
        std::vector<Payment> history;
        Money purse;
    };
    const std::int32_t most = std::numeric_limits<std::int32_t>::max();
    // First case: the bare Transaction becomes an empty payment, <Other> is skipped, and the
    // second Loot's history is read on after the first, its 1e39 gold saturating to the maximum.
    // Second case: Gold is 1 then 3 and Silver 2 then 4 across the two Amounts, the bare Copper
    // leaves copper alone until 5 arrives, and <Other> is ignored, giving 5 copper, 4 silver and 3
    // gold. The purse's 7 electrum stays out of the payments.
    const Case cases[] = {
        {"EmptyOtherAndEveryHistory",
         "<CharacterSheet><Loot><TransactionHistory><Transaction/><Other/>"
         "<Transaction description=\"d\"><Amount><Gold value=\"-2\"/></Amount></Transaction>"
         "</TransactionHistory></Loot><Loot><TransactionHistory><Transaction description=\"e\">"
         "<Amount><Gold value=\"1e39\"/></Amount></Transaction>"
         "</TransactionHistory></Loot></CharacterSheet>",
         {{"", {}}, {"d", coins(0, 0, 0, -2, 0)}, {"e", coins(0, 0, 0, most, 0)}},
         {}},
        {"LastCoinOverEveryAmount",
         "<!DOCTYPE CharacterSheet [<!ENTITY ent \"x\">]>"
         "<CharacterSheet><Loot><TransactionHistory>"
         "<Transaction description=\"a &ent; b\"><Amount><Gold value=\"1\"/><Silver value=\"2\"/>"
         "<Gold value=\"3\"/><Copper/><Other value=\"9\"/></Amount>"
         "<Amount><Silver value=\"4\"/><Copper value=\"5\"/></Amount></Transaction>"
         "<Transaction description=\"next\"><Amount><Platinum value=\"6\"/></Amount></Transaction>"
         "</TransactionHistory><CurrentWealth><Electrum value=\"7\"/></CurrentWealth></Loot></CharacterSheet>",
         {{"a &ent; b", coins(5, 4, 0, 3, 0)}, {"next", coins(0, 0, 0, 0, 6)}},
         coins(0, 0, 7, 0, 0)},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TempFolder folder;
        auto sheet = newCharacter();
        ASSERT_TRUE(sheet->load(folder.write("loot.xml", row.file)));
        ASSERT_EQ(sheet->wealth.history.size(), row.history.size());
        for (std::size_t i = 0; i < row.history.size(); ++i) {
            // The entity reference arrives as the literal text "a &ent; b", not with its declared
            // value substituted.
            EXPECT_EQ(sheet->wealth.history[i].description, row.history[i].description) << i;
            EXPECT_EQ(sheet->wealth.history[i].amount, row.history[i].amount) << i;
        }
        EXPECT_EQ(sheet->wealth.current, row.purse);
    }
}

// Text keeps its line breaks through a save and load, and control characters never reach
// the file, which stays well-formed for any XML reader.
TEST(SavedFile, TextSurvivesTheRoundTrip) {
    struct Case {
        const char* name;
        std::string text;
        std::string loaded;
    };
    // Line breaks, tabs and markup come back unchanged; bytes 1 and 31 are removed while 127
    // stays, and an embedded NUL is dropped without cutting off the text after it.
    const Case cases[] = {
        {"CarriageReturn", "one\rtwo", "one\rtwo"},
        {"WindowsLineBreak", "one\r\ntwo", "one\r\ntwo"},
        {"LineFeedAndTab", "one\ntwo\tthree", "one\ntwo\tthree"},
        {"ControlCharacters", std::string("b\x01""e\x1F""l\x7F", 6) + "l", "bel\x7Fl"},
        {"NulInTheMiddle", std::string("be\0ll", 5), "bell"},
        {"Markup", "<a> & \"b\" 'c'", "<a> & \"b\" 'c'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        auto sheet = newCharacter();
        // The same text goes into five places (biography, name, an item's notes, a payment and a
        // proficiency domain), each a different path through the save.
        sheet->biography = c.text;
        sheet->name = c.text;
        sheet->inventory.attachEquipment(itemOf("rope"), nullptr);
        sheet->inventory.items[0]->playerNotes = c.text;
        sheet->wealth.history.push_back({c.text, Money()});
        sheet->addProficiency("craft", c.text);
        const std::string path = folder.path() + "text.xml";
        ASSERT_TRUE(sheet->save(path));

        const std::string bytes = readFile(path);
        // Every byte below 0x20 other than a newline is rejected, so carriage returns and tabs
        // must be written as character references.
        for (const char byte : bytes) {
            const auto code = static_cast<unsigned char>(byte);
            ASSERT_TRUE(code >= 0x20 || byte == '\n') << "raw control character " << int(code) << " in the file";
        }
        tinyxml2::XMLDocument strict;
        // A strict tinyxml2 parse of the exact bytes confirms the file is well-formed.
        EXPECT_EQ(strict.Parse(bytes.c_str(), bytes.size()), tinyxml2::XML_SUCCESS);

        auto loaded = newCharacter();
        ASSERT_TRUE(loaded->load(path));
        EXPECT_EQ(loaded->biography, c.loaded);
        EXPECT_EQ(loaded->name, c.loaded);
        EXPECT_EQ(loaded->inventory.items[0]->playerNotes, c.loaded);
        EXPECT_EQ(loaded->wealth.history[0].description, c.loaded);
        EXPECT_EQ(loaded->proficiencies[0]->domain, c.loaded);
    }
}

// Nor do they through the record's own operations.
TEST(SavedFile, ControlCharactersDoNotEnterThroughTheOperations) {
    auto sheet = newCharacter();
    // Control bytes are removed as each operation stores its text, while carriage return and line
    // feed in notes are kept.
    sheet->addProficiency("craft", "sm\x01ithing");
    EXPECT_EQ(sheet->proficiencies.back()->domain, "smithing");
    sheet->wealth.spendMoney("Bought\x02 rope", Money());
    sheet->wealth.earnMoney("Found\x1B it", Money());
    EXPECT_EQ(sheet->wealth.history[0].description, "Bought rope");
    EXPECT_EQ(sheet->wealth.history[1].description, "Found it");
    auto offered = itemOf("rope");
    offered->customName = "Ro\x03pe";
    offered->playerNotes = "N\x04otes\r\n";
    sheet->acquireEquipment(*offered);
    EXPECT_EQ(sheet->inventory.items.back()->customName, "Rope");
    EXPECT_EQ(sheet->inventory.items.back()->playerNotes, "Notes\r\n");
}

// Control characters that a file holds as references never enter the record.
TEST(SavedFile, ControlCharacterReferencesInAFileAreDropped) {
    TempFolder folder;
    const std::string path = folder.write(
        "c.xml", R"(<CharacterSheet><Biographical><CharacterName value="A&#1;B"/><Notes value="x&#27;y&#13;z"/></Biographical>
        <Inventory><Equipment id="rope"><CustomName value="R&#7;ope"/></Equipment></Inventory>
        <Loot><TransactionHistory><Transaction description="p&#2;ay"/></TransactionHistory></Loot></CharacterSheet>)");
    auto sheet = newCharacter();
    ASSERT_TRUE(sheet->load(path));
    // References to characters 1, 27, 7 and 2 are dropped on load, but character 13 is a carriage
    // return and is kept, so the notes read "xy", CR, "z".
    EXPECT_EQ(sheet->name, "AB");
    EXPECT_EQ(sheet->notes, "xy\rz");
    EXPECT_EQ(sheet->inventory.items[0]->customName, "Rope");
    EXPECT_EQ(sheet->wealth.history[0].description, "pay");
}

// Hostile and hand-edited files: each loads as the first load decides, or is refused, and
// what that load decided is exactly what is saved: a second load of the save corrects
// nothing, and its save is the same bytes.
TEST(SavedFile, HostileFilesLoadAsDecidedAndSaveStably) {
    constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t least = std::numeric_limits<std::int32_t>::min();
    // A file under the test data's hostile folder, a check on the loaded record, and the log lines
    // expected once each.
    struct Case {
        const char* file;
        std::function<void(const CharacterSheet&)> check;
        std::vector<std::string> logged;
    };
    const Case cases[] = {
        {"hand_edited.xml",
         [](const CharacterSheet& s) {
             // A repeated attribute score keeps its last value, while a level's casting count
             // keeps its first.
             EXPECT_EQ(s.name, "Aldith");
             EXPECT_EQ(s.notes, "raised at &abbey;") << "the entity is kept as the text it was read as";
             EXPECT_EQ(s.attributes[0].current, 14) << "the last of two scores";
             ASSERT_EQ(s.proficiencies.size(), 1u) << "an element of another name is no proficiency";
             EXPECT_EQ(s.proficiencies[0]->id, "riding");
             EXPECT_EQ(s.arcaneDailyCastings, (std::map<std::uint32_t, std::int32_t>{{1, 2}})) << "a level's first count";
             ASSERT_EQ(s.inventory.items.size(), 1u);
             EXPECT_EQ(s.inventory.items[0]->quantity, 2);
         },
         {"2 element(s) that the format does not name are not saved, the first <Nickname> on line 6 inside "
          "<Biographical> on line 4",
          "1 attribute(s) that the format does not name are not saved, the first \"colour\" of <Equipment> on line 17",
          "1 section(s) that a saved character does not hold are not saved, the first <Familiar> on line 18",
          "1 comment(s) are not saved, the first on line 8 inside <Biographical> on line 4",
          "1 text(s) inside elements are not saved, the first inside <Equipment> on line 17",
          "3 element(s) repeating one that the record keeps once are not saved (only one of each is saved), the "
          "first <Notes> on line 9",
          "1 document type declaration(s) are not saved, the first on line 2",
          "1 value(s) using an entity that the document type declares are saved with the reference as plain text, "
          "the first \"value\" of <Notes> on line 9"}},
        {"two_class_sections.xml",
         [](const CharacterSheet& s) {
             // Of two class sections the last, mage, is taken with its own abilities only, and
             // level 7 is cut to the mage's top level 4.
             ASSERT_NE(s.characterClass, nullptr);
             EXPECT_EQ(s.characterClass->id, "mage");
             ASSERT_EQ(s.classAbilities.size(), 1u) << "the abilities come with the class, not from the other section";
             EXPECT_EQ(s.classAbilities[0]->id, "read_magic");
             EXPECT_EQ(s.level, 4u) << "the mage's top level";
         },
         {"more than one class; the last one is taken", "level 7 is read as 4"}},
        {"class_id_with_control_byte.xml",
         [](const CharacterSheet& s) {
             // The control byte is dropped from the class id before lookup, so mage resolves and
             // nothing is left unresolved.
             ASSERT_NE(s.characterClass, nullptr) << "the id is read without the byte the file can't hold";
             EXPECT_EQ(s.characterClass->id, "mage");
             EXPECT_FALSE(s.unresolvedClass.has_value());
             ASSERT_EQ(s.classAbilities.size(), 1u);
             EXPECT_EQ(s.level, 4u);
         },
         {"control character(s) that XML does not allow were left out, the first in CharacterSheet/CharacterClass id"}},
        {"invalid_byte_beside_utf8.xml",
         [](const CharacterSheet& s) {
             EXPECT_EQ(s.name, "Ald\xE9n") << "valid UTF-8 is decoded whatever the other values hold";
             EXPECT_EQ(s.notes, "caf\xE9 au lait") << "a value that is not UTF-8 is Windows-1252";
         },
         {}},
        {"nul_reference.xml",
         [](const CharacterSheet& s) {
             EXPECT_EQ(s.name, "Ald\xE9n the Bold") << "a NUL is left out, not where the text ends";
             EXPECT_EQ(s.biography, "onetwo\nthree");
         },
         {"2 control character(s) that XML does not allow were left out, the first in "
          "CharacterSheet/Biographical/CharacterName value"}},
        {"text_outside_cp1252.xml",
         [](const CharacterSheet& s) {
             // Characters outside Windows-1252 become "?", six in the file, reported by one line.
             EXPECT_EQ(s.name, "????? the Wolf");
             EXPECT_EQ(s.notes, "? \xE9");
         },
         {"6 character(s) that Windows-1252 lacks were read as \"?\", the first in "
          "CharacterSheet/Biographical/CharacterName value"}},
        {"numbers_out_of_range.xml",
         [&](const CharacterSheet& s) {
             // Numbers beyond 32 bits saturate and unreadable ones read 0. Scores are clamped to
             // 3..18, and level is raised to at least 1. Proficiency ranks, slot counts, maximum
             // hit points and purse coins lose their negatives. Current hit points, general
             // proficiency slots, an item's custom value and a payment may stay negative, and a
             // spell level past range becomes the int maximum as a map key.
             EXPECT_EQ(s.age, most) << "left open by the rules, only kept to 32 bits";
             EXPECT_EQ(s.weight, 0);
             EXPECT_EQ(s.currentHitPoints, -5);
             EXPECT_EQ(s.maximumHitPoints, 0);
             EXPECT_EQ(s.experience, static_cast<std::uint32_t>(most));
             EXPECT_EQ(s.level, 1u);
             const std::int32_t scores[6][2] = {{18, 3}, {3, 3}, {12, 12}, {3, 16}, {18, 18}, {3, 18}};
             for (int i = 0; i < 6; ++i) {
                 EXPECT_EQ(s.attributes[i].current, scores[i][0]) << s.attributes[i].name;
                 EXPECT_EQ(s.attributes[i].natural, scores[i][1]) << s.attributes[i].name;
             }
             ASSERT_EQ(s.proficiencies.size(), 1u);
             EXPECT_EQ(s.proficiencies[0]->level, 0);
             EXPECT_EQ(s.proficiencies[0]->roll, most);
             EXPECT_EQ(s.unallocatedClassProficiencySlots, 0);
             EXPECT_EQ(s.unallocatedGeneralProficiencySlots, -4) << "a template may overdraw the general picks";
             using Counts = std::map<std::uint32_t, std::int32_t>;
             EXPECT_EQ(s.unallocatedArcaneSpellSlots, (Counts{{1, 0}}));
             EXPECT_EQ(s.arcaneDailyCastings, (Counts{{1, 0}}));
             EXPECT_EQ(s.arcaneRepertoireSlots, (Counts{{2, most}}));
             EXPECT_EQ(s.divineDailyCastings, (Counts{{static_cast<std::uint32_t>(most), 0}}));
             ASSERT_EQ(s.inventory.items.size(), 1u);
             EXPECT_EQ(s.inventory.items[0]->quantity, most);
             EXPECT_EQ(s.inventory.items[0]->customValue.gold, least);
             EXPECT_EQ(s.wealth.current.copper, 0);
             EXPECT_EQ(s.wealth.current.silver, 0);
             EXPECT_EQ(s.wealth.current.gold, most);
             EXPECT_EQ(s.wealth.current.platinum, 0);
             ASSERT_EQ(s.wealth.history.size(), 1u);
             EXPECT_EQ(s.wealth.history[0].amount.silver, -7) << "a payment is negative";
         },
         {"Biographical/Age value \"1e39\" is not a plain whole number; it is read as 2147483647",
          "Biographical/Weight value \"nan\" is not a number; it is read as 0",
          "HP currentMaximum \"0x10\" is not a number; it is read as 0",
          "Attributes/Constitution current \"99999999999\" is beyond the 32-bit range",
          "Strength 25 is read as 18, since scores run from 3 to 18", "level -3 is read as 1",
          "a negative proficiency rank is read as 0", "a negative spell slot or casting count is read as 0",
          "a negative coin count in the purse is read as 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TempFolder folder;
        const std::string path = std::string(ZODERUD_TEST_DATA_DIR) + "/hostile/" + c.file;
        LogCapture capture;
        auto sheet = newCharacter();
        ASSERT_TRUE(sheet->load(path));
        c.check(*sheet);
        for (const std::string& line : c.logged) EXPECT_EQ(linesContaining(capture, line), 1) << line;
        // A file with nothing to correct must produce no line naming its path.
        if (c.logged.empty()) {
            EXPECT_EQ(linesContaining(capture, path), 0) << "nothing to report";
        }

        // What the first load decided must need no correction when loaded again: no line names the
        // new file, the same checks pass, and a second save gives identical bytes.
        const std::string first = folder.path() + "first.xml";
        ASSERT_TRUE(sheet->save(first));
        capture.clear();
        auto reloaded = newCharacter();
        ASSERT_TRUE(reloaded->load(first));
        EXPECT_EQ(linesContaining(capture, first), 0) << "the save holds what the first load decided";
        c.check(*reloaded);
        const std::string second = folder.path() + "second.xml";
        ASSERT_TRUE(reloaded->save(second));
        EXPECT_EQ(readFile(second), readFile(first));
    }
}

// A correction is logged once per kind and file, however often the file calls for it.
TEST(SavedFile, EachKindOfCorrectionIsLoggedOncePerFile) {
    TempFolder folder;
    std::string text = "<CharacterSheet>";
    // 1000 copies each of an unknown class id and two elements a saved character does not hold
    // (Pet and an Equipment outside any Inventory). Each copy also adds an Inventory whose rope
    // has a quantity of 0 or below and an unnamed attribute.
    for (int i = 0; i < 1000; ++i) {
        text += "<CharacterClass id=\"guild" + std::to_string(i) + "\"/><Pet/><Equipment/>";
        text += "<Inventory><Equipment id=\"rope\" quantity=\"-" + std::to_string(i) + "\" hue=\"red\"/></Inventory>";
    }
    const std::string path = folder.write("many.xml", text + "</CharacterSheet>");
    LogCapture capture;
    auto sheet = newCharacter();
    ASSERT_TRUE(sheet->load(path));
    EXPECT_EQ(linesContaining(capture, "is not in the catalogues"), 1);
    EXPECT_EQ(linesContaining(capture, "more than one class"), 1);
    EXPECT_EQ(linesContaining(capture, "2000 section(s) that a saved character does not hold are not saved, the first <Pet>"), 1);
    EXPECT_EQ(linesContaining(capture, "1000 attribute(s)"), 1);
    EXPECT_EQ(linesContaining(capture, "quantity below 1"), 1);
    // Five kinds give five lines naming the file, however many thousand times each occurs.
    EXPECT_EQ(linesContaining(capture, path), 5);
}

// A spell id is an element name: one the program can't hold would be saved as another name,
// so the file is refused whole.
TEST(SavedFile, SpellIdsOutsideTheCodePageAreRefusedWithTheFile) {
    const std::string path = std::string(ZODERUD_TEST_DATA_DIR) + "/hostile/unknown_spell_outside_cp1252.xml";
    LogCapture capture;
    auto sheet = newCharacter();
    // The spell's element name holds a character outside Windows-1252, so the whole load fails and
    // nothing of the file is read.
    EXPECT_FALSE(sheet->load(path));
    EXPECT_TRUE(capture.contains("could not be read: the name at line 3 holds a character that Windows-1252 lacks"));
    EXPECT_TRUE(sheet->arcaneSpells.at(1).empty()) << "nothing is read";
    EXPECT_EQ(sheet->filePath, "");
}

TEST(SavedFile, FileOverTheSizeLimitIsRefused) {
    TempFolder folder;
    const std::size_t limit = CharacterSheet::fileSizeLimit;
    // A character whose notes make its file nearly as large as a file may be saves, and what
    // it saved loads and saves the same.
    auto big = newCharacter();
    big->name = "Big";
    const std::string near = folder.path() + "near.xml";
    ASSERT_TRUE(big->save(near));
    // Notes sized to leave the file 16 KiB under the limit, measured from a first save without
    // them.
    big->notes = std::string(limit - readFile(near).size() - 16 * 1024, 'x');
    ASSERT_TRUE(big->save(near));
    auto sheet = newCharacter();
    ASSERT_TRUE(sheet->load(near)) << "a file the program saved is read";
    EXPECT_EQ(sheet->name, "Big");
    const std::string again = folder.path() + "again.xml";
    ASSERT_TRUE(sheet->save(again));
    // Saving the loaded copy gives the same bytes, so the load changed nothing.
    EXPECT_EQ(readFile(again), readFile(near));

    // Past the limit a file is refused unread; at it, it is read (and then judged by what it
    // could save to).
    std::string text = readFile(near);
    // Pads the run of x in the notes until the file is exactly the limit in bytes.
    text.insert(text.find("xxx"), std::string(limit - text.size(), 'x'));
    ASSERT_EQ(text.size(), limit);
    const std::string at = folder.write("at.xml", text);
    LogCapture capture;
    // At the limit the file passes the size check but is refused after reading, because saved
    // again it could take more than the limit.
    EXPECT_FALSE(newCharacter()->load(at));
    EXPECT_FALSE(capture.contains("it is larger than"));
    EXPECT_TRUE(capture.contains("XML File at path " + at + " could not be read: saved again it could take"));
    // One byte more and the file is refused for its size alone, before it is read.
    text.insert(text.find("xxx"), "x");
    const std::string over = folder.write("over.xml", text);
    capture.clear();
    auto refused = newCharacter();
    EXPECT_FALSE(refused->load(over));
    EXPECT_TRUE(capture.contains("XML File at path " + over + " could not be read: it is larger than " +
                                 std::to_string(limit) + " bytes"));
    // The refused load leaves the default name and no file path.
    EXPECT_EQ(refused->name, "Default Character") << "nothing is read";
    EXPECT_EQ(refused->filePath, "");

    // Every payment saves with its five coins: a small file of payments without them would save
    // larger than any load accepts, so it is refused now rather than left impossible to save.
    std::string payments;
    // 200000 payments without coins stay under a fifth of the limit on disk, yet each would gain
    // five coin elements when saved again, so the load refuses them.
    for (int i = 0; i < 200000; ++i) payments += "<Transaction description=\"Ale at the inn by the ford\"/>";
    const std::string growing = folder.write(
        "growing.xml", "<CharacterSheet><Loot><TransactionHistory>" + payments + "</TransactionHistory></Loot></CharacterSheet>");
    ASSERT_LT(readFile(growing).size(), limit / 5);
    capture.clear();
    auto grown = newCharacter();
    EXPECT_FALSE(grown->load(growing));
    EXPECT_TRUE(capture.contains("XML File at path " + growing + " could not be read: saved again it could take"));
    EXPECT_TRUE(grown->wealth.history.empty()) << "nothing is read";

    // Nor does a save write what a load would refuse; the old file stays.
    const std::string kept = folder.write("kept.xml", "old");
    // Three descriptions of a third of the limit each, plus the rest of the file, pass the limit:
    // the save is refused, the old file keeps "old" and the record stays unsaved.
    for (int i = 0; i < 3; ++i) grown->wealth.history.push_back({std::string(limit / 3, 'p'), Money()});
    grown->saved = false;
    EXPECT_FALSE(grown->save(kept));
    EXPECT_TRUE(capture.contains("Unable to save XML File at path : " + kept + " (the character would take more than"));
    EXPECT_EQ(readFile(kept), "old");
    EXPECT_FALSE(grown->saved);
}

// A record whose text fits the cap but which a load would still refuse (it could save larger
// than the cap) is not written: the save and the load ask the same question of the same text.
TEST(SavedFile, TheSaveRefusesExactlyWhatTheLoadWould) {
    TempFolder folder;
    const std::string small = folder.path() + "small.xml";
    ASSERT_TRUE(newCharacter()->save(small));
    // About 1000 bytes short of the cap, so the text as written fits, yet the save and the load
    // each refuse it for what it could take saved again.
    const std::string filling(CharacterSheet::fileSizeLimit - readFile(small).size() - 1000, 'x');
    // Grown by its notes, or by a payment, which the save writes from the record with no tree.
    for (const bool byPayment : {false, true}) {
        SCOPED_TRACE(byPayment ? "a payment" : "the notes");
        auto big = newCharacter();
        if (byPayment) {
            big->wealth.history.push_back({filling, Money()});
        } else {
            big->notes = filling;
        }
        const std::string kept = folder.write("kept.xml", "old");
        LogCapture capture;
        EXPECT_FALSE(big->save(kept));
        EXPECT_TRUE(capture.contains("Unable to save XML File at path : " + kept +
                                     " (a load would refuse it: saved again it could take"));
        EXPECT_EQ(readFile(kept), "old");
    }

    // The same text, written by hand, is refused by the load for the same reason.
    std::string text = readFile(small);
    // 14 is the length of `<Notes value="`, so the filling goes at the start of the notes value.
    text.insert(text.find("<Notes value=\"") + 14, filling);
    const std::string byHand = folder.write("by_hand.xml", text);
    LogCapture capture;
    EXPECT_FALSE(newCharacter()->load(byHand));
    EXPECT_TRUE(capture.contains("XML File at path " + byHand + " could not be read: saved again it could take"));
}

// The history a save writes from the record, with no tree of its own, counts as the load counts
// the file it makes.
TEST(SavedFile, TheSaveCountsTheHistoryAsTheLoadCountsItsFile) {
    TempFolder folder;
    auto sheet = fullCharacter();
    const std::int32_t most = std::numeric_limits<std::int32_t>::max();
    const std::int32_t least = std::numeric_limits<std::int32_t>::min();
    // Descriptions that need escaping, hold tabs or line breaks, bytes above 127, or run long,
    // cycled over 50 payments with coins at or near the int limits.
    const char* descriptions[] = {"", "Ale & a bed at the \"Drowned Rat\"", "<tab>\there\nand\rthere",
                                  "caf\xE9 \x80 \xFF 'quoted'", "a description long enough to take a block of its own"};
    for (int i = 0; i < 50; ++i) {
        Money amount;
        // When i is divisible by 3, platinum is the maximum; otherwise it is the minimum plus i.
        // Gold is -i and silver i × 1000, so printed widths vary from payment to payment.
        amount.platinum = i % 3 == 0 ? most : least + i;
        amount.gold = -i;
        amount.silver = i * 1000;
        sheet->wealth.history.push_back({descriptions[i % 5], amount});
    }
    const std::string path = folder.path() + "counted.xml";
    const std::unique_ptr<CharacterFileWrite> write = sheet->prepareSave(path);
    // The count before writing takes the history from the record, passed beside the prepared
    // document; the count after reads it back from the file, and both must agree to the byte.
    const CharacterFileBounds counted = characterFileBounds(*write->document().RootElement(), &sheet->wealth);
    ASSERT_TRUE(write->write(CharacterSheet::fileSizeLimit));
    tinyxml2::XMLDocument document(false);
    ASSERT_TRUE(loadXmlFile(document, path));
    const CharacterFileBounds read = characterFileBounds(*document.RootElement());
    EXPECT_EQ(counted.savedBytes, read.savedBytes);
    EXPECT_EQ(counted.recordBytes, read.recordBytes);
}

// The load counts the history's payments in its walk of the tree, from the texts the file gave
// before their numbers are brought to their saved form, exactly as the walk of the whole tree
// counts them, and reads the payments it counts.
TEST(SavedFile, TheLoadsWalkCountsThePaymentsAsTheWholeTreeWalkDoes) {
    // Each row places payments in a shape the count must handle: coins at the int limits, bare
    // payments, numbers not in printed form, repeated coins, and descriptions needing escapes.
    // Transactions outside a history or under an unnamed element are no payments, and two Loots
    // each add their histories.
    const struct {
        const char* name;
        const char* sections;
        std::size_t payments;
    } rows[] = {
        {"AsSaved",
         R"(<Loot><TransactionHistory><Transaction description="Ale"><Amount><Platinum value="0"/><Gold value="-12"/>)"
         R"(<Electrum value="0"/><Silver value="2147483647"/><Copper value="-2147483648"/></Amount></Transaction>)"
         R"(</TransactionHistory></Loot>)",
         1},
        {"NoDescriptionNoAmountNoCoins",
         "<Loot><TransactionHistory><Transaction/><Transaction><Amount/></Transaction></TransactionHistory></Loot>", 2},
        {"NumbersNotAsSaved",
         R"(<Loot><TransactionHistory><Transaction description="x"><Amount><Gold value=" 7"/><Silver value="1e3"/>)"
         R"(<Copper value="-0"/><Platinum value="99999999999"/><Electrum value="word"/></Amount></Transaction>)"
         R"(</TransactionHistory></Loot>)",
         1},
        {"CoinsRepeatedInOneAmountAndInTwo",
         R"(<Loot><TransactionHistory><Transaction description="x"><Amount><Gold value="123456"/><Gold value="5"/>)"
         R"(</Amount><Amount><Gold value="+1"/><Copper value="12"/><Copper/></Amount></Transaction></TransactionHistory></Loot>)",
         1},
        {"DescriptionsToEscapeOrOfABlockOfTheirOwn",
         R"(<Loot><TransactionHistory><Transaction description="Ale &amp; a bed at the &quot;Rat&quot;, caf&#233; &#9;"/>)"
         R"(<Transaction description="a description long enough to take a block of its own"/></TransactionHistory></Loot>)",
         2},
        {"OddPartsAroundAndWhatIsNoPayment",
         R"(<Loot odd="0"><TransactionHistory odd="1"><Transaction description="a" odd="2"><Odd/><Amount><Gold value="3" )"
         R"(odd="4"/><Odd/></Amount></Transaction><Odd><Transaction description="no payment"/></Odd></TransactionHistory>)"
         R"(<Transaction description="nor this"/><CurrentWealth><Gold value="08"/></CurrentWealth></Loot>)"
         R"(<Odd><Loot><TransactionHistory><Transaction description="nor this"/></TransactionHistory></Loot></Odd>)",
         1},
        {"TwoLootsOfTwoHistories",
         R"(<Loot><TransactionHistory><Transaction description="1"/></TransactionHistory><TransactionHistory>)"
         R"(<Transaction description="2"/></TransactionHistory></Loot><Loot><TransactionHistory><Transaction )"
         R"(description="3"><Amount><Silver value="-5"/></Amount></Transaction></TransactionHistory></Loot>)",
         3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder folder;
        const std::string path =
            folder.write("payments.xml", std::string("<CharacterSheet>") + row.sections + "</CharacterSheet>");
        const auto whole = loadXmlDocument(path);
        const auto walked = loadXmlDocument(path);
        ASSERT_TRUE(whole && walked);
        const CharacterFileBounds counted = characterFileBounds(*whole->RootElement());
        // TreePayments::apart leaves the payments out of this count, so it must come out smaller
        // than the whole-tree count.
        CharacterFileBounds bounds = characterFileBounds(*walked->RootElement(), nullptr, TreePayments::apart);
        EXPECT_LT(bounds.savedBytes, counted.savedBytes) << "the payments are left to the walk";
        std::vector<Transaction> history;
        LoadCorrections corrections(path);
        const std::size_t unlimited = std::numeric_limits<std::size_t>::max();
        // The walk adds the payments it reads to both counts and fills history; with both limits
        // at the largest size_t, the counts must then equal the whole tree's.
        normaliseNumbersAndNoteWhatASaveDrops(*walked->RootElement(), corrections, {history, bounds, unlimited, unlimited});
        EXPECT_EQ(bounds.savedBytes, counted.savedBytes);
        EXPECT_EQ(bounds.recordBytes, counted.recordBytes);
        EXPECT_EQ(history.size(), row.payments);
    }
}

// A payment reads the same whatever its shape: as the save writes it, with nothing noted, and
// in every shape near that one, each with what it holds beyond the save's form noted.
TEST(SavedFile, APaymentReadsAsItsShapeGivesItWithWhatASaveDropsNoted) {
    // Builds the five coin elements in the order the save writes them, platinum first; it shadows
    // the file's coins helper within this test.
    const auto coins = [](const char* platinum, const char* gold, const char* electrum, const char* silver,
                          const char* copper) {
        return std::string("<Platinum value=\"") + platinum + "\"/><Gold value=\"" + gold + "\"/><Electrum value=\"" +
               electrum + "\"/><Silver value=\"" + silver + "\"/><Copper value=\"" + copper + "\"/>";
    };
    // The saved form holds both int limits, which must be read exactly and logged as nothing.
    const std::string saved = coins("1", "-2", "3", "2147483647", "-2147483648");
    Money savedAmount;
    savedAmount.platinum = 1;
    savedAmount.gold = -2;
    savedAmount.electrum = 3;
    savedAmount.silver = 2147483647;
    savedAmount.copper = -2147483648;
    Money goldOnly;
    goldOnly.gold = 7;
    // Shapes the save could itself produce are read with nothing logged: no description, coins in
    // another order, a missing coin, and a plus sign. A repeated coin, a second Amount, 7.0, an
    // extra attribute, a comment and text inside a coin are each noted, yet in every case gold
    // ends at 7, the later value winning.
    const struct {
        const char* name;
        std::string payment;
        std::string description;
        Money amount;
        const char* noted; // null: nothing is logged
    } rows[] = {
        {"AsSaved", R"(<Transaction description="Ale &amp; a bed">)" + std::string("<Amount>") + saved + "</Amount></Transaction>",
         "Ale & a bed", savedAmount, nullptr},
        {"NoDescription", "<Transaction><Amount>" + saved + "</Amount></Transaction>", "", savedAmount, nullptr},
        {"CoinsInAnotherOrder",
         R"(<Transaction description="d"><Amount><Copper value="-2147483648"/><Silver value="2147483647"/>)"
         R"(<Electrum value="3"/><Gold value="-2"/><Platinum value="1"/></Amount></Transaction>)",
         "d", savedAmount, nullptr},
        {"ACoinMissing", R"(<Transaction description="d"><Amount><Gold value="7"/></Amount></Transaction>)", "d", goldOnly,
         nullptr},
        {"ACoinTwice", R"(<Transaction description="d"><Amount>)" + coins("0", "5", "0", "0", "0") +
                           R"(<Gold value="7"/></Amount></Transaction>)",
         "d", goldOnly, "element(s) repeating one that the record keeps once"},
        {"ANumberWithItsSign", R"(<Transaction description="d"><Amount>)" + coins("0", "+7", "0", "0", "0") +
                                   "</Amount></Transaction>",
         "d", goldOnly, nullptr},
        {"ANumberNotAsSaved", R"(<Transaction description="d"><Amount>)" + coins("0", "7.0", "0", "0", "0") +
                                  "</Amount></Transaction>",
         "d", goldOnly, "is not a plain whole number"},
        {"AnOddAttributeOnACoin",
         R"(<Transaction description="d"><Amount><Platinum value="0"/><Gold value="7" odd="1"/><Electrum value="0"/>)"
         R"(<Silver value="0"/><Copper value="0"/></Amount></Transaction>)",
         "d", goldOnly, "attribute(s) that the format does not name"},
        {"AnOddAttributeOnThePayment",
         R"(<Transaction odd="1" description="d"><Amount>)" + coins("0", "7", "0", "0", "0") + "</Amount></Transaction>",
         "d", goldOnly, "attribute(s) that the format does not name"},
        {"ACommentInTheAmount", R"(<Transaction description="d"><Amount><!-- c -->)" + coins("0", "7", "0", "0", "0") +
                                    "</Amount></Transaction>",
         "d", goldOnly, "comment(s)"},
        {"TextInACoin",
         R"(<Transaction description="d"><Amount><Platinum value="0"/><Gold value="7">x</Gold><Electrum value="0"/>)"
         R"(<Silver value="0"/><Copper value="0"/></Amount></Transaction>)",
         "d", goldOnly, "text(s) inside elements"},
        {"TwoAmounts", R"(<Transaction description="d"><Amount>)" + coins("0", "5", "0", "0", "0") + "</Amount><Amount>" +
                           coins("0", "7", "0", "0", "0") + "</Amount></Transaction>",
         "d", goldOnly, "element(s) repeating one that the record keeps once"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder folder;
        LogCapture capture;
        auto sheet = newCharacter();
        ASSERT_TRUE(sheet->load(folder.write(
            "payment.xml", "<CharacterSheet><Loot><TransactionHistory>" + row.payment + "</TransactionHistory></Loot></CharacterSheet>")));
        ASSERT_EQ(sheet->wealth.history.size(), 1u);
        EXPECT_EQ(sheet->wealth.history[0].description, row.description);
        EXPECT_EQ(sheet->wealth.history[0].amount, row.amount);
        if (row.noted == nullptr) {
            // The first line is streamed only when the expectation fails, that is, when at least
            // one line exists.
            EXPECT_TRUE(capture.lines().empty()) << capture.lines().front();
        } else {
            EXPECT_TRUE(capture.contains(row.noted));
        }
    }
}

// A history of bare payments, each "<Transaction/>" but the first, whose description is
// `first`; and what its tree counts saved again.
std::string bareHistory(std::size_t payments, const std::string& first) {
    std::string text = "<CharacterSheet><Loot><TransactionHistory>";
    // Only the first payment carries a description, so its length can tune the total to the byte.
    for (std::size_t i = 0; i < payments; ++i) text += i == 0 ? "<Transaction description=\"" + first + "\"/>" : "<Transaction/>";
    return text + "</TransactionHistory></Loot></CharacterSheet>";
}

std::size_t savedBytesCounted(const std::string& text) {
    tinyxml2::XMLDocument document;
    // A text that fails to parse counts 0 bytes.
    if (document.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS) return 0;
    return characterFileBounds(*document.RootElement()).savedBytes;
}

// The payments, counted as the load reads them, bound the file's saved size to the byte: a
// history that could save to exactly the limit loads whole, one letter more and the file is
// refused, the record left as it was and nothing of the file's other faults logged, only why.
TEST(SavedFile, PaymentsAtTheSizeLimitLoadAndOneLetterMoreIsRefused) {
    const std::size_t limit = CharacterSheet::fileSizeLimit;
    // frame is what an empty history counts, and perPayment what one bare payment adds. Whole
    // payments fill up to the limit and the remainder goes into letters of the first description.
    // With, say, 1000 bytes to fill at 300 per payment, 3 payments and 100 letters reach the limit
    // exactly.
    const std::size_t frame = savedBytesCounted(bareHistory(0, ""));
    const std::size_t perPayment = savedBytesCounted(bareHistory(1, "")) - frame;
    const std::size_t payments = (limit - frame) / perPayment;
    const std::string atLimit = bareHistory(payments, std::string((limit - frame) % perPayment, 'd'));
    ASSERT_EQ(savedBytesCounted(atLimit), limit);
    TempFolder folder;
    auto loaded = newCharacter();
    ASSERT_TRUE(loaded->load(folder.write("at.xml", atLimit)));
    EXPECT_EQ(loaded->wealth.history.size(), payments);

    // One letter more, and an attribute the format does not name, which a file read would log.
    std::string over = bareHistory(payments, std::string((limit - frame) % perPayment + 1, 'd'));
    // The attribute goes right after "<TransactionHistory"; the save drops it, so it leaves the
    // count unchanged, but a load that got as far as reporting would log it.
    over.insert(over.find("<TransactionHistory>") + std::strlen("<TransactionHistory"), R"( odd="1")");
    ASSERT_EQ(savedBytesCounted(over), limit + 1);
    LogCapture capture;
    auto refused = newCharacter();
    const std::string path = folder.write("over.xml", over);
    EXPECT_FALSE(refused->load(path));
    EXPECT_TRUE(capture.contains("XML File at path " + path + " could not be read: saved again it could take"));
    // Only the refusal is logged: the size check comes before the file's other faults are
    // reported.
    EXPECT_EQ(capture.lines().size(), 1u) << (capture.lines().empty() ? "" : capture.lines().front());
    EXPECT_TRUE(refused->wealth.history.empty());
    // Capacity 0 shows that no payment was stored, not even for a while.
    EXPECT_EQ(refused->wealth.history.capacity(), 0u) << "nothing of the history is held";
}

// Counts of one spell level in two sections are two fields, each read and saved; the same level
// twice in one section is a repeat, of which only the first is kept.
TEST(SavedFile, CountsOfOneLevelInTwoSectionsAreNoRepeat) {
    TempFolder folder;
    auto sheet = newCharacter();
    // Level 1 appears in all four count sections, each with a different number.
    sheet->unallocatedArcaneSpellSlots = {{1, 2}};
    sheet->arcaneRepertoireSlots = {{1, 3}};
    sheet->arcaneDailyCastings = {{1, 1}};
    sheet->divineDailyCastings = {{1, 4}};
    const std::string path = folder.path() + "levels.xml";
    ASSERT_TRUE(sheet->save(path));
    LogCapture capture;
    auto loaded = newCharacter();
    ASSERT_TRUE(loaded->load(path));
    // The same level in different sections is no repeat.
    EXPECT_FALSE(capture.contains("repeating")) << (capture.lines().empty() ? "" : capture.lines().back());
    EXPECT_EQ(loaded->arcaneRepertoireSlots, sheet->arcaneRepertoireSlots);
    EXPECT_EQ(loaded->divineDailyCastings, sheet->divineDailyCastings);

    std::string text = readFile(path);
    // A second level-1 Slots inside the repertoire section is a repeat, so the first value, 3, is
    // kept over the 9.
    text.insert(text.find("</ArcaneRepetoireSlots>"), "<Slots level=\"1\" number=\"9\"/>");
    capture.clear();
    auto repeated = newCharacter();
    ASSERT_TRUE(repeated->load(folder.write("repeated.xml", text)));
    EXPECT_TRUE(capture.contains("1 element(s) repeating one that the record keeps once"));
    EXPECT_EQ(repeated->arcaneRepertoireSlots, sheet->arcaneRepertoireSlots) << "the first is kept";
}

// A number the save printed is taken as it stands; any other text is read and corrected.
TEST(SavedFile, OnlyTheSavesOwnNumberFormIsPrinted) {
    // Only plain decimal within the int32 range counts as printed: no sign on zero, no leading
    // zero or plus, no spaces, exponents or hex, and nothing just past either limit.
    const struct {
        const char* text;
        bool printed;
    } rows[] = {{"0", true},         {"7", true},           {"-12", true},          {"2147483647", true},
                {"-2147483648", true}, {"2147483648", false}, {"-2147483649", false}, {"99999999999", false},
                {"-0", false},       {"007", false},        {"+5", false},          {" 5", false},
                {"5 ", false},       {"", false},           {"-", false},           {"12a", false},
                {"1e3", false},      {"0x10", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(isPrintedNumber(row.text), row.printed);
    }
}

// Characters of the program's own making open again at the edges a player can reach: many
// items, many payments, many proficiencies, long texts and deep packing, as saved and as another
// tool writes them without indentation (each past 58 KB, above which the memory bound is 18
// times the file's size rather than the 1 MiB floor). A file the program wrote counts at its own
// size, so the size bound holds up to the cap.
TEST(SavedFile, CharactersOfTheProgramsOwnMakingOpenAgain) {
    // Each row builds a large record with the program's own operations and saves it, then loads
    // both that file and a flattened copy; each must save back to the first save's bytes.
    const RulesCatalogues& rules = catalogueB();
    const struct {
        const char* name;
        std::function<void(CharacterSheet&)> make;
    } rows[] = {
        {"ThreeThousandSacks",
         [](CharacterSheet& sheet) {
             for (int i = 0; i < 3000; ++i) sheet.inventory.attachEquipment(itemOf("sack"), nullptr);
         }},
        {"FiveThousandItems",
         [](CharacterSheet& sheet) {
             for (int i = 0; i < 5000; ++i) sheet.inventory.attachEquipment(itemOf(i % 2 ? "sack" : "torch"), nullptr);
         }},
        {"ThousandPayments",
         [](CharacterSheet& sheet) {
             for (int i = 0; i < 1000; ++i) sheet.wealth.earnMoney("Ale", Money());
         }},
        {"TwoThousandPaymentsWithoutText",
         [](CharacterSheet& sheet) {
             for (int i = 0; i < 2000; ++i) sheet.wealth.spendMoney("", Money());
         }},
        {"ThreeThousandProficiencies",
         [&rules](CharacterSheet& sheet) {
             for (int i = 0; i < 3000; ++i) {
                 sheet.proficiencies.push_back(std::make_unique<CharacterProficiency>(rules.proficiencies, "craft"));
             }
         }},
        {"LongTextsOfAccentsQuotesAndBreaks",
         [](CharacterSheet& sheet) {
             for (int i = 0; i < 3000; ++i) sheet.biography += "Caf\xE9 \xAB cr\xE8me \xBB & th\xE9, \"dit-il\"\n";
             sheet.notes = sheet.biography;
         }},
        {"DeepPacking",
         [](CharacterSheet& sheet) {
             for (int chain = 0; chain < 15; ++chain) {
                 sheet.inventory.attachEquipment(itemOf("sack"), nullptr);
                 BRAVCharacterEquipment* inner = sheet.inventory.items.back().get();
                 // Each chain is an outer sack plus maximumNestingDepth - 1 inner ones, reaching
                 // exactly the depth the file keeps.
                 for (int depth = 1; depth < BRAVCharacterEquipment::maximumNestingDepth; ++depth) {
                     inner->attachEquipment(itemOf("sack"));
                     inner = inner->contents.back().get();
                 }
             }
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder folder;
        auto sheet = newCharacter();
        row.make(*sheet);
        const std::string path = folder.path() + "own.xml";
        ASSERT_TRUE(sheet->save(path));
        const std::string text = readFile(path);

        // Without indentation, as another tool may write it.
        std::string flat;
        // Drops each newline and the spaces that follow it, removing the indentation.
        for (std::size_t at = 0; at < text.size(); ++at) {
            if (text[at] != '\n') {
                flat += text[at];
                continue;
            }
            while (at + 1 < text.size() && text[at + 1] == ' ') ++at;
        }
        for (const std::string& file : {path, folder.write("flat.xml", flat)}) {
            SCOPED_TRACE(file);
            LogCapture capture;
            auto loaded = newCharacter();
            ASSERT_TRUE(loaded->load(file)) << (capture.lines().empty() ? "" : capture.lines().back());
            const std::string again = folder.path() + "again.xml";
            ASSERT_TRUE(loaded->save(again));
            // Whether indented or flat, the reloaded record saves to exactly the first save's
            // bytes.
            EXPECT_EQ(readFile(again), text);
        }
        // What the load counts the file could save to is its own size, give or take the room
        // kept for the sections every save writes (8 KiB) and a few bytes for those written empty.
        tinyxml2::XMLDocument document(false);
        ASSERT_TRUE(loadXmlFile(document, path));
        const std::size_t counted = characterFileBounds(*document.RootElement()).savedBytes;
        EXPECT_GE(counted, text.size());
        EXPECT_LE(counted, text.size() + 8 * 1024 + 256);
    }
}

// Months of play: a long history of payments saves and loads whole.
TEST(SavedFile, AHundredThousandPaymentsSaveAndLoad) {
    TempFolder folder;
    auto sheet = newCharacter();
    sheet->name = "Long Campaign";
    // Gold cycles through 0..96 and copper through 0..-12, so payments differ in width; three
    // positions across the list are compared.
    for (std::int32_t i = 0; i < 100000; ++i) {
        Money amount;
        amount.gold = i % 97;
        amount.copper = -(i % 13);
        sheet->wealth.history.push_back({"Payment " + std::to_string(i) + " to the \"Drowned Rat\" inn", amount});
    }
    const std::string path = folder.path() + "long.xml";
    ASSERT_TRUE(sheet->save(path));
    auto loaded = newCharacter();
    ASSERT_TRUE(loaded->load(path));
    ASSERT_EQ(loaded->wealth.history.size(), 100000u);
    for (const std::size_t i : {std::size_t{0}, std::size_t{54321}, std::size_t{99999}}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(loaded->wealth.history[i].description, sheet->wealth.history[i].description);
        EXPECT_EQ(loaded->wealth.history[i].amount.gold, sheet->wealth.history[i].amount.gold);
        EXPECT_EQ(loaded->wealth.history[i].amount.copper, sheet->wealth.history[i].amount.copper);
    }
    EXPECT_EQ(loaded->name, "Long Campaign");
}

// A file of many small parts would take many times its size once parsed and read: it is
// refused before its tree is built, or before its record is.
TEST(SavedFile, FilesOfManySmallPartsAreRefusedBeforeTheyTakeTheMemory) {
    const struct {
        const char* name;
        const char* item;
        int count;
        const char* said;
    } rows[] = {
        {"MillionTinyElements", "<x/>", 1000000, "it holds so many small parts that reading it could take"},
        {"MillionBareItems", "<Equipment id=\"torch\"/>", 1000000, "with its record it could take"},
        {"MillionEmptyItems", "<Equipment/>", 1000000, "with its record it could take"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder folder;
        std::string items;
        // A million copies of one small element make a file small on disk but far larger once
        // parsed; the message shows which bound refused it.
        for (int i = 0; i < row.count; ++i) items += row.item;
        const std::string path =
            folder.write("items.xml", "<CharacterSheet><Inventory>" + items + "</Inventory></CharacterSheet>");
        LogCapture capture;
        auto sheet = newCharacter();
        EXPECT_FALSE(sheet->load(path));
        EXPECT_TRUE(capture.contains("XML File at path " + path + " could not be read: " + row.said));
        EXPECT_TRUE(sheet->inventory.items.empty());
    }
}

TEST(SavedFile, FailedLoadReportsAndLeavesTheRecordUnbound) {
    TempFolder folder;
    // A missing file, bytes that are not XML, a cut-off document and a document with another root:
    // each must fail with its own message.
    const std::pair<std::string, std::string> cases[] = {
        {folder.path() + "missing.xml", "Unable to find XML File at path : " + folder.path() + "missing.xml"},
        {folder.write("garbage.xml", "\x01\x02 not <xml"), "could not be read"},
        {folder.write("truncated.xml", "<CharacterSheet><Biographical>"), "could not be read"},
        {folder.write("other.xml", "<Character><Biographical/></Character>"), "is not a saved character"},
    };
    for (const auto& [path, message] : cases) {
        LogCapture capture;
        auto sheet = newCharacter();
        sheet->saved = false;
        EXPECT_FALSE(sheet->load(path)) << path;
        EXPECT_TRUE(capture.contains(message)) << path;
        EXPECT_EQ(sheet->filePath, "") << "a failed load must not bind the record to the user's file";
        // The record keeps its default name, so nothing of the file was read.
        EXPECT_EQ(sheet->name, "Default Character");
    }
}

TEST(SavedFile, FailedSaveReportsAndKeepsTheRecordUnsaved) {
    TempFolder folder;
    // A path whose folders do not exist, and one under /proc, where no file can be made.
    const std::string paths[] = {folder.path() + "no/such/folder/hero.xml", "/proc/zoderud-hero.xml"};
    for (const std::string& path : paths) {
        LogCapture capture;
        auto sheet = newCharacter();
        // The record is bound to the path beforehand, so a failed save must still leave it
        // unsaved.
        sheet->setFilePath(path);
        EXPECT_FALSE(sheet->save(path)) << path;
        EXPECT_FALSE(sheet->saved) << path;
        EXPECT_TRUE(capture.contains("Unable to save XML File at path : " + path));
    }
}

TEST(SavedFile, InterruptedWriteKeepsTheOldFile) {
    TempFolder folder;
    auto sheet = newCharacter();
    const std::string path = folder.path() + "hero.xml";
    ASSERT_TRUE(sheet->save(path));
    const std::string before = readFile(path);

    // A file-size limit makes the write stop part way, as a full disk would.
    auto full = fullCharacter();
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Exceeding the limit raises SIGXFSZ, which by default ends the process; ignoring it makes the
    // overrun a failed write.
    void (*previousHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = previous;
    // A 256-byte cap on file size, so a write longer than that stops part way.
    limited.rlim_cur = 256;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool savedOk = full->save(path);
    // The limit and the handler are restored before any expectation, so a failure cannot leave
    // later tests under the cap.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(savedOk);
    EXPECT_FALSE(full->saved);
    // The old file's bytes are unchanged, so the failed write neither replaced nor truncated it.
    EXPECT_EQ(readFile(path), before);
}

// A save in two halves writes the record as it stood when the write was prepared, whatever is
// done to it before the file is written, and marks it saved only when nothing was.
TEST(SavedFile, APreparedWriteSavesTheRecordAsItWasAndMarksOnlyAnUnchangedOne) {
    TempFolder folder;
    const std::string path = folder.path() + "hero.xml";
    for (const bool changedMeanwhile : {false, true}) {
        SCOPED_TRACE(changedMeanwhile ? "changed while written" : "unchanged");
        auto sheet = fullCharacter();
        ASSERT_FALSE(sheet->saved);
        ASSERT_TRUE(sheet->save(folder.path() + "before.xml"));
        // The name is changed after the first save, so the record is unsaved when the write is
        // prepared.
        sheet->setText(&CharacterSheet::name, "Aldra");
        const std::unique_ptr<CharacterFileWrite> write = sheet->prepareSave(path);
        // In the changed case the name and purse move on after the write is prepared.
        if (changedMeanwhile) {
            sheet->setText(&CharacterSheet::name, "Aldra the Late");
            Money price;
            price.gold = 1;
            sheet->spendMoney("Ale", price);
        }
        ASSERT_TRUE(write->write(CharacterSheet::fileSizeLimit));
        // The record counts as saved only when nothing changed between prepareSave and this call.
        sheet->markSavedBy(*write);
        EXPECT_EQ(bool(sheet->saved), !changedMeanwhile);
        auto loaded = newCharacter();
        ASSERT_TRUE(loaded->load(path));
        // The file holds the name as prepared, and the history still has fullCharacter's two
        // payments without the later Ale.
        EXPECT_EQ(loaded->name, "Aldra");
        EXPECT_EQ(loaded->wealth.history.size(), 2u);
        // The purse matches a fresh fullCharacter, so the gold spent after preparing never reached
        // the file.
        EXPECT_EQ(loaded->wealth.current, fullCharacter()->wealth.current);
    }
}

} // namespace
