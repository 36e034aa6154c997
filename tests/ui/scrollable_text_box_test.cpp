// The scrollable text box: line breaks stored as "\n" pairs and edited as one, moving over wrapped
// lines, keeping the cursor's line in view, measuring in the configured font, and read-only use.
#include <gtest/gtest.h>

#include <random>

#include "render/text_markup.h"
#include "support/ui_harness.h"
#include "ui/game_ui_image_push_button.h"
#include "ui/game_ui_scroll_bar.h"
#include "ui/game_ui_scrollable_text_box.h"
#include "ui/text_measure.h"

namespace {

constexpr std::uint32_t keyA = 0x1E;

KeyEvent::Data key(std::uint32_t code, char character = 0) {
    KeyEvent::Data event;
    event.action = KeyEvent::Pressed;
    event.scanCode = code;
    event.character = character;
    return event;
}

const std::string paragraph =
    "The river ran high that spring, and the ferry at Dunmoor sat idle for a month while the reeve argued "
    "with the boatmen about the toll and the rope and whose fault the broken winch had been.";

class ScrollableTextBoxTest : public ::testing::Test {
protected:
    void make(const std::string& text, bool editable) {
        const float tl[2] = {-0.5f, 0.4f}, br[2] = {0.3f, -0.4f};
        box = ui.addWindow(new GameUIScrollableTextBox(0, &ui.context(), ui.theme(), "notesBox", text, "Notes", tl, br,
                                                       nullptr, 0, 0, 0));
        box->editable = editable ? 1 : 0;
        ui.record(box->eventSignal);
        ui.step();
    }
    void focus() {
        ui.click((box->clipTopLeft[0] + box->clipBottomRight[0]) * 0.5f, (box->clipTopLeft[1] + box->clipBottomRight[1]) * 0.5f);
        ui.step();
        ASSERT_TRUE(box->active);
        ui.clearEvents();
    }
    void press(KeyEvent::Data event) {
        ui.sendKey(event);
        ui.step();
    }
    // Moves the cursor of the focused box with the arrow keys, as a typist does: to the start, then
    // right until it stands at `at` (a stored line break is one press).
    void setCursor(std::int32_t at) {
        for (std::size_t i = 0; i < box->text.size(); ++i) ui.sendKey(key(textentry::keyLeft));
        for (std::size_t i = 0; i < box->text.size() && box->cursorPosition < at; ++i) {
            ui.sendKey(key(textentry::keyRight));
        }
        ui.step();
        ASSERT_EQ(box->cursorPosition, at);
    }

    float lineHeight() { return measureUIText(&ui.renderInterface(), box->fontName, "A", true, 20000.0f).height; }
    // The pen's baseline y of the cursor where the box now shows its text.
    float cursorY() {
        float pen[2];
        ui.renderInterface().layoutWrappedText(pen, box->text.str(), box->fontName, box->textTopLeft, box->clipWidth,
                                               static_cast<std::uint32_t>(box->cursorPosition));
        return pen[1];
    }

