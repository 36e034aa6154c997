// A tab inside a text a box, a label or a list row is given (a character file written by hand may
// hold one) as the player sees it: the program's front end with the shipped UI renderables on an
// offscreen device. The tab's cell must be drawn as a space is, never as the empty box of a missing
// glyph.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/failed_frame.h"
#include "support/offscreen_ui_frame_test.h"
#include "ui/game_ui_editable_text_line_box.h"
#include "ui/game_ui_label.h"
#include "ui/game_ui_scrollable_selectable_item_list.h"
#include "ui/game_ui_scrollable_text_box.h"
#include "ui/game_ui_text_list_item.h"

namespace {

class TabDrawing : public OffscreenUIFrameTest {
protected:
    // The frame drawn with the element make builds, which is then taken away again.
    std::vector<std::uint32_t> drawn(const std::function<GameUIBaseElement*()>& make) {
        GameUIBaseElement* element = ui.addWindow(make());
        ui.step();
        ui.step();
        std::vector<std::uint32_t> pixels = renderSide.backBuffer();
        ui.windowManager().removeWindow(element);
        ui.step();
        return pixels;
    }

    // How many pixels two frames differ in; a failing pair is kept as PNGs.
    std::size_t differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b,
                          const std::string& what) {
        std::size_t count = 0;
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) count += a[i] != b[i] ? 1 : 0;
        if (count != 0 || a.size() != b.size()) {
            ADD_FAILURE() << what << ": " << count << " pixels differ";
            saveFailedFrame(a, ui.width(), ui.height(), "_" + what + "_tab");
            saveFailedFrame(b, ui.width(), ui.height(), "_" + what + "_space");
        }
        return count;
    }
};

TEST_F(TabDrawing, ATabIsDrawnAsASpaceInBothKindsOfTextBox) {
    const float tl[2] = {-0.9f, 0.85f}, br[2] = {0.9f, -0.85f};
    const auto lines = [&](const std::string& text) {
        return drawn([&] {
            auto* box = new GameUIScrollableTextBox(0, &ui.context(), ui.theme(), "notesTextBox", text, "", tl, br,
                                                    nullptr, 0, 0, 0);
            box->editable = 1;
            return box;
        });
    };
    const auto line = [&](const std::string& text) {
        return drawn([&] {
            const float lineTl[2] = {-0.9f, 0.1f}, lineBr[2] = {0.9f, -0.1f};
            return new GameUIEditableTextLineBox(&ui.context(), ui.theme(), "characterNameTextBox", text,
                                                 ui.renderInterface().mainFontName(), "", lineTl, lineBr, nullptr,
                                                 false);
        });
    };
    const std::vector<std::uint32_t> spaced = lines("Rope\\nAxe Shield  x");
    // The check can see a change of one character: a different letter in the same place shows.
    ASSERT_NE(lines("Rope\\nAxe#Shield  x"), spaced);
    differing(lines("Rope\\nAxe\tShield\t x"), spaced, "scrollable");
    differing(line("Axe\tShield"), line("Axe Shield"), "line");
}

// A label or a list row shows the text it is given as it stands (a note, an item's name), so its
// tab is laid out as a space where it is drawn.
TEST_F(TabDrawing, ATabIsDrawnAsASpaceInLabelsAndListRows) {
    const auto label = [&](const std::string& text) {
        return drawn([&] {
            const float tl[2] = {-0.9f, 0.5f}, br[2] = {0.9f, -0.5f};
            return new GameUILabel(&ui.context(), ui.theme(), "notesLabel", text, "", tl, br, nullptr, false, false,
                                   false);
        });
    };
    const auto rows = [&](const std::string& text) {
        return drawn([&] {
            const float tl[2] = {-0.5f, 0.5f}, br[2] = {0.5f, -0.5f};
            const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
            auto* list = new GameUIScrollableSelectableItemList(0, &ui.context(), tl, br, ui.theme(), "rows",
                                                                nullptr, 0);
            list->addRow(new GameUITextListItem(0, &ui.context(), ui.theme(), "row0", text, white));
            list->layoutItems(0);
            return list;
        });
    };
    const std::vector<std::uint32_t> spacedLabel = label("Rope Axe  x");
    ASSERT_NE(label("Rope#Axe  x"), spacedLabel);
    differing(label("Rope\tAxe\t x"), spacedLabel, "label");
    const std::vector<std::uint32_t> spacedRow = rows("Rope Axe  x");
    ASSERT_NE(rows("Rope#Axe  x"), spacedRow);
    differing(rows("Rope\tAxe\t x"), spacedRow, "row");
}

// What the box holds is what it shows, so an edit writes back the space the player saw.
TEST_F(TabDrawing, TheBoxesHoldTheSpaceTheyShow) {
    const float tl[2] = {-0.9f, 0.85f}, br[2] = {0.9f, -0.85f};
    auto* box = ui.addWindow(new GameUIScrollableTextBox(0, &ui.context(), ui.theme(), "notesTextBox", "a\tb", "",
                                                         tl, br, nullptr, 0, 0, 0));
    EXPECT_EQ(box->text, "a b");
    box->setText("\tc");
    EXPECT_EQ(box->text, " c");
    ui.windowManager().removeWindow(box);
    const float lineTl[2] = {-0.9f, 0.1f}, lineBr[2] = {0.9f, -0.1f};
    auto* line = ui.addWindow(new GameUIEditableTextLineBox(&ui.context(), ui.theme(), "beliefTextBox", "d\te",
                                                            ui.renderInterface().mainFontName(), "", lineTl, lineBr,
                                                            nullptr, false));
    EXPECT_EQ(line->text, "d e");
    line->setText("f\t");
    EXPECT_EQ(line->text, "f ");
    ui.windowManager().removeWindow(line);
}

} // namespace
