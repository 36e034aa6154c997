// The dice roller through the harness: the history text, seeded rolls, the sign toggles, the
// validation of the count and modifier boxes, and the ways the window asks to be closed.
#include <gtest/gtest.h>

#include "support/ui_harness.h"
#include "tracker/bravui_dice_roller_line.h"
#include "tracker/bravui_dice_roller_window.h"
#include "ui/game_ui_editable_text_line_box.h"
#include "ui/game_ui_label.h"
#include "ui/game_ui_push_button.h"
#include "ui/game_ui_scrollable_text_box.h"
#include "ui/game_ui_toggle_button.h"
#include "ui/game_ui_toggle_group.h"
#include "ui/text_entry.h"

namespace {

// Builds the record a roll makes: count is the number of dice, and total is the modifier plus
// every die. For example, {3, 5} with modifier 1 gives count 2 and total 9.
DiceRoll record(const char* label, std::vector<int> rolls, int modifier) {
    DiceRoll roll;
    roll.label = label;
    // The count is read from rolls before the next line moves that vector away, since its size
    // can't be relied on after the move.
    roll.count = static_cast<unsigned>(rolls.size());
    roll.rolls = std::move(rolls);
    roll.modifier = modifier;
    // The total starts at the modifier, so a record with no dice totals just the modifier, as the
    // D4 case with -3 expects.
    roll.total = modifier;
    for (int die : roll.rolls) roll.total += die;
    return roll;
}

// Compares historyText with whole expected strings, one roll per case. With no rolls at all, only
// the heading and its blank line remain.
TEST(DiceHistoryText, MatchesTheRollsByteForByte) {
    struct Case {
        DiceRoll roll;
        std::string text;
    };
    // The printed sign follows the modifier: a negative one prints its own minus and zero prints
    // "+0". With no dice, only the modifier is listed on the dice line.
    const Case cases[] = {
        {record("D6", {3, 5}, 1), "[*Roll Results] \n\nRoll (2D6)+1: \n3, 5+1\nTotal: 9\n\n"},
        {record("D6", {3, 5}, -1), "[*Roll Results] \n\nRoll (2D6)-1: \n3, 5-1\nTotal: 7\n\n"},
        {record("D20", {17}, 0), "[*Roll Results] \n\nRoll (1D20)+0: \n17+0\nTotal: 17\n\n"},
        {record("D4", {}, -3), "[*Roll Results] \n\nRoll (0D4)-3: \n-3\nTotal: -3\n\n"},
    };
    for (const Case& c : cases) {
        DiceRoll roll = c.roll;
        EXPECT_EQ(BRAVUIDiceRollerWindow::historyText({&roll}), c.text);
    }
    EXPECT_EQ(BRAVUIDiceRollerWindow::historyText({}), "[*Roll Results] \n\n");
}

// Each test gets one active roller window with every row's generator seeded by 100 plus its index,
// so the dice repeat from run to run. The window's signal is recorded from the start, and one step
// runs before the test looks at anything.
class DiceRollerTest : public ::testing::Test {
protected:
    DiceRollerTest() {
        const float tl[2] = {-0.95f, 0.9f}, br[2] = {0.95f, -0.7f};
        roller = ui.addWindow(new BRAVUIDiceRollerWindow(0, &ui.context(), ui.theme(), "Dice Roller", tl, br, 1), true);
        for (int i = 0; i < BRAVUIDiceRollerWindow::rowCount; ++i) {
            roller->rows[i]->random = RandomSource(100 + static_cast<std::uint32_t>(i));
        }
        ui.record(roller->windowSignal);
        ui.step();
    }

    // Finds a row by its label. Throwing instead of returning null makes a mistyped label fail the
    // test rather than hand back an unusable reference.
    BRAVUIDiceRollerLine& row(const std::string& label) {
        for (BRAVUIDiceRollerLine* line : roller->rows) {
            if (line->label == label) return *line;
        }
        throw std::runtime_error("no row " + label);
    }

    // Empties the box and clicks it so it takes the keys, then types the whole text within one
    // poll; the box then shows what its validation kept. An ASSERT here returns only from this
    // helper, not from the calling test.
    void typeInto(GameUIEditableTextLineBox& box, const std::string& text) {
        // Clearing and stepping first keeps the previous case's text from joining the new typing.
        box.setText("");
        ui.step();
        ui.clickElement(box);
        ui.step();
        ASSERT_TRUE(box.active);
        ui.typeQuickly(text);
        ui.step();
    }

