// The Core tab's texts for characters at the edges of their class's level table (no class, top
// level, above it), the throw and speed displays, and editing the scores in place.
#include "tracker/sheet/sheet_fixture.h"

#include <functional>
#include <string>
#include <vector>

#include "render/text_markup.h"
#include "tracker/sheet/bravui_core_stats_tab.h"
#include "tracker/sheet/bravui_level_up_change_report_window.h"
#include "tracker/sheet/bravui_move_speed_display.h"
#include "tracker/sheet/bravui_saving_throw_display.h"
#include "tracker/ui_attribute_entry_line.h"
#include "ui/game_ui_editable_text_line_box.h"
#include "ui/game_ui_element_group.h"
#include "ui/game_ui_floating_tool_tip.h"
#include "ui/game_ui_label.h"
#include "ui/game_ui_push_button.h"
#include "ui/game_ui_scrollable_text_box.h"
#include "ui/game_ui_toggle_button.h"
#include "ui/text_entry.h"
#include "ui/text_measure.h"

namespace {

class CoreTabTest : public SheetTest {
protected:
    bool levelUpEnabled() const {
        auto* button = ui.find<GameUIPushButton>("levelUpButton");
        // A missing button counts as off, rather than crashing the test.
        return button && !button->disabled;
    }
    std::string displayText(const std::string& name) const {
        auto* display = ui.find<BRAVUIStatDisplay>(name);
        // A missing display returns a marker string, so a failed comparison names the display
        // instead of dereferencing null.
        return display ? display->valueBox->text : "<no display " + name + ">";
    }
    // Gives the line the edit focus, replaces its text by typing, and takes the focus away.
    void typeScore(const std::string& line, const std::string& typed) {
        auto* entry = ui.find<UIAttributeEntryLine>(line);
        ASSERT_NE(entry, nullptr);
        // The box is emptied first, so the typing replaces the score rather than adding to it.
        entry->valueBox->setText("");
        ui.step();
        ui.clickElement(*entry->valueBox);
        ui.step();
        ASSERT_TRUE(entry->valueBox->active);
        ui.typeQuickly(typed);
        ui.step();
        // A click near the lower-right corner takes the focus away from the line; the steps after
        // it let the line report its value.
        ui.click(0.9f, -0.9f);
        for (int i = 0; i < 3; ++i) ui.step();
    }
};

TEST_F(CoreTabTest, LevelExperienceAndLevelUpFollowTheLevelTable) {
    struct Case {
        const char* what;
        std::function<void(CharacterSheet&)> setUp;
        std::string level, experience, className, title;
        bool levelUp;
    };
    // Experience reads as current/next level's threshold, with 0 when there is no next level: at
    // the top, above it, or with no class. Level Up is on only when experience reaches the
    // threshold, as at exactly 5000.
    const Case cases[] = {
        {"level 3 short of level 4", [](CharacterSheet&) {}, "[*Level: ]3", "[*Experience: ]2500/5000",
         "[*Class: ]Fixture Fighter", "[*Title: ]Veteran", false},
        {"exactly level 4's experience", [](CharacterSheet& c) { c.experience = 5000; }, "[*Level: ]3",
         "[*Experience: ]5000/5000", "[*Class: ]Fixture Fighter", "[*Title: ]Veteran", true},
        {"top level", [](CharacterSheet& c) { c.level = 4; c.experience = 9000; }, "[*Level: ]4",
         "[*Experience: ]9000/0", "[*Class: ]Fixture Fighter", "[*Title: ]Sergeant", false},
        {"above the top level", [](CharacterSheet& c) { c.level = 6; c.experience = 9000; }, "[*Level: ]6",
         "[*Experience: ]9000/0", "[*Class: ]Fixture Fighter", "[*Title: ]", false},
        {"a level the table lacks",
         [](CharacterSheet& c) {
             c.level = 2;
             c.experience = 9000;
             // With level 3 erased, a level-2 character has no next threshold, yet still takes the
             // title of its own level 2.
             const_cast<CharacterClass*>(c.characterClass)->levels.erase(3);
         },
         "[*Level: ]2", "[*Experience: ]9000/0", "[*Class: ]Fixture Fighter", "[*Title: ]Soldier", false},
        {"no class", [](CharacterSheet& c) { c.characterClass = nullptr; }, "[*Level: ]3",
         "[*Experience: ]2500/0", "[*Class: ]", "[*Title: ]", false},
        {"an unknown class id",
         [](CharacterSheet& c) {
             c.characterClass = nullptr;
             // An unresolved class id shows no class name and no title, the same as having no
             // class at all.
             c.unresolvedClass = UnresolvedClass{"nonesuch", true, "nothing", {}};
         },
         "[*Level: ]3", "[*Experience: ]2500/0", "[*Class: ]", "[*Title: ]", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh class each pass undoes the const_cast erase from the earlier case.
        fixtureClass = makeFixtureClass();
        character->characterClass = fixtureClass.get();
        character->level = 3;
        character->experience = 2500;
        c.setUp(*character);
        openSheet();
        EXPECT_EQ(labelText("levelLabel"), c.level);
        EXPECT_EQ(labelText("experienceLabel"), c.experience);
        EXPECT_EQ(labelText("classNameLabel"), c.className);
        EXPECT_EQ(labelText("titleLabel"), c.title);
        EXPECT_EQ(labelText("subClassNameLabel"), "");
        EXPECT_EQ(levelUpEnabled(), c.levelUp);
        // The sheet is removed and removals are applied, so the next openSheet builds the labels
        // from the new state.
        ui.windowManager().removeWindow(sheet);
        ui.windowManager().applyRemovals();
        sheet = nullptr;
    }
}

TEST_F(CoreTabTest, IdentityHitPointsAndInitiative) {
    character->alignment = "Chaotic";
    openSheet();
    EXPECT_EQ(labelText("attributeDescription"), "[*Name: ]Aldra Venn");
    EXPECT_EQ(labelText("alignmentLabel"), "[*Alignment: ]Chaotic");
    EXPECT_EQ(labelText("hpValuesLabel"), "12/15");
    EXPECT_EQ(labelText("acValuesLabel"), "2");
    EXPECT_EQ(labelText("initiativeValueLabel"), "+2");
    EXPECT_EQ(labelText("initiativeTitleLabel"), "<id='TitleBarText'[* Initiative ]");
    // Initiative is the Dexterity modifier: positive values carry "+", and zero has no sign.
    const std::pair<std::int32_t, std::string> dexterity[] = {{16, "+2"}, {10, "0"}, {3, "-3"}, {7, "-1"}};
    for (const auto& [score, shown] : dexterity) {
        SCOPED_TRACE(score);
        character->attributes[CharacterSheet::Dexterity].current = score;
        // The tab is rebuilt after each change so the label reads the new score.
        sheet->showCoreStatsTab();
        EXPECT_EQ(labelText("initiativeValueLabel"), shown);
    }
}

TEST_F(CoreTabTest, ANameTypedWithMarkupCharactersShowsAllOfThem) {
    openSheet();
    auto show = [&](const char* tab) {
        ui.clickElement(*ui.find<GameUIToggleButton>(tab));
        ui.step();
        ui.step();
    };
    show("bioTab");
    auto* nameBox = ui.find<GameUIEditableTextLineBox>("characterNameTextBox");
    ASSERT_NE(nameBox, nullptr);
    ui.clickElement(*nameBox);
    ui.step();
    // One Right tap per byte is enough to reach the end of the text whatever its length.
    for (std::size_t i = nameBox->text.size(); i > 0; --i) ui.tapKey(textentry::keyRight);
    // Each Back takes at least one byte: as many as the text has, so a Back that takes none fails here.
    for (std::size_t i = nameBox->text.size(); i > 0; --i) ui.tapKey(textentry::keyBack);
    ASSERT_EQ(nameBox->text, "") << "Back erased the box";
    const std::string name = "Bob <rogue> {x} [y]";
    ui.typeString(name);
    ui.step();
    // Every typed character must be drawn; none may be taken as markup.
    EXPECT_EQ(countDrawnCharacters(UIHarness::stringOf(nameBox->textObject)), name.size());
    show("coreStatsTab");
    EXPECT_EQ(character->name, name);
    auto* label = ui.find<GameUILabel>("attributeDescription");
    ASSERT_NE(label, nullptr);
    // The label draws the "Name: " prefix plus the whole name.
    EXPECT_EQ(countDrawnCharacters(UIHarness::stringOf(label->textBox)), std::string("Name: ").size() + name.size());
}

TEST_F(CoreTabTest, LongNamesAndValuesStayOnTheirOneLine) {
    character->name = "Sir Bartholomew Ambrose Fitzgerald-Whitmore the Third";
    character->experience = 2730;
    openSheet();
    const std::string font = ui.renderInterface().mainFontName();
    auto fitsItsBox = [&](const GameUILabel& label) {
        const std::string shown = UIHarness::stringOf(label.textBox);
        // The search is for the two characters backslash and n, not for a newline byte.
        EXPECT_EQ(shown.find("\\n"), std::string::npos) << shown;
        EXPECT_LE(measureUIText(&ui.renderInterface(), font, shown, true, 20000.0f).width,
                  label.absBottomRight[0] - label.absTopLeft[0])
            << shown;
        return shown;
    };
    auto* name = ui.find<GameUILabel>("attributeDescription");
    ASSERT_NE(name, nullptr);
    const std::string shown = fitsItsBox(*name);
    // rfind with position 0 is true only for a prefix match, so this checks that the text starts
    // with the name.
    EXPECT_EQ(shown.rfind("[*Name: ]Sir Bartholomew", 0), 0u);
    EXPECT_EQ(shown.substr(shown.size() - 3), "...");
    auto* level = ui.find<GameUILabel>("levelLabel");
    ASSERT_NE(level, nullptr);
    // The truncated name must end before the level label starts.
    EXPECT_LE(name->absBottomRight[0], level->absTopLeft[0]) << "the name stops before the level";
    auto* experience = ui.find<GameUILabel>("experienceLabel");
    ASSERT_NE(experience, nullptr);
    EXPECT_EQ(fitsItsBox(*experience).find("..."), std::string::npos) << "the experience fits whole";
    for (const char* row : {"Petrification", "Death", "Blast", "Staffs", "Spells"}) {
        auto* display = ui.find<BRAVUISavingThrowDisplay>(row);
        ASSERT_NE(display, nullptr) << row;
        EXPECT_EQ(fitsItsBox(*display->captionLabel).find("..."), std::string::npos) << row;
    }
}

// Experience and the next level's threshold are both needed: a figure of six digits over one of
// six reads whole, drawn smaller where needed; past the smallest size, the pointer's tool tip
// shows the whole line.
TEST_F(CoreTabTest, TheExperienceAndTheNextThresholdReadWhole) {
    struct Case {
        std::uint32_t experience;
        std::int32_t threshold;
        bool mustFit;
    };
    // The last row uses the largest 32-bit signed value for both figures; it need not fit, only be
    // readable.
    const Case cases[] = {{450000, 400000, true}, {999999, 300000, true}, {2147483647, 2147483647, false}};
    for (const Case& c : cases) {
        const std::string whole =
            "[*Experience: ]" + std::to_string(c.experience) + "/" + std::to_string(c.threshold);
        SCOPED_TRACE(whole);
        fixtureClass = makeFixtureClass();
        // The expected text uses levels[4]'s threshold, so the character is at level 3 here.
        fixtureClass->levels[4].experience = c.threshold;
        character->characterClass = fixtureClass.get();
        character->experience = c.experience;
        openSheet();
        auto* label = ui.find<GameUILabel>("experienceLabel");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text, whole);
        const std::string shown = UIHarness::stringOf(label->textBox);
        // The font is read from the drawn text, so the width is measured in the smaller size
        // actually used.
        const std::string font = UIHarness::stringOf(label->textBox, "font");
        EXPECT_LE(measureUIText(&ui.renderInterface(), font, shown, true, 20000.0f).width,
                  label->absBottomRight[0] - label->absTopLeft[0])
            << "drawn in " << font;
        if (c.mustFit) EXPECT_EQ(shown, whole);
        if (shown != whole) {
            ui.hoverElement(*label);
            // The tool tip is read after a second of hovering over the label.
            ui.stepSeconds(1.0f);
            EXPECT_EQ(UIHarness::stringOf(ui.toolTip()->textBox), whole);
        }
        ui.windowManager().removeWindow(sheet);
        ui.windowManager().applyRemovals();
        sheet = nullptr;
    }
}

TEST_F(CoreTabTest, ThrowsAndSpeedsOutsideTheirRangeShowZero) {
    openSheet();
    // Death, Petrification and Run show 0, while the other values are shown as they are.
    const std::pair<const char*, const char*> shown[] = {
        {"attack", "18"}, {"Death", "0"},  {"Petrification", "0"}, {"Blast", "20"}, {"Staffs", "12"},
        {"Spells", "15"}, {"Base", "120"}, {"Run", "0"},           {"Daily", "24"}, {"Climb", "30"},
    };
    for (const auto& [name, text] : shown) EXPECT_EQ(displayText(name), text) << name;
    // The displays take no typing.
    auto* blast = ui.find<BRAVUISavingThrowDisplay>("Blast");
    ui.clickElement(*blast->valueBox);
    ui.step();
    ui.typeQuickly("5");
    ui.step();
    // After a click and typing, Blast still shows 20: the display took no input.
    EXPECT_EQ(blast->valueBox->text, "20");
    EXPECT_EQ(ui.find<BRAVUIMoveSpeedDisplay>("Daily")->valueBox->editable, 0);
}

TEST_F(CoreTabTest, ATypedScoreSetsBothScoresAndItsModifier) {
    // Current 12 and natural 11 differ at the start, so the test shows that a typed score sets
    // both.
    character->attributes[CharacterSheet::Strength] = {"Strength", 12, 11};
    openSheet();
    ASSERT_TRUE(character->saved);
    typeScore("strength", "16");
    const AttributeValue& strength = character->attributes[CharacterSheet::Strength];
    EXPECT_EQ(strength.current, 16);
    EXPECT_EQ(strength.natural, 16);
    // 16 gives +2, the same as the Dexterity table in the initiative test.
    EXPECT_EQ(ui.find<UIAttributeEntryLine>("strength")->modifierLabel->text, "+2");
    EXPECT_FALSE(character->saved);
    // Dexterity moves initiative with it.
    typeScore("dexterity", "4");
    EXPECT_EQ(labelText("initiativeValueLabel"), "-2");
    // Dexterity 4 gives -2 for both initiative and AC.
    EXPECT_EQ(labelText("acValuesLabel"), "-2");
}

TEST_F(CoreTabTest, TheBoxShowsTheScoreTheCharacterHolds) {
    openSheet();
    struct Case {
        const char* typed;
        int score;
    };
    // Dexterity starts at 16: an emptied box keeps it; a typed score is brought into 3..18.
    const Case cases[] = {{"", 16}, {"0", 3}, {"00", 3}, {"1", 3}, {"2", 3}, {"3", 3}, {"19", 18}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        character->attributes[CharacterSheet::Dexterity].current = 16;
        character->attributes[CharacterSheet::Dexterity].natural = 16;
        // The tab is shown again so the box starts from the reset score of 16.
        sheet->show(BRAVUITabbedFullCharacterSheet::CoreTab);
        ui.step();
        typeScore("dexterity", c.typed);
        // Another line reporting must not change the one left empty.
        typeScore("strength", "14");
        EXPECT_EQ(character->attributes[CharacterSheet::Dexterity].current, c.score);
        EXPECT_EQ(character->attributes[CharacterSheet::Dexterity].natural, c.score);
        // The box must show the score actually stored, clamped or kept, not the typed text.
        EXPECT_EQ(ui.find<UIAttributeEntryLine>("dexterity")->valueBox->text, std::to_string(c.score));
        EXPECT_EQ(character->attributes[CharacterSheet::Strength].current, 14);
    }
}

// A score left by pressing Level Up is the character's before the level is gained: a Constitution
// typed too low, raised to the lowest score as the box is left, counts in the level's hit points.
TEST_F(CoreTabTest, AScoreLeftByPressingLevelUpCountsInTheLevelGained) {
    // Level 4 gives 10 hit points and the Constitution's modifier, with no dice.
    CharacterClassLevel& fourth = fixtureClass->levels[4];
    fourth.hitDiceType = "d8";
    fourth.additionalHitDice = 0;
    fourth.hitPointBonus = 10;
    fourth.receiveConBonus = 1;
    character->experience = 5000;
    openSheet();
    ASSERT_TRUE(levelUpEnabled());
    auto* constitution = ui.find<UIAttributeEntryLine>("constitution");
    ASSERT_NE(constitution, nullptr);
    ui.clickElement(*constitution->valueBox);
    ui.step();
    ASSERT_TRUE(constitution->valueBox->active);
    // Two Right taps and two Backs clear a score of at most two characters before "0" is typed.
    for (int i = 0; i < 2; ++i) ui.tapKey(textentry::keyRight);
    for (int i = 0; i < 2; ++i) ui.tapKey(textentry::keyBack);
    ui.typeQuickly("0");

    // The Constitution box still has the focus when Level Up is clicked; leaving it must raise the
    // score to 3 before the hit points are worked out.
    ui.clickElement(*ui.find<GameUIPushButton>("levelUpButton"));
    ui.step();
    EXPECT_EQ(character->level, 4u);
    EXPECT_EQ(character->attributes[CharacterSheet::Constitution].current, 3);
    // The gain is worked out with the sheet's own modifier for 3, not written as a number.
    const std::int32_t gained = 10 + character->getModifier(3);
    // 15 is the maximum shown on opening ("12/15").
    EXPECT_EQ(character->maximumHitPoints, 15 + gained);
    auto* core = dynamic_cast<BRAVUICoreStatsTab*>(sheet->tabs[BRAVUITabbedFullCharacterSheet::CoreTab].get());
    ASSERT_NE(core, nullptr);
    ASSERT_NE(core->levelUpFlow.reportWindow, nullptr);
    // rfind with position 0 checks that the report starts with the hit-point line.
    EXPECT_EQ(core->levelUpFlow.reportWindow->changesBox->text.str().rfind("Gained " + std::to_string(gained) + " hit points.\n", 0),
              0u)
        << core->levelUpFlow.reportWindow->changesBox->text.str();
}

TEST_F(CoreTabTest, TitlesAndGroupsKeepTheirNamesAndTextsAsWritten) {
    openSheet();
    std::vector<GameUIElementGroup*> groups;
    std::vector<std::string> hpTitles;
    const std::function<void(GameUIBaseElement*)> visit = [&](GameUIBaseElement* element) {
        // innerPanel itself is skipped, so only the groups inside it are counted.
        if (auto* group = dynamic_cast<GameUIElementGroup*>(element); group && element != sheet->innerPanel) {
            groups.push_back(group);
        }
        if (auto* label = dynamic_cast<GameUILabel*>(element); label && label->name == "hpTitle") {
            hpTitles.push_back(label->text);
        }
        if (auto* container = dynamic_cast<GameUIStandardElement*>(element)) {
            // The walk goes down through every standard element's children, so groups nested at
            // any depth are found.
            for (GameUIBaseElement* child : container->children) visit(child);
        }
    };
    visit(sheet->innerPanel);
    ASSERT_EQ(groups.size(), 5u) << "identity, hit points, movement, saving throws, attributes";
    for (const GameUIElementGroup* group : groups) EXPECT_EQ(group->name, "innerPanelGroup");
    // The AC title has no closing "]>", as the Initiative title has none.
    EXPECT_EQ(hpTitles, (std::vector<std::string>{"<id='TitleBarText'[* HP ]>", "<id='TitleBarText'[* AC ]"}));
}

} // namespace