    UIHarness ui;
    GameUIScrollableTextBox* box = nullptr;
};

TEST_F(ScrollableTextBoxTest, LineBreaksAreStoredAsPairsAndEditedAsOne) {
    make("ab", true);
    focus();
    ASSERT_EQ(box->cursorPosition, 2);
    press(key(textentry::keyReturn, '\r'));
    EXPECT_EQ(box->text, "ab\\n");
    EXPECT_EQ(box->cursorPosition, 4);
    EXPECT_EQ(ui.countEvents(UIEvent::Click, "keyPressed"), 1u);
    EXPECT_EQ(ui.events().back().source, box);
    EXPECT_EQ(ui.countEvents(UIEvent::Click, "enterPressed"), 0u);
    EXPECT_TRUE(box->active) << "Return does not end the editing";
    press(key(keyA, 'c'));
    press(key(textentry::keyLeft));
    press(key(textentry::keyLeft));
    EXPECT_EQ(box->cursorPosition, 2) << "Left crosses the break in one press";
    press(key(textentry::keyRight));
    EXPECT_EQ(box->cursorPosition, 4);
    press(key(textentry::keyBack));
    EXPECT_EQ(box->text, "abc");
    EXPECT_EQ(box->cursorPosition, 2);
    press(key(textentry::keyReturn, '\r'));
    press(key(textentry::keyLeft));
    press(key(textentry::keyDelete));
    EXPECT_EQ(box->text, "abc");
    // Typing a backslash cannot start a break.
    press(key(0x2B, '\\'));
    press(key(keyA, 'n'));
    EXPECT_EQ(box->text, "ab/nc");
    ui.osInterface().clipboard = "one\r\ntwo\rthree\n";
    KeyEvent::Data paste = key(textentry::keyV, '\x16');
    paste.ctrl = true;
    ui.clearEvents();
    press(paste);
    EXPECT_EQ(box->text, "ab/none\\ntwo\\nthree\\nc");
    EXPECT_EQ(ui.countEvents(UIEvent::Click, "keyPressed"), 1u) << "a paste reports as a typed character";
    // A pasted backslash cannot start a break either, nor can any character typing refuses come
    // in, and a tab is a space, as it is drawn and saved.
    box->setText("");
    ui.step();
    ui.osInterface().clipboard = "C:\\notes\xE9 and\tD:\\new";
    press(paste);
    EXPECT_EQ(box->text, "C:/notes and D:/new");
}

TEST_F(ScrollableTextBoxTest, UpAndDownCrossWrappedLines) {
    make(paragraph, true);
    focus();
    const float bottomLine = cursorY();
    press(key(textentry::keyUp));
    const std::int32_t up = box->cursorPosition;
    EXPECT_LT(up, static_cast<std::int32_t>(paragraph.size()));
    EXPECT_NEAR(cursorY() - bottomLine, lineHeight(), lineHeight() * 0.1f);
    press(key(textentry::keyUp));
    EXPECT_LT(box->cursorPosition, up);
    press(key(textentry::keyDown));
    EXPECT_NEAR(box->cursorPosition, up, 2);
    press(key(textentry::keyDown));
    press(key(textentry::keyDown));
    EXPECT_LE(box->cursorPosition, static_cast<std::int32_t>(box->text.size()));
    EXPECT_NEAR(cursorY(), bottomLine, lineHeight() * 0.1f);
}

TEST_F(ScrollableTextBoxTest, TheCursorsLineStaysInsideTheClip) {
    make("", true);
    focus();
    for (int line = 0; line < 40; ++line) {
        press(key(keyA, 'x'));
        press(key(textentry::keyReturn, '\r'));
        const float y = cursorY();
        ASSERT_GE(y, box->clipBottomRight[1] - 1e-4f) << "line " << line;
        ASSERT_LE(y + lineHeight(), box->clipTopLeft[1] + 1e-4f) << "line " << line;
    }
    ASSERT_NE(box->scrollBar, nullptr);
    EXPECT_NE(box->scrollBar->slider, nullptr) << "forty lines are more than the box shows";
    EXPECT_NEAR(box->scrollBar->value, box->scrollValue, 1e-6f);
    // Back at the start the view goes back to the top.
    setCursor(0);
    EXPECT_NEAR(box->textTopLeft[1], box->clipTopLeft[1], 1e-4f);
    // Scrolled to the end, then most of the text goes: the view stays within the text.
    setCursor(static_cast<std::int32_t>(box->text.size()));
    // Backspace from the end until one character is left (a line break goes in one press).
    for (std::size_t i = box->text.size(); i > 1 && box->text.size() > 1; --i) ui.sendKey(key(textentry::keyBack));
    ui.step();
    ASSERT_EQ(box->text, "x");
    setCursor(1);
    EXPECT_LE(box->scrollValue, box->textBottom);
    EXPECT_NEAR(box->textTopLeft[1], box->clipTopLeft[1], 1e-4f);
}

TEST_F(ScrollableTextBoxTest, ReadOnlyBoxesIgnoreKeysButScroll) {
    std::string text;
    for (int i = 0; i < 12; ++i) text += paragraph + "\\n";
    make(text, false);
    ui.click((box->clipTopLeft[0] + box->clipBottomRight[0]) * 0.5f, 0.0f);
    ui.step();
    EXPECT_FALSE(box->active);
    EXPECT_FALSE(ui.sendKey(key(keyA, 'q')));
    ui.step();
    EXPECT_EQ(box->text, text);
    EXPECT_TRUE(ui.events().empty());
    ASSERT_NE(box->scrollBar->slider, nullptr);
    const float top = box->textTopLeft[1];
    ui.clickElement(*box->scrollBar->incrementButton);
    ui.step();
    EXPECT_GT(box->scrollValue, box->clipTopLeft[1]);
    EXPECT_GT(box->textTopLeft[1], top) << "the text moves up";
}

TEST_F(ScrollableTextBoxTest, ShortTextsHaveNothingToScroll) {
    make("Two words", false);
    ASSERT_NE(box->scrollBar, nullptr);
    EXPECT_EQ(box->scrollBar->slider, nullptr);
    EXPECT_TRUE(box->scrollBar->incrementButton->disabled);
}

TEST_F(ScrollableTextBoxTest, SetTextMeasuresInTheConfiguredFont) {
    make("", false);
    ASSERT_EQ(box->fontName, ui.renderInterface().mainFontName());
    std::string text;
    for (int i = 0; i < 6; ++i) text += paragraph;
    box->setText(text);
    ui.step();
    const TextMeasure inFont = measureUIText(&ui.renderInterface(), box->fontName, text, false, box->clipWidth);
    const TextMeasure other = measureUIText(&ui.renderInterface(), "EBGaramond-Regular_64", text, false, box->clipWidth);
    ASSERT_NE(inFont.height, other.height) << "the fixture needs fonts that measure differently";
    EXPECT_FLOAT_EQ(box->textHeight, inFont.height);
    EXPECT_FLOAT_EQ(box->scrollBar->maxValue, box->clipTopLeft[1] + inFont.height + box->scrollStep);
    // The text object holds the text's first lines: the view's and some below it.
    const std::string held = UIHarness::stringOf(box->textObject);
    EXPECT_EQ(text.compare(0, held.size(), held), 0);
    EXPECT_GT(measureUIText(&ui.renderInterface(), box->fontName, held, false, box->clipWidth).height, box->clipHeight);
}

} // namespace