    // Pasted, as a player may put a number in: taken as the typing of its characters.
    void pasteInto(GameUIEditableTextLineBox& box, const std::string& text) {
        // Cleared the same way as typeInto, so pasted and typed cases start from an empty box.
        box.setText("");
        ui.step();
        ui.clickElement(box);
        ui.step();
        ASSERT_TRUE(box.active);
        ui.paste(text);
        ui.step();
        // The box still being active after Ctrl+V shows the paste's keys didn't take focus from
        // it.
        ASSERT_TRUE(box.active) << "no key but the paste";
    }

    void roll(BRAVUIDiceRollerLine& line) {
        ui.clickElement(*line.rollButton);
        // The row rolls, then the window collects the record at its next update.
        ui.step();
        ui.step();
    }

    // The history is read as one string from the history box's text.
    std::string history() const { return roller->historyBox->text.str(); }

    UIHarness ui;
    BRAVUIDiceRollerWindow* roller = nullptr;
};

// Checks the opening state: each column title exists as a drawn string, and each row has its
// label, name and side count by index. Each row also starts with count 1, modifier 0 and result 0,
// with plus selected in its sign group.
TEST_F(DiceRollerTest, OpensWithEveryRowReady) {
    EXPECT_EQ(roller->name, "spellsPickerWindow");
    for (const char* title : {"[*Die]", "[*Number]", "[*+/-]", "[*Modifier]", "[*Results]"}) {
        EXPECT_NE(ui.objectWithString(title), nullptr) << title;
    }
    const char* labels[] = {"D4", "D6", "D8", "D10", "D12", "D20"};
    const char* names[] = {"d4rollerLine", "d6rollerLine", "d6rollerLine", "d10rollerLine", "d12rollerLine",
                           "d20rollerLine"};
    const std::uint32_t sides[] = {4, 6, 8, 10, 12, 20};
    // Rows are checked by index, so the window's row order must match the label, name and sides
    // arrays above.
    for (int i = 0; i < BRAVUIDiceRollerWindow::rowCount; ++i) {
        const BRAVUIDiceRollerLine& line = *roller->rows[i];
        EXPECT_EQ(line.label, labels[i]);
        EXPECT_EQ(line.name, names[i]);
        EXPECT_EQ(line.sides, sides[i]);
        EXPECT_EQ(line.countBox->text, "1");
        EXPECT_EQ(line.modifierBox->text, "0");
        EXPECT_EQ(line.modifierBox->name, "attributeDisplay");
        EXPECT_EQ(line.resultBox->text, "0");
        EXPECT_TRUE(line.plusToggle->active);
        EXPECT_FALSE(line.minusToggle->active);
        EXPECT_EQ(line.signToggleGroup->selected, line.plusToggle);
        EXPECT_EQ(line.plusToggle->name, "plusOrMinusToggleGroup");
        // Drawn on the window's own layer, the row would vanish under the window's frame.
        EXPECT_GT(UIHarness::layerOf(line.countBox->frameObject), roller->depth + 1);
        EXPECT_GT(UIHarness::layerOf(line.nameLabel->textBox), roller->depth + 1);
    }
    // The title bar's text is looked up with its markup, as its render object holds the string.
    EXPECT_NE(ui.objectWithString("<id='TitleBarText'[*Results history]>"), nullptr);
    EXPECT_EQ(roller->clearButton->caption, "Clear History");
    EXPECT_EQ(roller->finishButton->caption, "Finish");
    EXPECT_EQ(roller->finishButton->name, "finishsButton");
    // Asserted non-null here because later tests click the close button.
    ASSERT_NE(roller->closeButton, nullptr);
    EXPECT_EQ(history(), "");
}

// The column titles stand side by side: each fits its column in the font it is drawn in, so
// "Number" no longer runs under "+/-" at 1024 x 768.
TEST(DiceRollerTitles, EachColumnTitleFitsItsColumnAt1024x768) {
    // This test builds its own harness at 1024 x 768 instead of the default 1280 x 720, since the
    // column widths at that size are what is checked.
    UIHarness::Options options;
    options.width = 1024;
    options.height = 768;
    UIHarness ui(options);
    const float tl[2] = {-0.95f, 0.9f}, br[2] = {0.95f, -0.7f};
    ui.addWindow(new BRAVUIDiceRollerWindow(0, &ui.context(), ui.theme(), "Dice Roller", tl, br, 1), true);
    ui.step();
    bool shrunk = false;
    for (const char* name : {"dieTitleLabel", "numberTitleLabel", "plusMinusTitleLabel", "modifierTitleLabel",
                             "resultsTitleLabel"}) {
        SCOPED_TRACE(name);
        auto* label = ui.find<GameUILabel>(name);
        ASSERT_NE(label, nullptr);
        const std::string font = UIHarness::stringOf(label->textBox, "font");
        TextMeasure size;
        // The text is measured in the font its text object is drawn with, so a shrunk title is
        // judged at its shrunk size.
        ui.renderInterface().measureText(size, font, label->text, true, 20000.0f);
        EXPECT_LE(size.width, label->absBottomRight[0] - label->absTopLeft[0]) << font;
        // A font other than the main one marks a shrunk title; its bold font must then differ from
        // the main bold font too.
        if (font != ui.renderInterface().mainFontName()) {
            shrunk = true;
            EXPECT_NE(UIHarness::stringOf(label->textBox, "boldFont"), ui.renderInterface().boldFontName())
                << "its bold words shrink with it";
        }
    }
    // Requires at least one title to have shrunk, so the test can't pass without the shrinking
    // taking place.
    EXPECT_TRUE(shrunk) << "\"Number\" is wider than its column at the main size";
}

// Reseeds the D8 row with 7 and replays a twin generator with the same seed to predict the four
// dice. Each draw maps into 1..8 through draw() % 8 + 1; a draw of 13, for example, gives 6.
TEST_F(DiceRollerTest, SeededRollGivesTheTwinGeneratorsDice) {
    BRAVUIDiceRollerLine& d8 = row("D8");
    d8.random = RandomSource(7);
    typeInto(*d8.countBox, "4");
    typeInto(*d8.modifierBox, "2");
    roll(d8);

    RandomSource twin(7);
    DiceRoll expected = record("D8", {}, 2);
    for (int i = 0; i < 4; ++i) expected.rolls.push_back(static_cast<int>(twin.draw() % 8 + 1));
    expected.count = 4;
    // Count and total are set again after the dice are pushed, because record computed them from
    // an empty list; the total restarts at the modifier, 2.
    expected.total = 2;
    for (int die : expected.rolls) expected.total += die;

    ASSERT_NE(d8.latestRoll, nullptr);
    EXPECT_EQ(d8.latestRoll->rolls, expected.rolls);
    EXPECT_EQ(d8.resultBox->text, std::to_string(expected.total));
    // The history holds exactly this one roll.
    EXPECT_EQ(history(), BRAVUIDiceRollerWindow::historyText({&expected}));
}

// Checks the toggles as a pair: minus turns plus off and negates the typed modifier, and plus
// turns minus off and restores it.
TEST_F(DiceRollerTest, MinusToggleSubtractsAndTurnsPlusOff) {
    BRAVUIDiceRollerLine& d6 = row("D6");
    typeInto(*d6.modifierBox, "5");
    ui.clickElement(*d6.minusToggle);
    ui.step();
    EXPECT_TRUE(d6.minusToggle->active);
    EXPECT_FALSE(d6.plusToggle->active);
    roll(d6);
    ASSERT_NE(d6.latestRoll, nullptr);
    EXPECT_EQ(d6.latestRoll->modifier, -5);
    // With the default count of 1, the total is the single die minus 5.
    EXPECT_EQ(d6.latestRoll->total, d6.latestRoll->rolls.at(0) - 5);

    ui.clickElement(*d6.plusToggle);
    ui.step();
    EXPECT_TRUE(d6.plusToggle->active);
    EXPECT_FALSE(d6.minusToggle->active);
    roll(d6);
    EXPECT_EQ(d6.latestRoll->modifier, 5);

    // Subtracting nothing still prints as "+0".
    typeInto(*d6.modifierBox, "0");
    ui.clickElement(*d6.minusToggle);
    ui.step();
    roll(d6);
    const std::string die = std::to_string(d6.latestRoll->rolls.at(0));
    // A find result of 0 puts the newest entry at the very start of the history. Minus with a zero
    // modifier still prints "+0".
    EXPECT_EQ(history().find("[*Roll Results] \n\nRoll (1D6)+0: \n" + die + "+0\nTotal: " + die + "\n\n"), 0u);
}

// D6 is rolled before D20, so the D20 entry must come first. Clear then empties the box, every
// row's history and every latest roll, and a later D12 roll shows alone.
TEST_F(DiceRollerTest, HistoryListsNewestFirstAndClearLeavesOnlyLaterRolls) {
    roll(row("D6"));
    roll(row("D20"));
    const std::string both = history();
    const std::size_t d20 = both.find("Roll (1D20)+0: \n");
    const std::size_t d6 = both.find("Roll (1D6)+0: \n");
    ASSERT_NE(d20, std::string::npos);
    ASSERT_NE(d6, std::string::npos);
    EXPECT_LT(d20, d6);

    ui.clickElement(*roller->clearButton);
    ui.step();
    EXPECT_EQ(history(), "");
    for (BRAVUIDiceRollerLine* line : roller->rows) {
        EXPECT_TRUE(line->history.empty());
        EXPECT_EQ(line->latestRoll, nullptr);
    }
    BRAVUIDiceRollerLine& d12 = row("D12");
    roll(d12);
    EXPECT_EQ(history(), BRAVUIDiceRollerWindow::historyText({d12.latestRoll}));
}

// Each case clears the chosen D10 box, types or pastes the text, and checks what it shows. Minus
// signs, dots and letters are dropped and digits kept. A count of 0 becomes 1, and values above
// 999 show as 999, whether typed or pasted.
TEST_F(DiceRollerTest, BoxesAreValidatedBeforeTheRoll) {
    struct Case {
        bool countBox;
        bool pasted;
        std::string typed;
        std::string shown;
    };
    const Case cases[] = {
        {true, false, "0", "1"},           {true, true, "abc", ""},
        {true, false, "-", ""},            {true, false, ".", ""},
        {true, false, "-3", "3"},          {true, false, "2.5", "25"},
        {true, false, "1000", "999"},      {true, false, "99999999999", "999"},
        {true, true, "4294967297", "999"}, {true, false, "12", "12"},
        {true, true, "0", "1"},            {true, true, "7", "7"},
        {false, false, "1000", "999"},     {false, false, "99999999999", "999"},
        {false, false, ".", ""},           {false, true, "x1", "1"},
        {false, false, "-2", "2"},         {false, false, "3", "3"},
        {false, true, "-1.5", "15"},
    };
    BRAVUIDiceRollerLine& d10 = row("D10");
    // The same two boxes are reused by every case; each helper clears its box first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        GameUIEditableTextLineBox& box = c.countBox ? *d10.countBox : *d10.modifierBox;
        if (c.pasted) {
            pasteInto(box, c.typed);
        } else {
            typeInto(box, c.typed);
        }
        EXPECT_EQ(box.text, c.shown);
    }
}

