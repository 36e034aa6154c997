// The character file at its edges: spells of every level the file takes, a file exactly as large
// as a file may be, and items packed exactly as deep as the file keeps.
#include <gtest/gtest.h>

#include <string>

#include "catalogue_b.h"
#include "rules/character_file_bounds.h"
#include "rules/character_file_write.h"
#include "rules/spell_catalogue.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace {

// The highest spell level a character file holds.
constexpr int highestSpellLevel = 9;

int linesContaining(const LogCapture& capture, const std::string& text) {
    int count = 0;
    for (const auto& line : capture.lines()) count += line.find(text) != std::string::npos;
    return count;
}

// Spells of every level, arcane and divine, round-tripped: each comes back at its own level.
TEST(SavedFileEdges, SpellsOfEveryLevelComeBack) {
    SpellCatalogue spells(std::string(ZODERUD_TEST_DATA_DIR) + "/spells_to_level_9/");
    spells.loadArcaneSpells("Data/spells/arcane/");
    spells.loadDivineSpells("Data/spells/divine/");
    const RulesCatalogues& rules = catalogueB();
    auto make = [&] { return std::make_unique<CharacterSheet>(nullptr, rules.classes, rules.proficiencies, rules.equipment, spells); };
    auto original = make();
    for (int level = 1; level <= highestSpellLevel; ++level) {
        const SpellRecord* arcane = spells.findArcaneSpell("arcane_word_" + std::to_string(level));
        const SpellRecord* divine = spells.findDivineSpell("divine_word_" + std::to_string(level));
        ASSERT_NE(arcane, nullptr) << "the fixture's arcane spell of level " << level;
        ASSERT_NE(divine, nullptr) << "the fixture's divine spell of level " << level;
        original->addArcaneSpell(arcane);
        original->addDivineSpell(divine);
    }
    TempFolder folder;
    const std::string path = folder.path() + "every_level.xml";
    ASSERT_TRUE(original->save(path));
    auto loaded = make();
    ASSERT_TRUE(loaded->load(path));
    for (int level = 1; level <= highestSpellLevel; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_EQ(loaded->arcaneSpells[level].size(), 1u);
        EXPECT_EQ(loaded->arcaneSpells[level].front()->id, "arcane_word_" + std::to_string(level));
        ASSERT_EQ(loaded->divineSpells[level].size(), 1u);
        EXPECT_EQ(loaded->divineSpells[level].front()->id, "divine_word_" + std::to_string(level));
    }
    EXPECT_EQ(loaded->arcaneSpells, original->arcaneSpells);
    EXPECT_EQ(loaded->divineSpells, original->divineSpells);
}

// The bytes a record could take saved again (every field at its longest printed form), which
// both the save and the load judge against the size limit.
std::size_t savedBytesOf(CharacterSheet& sheet, const std::string& path) {
    const std::unique_ptr<CharacterFileWrite> write = sheet.prepareSave(path);
    return characterFileBounds(*write->document().RootElement(), &sheet.wealth).savedBytes;
}

// A character that could take exactly as many bytes as a file may hold saves and loads again;
// one byte more and the save is refused, the old file kept.
TEST(SavedFileEdges, ACharacterExactlyAtTheSizeLimitSavesAndLoads) {
    TempFolder folder;
    const std::size_t limit = CharacterSheet::fileSizeLimit;
    const std::string path = folder.path() + "at.xml";
    auto big = newCharacter();
    big->name = "Big";
    big->notes = "x";
    const std::size_t oneLetter = savedBytesOf(*big, path);
    big->notes = std::string(limit - oneLetter + 1, 'x');
    ASSERT_EQ(savedBytesOf(*big, path), limit) << "the notes fill the character exactly to the limit";
    ASSERT_TRUE(big->save(path)) << "a character at the limit saves";
    auto loaded = newCharacter();
    EXPECT_TRUE(loaded->load(path)) << "a file at the limit is read";
    EXPECT_EQ(loaded->notes.str().size(), big->notes.str().size());

    big->notes = big->notes.str() + "x";
    big->saved = false;
    const std::string kept = folder.write("kept.xml", "old");
    EXPECT_FALSE(big->save(kept)) << "one byte past the limit";
    EXPECT_EQ(readFile(kept), "old");
}

// Items packed as deep as the file keeps are walked for what the save leaves out; the item
// packed one deeper is left out whole by the item reader, and nothing in it is counted again.
TEST(SavedFileEdges, TheLeftoversOfItemsAreCountedDownToTheDeepestKept) {
    const int kept = BRAVCharacterEquipment::maximumNestingDepth;
    std::string items;
    for (int depth = 0; depth <= kept; ++depth) items += R"(<Equipment id="sack" quantity="1" odd="1">)";
    for (int depth = 0; depth <= kept; ++depth) items += "</Equipment>";
    TempFolder folder;
    LogCapture capture;
    auto sheet = newCharacter();
    ASSERT_TRUE(sheet->load(folder.write("deep.xml", "<CharacterSheet><Inventory>" + items + "</Inventory></CharacterSheet>")));
    EXPECT_EQ(linesContaining(capture, std::to_string(kept) + " attribute(s) that the format does not name"), 1)
        << "one odd attribute counted for each of the " << kept << " items kept";
    EXPECT_EQ(linesContaining(capture, "is packed more than " + std::to_string(kept) + " deep"), 1);
}

} // namespace