namespace {

TEST_F(ScrollableTextBoxTest, AnEditableBoxShowsTypedMarkupCharactersButKeepsItsLineBreaks) {
    // Text from a file, then typed: both are the player's and show as they are.
    make("Notes <b>", true);
    EXPECT_EQ(countDrawnCharacters(UIHarness::stringOf(box->textObject)), 9u);
    focus();
    ui.typeString(" Bob <rogue> {x} [y]");
    press(key(textentry::keyReturn, '\r'));
    ui.typeString("[*z]");
    ui.step();
    ASSERT_EQ(box->text, "Notes <b> Bob <rogue> {x} [y]\\n[*z]");
    const std::string drawn = UIHarness::stringOf(box->textObject);
    EXPECT_EQ(countDrawnCharacters(drawn), box->text.size() - 2) << "all but the line break's two characters";
    EXPECT_EQ(UIHarness::unsignedOf(box->textObject, "cursorLetterPosition"), drawn.size());
    // A read-only box shows the program's own text with its markup.
    ui.windowManager().removeWindow(box);
    ui.step();
    make("[*Roll Results] <rx>", false);
    EXPECT_EQ(countDrawnCharacters(UIHarness::stringOf(box->textObject)), 14u);
}

} // namespace

namespace {

// Many paragraphs, each starting with its number so that every line reads differently.
std::string longText(int paragraphs, const std::string& opening = "") {
    std::string text = opening;
    for (int i = 0; i < paragraphs; ++i) text += "Day " + std::to_string(i) + ". " + paragraph + "\\n";
    return text;
}

class LongTextBoxTest : public ScrollableTextBoxTest {
protected:
    std::string held() const { return UIHarness::stringOf(box->textObject); }
    // The string the whole text is drawn as.
    std::string whole() const { return box->editable ? literalLines(box->text.str()) : box->text.str(); }
    // Drags the slider so that its top stands at that fraction of the track.
    void dragTo(float fraction) {
        GameUIScrollBar* bar = box->scrollBar;
        ASSERT_NE(bar->slider, nullptr);
        const float x = (bar->sliderRect[0] + bar->sliderRect[2]) * 0.5f;
        const float y = (bar->sliderRect[1] + bar->sliderRect[3]) * 0.5f;
        const float half = (bar->sliderRect[1] - bar->sliderRect[3]) * 0.5f;
        const float top = bar->decrementButton->absBottomRight[1] - half;
        const float bottom = bar->incrementButton->absTopLeft[1] + half;
        // Not so soon after another press that this one counts as its double click.
        ui.stepSeconds(1.0f);
        ui.movePointer(x, y);
        ui.step();
        ui.pressButton();
        ui.step();
        ui.movePointer(x, top + (bottom - top) * fraction);
        ui.step();
        ui.releaseButton();
        ui.step();
    }
    // Across the view, the letters the text object draws are those the whole text would draw there.
    void expectTheViewShowsTheWholeText() {
        const std::string all = whole(), part = held();
        const auto partTopLeft = UIHarness::vector2Of(box->textObject, "topLeft");
        const float partCorner[2] = {partTopLeft[0], partTopLeft[1]};
        RenderInterface& ri = ui.renderInterface();
        const float left = box->clipTopLeft[0] + 0.02f, right = box->clipBottomRight[0] - 0.02f;
        int compared = 0;
        for (int row = 0; row < 8; ++row) {
            const float y = box->clipTopLeft[1] - (row + 0.5f) * box->clipHeight / 8.0f;
            for (float x : {left, (left + right) * 0.5f}) {
                const std::uint32_t inAll = ri.letterIndexAtPoint(all, box->fontName, box->textTopLeft, box->clipWidth, x, y);
                const std::uint32_t inPart = ri.letterIndexAtPoint(part, box->fontName, partCorner, box->clipWidth, x, y);
                // Below the end of the text, both give its end.
                if (inAll == all.size()) {
                    EXPECT_EQ(inPart, part.size()) << "row " << row;
                } else {
                    EXPECT_EQ(all.substr(inAll, 12), part.substr(inPart, 12)) << "row " << row;
                }
                ++compared;
            }
        }
        EXPECT_EQ(compared, 16);
    }
};

TEST_F(LongTextBoxTest, ALongTextHoldsOnlyThePagesAboutTheViewAndShowsThemWhereTheyStand) {
    for (const bool editable : {false, true}) {
        SCOPED_TRACE(editable ? "editable" : "read-only");
        if (box) ui.windowManager().removeWindow(box);
        ui.step();
        // A bold and a red span opened at the very start and never closed: every line is both.
        make(longText(300, editable ? "" : "[*{r"), editable);
        EXPECT_LT(held().size() * 10, box->text.size()) << "a few pages of 300 paragraphs";
        expectTheViewShowsTheWholeText();
        for (const float fraction : {0.5f, 0.9f, 1.0f, 0.2f}) {
            SCOPED_TRACE(fraction);
            dragTo(fraction);
            EXPECT_GT(box->textTopLeft[1], box->clipTopLeft[1]);
            EXPECT_LT(held().size() * 10, box->text.size());
            expectTheViewShowsTheWholeText();
            if (!editable) {
                EXPECT_EQ(held().rfind("[*{r", 0), 0u) << "the spans reopen where the held lines begin";
            }
        }
    }
}

TEST_F(LongTextBoxTest, AVeryLongTextsSliderCanBeSeenAndDraggedToTheEnd) {
    // Some thirty thousand lines, of which the box shows about ten.
    const std::string text = longText(3000);
    make(text, true);
    GameUIScrollBar* bar = box->scrollBar;
    ASSERT_NE(bar->slider, nullptr);
    ASSERT_LT(box->clipHeight * 1000.0f, box->textHeight) << "the view is under a thousandth of the text";
    const float track = bar->decrementButton->absBottomRight[1] - bar->incrementButton->absTopLeft[1];
    const float slider = bar->sliderRect[1] - bar->sliderRect[3];
    EXPECT_GE(slider, 0.1f * track - 1e-5f) << "a tenth of the track at least";
    EXPECT_GE(slider * 0.5f * static_cast<float>(ui.height()), 20.0f) << "pixels high";
    EXPECT_NEAR(bar->sliderRect[1], bar->decrementButton->absBottomRight[1], 1e-5f) << "at the top of the track";
    // Grabbed and dragged well past the bottom of the track.
    const float x = (bar->sliderRect[0] + bar->sliderRect[2]) * 0.5f;
    ui.movePointer(x, (bar->sliderRect[1] + bar->sliderRect[3]) * 0.5f);
    ui.step();
    ui.pressButton();
    ui.step();
    ui.movePointer(x, -0.99f);
    ui.step();
    ui.releaseButton();
    ui.step();
    bar = box->scrollBar;
    EXPECT_NEAR(bar->sliderRect[3], bar->incrementButton->absTopLeft[1], 1e-5f) << "on the bottom of the track";
    // The whole text was measured on the way: in the frame after the slider is let go, the bar
    // spans its height, and the view stays at the end.
    ui.step();
    bar = box->scrollBar;
    const float wholeHeight = measureUIText(&ui.renderInterface(), box->fontName, box->text.str(), false, box->clipWidth).height;
    EXPECT_NEAR(bar->maxValue, box->clipTopLeft[1] + wholeHeight + box->scrollStep, lineHeight() * 0.01f);
    EXPECT_NEAR(bar->sliderRect[3], bar->incrementButton->absTopLeft[1], 1e-5f);
    EXPECT_FLOAT_EQ(box->scrollValue, box->textBottom);
    // The last line stands inside the view, and the lines held for drawing end with the text.
    const std::string all = whole(), part = held();
    float pen[2];
    ui.renderInterface().layoutWrappedText(pen, all, box->fontName, box->textTopLeft, box->clipWidth,
                                           static_cast<std::uint32_t>(all.size()));
    EXPECT_GE(pen[1], box->clipBottomRight[1]);
    EXPECT_LE(pen[1] + lineHeight(), box->clipTopLeft[1]);
    const std::size_t tail = paragraph.size() + 20;
    ASSERT_GE(part.size(), tail);
    EXPECT_EQ(part.substr(part.size() - tail), all.substr(all.size() - tail));
    EXPECT_NE(part.find("Day 2999. "), std::string::npos);
    expectTheViewShowsTheWholeText();
}

TEST_F(LongTextBoxTest, ALongTextScrolledFarDownIsEditedWhereItIsClicked) {
    make(longText(300), true);
    // After each edit the lines are those of the whole text measured anew.
    const auto expectMeasuredWhole = [&] {
        const float whole = measureUIText(&ui.renderInterface(), box->fontName, box->text.str(), false, box->clipWidth).height;
        EXPECT_NEAR(box->textHeight, whole, lineHeight() * 0.01f);
        expectTheViewShowsTheWholeText();
    };
    dragTo(0.7f);
    const float x = (box->clipTopLeft[0] + box->clipBottomRight[0]) * 0.5f;
    const float y = (box->clipTopLeft[1] + box->clipBottomRight[1]) * 0.5f;
    const std::uint32_t clicked =
        ui.renderInterface().letterIndexAtPoint(box->text.str(), box->fontName, box->textTopLeft, box->clipWidth, x, y);
    ASSERT_GT(clicked, box->text.size() / 2);
    const float top = box->textTopLeft[1];
    ui.click(x, y);
    ui.step();
    ASSERT_TRUE(box->active);
    EXPECT_EQ(box->cursorPosition, static_cast<std::int32_t>(clicked));
    EXPECT_FLOAT_EQ(box->textTopLeft[1], top) << "the clicked line is in view: nothing scrolls";
    const std::string before = box->text.str();
    press(key(keyA, 'q'));
    EXPECT_EQ(box->text, before.substr(0, clicked) + "q" + before.substr(clicked));
    // The drawn cursor stands right after the typed letter, in the held lines.
    const std::string part = held();
    const std::uint32_t cursor = UIHarness::unsignedOf(box->textObject, "cursorLetterPosition");
    ASSERT_GT(cursor, 0u);
    ASSERT_LE(cursor, part.size());
    EXPECT_EQ(part.substr(cursor - 1, 12), box->text.str().substr(clicked, 12));
    EXPECT_TRUE(UIHarness::boolOf(box->textObject, "hasEditCursor"));
    expectMeasuredWhole();
    // Edits that change how the paragraph wraps, split it and join it again.
    ui.typeString(" Supercalifragilistic expialidocious");
    expectMeasuredWhole();
    press(key(textentry::keyReturn, '\r'));
    expectMeasuredWhole();
    for (int i = 0; i < 20; ++i) press(key(textentry::keyBack));
    expectMeasuredWhole();
    // Up and Down still cross wrapped lines in the middle of the long text.
    const float lineY = cursorY();
    press(key(textentry::keyUp));
    EXPECT_NEAR(cursorY() - lineY, lineHeight(), lineHeight() * 0.1f);
    // Further down, every line after the edits stands where the whole text has it.
    const std::int32_t far = box->cursorPosition;
    dragTo(0.8f);
    expectTheViewShowsTheWholeText();
    // Scrolled back to the top (the release ends the editing), then clicked and typed into there.
    dragTo(0.0f);
    EXPECT_FALSE(box->active);
    EXPECT_NEAR(box->textTopLeft[1], box->clipTopLeft[1], 1e-4f);
    const std::uint32_t nearTop =
        ui.renderInterface().letterIndexAtPoint(box->text.str(), box->fontName, box->textTopLeft, box->clipWidth, x, y);
    const char farLetter = box->text[static_cast<std::size_t>(far)];
    ui.click(x, y);
    ui.step();
    ASSERT_TRUE(box->active);
    press(key(keyA, 'r'));
    EXPECT_EQ(box->text.str().substr(nearTop, 1), "r");
    EXPECT_EQ(box->text[static_cast<std::size_t>(far) + 1], farLetter) << "the text further on moved by one";
    expectMeasuredWhole();
    // A text made short again is held whole.
    box->setText("Short again.");
    ui.step();
    EXPECT_EQ(held(), "Short again.");
}


// The text a plain string model holds after the same keys, and where its cursor stands: a stored
// line break is one step for the arrows and for Back and Delete.
struct TextModel {
    std::string text;
    std::int32_t cursor = 0;