// The count and the modifier are typed as counts (the toggles give the sign), and a roll records the
// numbers the boxes show; the result box shows the roll's total and takes no typing.
TEST_F(DiceRollerTest, ARollRecordsTheNumbersTheBoxesShow) {
    struct Case {
        std::string count, modifier;
        std::string countShown, modifierShown;
        unsigned dice;
        int modifierRolled;
    };
    // Each case pairs typed text with what is shown and rolled. "1.5" shows "15" and rolls 15
    // dice. "-" leaves the count empty and rolls none. "-." leaves the modifier empty, which rolls
    // as 0.
    const Case cases[] = {
        {"-2", "-3", "2", "3", 2, 3},
        {"1.5", "0.5", "15", "05", 15, 5},
        {"-", "4", "", "4", 0, 4},
        {"3", "-.", "3", "", 3, 0},
    };
    BRAVUIDiceRollerLine& d12 = row("D12");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count + " " + c.modifier);
        typeInto(*d12.countBox, c.count);
        typeInto(*d12.modifierBox, c.modifier);
        EXPECT_EQ(d12.countBox->text, c.countShown);
        EXPECT_EQ(d12.modifierBox->text, c.modifierShown);
        roll(d12);
        ASSERT_NE(d12.latestRoll, nullptr);
        EXPECT_EQ(d12.latestRoll->count, c.dice);
        EXPECT_EQ(d12.latestRoll->rolls.size(), c.dice);
        EXPECT_EQ(d12.latestRoll->modifier, c.modifierRolled);
        const std::string total = std::to_string(d12.latestRoll->total);
        EXPECT_EQ(d12.resultBox->text, total);
        // Clicking the result box and typing 7 must leave the total as it was.
        ui.clickElement(*d12.resultBox);
        ui.step();
        ui.typeQuickly("7");
        ui.step();
        EXPECT_EQ(d12.resultBox->text, total);
    }
}

