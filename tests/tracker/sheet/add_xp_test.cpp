// Adding experience: the bonuses in single precision, the base box's rules, the cap at the top
// level's experience (and without a class at the most a saved file keeps), and that Cancel and "X"
// change nothing.
#include "tracker/sheet/sheet_fixture.h"

#include <algorithm>

#include "support/temp_folder.h"
#include "tracker/sheet/bravui_add_experience_window.h"
#include "ui/game_ui_editable_text_line_box.h"
#include "ui/game_ui_push_button.h"
#include "ui/game_ui_toggle_button.h"
#include "ui/text_entry.h"

namespace {

using Window = BRAVUIAddExperienceWindow;

// Each helper acts through the UI harness as a player would. It steps after every action so that
// the window has reacted before a test checks it.
class AddXPTest : public SheetTest {
protected:
    Window* openWindow() {
        const float tl[2] = {-0.5f, 0.5f}, br[2] = {0.5f, -0.5f};
        window = ui.addWindow(new Window(0, &ui.context(), ui.theme(), "Add Experience", tl, br, 5, character.get()),
                              true);
        // The window's signal is recorded so that tests can count the closeWindow and closeDialog
        // events it reports.
        ui.record(window->windowSignal);
        ui.step();
        return window;
    }
    // The box is emptied first so that the typed text replaces its text rather than adding to it.
    // Asserting that the box is active makes sure the keys land in it.
    void typeBase(const std::string& text) {
        window->baseBox->setText("");
        ui.step();
        ui.clickElement(*window->baseBox);
        ui.step();
        ASSERT_TRUE(window->baseBox->active);
        ui.typeQuickly(text);
        ui.step();
    }
    // A click at 0.9, 0.9 takes focus off the base box, and two steps let the box apply its
    // leaving rule, for example "000" becoming "0".
    void leaveBase() {
        ui.click(0.9f, 0.9f);
        ui.step();
        ui.step();
    }
    void toggle(Window::Toggle which) {
        ui.clickElement(*window->toggles[which]);
        ui.step();
    }
    // Only the current Strength score is set. Tests set it before opening the window.
    void setStrength(std::int32_t score) {
        character->attributes[CharacterSheet::Strength].current = score;
    }

