// Spending and earning money: what reaches the purse and the history, the affordability and
// typed-amount checks that keep Confirm off, and that Cancel and the close button change nothing.
#include "tracker/sheet/inventory_fixture.h"

#include <limits>

#include "tracker/rows/bravui_transacton_history_list_item.h"
#include "tracker/sheet/bravui_payment_window.h"
#include "tracker/sheet/coin_entry.h"
#include "ui/game_ui_editable_text_line_box.h"
#include "ui/game_ui_push_button.h"
#include "ui/text_entry.h"

namespace {

using Window = BRAVUIPaymentWindow;

// Each test opens a payment window over the fixture's character through open and calls close
// before opening the next, so a loop of cases always works on one fresh window.
class PaymentTest : public WindowAloneTest<Window> {
protected:
    // The one flag picks both the window's mode (the fifth constructor argument) and its title, so
    // a spend window is always titled "Spend Money" and an earn window "Earn Money".
    Window* open(bool spending) {
        const float topLeft[2] = {-0.75f, 0.3f}, bottomRight[2] = {0.75f, -0.3f};
        return show(new Window(0, &ui.context(), ui.theme(), character.get(), spending, topLeft, bottomRight,
                               spending ? "Spend Money" : "Earn Money", 1));
    }
};

TEST_F(PaymentTest, OpensWithItsDescriptionZeroBoxesAndConfirmOn) {
    // Both modes start alike except for the default description: every coin box reads "0", Confirm
    // is on because a zero amount passes every check, and no message shows.
    for (bool spending : {true, false}) {
        SCOPED_TRACE(spending);
        open(spending);
        EXPECT_EQ(window->descriptionBox->text, spending ? "Spent money" : "Earned money");
        for (GameUIEditableTextLineBox* box : window->coinBoxes) EXPECT_EQ(box->text, "0");
        EXPECT_FALSE(window->confirmButton->disabled);
        EXPECT_EQ(window->messageLabel->text, "");
        EXPECT_TRUE(window->confirmButton->signalsEnabled && window->cancelButton->signalsEnabled);
        close();
    }
}

TEST_F(PaymentTest, ConfirmAppliesTheAmountAndRecordsIt) {
    struct Case {
        bool spending;
        Money purse;
        std::array<std::string, 5> boxes;
        Money after;
        std::string row;
    };
    // The purse breaks larger coins as a spend needs: 2 sp less 15 cp leaves 5 cp, and 1 pp less 3
    // gp leaves 2 gp. The row text carries the sign and names only the coin of the one nonzero
    // box.
    const Case cases[] = {
        {false, coins(0, 0, 0, 0, 0), {"0", "0", "0", "0", "15"}, coins(0, 0, 0, 0, 15), "[*15]cp"},
        {true, coins(0, 0, 0, 2, 0), {"0", "0", "0", "0", "15"}, coins(0, 0, 0, 0, 5), "[*-15]cp"},
        {true, coins(1, 0, 0, 0, 0), {"0", "3", "0", "0", "0"}, coins(0, 2, 0, 0, 0), "[*-3]gp"},
        // An empty box counts as 0; the whole purse may be spent.
        {true, coins(0, 0, 0, 1, 0), {"", "", "", "1", ""}, coins(0, 0, 0, 0, 0), "[*-1]sp"},
        {false, coins(0, 0, 0, 0, 0), {"999999999", "", "", "", ""}, coins(999999999, 0, 0, 0, 0), "[*999999999]pp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // Resetting wealth keeps one history entry per case, and setting saved true lets the test
        // see Confirm clear it. Clearing events leaves only this window's signal for eventNames.
        character->wealth = Wealth{};
        character->wealth.current = c.purse;
        character->saved = true;
        ui.clearEvents();
        open(c.spending);
        setBoxes(c.boxes);
        // Every case here is affordable and holdable, so Confirm must be on before the press.
        ASSERT_FALSE(window->confirmButton->disabled);
        press(window->confirmButton);
        EXPECT_EQ(character->wealth.current, c.after);
        ASSERT_EQ(character->wealth.history.size(), 1u);
        EXPECT_EQ(character->wealth.history[0].description, c.spending ? "Spent money" : "Earned money");
        EXPECT_EQ(BRAVUITransactonHistoryListItem::amountText(character->wealth.history[0].amount), c.row);
        EXPECT_FALSE(character->saved);
        // A Confirm sends exactly one confirmPayment event and nothing else.
        EXPECT_EQ(eventNames(), std::vector<std::string>{"confirmPayment"});
        close();
    }
}

// Typed into, each coin box takes only the digits of a count, nine at most, and Confirm earns
// exactly the amounts the boxes show (an empty box is 0 coins).
TEST_F(PaymentTest, TypedCoinsShowTheCountsThatConfirmEarns) {
    struct Case {
        std::array<std::string, 5> typed;
        std::array<std::string, 5> shown;
        Money earned;
    };
    // Only digits survive typing, up to nine of them: "-1" shows "1", "1e3" shows "13", and
    // "1234567890" drops its tenth digit to show "123456789". "05" keeps its leading zero and
    // earns 5, and a box left with no digits earns 0.
    const Case cases[] = {
        {{"-1", "2.5", "+3", "1-0", "abc"}, {"1", "25", "3", "10", ""}, coins(1, 25, 3, 10, 0)},
        {{"1234567890", "", "0", "-", "."}, {"123456789", "", "0", "", ""}, coins(123456789, 0, 0, 0, 0)},
        {{"0.5", "-0", "9 9", "7", "1e3"}, {"05", "0", "99", "7", "13"}, coins(5, 0, 99, 7, 13)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed[0] + "|" + c.typed[1] + "|" + c.typed[2] + "|" + c.typed[3] + "|" + c.typed[4]);
        character->wealth = Wealth{};
        open(false);
        for (std::size_t i = 0; i < c.typed.size(); ++i) {
            GameUIEditableTextLineBox& box = *window->coinBoxes[i];
            ui.clickElement(box);
            ui.step();
            ASSERT_TRUE(box.active);
            // Over the "0" the box starts with, wherever the click put the cursor.
            ui.tapKey(textentry::keyRight);
            ui.tapKey(textentry::keyBack);
            ASSERT_EQ(box.text, "");
            // The whole string goes in as one burst of keys, and the step after it lets the box
            // apply them before its text is read.
            ui.typeQuickly(c.typed[i]);
            ui.step();
            EXPECT_EQ(box.text, c.shown[i]) << i;
        }
        // Text that survives the filter is always a valid count, so Confirm stays on here.
        ASSERT_FALSE(window->confirmButton->disabled);
        press(window->confirmButton);
        EXPECT_EQ(character->wealth.current, c.earned);
        close();
    }
}

// Each box shows the widest count it takes whole, typed digit by digit: a box that showed
// "...99999" left the player guessing the rest.
TEST_F(PaymentTest, ABoxShowsNineDigitsWhole) {
    open(false);
    for (GameUIEditableTextLineBox* box : window->coinBoxes) {
        SCOPED_TRACE(box->name);
        ui.clickElement(*box);
        ui.step();
        ASSERT_TRUE(box->active);
        ui.tapKey(textentry::keyRight);
        ui.tapKey(textentry::keyBack);
        // Nine digits is the most a box takes; both the stored text and the drawn text object must
        // hold all nine.
        ui.typeQuickly("999999999");
        ui.step();
        ASSERT_EQ(box->text, "999999999");
        EXPECT_EQ(UIHarness::stringOf(box->textObject), "999999999");
    }
}

TEST_F(PaymentTest, ASpendBeyondThePurseOrAnInvalidBoxKeepsConfirmOffAndSaysWhy) {
    struct Case {
        bool spending;
        std::array<std::string, 5> boxes;
        const char* message;
    };
    // With a purse of 5 cp, spending 1 gp or 6 cp cannot be paid. A sign, letters, a leading
    // space, ten digits, or 3000000000 make a box invalid in either mode.
    const Case cases[] = {
        {true, {"0", "1", "0", "0", "0"}, coinentry::unaffordableMessage},
        {true, {"0", "0", "0", "0", "6"}, coinentry::unaffordableMessage},
        {true, {"0", "0", "0", "0", "-5"}, coinentry::invalidMessage},
        {false, {"0", "0", "0", "0", "-5"}, coinentry::invalidMessage},
        {false, {"abc", "0", "0", "0", "0"}, coinentry::invalidMessage},
        {true, {"0", "0", "1234567890", "0", "0"}, coinentry::invalidMessage},
        {false, {"0", "3000000000", "0", "0", "0"}, coinentry::invalidMessage},
        {false, {"0", "0", "0", " 1", "0"}, coinentry::invalidMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boxes[0] + "|" + c.boxes[1] + "|" + c.boxes[2] + "|" + c.boxes[3] + "|" + c.boxes[4]);
        character->wealth = Wealth{};
        character->wealth.current = coins(0, 0, 0, 0, 5);
        character->saved = true;
        ui.clearEvents();
        open(c.spending);
        setBoxes(c.boxes);
        EXPECT_TRUE(window->confirmButton->disabled);
        EXPECT_EQ(window->messageLabel->text, c.message);
        // Pressing Confirm while it is off must leave the purse, the history, the saved flag and
        // the event list untouched.
        press(window->confirmButton);
        ui.step();
        EXPECT_EQ(character->wealth.current, coins(0, 0, 0, 0, 5));
        EXPECT_TRUE(character->wealth.history.empty());
        EXPECT_TRUE(character->saved);
        EXPECT_TRUE(ui.events().empty());
        // Corrected, Confirm is on again and the message goes.
        setBoxes({"0", "0", "0", "0", "5"});
        EXPECT_FALSE(window->confirmButton->disabled);
        EXPECT_EQ(window->messageLabel->text, "");
        close();
    }
}

TEST_F(PaymentTest, TheDescriptionIsSavedAsTypedEvenEmpty) {
    // The text is set straight into the box, and an empty description is stored empty rather than
    // replaced by the mode's default.
    for (const std::string& description : {std::string("Bribed the gate guard"), std::string()}) {
        character->wealth = Wealth{};
        open(false);
        window->descriptionBox->setText(description);
        setBoxes({"0", "0", "0", "1", "0"});
        press(window->confirmButton);
        ASSERT_EQ(character->wealth.history.size(), 1u);
        EXPECT_EQ(character->wealth.history[0].description, description);
        close();
    }
}

// An amount that would take a coin past the int32 range the file keeps is refused whole, spent or
// earned: the purse would have been cut there while the history kept the whole amount.
TEST_F(PaymentTest, AnAmountThePurseCannotHoldIsRefusedWholeWithItsMessage) {
    // top is the int32 maximum, 2147483647, the most any one coin count can reach.
    constexpr std::int32_t top = std::numeric_limits<std::int32_t>::max();
    struct Case {
        const char* what;
        bool spending;
        Money purse;
        std::array<std::string, 5> boxes;
        bool refused;
    };
    // Gold at top-5 plus 999999999 overflows, while plus 5 lands on top exactly and is allowed.
    // Copper at top plus 1 overflows. Gold at -2000000000 less 999999999 gives -2999999999, below
    // the int32 minimum of -2147483648, so that case is refused too.
    const Case cases[] = {
        {"gold earned past the top", false, coins(0, top - 5, 0, 0, 0), {"0", "999999999", "0", "0", "0"}, true},
        {"gold earned to the top exactly", false, coins(0, top - 5, 0, 0, 0), {"0", "5", "0", "0", "0"}, false},
        {"copper earned one past the top", false, coins(0, 0, 0, 0, top), {"0", "0", "0", "0", "1"}, true},
        // A purse owing a coin (not one a file opens with): the debt would pass the bottom.
        {"gold spent past the bottom", true, coins(top, -2000000000, 0, 0, 0), {"0", "999999999", "0", "0", "0"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        character->wealth = Wealth{};
        character->wealth.current = c.purse;
        character->saved = true;
        ui.clearEvents();
        open(c.spending);
        setBoxes(c.boxes);
        EXPECT_EQ(window->confirmButton->disabled, c.refused);
        EXPECT_EQ(window->messageLabel->text, c.refused ? Wealth::unholdableMessage : "");
        press(window->confirmButton);
        // A refused amount is all or nothing: the purse and history stay as they were, saved stays
        // true, and no event goes out.
        if (c.refused) {
            EXPECT_EQ(character->wealth.current, c.purse);
            EXPECT_TRUE(character->wealth.history.empty());
            EXPECT_TRUE(character->saved);
            EXPECT_TRUE(ui.events().empty());
        } else {
            // The only case taken is the one that lands gold on top exactly.
            EXPECT_EQ(character->wealth.current.gold, top);
            EXPECT_EQ(character->wealth.history.size(), 1u);
        }
        close();
    }
}

// Cancel and the close button each send cancelPayment; neither spends the silver typed in, adds
// history, or clears saved.
TEST_F(PaymentTest, CancelAndTheCloseButtonChangeNothing) {
    character->wealth.current = coins(0, 0, 0, 2, 0);
    open(true);
    setBoxes({"0", "0", "0", "1", "0"});
    press(window->cancelButton);
    press(window->closeButton);
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"cancelPayment", "cancelPayment"}));
    EXPECT_EQ(character->wealth.current, coins(0, 0, 0, 2, 0));
    EXPECT_TRUE(character->wealth.history.empty());
    EXPECT_TRUE(character->saved);
}

} // namespace