// The count box is emptied with setText instead of typing, so no validation refills it. The roll
// then has no dice and totals the modifier, 6 with plus and -6 with minus.
TEST_F(DiceRollerTest, EmptyCountRollsNoDiceAndTotalsTheModifier) {
    BRAVUIDiceRollerLine& d4 = row("D4");
    typeInto(*d4.modifierBox, "6");
    d4.countBox->setText("");
    roll(d4);
    ASSERT_NE(d4.latestRoll, nullptr);
    EXPECT_TRUE(d4.latestRoll->rolls.empty());
    EXPECT_EQ(d4.latestRoll->total, 6);
    ui.clickElement(*d4.minusToggle);
    ui.step();
    roll(d4);
    EXPECT_EQ(d4.latestRoll->total, -6);
    EXPECT_EQ(d4.resultBox->text, "-6");
}

// Finish emits one click named "finish". The close button then emits one more event, named
// "closeDialog", and a total of two shows that nothing else was emitted.
TEST_F(DiceRollerTest, FinishAndCloseButtonEachAskToClose) {
    ui.clickElement(*roller->finishButton);
    ui.step();
    EXPECT_EQ(ui.countEvents(UIEvent::Click, "finish"), 1u);
    ui.clickElement(*roller->closeButton);
    ui.step();
    ASSERT_EQ(ui.events().size(), 2u);
    EXPECT_EQ(ui.events().back().name, "closeDialog");
}

} // namespace