    Window* window = nullptr;
};

// Worked cases: 1000 with primary at 0.05 and belief at 0.1 gives 1150. 10 with three bonuses at
// 0.1 each gives 13. 5 with belief gives 5.5, which shows as 5 because the fraction is dropped.
TEST_F(AddXPTest, TheFinalAmountAddsTheChosenBonuses) {
    struct Case {
        std::string base;
        std::int32_t strength;  // 13 gives the class's 0.05, 16 its 0.1
        bool primary, belief, instinct, opinion;
        std::string shown;
    };
    const Case cases[] = {
        {"1000", 13, true, true, false, false, "1150"},
        {"10", 16, false, true, true, true, "13"},
        {"5", 16, false, true, false, false, "5"},
        {"999999999", 16, true, false, false, false, "1099999999"},
        {"999999999", 16, true, true, true, true, "1399999999"},
        {"1000", 9, true, false, false, false, "1000"},
        // The box takes no sign or point: what is left is the count shown and summed.
        {"-5", 16, true, true, false, false, "6"},
        {"1.5", 16, false, true, false, false, "16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        setStrength(c.strength);
        openWindow();
        const bool on[] = {c.primary, c.belief, c.instinct, c.opinion};
        // Casting i to Toggle requires on[] to follow the enum's order: primary, belief, instinct,
        // opinion.
        for (std::uint32_t i = 0; i < Window::ToggleCount; ++i) {
            if (on[i]) toggle(static_cast<Window::Toggle>(i));
        }
        typeBase(c.base);
        EXPECT_EQ(window->finalBox->text, c.shown);
        EXPECT_TRUE(window->baseBox->text.find_first_not_of("0123456789") == std::string::npos)
            << window->baseBox->text;
        // Removing the window lets the next case open a new one with every toggle off.
        ui.windowManager().removeWindow(window);
        ui.step();
    }
    // Text a numeric box cannot take from the keyboard, as a paste or an old value might leave it.
    EXPECT_EQ(Window::finalText("12a", 0.1f), "0");
    EXPECT_EQ(Window::finalText("", 0.3f), "0");
}

TEST_F(AddXPTest, TogglesShowACrossWhileOnAndRecomputeAtOnce) {
    setStrength(16);
    openWindow();
    typeBase("100");
    EXPECT_EQ(window->finalBox->text, "100");
    // 100 plus the opinion bonus of 0.1 gives 110, and turning it off returns 100.
    toggle(Window::Opinion);
    EXPECT_EQ(window->toggles[Window::Opinion]->caption, "X");
    EXPECT_EQ(window->finalBox->text, "110");
    toggle(Window::Opinion);
    EXPECT_EQ(window->toggles[Window::Opinion]->caption, "");
    EXPECT_EQ(window->finalBox->text, "100");
    EXPECT_EQ(window->toggles[Window::Opinion]->name, "opinionBonusToggle");
    EXPECT_EQ(window->finalBox->name, "m_finalExperienceAmountBox");
}

TEST_F(AddXPTest, TheBaseBoxCutsLongTextAndClearsZeroOnLeaving) {
    openWindow();
    typeBase("1234567890");
    // Ten digits are not cut to their first nine; they are held at the largest nine-digit count.
    EXPECT_EQ(window->baseBox->text, "999999999");
    EXPECT_EQ(window->finalBox->text, "999999999");
    typeBase("000");
    leaveBase();
    EXPECT_EQ(window->baseBox->text, "0");
    typeBase("-7");
    leaveBase();
    EXPECT_EQ(window->baseBox->text, "7");
    typeBase("42");
    leaveBase();
    EXPECT_EQ(window->baseBox->text, "42");
    // The final amount is a result, not an entry.
    ui.clickElement(*window->finalBox);
    ui.step();
    ui.typeQuickly("7");
    ui.step();
    EXPECT_EQ(window->finalBox->text, "42");
}

// With the fixture class, 2500 plus 999999 stops at 5000, the top level's experience. Without a
// class, the cap is 2147483647, the largest signed 32-bit value.
TEST_F(AddXPTest, AddXPAddsUpToTheTopLevelsExperience) {
    struct Case {
        const char* what;
        bool withClass;
        std::uint32_t start;
        std::string base;
        std::uint32_t result;
    };
    const Case cases[] = {
        {"within the table", true, 2500, "1000", 3500},
        {"past the top level", true, 2500, "999999", 5000},
        {"no class, past what a file keeps", false, 2147483000u, "1000", 2147483647u},
        {"no class", false, 10, "1000", 1010},
    };
    setStrength(9);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        character->characterClass = c.withClass ? fixtureClass.get() : nullptr;
        character->experience = c.start;
        // Marking the sheet saved lets the test see that adding experience makes it unsaved.
        character->saved = true;
        openWindow();
        typeBase(c.base);
        ui.clickElement(*window->finishButton);
        ui.step();
        EXPECT_EQ(character->experience, c.result);
        EXPECT_FALSE(character->saved);
        EXPECT_EQ(ui.countEvents(UIEvent::Click, "closeWindow"), 1u);
        ui.clearEvents();
        ui.windowManager().removeWindow(window);
        ui.step();
    }
}

// Two adds from 2147000000 must stop at maxExperience. The save and reload then show that a file
// keeps exactly that value.
TEST_F(AddXPTest, ExperienceAddedWithoutAClassReopensAsItWasShown) {
    setStrength(9);
    character->characterClass = nullptr;
    character->experience = 2147000000u;
    for (int i = 0; i < 2; ++i) {
        openWindow();
        typeBase("999999999");
        ui.clickElement(*window->finishButton);
        ui.step();
        ui.windowManager().removeWindow(window);
        ui.step();
    }
    EXPECT_EQ(character->experience, CharacterSheet::maxExperience);
    TempFolder folder;
    const std::string path = folder.path() + "hero.xml";
    ASSERT_TRUE(character->save(path));
    RulesCatalogues& rules = sheetTestRules();
    CharacterSheet reopened(nullptr, rules.classes, rules.proficiencies, rules.equipment, rules.spells);
    ASSERT_TRUE(reopened.load(path));
    EXPECT_EQ(reopened.experience, character->experience);
}

// The base box takes digits alone as they are typed, and Add XP adds the amount the final box shows
// for them: a sign or a point never shows in the box only to be read as 0.
TEST_F(AddXPTest, TheBaseBoxShowsTheCountThatIsAdded) {
    struct Case {
        std::string typed;
        std::string shown;
        std::uint32_t added;
    };
    const Case cases[] = {
        {"-5", "5", 5},    {"1.5", "15", 15},       {"+-.7", "7", 7}, {"abc", "", 0},
        {"2-0", "20", 20}, {"0.5e3", "053", 53}, {"-", "", 0},      {"120", "120", 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Experience is reset in each case because Add XP adds to whatever total is already there.
        character->experience = 100;
        openWindow();
        typeBase(c.typed);
        EXPECT_EQ(window->baseBox->text, c.shown);
        EXPECT_EQ(window->finalBox->text, std::to_string(c.added));
        ui.clickElement(*window->finishButton);
        ui.step();
        EXPECT_EQ(character->experience, 100 + c.added);
        ui.windowManager().removeWindow(window);
        ui.step();
    }
}

TEST_F(AddXPTest, APastedBaseAmountIsAddedAsATypedOne) {
    setStrength(9);
    character->saved = true;
    openWindow();
    ui.clickElement(*window->baseBox);
    ui.step();
    // The "0" the box starts with goes first.
    ui.tapKey(textentry::keyRight);
    ui.tapKey(textentry::keyBack);
    ASSERT_EQ(window->baseBox->text, "");
    ui.paste("700");
    ui.step();
    EXPECT_EQ(window->baseBox->text, "700");
    EXPECT_EQ(window->finalBox->text, "700");
    ui.clickElement(*window->finishButton);
    ui.step();
    // The result is the fixture's 2500 plus 700: Strength 9 and no toggles add no bonus.
    EXPECT_EQ(character->experience, 3200u);
    EXPECT_FALSE(character->saved);
}

TEST_F(AddXPTest, CancelAndTheCloseButtonChangeNothing) {
    for (bool viaClose : {false, true}) {
        SCOPED_TRACE(viaClose ? "close button" : "Cancel");
        openWindow();
        typeBase("700");
        ui.clickElement(viaClose ? static_cast<GameUIBaseElement&>(*window->closeButton)
                                 : static_cast<GameUIBaseElement&>(*window->cancelButton));
        ui.step();
        EXPECT_EQ(character->experience, 2500u);
        EXPECT_TRUE(character->saved);
        // The close button reports closeDialog and Cancel reports closeWindow, each exactly once.
        // Experience stays at 2500 and the sheet stays saved.
        const std::string reported = viaClose ? "closeDialog" : "closeWindow";
        EXPECT_EQ(std::count_if(ui.events().begin(), ui.events().end(),
                                [&](const RecordedUIEvent& event) { return event.name == reported; }),
                  1);
        ui.clearEvents();
        ui.windowManager().removeWindow(window);
        ui.step();
    }
}

TEST_F(AddXPTest, TheCoreTabOpensTheWindowAndShowsTheNewTotal) {
    setStrength(9);
    openSheet();
    auto openFromTab = [this] {
        ui.clickElement(*ui.find<GameUIPushButton>("addXPButton"));
        ui.step();
        window = ui.find<Window>("addExperienceWindow");
    };
    // The close button closes it with nothing added.
    openFromTab();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->title, "Add Experience");
    EXPECT_EQ(ui.windowManager().activeWindow, window);
    typeBase("100");
    ui.clickElement(*window->closeButton);
    // Three steps give the window time to be removed before the test looks for it.
    for (int i = 0; i < 3; ++i) ui.step();
    EXPECT_EQ(ui.find<Window>("addExperienceWindow"), nullptr);
    EXPECT_EQ(character->experience, 2500u);
    openFromTab();
    ASSERT_NE(window, nullptr);
    typeBase("2500");
    ui.clickElement(*window->finishButton);
    for (int i = 0; i < 3; ++i) ui.step();
    EXPECT_EQ(ui.find<Window>("addExperienceWindow"), nullptr);
    // 2500 plus 2500 reaches 5000, which enables Level Up.
    EXPECT_EQ(labelText("experienceLabel"), "[*Experience: ]5000/5000");
    EXPECT_FALSE(ui.find<GameUIPushButton>("levelUpButton")->disabled);
    // 5000 is also the top level's experience: there is nothing more to add.
    EXPECT_TRUE(ui.find<GameUIPushButton>("addXPButton")->disabled);
}

TEST_F(AddXPTest, AtTheTopLevelsExperienceAddXPIsDisabled) {
    // Unlike the case above, where reaching 5000 left Level Up enabled, a character already at
    // level 4 with 5000 has both buttons disabled.
    character->level = 4;
    character->experience = 5000;
    openSheet();
    EXPECT_TRUE(ui.find<GameUIPushButton>("addXPButton")->disabled);
    EXPECT_TRUE(ui.find<GameUIPushButton>("levelUpButton")->disabled);
    EXPECT_EQ(ui.find<GameUIPushButton>("levelUpButton")->toolTipText,
              "Add newly earned experience points to this characters total.");
}

} // namespace