    bool pairAt(std::int32_t at) const {
        return at >= 0 && static_cast<std::size_t>(at) + 1 < text.size() && text.compare(at, 2, "\\n") == 0;
    }
    void insert(const std::string& typed) {
        text.insert(static_cast<std::size_t>(cursor), typed);
        cursor += static_cast<std::int32_t>(typed.size());
    }
    void back() {
        const std::int32_t count = pairAt(cursor - 2) ? 2 : std::min(cursor, 1);
        text.erase(static_cast<std::size_t>(cursor - count), static_cast<std::size_t>(count));
        cursor -= count;
    }
    void erase() {
        if (static_cast<std::size_t>(cursor) < text.size()) text.erase(static_cast<std::size_t>(cursor), pairAt(cursor) ? 2 : 1);
    }
};

// A long note (more than the box measures at once) edited by a seeded run of keys, pastes (some
// of pages, longer than the room the box keeps for typing), clicks and drags of the slider: after each, the box holds the model's text and cursor, the cursor
// moved by Up, Down or a click lands where the whole text laid out at once puts it, and the
// lines in view are those of the whole text.
TEST_F(LongTextBoxTest, EditsAllOverALongTextMatchAPlainStringModel) {
    TextModel model{longText(400)};
    ASSERT_GT(model.text.size(), 70000u) << "more than the box measures at once";
    make(model.text, true);
    RenderInterface& ri = ui.renderInterface();
    const float left = box->clipTopLeft[0] + 0.01f, right = box->clipBottomRight[0] - 0.01f;
    const float top = box->clipTopLeft[1] - 0.01f, bottom = box->clipBottomRight[1] + 0.01f;
    std::mt19937 random(20261213);
    const auto uniform = [&](float from, float to) { return std::uniform_real_distribution<float>(from, to)(random); };
    const auto clickAt = [&](float x, float y) {
        // Not so soon after another press that this one counts as its double click.
        ui.stepSeconds(1.0f);
        model.cursor = static_cast<std::int32_t>(
            ri.letterIndexAtPoint(model.text, box->fontName, box->textTopLeft, box->clipWidth, x, y));
        if (model.pairAt(model.cursor - 1)) --model.cursor;
        ui.click(x, y);
        ui.step();
    };
    clickAt((left + right) * 0.5f, (top + bottom) * 0.5f);
    enum Action { Type, Return, Back, Delete, Paste, LongPaste, Left, Right, Up, Down, TypeThenUp, Click, Drag, Actions };
    const char* names[Actions] = {"type", "return", "back", "delete",        "paste", "long paste", "left",
                                  "right", "up",    "down", "words then up", "click", "drag"};
    for (int round = 0; round < 80; ++round) {
        const auto action = static_cast<Action>(std::uniform_int_distribution<int>(0, Actions - 1)(random));
        SCOPED_TRACE(std::to_string(round) + " " + names[action]);
        switch (action) {
        case Type: {
            const char letter = "etaoin shrdlu"[std::uniform_int_distribution<int>(0, 12)(random)];
            model.insert(std::string(1, letter));
            press(key(keyA, letter));
            break;
        }
        case Return:
            model.insert("\\n");
            press(key(textentry::keyReturn, '\r'));
            break;
        case Back:
            model.back();
            press(key(textentry::keyBack));
            break;
        case Delete:
            model.erase();
            press(key(textentry::keyDelete));
            break;
        case Paste:
        case LongPaste: {
            std::string clipboard = "Pasted at the ford,\nthen onwards ";
            if (action == LongPaste) {
                for (int i = 0; i < 7; ++i) clipboard += clipboard;
            }
            model.insert(textentry::pastedText(&ri, clipboard, textentry::Accepted::glyphs,
                                               textentry::PastedLineBreaks::stored));
            ui.paste(clipboard);
            break;
        }
        case Left:
        case Right:
            model.cursor = action == Left ? std::max(model.cursor - (model.pairAt(model.cursor - 2) ? 2 : 1), 0)
                                          : std::min(model.cursor + (model.pairAt(model.cursor) ? 2 : 1),
                                                     static_cast<std::int32_t>(model.text.size()));
            press(key(action == Left ? textentry::keyLeft : textentry::keyRight));
            break;
        case Up:
        case Down:
            model.cursor = std::min(static_cast<std::int32_t>(ri.letterIndexAtPointWrapped(
                                        model.text, box->fontName, box->textTopLeft, box->clipWidth,
                                        static_cast<std::uint32_t>(model.cursor), action == Up ? 1 : -1)),
                                    static_cast<std::int32_t>(model.text.size()));
            press(key(action == Up ? textentry::keyUp : textentry::keyDown));
            break;
        case TypeThenUp: {
            // In one poll: the line above is found in the text as the letters left it.
            const std::string typed = "yonder lay the mill and the ferry ";
            model.insert(typed);
            model.cursor = static_cast<std::int32_t>(ri.letterIndexAtPointWrapped(
                model.text, box->fontName, box->textTopLeft, box->clipWidth, static_cast<std::uint32_t>(model.cursor), 1));
            for (const char letter : typed) ui.sendKey(key(keyA, letter));
            press(key(textentry::keyUp));
            break;
        }
        case Click:
            clickAt(uniform(left, right), uniform(bottom, top));
            break;
        case Drag:
            // Anywhere along the track, the end too; a click then takes up the editing there.
            dragTo(std::uniform_int_distribution<int>(0, 4)(random) == 0 ? 1.0f : uniform(0.0f, 1.0f));
            clickAt(uniform(left, right), uniform(bottom, top));
            break;
        case Actions:
            break;
        }
        ASSERT_TRUE(box->active);
        ASSERT_EQ(box->text.size(), model.text.size());
        ASSERT_TRUE(box->text == model.text);
        ASSERT_EQ(box->cursorPosition, model.cursor);
        // The cursor is drawn in the held lines, before the letter it stands before.
        ASSERT_TRUE(UIHarness::boolOf(box->textObject, "hasEditCursor"));
        const std::uint32_t drawnAt = UIHarness::unsignedOf(box->textObject, "cursorLetterPosition");
        EXPECT_EQ(held().substr(drawnAt, 12), model.text.substr(static_cast<std::size_t>(model.cursor), 12));
        expectTheViewShowsTheWholeText();
    }
    // At the end of the track the last line shows, and the height is the whole text's, the scroll
    // bar's range too once the slider is let go.
    dragTo(1.0f);
    ui.step();
    const float wholeHeight = measureUIText(&ri, box->fontName, box->text.str(), false, box->clipWidth).height;
    EXPECT_NEAR(box->textHeight, wholeHeight, lineHeight() * 0.01f);
    EXPECT_NEAR(box->scrollBar->maxValue, box->clipTopLeft[1] + wholeHeight + box->scrollStep, lineHeight() * 0.01f);
    EXPECT_FLOAT_EQ(box->scrollValue, box->textBottom);
    const std::string all = whole(), part = held();
    EXPECT_EQ(part.substr(part.size() - 40), all.substr(all.size() - 40));
    expectTheViewShowsTheWholeText();
}

// A markup character typed into a long text makes it drawn as typed, marks and all, from then on:
// the lines in view still are the whole text's and Up and Down still land where the whole text
// laid out at once puts them; deleting it draws the text as spelt again.
TEST_F(LongTextBoxTest, AMarkupCharacterTypedIntoALongTextIsDrawnAsTyped) {
    make(longText(400), true);
    dragTo(0.6f);
    const float x = (box->clipTopLeft[0] + box->clipBottomRight[0]) * 0.5f;
    const float y = (box->clipTopLeft[1] + box->clipBottomRight[1]) * 0.5f;
    ui.click(x, y);
    ui.step();
    ASSERT_TRUE(box->active);
    const std::string before = box->text.str();
    const auto at = static_cast<std::size_t>(box->cursorPosition);
    ui.typeString("[*x");
    press(key(textentry::keyReturn, '\r'));
    ASSERT_TRUE(box->text == before.substr(0, at) + "[*x\\n" + before.substr(at));
    EXPECT_NE(held().find(literalLines("[*x\\n")), std::string::npos);
    expectTheViewShowsTheWholeText();
    for (const std::int32_t lineDelta : {1, 1, -1, -1, -1}) {
        const std::string drawn = whole();
        const std::uint32_t moved = ui.renderInterface().letterIndexAtPointWrapped(
            drawn, box->fontName, box->textTopLeft, box->clipWidth,
            static_cast<std::uint32_t>(literalIndex(box->text.str(), static_cast<std::size_t>(box->cursorPosition), true)),
            lineDelta);
        press(key(lineDelta > 0 ? textentry::keyUp : textentry::keyDown));
        EXPECT_EQ(box->cursorPosition, static_cast<std::int32_t>(indexInText(drawn, moved)));
        expectTheViewShowsTheWholeText();
    }
    // Back after the line break and the three letters.
    const std::int32_t end = static_cast<std::int32_t>(at) + 5;
    while (box->cursorPosition > end) ui.sendKey(key(textentry::keyLeft));
    while (box->cursorPosition < end) ui.sendKey(key(textentry::keyRight));
    for (int i = 0; i < 4; ++i) ui.sendKey(key(textentry::keyBack));
    ui.step();
    EXPECT_TRUE(box->text == before);
    EXPECT_EQ(held().find(literalLines("[")), std::string::npos);
    expectTheViewShowsTheWholeText();
}

} // namespace
