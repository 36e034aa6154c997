// The rules catalogues loaded on a thread from the program's start reach the main menu whole when
// it loads; a menu loaded again after they were taken loads its own.
#include "tracker/main_menu_fixture.h"

#include "rules/rules_catalogues.h"
#include "tracker/catalogue_preload.h"

namespace {

// The same records as a load on the spot, catalogue by catalogue.
void expectWholeCatalogues(const RulesCatalogues& loaded) {
    const auto expected = loadRulesCatalogues(ZODERUD_SOURCE_DIR);
    EXPECT_EQ(loaded.actions.actions().size(), expected->actions.actions().size());
    EXPECT_EQ(loaded.proficiencies.proficiencies().size(), expected->proficiencies.proficiencies().size());
    EXPECT_EQ(loaded.proficiencies.lists().size(), expected->proficiencies.lists().size());
    EXPECT_EQ(loaded.spells.arcaneSpells().size(), expected->spells.arcaneSpells().size());
    EXPECT_EQ(loaded.spells.divineSpells().size(), expected->spells.divineSpells().size());
    EXPECT_EQ(loaded.equipment.records().size(), expected->equipment.records().size());
    EXPECT_EQ(loaded.classes.classes().size(), expected->classes.classes().size());
    EXPECT_FALSE(loaded.classes.classes().empty());
}

TEST_F(MainMenuTest, TheCataloguesLoadedFromTheStartReopenTheLastCharacter) {
    const std::string path = files.path() + "/hero.xml";
    ASSERT_NO_FATAL_FAILURE(saveCharacterNamed(path, "Aldra Venn"));
    writeSettings(path);
    cataloguePreload = std::make_shared<CataloguePreload>(ZODERUD_SOURCE_DIR);
    start();
    ASSERT_NE(menu->catalogues, nullptr);
    expectWholeCatalogues(*menu->catalogues);
    ASSERT_NE(menu->character, nullptr);
    EXPECT_EQ(menu->character->name, "Aldra Venn");
    // The menu took them and let the load go: there is nothing left to take.
    EXPECT_EQ(cataloguePreload->take(), nullptr);
    EXPECT_EQ(cataloguePreload.use_count(), 1);
}

TEST_F(MainMenuTest, AMenuLoadedAgainLoadsItsOwnCatalogues) {
    cataloguePreload = std::make_shared<CataloguePreload>(ZODERUD_SOURCE_DIR);
    start();
    ASSERT_NE(menu->catalogues, nullptr);
    manager.clearStates();
    start();
    ASSERT_NE(menu->catalogues, nullptr);
    expectWholeCatalogues(*menu->catalogues);
    // New works on them as on a first start.
    click(*menu->newButton);
    frame();
    frame();
    EXPECT_NE(menu->creation, nullptr);
}

} // namespace