// What the main menu does with the roller's signal: any event removes the window, records and all.
class RollerOwner : public sigslot::has_slots<> {
public:
    // Connects at construction. The slot only sets a flag, and the removal happens later in
    // update, outside the emission of the window's own signal.
    RollerOwner(UIHarness& ui, BRAVUIDiceRollerWindow* roller) : ui(ui), roller(roller) {
        roller->windowSignal.connect(this, &RollerOwner::onRollerEvent);
    }
    void onRollerEvent(UIEvent::Data&) { closePending = 1; }
    void update() {
        // Returns when no close is pending or the window is already gone, so repeated updates
        // remove it only once.
        if (!closePending || !roller) return;
        closePending = 0;
        // Disconnects before the removal, so the owner holds no connection to the removed window.
        roller->windowSignal.disconnect(this);
        ui.windowManager().removeWindow(roller);
        roller = nullptr;
    }

    UIHarness& ui;
    BRAVUIDiceRollerWindow* roller;
    std::uint8_t closePending = 0;
};

// For each closer, opens a roller and rolls the D20 row so the window holds history, then clicks
// the closer. After the owner acts, the window, its name and its Finish caption must all be gone.
TEST(DiceRollerOwner, EitherCloseRequestRemovesTheWindowWithItsRecords) {
    for (const bool useCloseButton : {false, true}) {
        SCOPED_TRACE(useCloseButton ? "X" : "Finish");
        UIHarness ui;
        const float tl[2] = {-0.95f, 0.9f}, br[2] = {0.95f, -0.7f};
        auto* roller = ui.addWindow(new BRAVUIDiceRollerWindow(0, &ui.context(), ui.theme(), "Dice Roller", tl, br, 1), true);
        RollerOwner owner(ui, roller);
        ui.step();
        // Index 5 is the D20 row, by the row order checked in OpensWithEveryRowReady.
        ui.clickElement(*roller->rows[5]->rollButton);
        ui.step();
        ui.step();
        ASSERT_FALSE(roller->history.empty());
        ui.clickElement(useCloseButton ? static_cast<GameUIBaseElement&>(*roller->closeButton)
                                       : static_cast<GameUIBaseElement&>(*roller->finishButton));
        ui.step();
        // The owner acts between steps, as the main menu handles a pending close; one more step
        // runs before the lookups.
        owner.update();
        ui.step();
        EXPECT_EQ(owner.roller, nullptr);
        EXPECT_EQ(ui.findElement("spellsPickerWindow"), nullptr);
        EXPECT_EQ(ui.objectWithString("Finish"), nullptr);
    }
}
