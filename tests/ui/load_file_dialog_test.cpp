// The load-file dialog on a small folder tree: what it lists, how choosing, typing and Open behave,
// and that an error popup hands the dialog back its clicks when closed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "platform/input/key_codes.h"
#include "render/text_markup.h"
#include "render/ui_dump.h"
#include "support/temp_folder.h"
#include "support/ui_dump_reader.h"
#include "support/ui_harness.h"
#include "ui/game_ui_combo_box.h"
#include "ui/game_ui_editable_text_line_box.h"
#include "ui/game_ui_floating_tool_tip.h"
#include "ui/game_ui_info_popup_dialog.h"
#include "ui/game_ui_load_file_dialog.h"
#include "ui/game_ui_push_button.h"
#include "ui/game_ui_scroll_bar.h"
#include "ui/game_ui_scrollable_selectable_item_list.h"
#include "ui/game_ui_text_list_item.h"
#include "ui/game_ui_toggle_button.h"
#include "ui/text_measure.h"
#include "ui/window_manager.h"

namespace {

namespace fs = std::filesystem;

// Tests the load-file dialog against a temporary folder tree built before each test: folders Sub
// and zed, files a.xml, b.XML and c.txt, and Sub/inner.xml. The fixture opens the dialog on that
// tree with a single xml filter, records its events and gives helpers to press a row's toggle,
// type into a text box and press Enter or Open. Tests then check the rows, the path and file
// boxes, the chosen name, the okButton and cancelButton events, and the error popup that takes the
// dialog's clicks until its OK button closes it.
class LoadFileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets a fresh tree under its own temporary folder, so files one test adds never
        // reach another.
        root = fs::path(temp.path()) / "tree";
        fs::create_directories(root / "Sub");
        fs::create_directories(root / "zed");
        // b.XML is upper case so the match on "xml" can be seen ignoring case, and c.txt lies
        // outside the filter.
        for (const char* file : {"b.XML", "a.xml", "c.txt"}) std::ofstream(root / file) << "<x/>";
        std::ofstream(root / "Sub" / "inner.xml") << "<x/>";
        // Font height used by the list's layout and by the text measurement in the tests.
        ui.renderInterface().registerFontName(ui.renderInterface().mainFontName(), 0.03f);
    }
    // The one filter has the display name "Xml Files" and the extension "xml"; the argument names
    // which filter starts chosen, and "*" shows every file.
    GameUILoadFileDialog* open(const std::string& filter = "Xml Files") {
        const std::vector<GameUILoadFileDialog::Filter> filters = {{"Xml Files", {"xml"}}};
        dialog = ui.addWindow(new GameUILoadFileDialog(0, &ui.context(), ui.theme(), root.string(),
                                                       loadflag::showFilter, filters, filter, "loadFileDialog", "",
                                                       nullptr, loadflag::includeFolders, loadflag::doubleClickOpens,
                                                       loadflag::foldersNotSelectable, "Choose a file to load..."),
                              true);
        ui.record(dialog->eventSignal);
        return dialog;
    }
    std::vector<std::string> rowTexts() const {
        std::vector<std::string> out;
        for (auto* row : dialog->fileNameList->rows) out.push_back(row->getText());
        return out;
    }
    GameUITextListItem* row(std::size_t i) const {
        return static_cast<GameUITextListItem*>(dialog->fileNameList->rows[i]);
    }
    void pressRow(std::size_t i) {
        float centre[2];
        // Clicks at the centre of the row's toggle button.
        UIHarness::centreOf(*row(i)->toggle, centre);
        ui.click(centre[0], centre[1]);
    }
    // Clicks into the box, erases what it holds and types the text.
    void typeInto(GameUIEditableTextLineBox* box, const std::string& text) {
        ui.clickElement(*box);
        ui.step();
        // Moves the caret to the end first so each Back deletes a character before it.
        for (std::size_t i = box->text.size(); i > 0; --i) ui.tapKey(platform::key::Right);
        // Each Back takes at least one byte: as many as the text has, so a Back that takes none fails here.
        for (std::size_t i = box->text.size(); i > 0; --i) ui.tapKey(platform::key::Back);
        EXPECT_EQ(box->text, "") << "Back erased the box";
        ui.typeString(text);
    }
    void pressEnter() {
        // Enter goes to whichever box typeInto clicked last.
        ui.tapKey(platform::key::Return);
        ui.step();
    }
    void clickOpen() {
        ui.clickElement(*dialog->okButton);
        ui.step();
    }

    TempFolder temp;
    fs::path root;
    UIHarness ui;
    GameUILoadFileDialog* dialog = nullptr;
};

TEST_F(LoadFileDialogTest, ALongFileNameIsCutBeforeTheScrollBarAndChosenWhole) {
    // Lower case, as the listing gives names.
    std::string name = "the chronicle of aldra venn and her companions on the long road north";
    while (name.size() < 116) name += " and back";
    name.resize(116);
    name += ".xml";
    ASSERT_EQ(name.size(), 120u);
    std::ofstream(root / name) << "<x/>";
    TempFolder dumpFolder;
    const std::string dump = dumpFolder.path() + "ui.txt";
    // Dumping is on only for the open and the one step after it, so the file holds the freshly
    // laid-out dialog.
    uidump::setDumpPath(dump);
    open();
    ui.step();
    uidump::setDumpPath("");

    const std::vector<std::string> texts = rowTexts();
    const auto found = std::find(texts.begin(), texts.end(), name);
    ASSERT_NE(found, texts.end()) << ::testing::PrintToString(texts);
    const std::size_t index = static_cast<std::size_t>(found - texts.begin());
    // The caption must end in "..." and the part before it must be a prefix of the full name.
    const std::string caption = UIHarness::stringOf(row(index)->toggle->captionBox);
    ASSERT_GT(caption.size(), 3u);
    EXPECT_EQ(caption.substr(caption.size() - 3), "...");
    EXPECT_EQ(name.rfind(caption.substr(0, caption.size() - 3), 0), 0u) << caption;

    // On screen, the caption stays on its line and short of the scroll bar.
    const float pixelsPerUnit = static_cast<float>(ui.width()) * 0.5f;
    const long barLeft = std::lround((dialog->fileNameList->scrollBar->absTopLeft[0] + 1.0f) * pixelsPerUnit);
    std::size_t seen = 0;
    for (const DumpedUIObject& object : readUIDump(dump)) {
        if (object.type != "TextBox" || object.string != caption) continue;
        ++seen;
        // Measures the caption in the main font to get its drawn width in units.
        const float width = measureUIText(&ui.renderInterface(), ui.renderInterface().mainFontName(), object.string,
                                          true, 20000.0f)
                                .width;
        // Half a pixel allows for the dumped box edges being whole pixels.
        EXPECT_LE(width * pixelsPerUnit, static_cast<float>(object.right - object.left) + 0.5f);
        EXPECT_LE(static_cast<float>(object.left) + width * pixelsPerUnit, static_cast<float>(barLeft));
    }
    // Exactly one text box shows the cut caption.
    EXPECT_EQ(seen, 1u);

    // The whole name is what the pointer's tool tip shows and what choosing the row gives.
    ui.hoverElement(*row(index)->toggle);
    // Waits a second over the toggle so its tool tip shows.
    ui.stepSeconds(1.0f);
    EXPECT_EQ(UIHarness::stringOf(ui.toolTip()->textBox), name);
    pressRow(index);
    ui.step();
    EXPECT_EQ(dialog->currentFileTextBox->text, name);
}

TEST_F(LoadFileDialogTest, ListsFoldersWhiteThenFilteredFilesGrey) {
    struct Case {
        std::string filter;
        std::vector<std::string> rows;
    };
    // Folders come first, then files; under "Xml Files" c.txt is left out while b.XML stays.
    const Case cases[] = {{"Xml Files", {"Sub", "zed", "a.xml", "b.XML"}},
                          {"*", {"Sub", "zed", "a.xml", "b.XML", "c.txt"}}};
    for (const Case& c : cases) {
        open(c.filter);
        EXPECT_EQ(rowTexts(), c.rows) << c.filter;
        // Red channel 1.0 for the folder in row 0 and 0.5 for the first file in row 2: white
        // folders, grey files.
        EXPECT_EQ(row(0)->captionColour[0], 1.0f);
        EXPECT_EQ(row(2)->captionColour[0], 0.5f);
        EXPECT_EQ(dialog->currentPath.back(), '/');
        // Removes the dialog and steps before the next case opens a new one.
        ui.windowManager().removeWindow(dialog);
        ui.step();
    }
}

TEST_F(LoadFileDialogTest, ChoosingAllFilesInTheFilterBoxListsEveryFile) {
    open();
    ASSERT_NE(dialog->filterCombo, nullptr);
    EXPECT_EQ(dialog->filterCombo->name, "filerCombo");
    EXPECT_EQ(dialog->filterCombo->text, "Xml Files");
    EXPECT_EQ(std::vector<std::string>(dialog->filterCombo->options.begin(), dialog->filterCombo->options.end()),
              (std::vector<std::string>{"Xml Files", "*"}));
    // Sends the combo's OptionChosen event by hand, as if "*" were picked from its list.
    UIEvent::Data chosen;
    chosen.type = UIEvent::OptionChosen;
    chosen.name = "*";
    chosen.source = dialog->filterCombo;
    dialog->filterCombo->eventSignal.emit(chosen);
    ui.step();
    EXPECT_EQ(rowTexts(), (std::vector<std::string>{"Sub", "zed", "a.xml", "b.XML", "c.txt"}));
}

TEST_F(LoadFileDialogTest, ChoosingFilesAndEnteringFolders) {
    open();
    pressRow(2);
    EXPECT_EQ(dialog->currentFileTextBox->text, "a.xml");
    ui.click(0.0f, 0.0f);  // away from any double click
    ui.stepSeconds(1.0f);
    // A double click on a file reports it at once.
    pressRow(3);
    pressRow(3);
    ASSERT_EQ(ui.countEvents(UIEvent::DoubleClick, "okButton"), 1u);
    EXPECT_EQ(dialog->chosenFileName, "b.XML") << "the name as it is on disk";
    // Waits so the next pair of presses is not joined to this one.
    ui.stepSeconds(1.0f);
    // A double click on a folder enters it.
    pressRow(0);
    pressRow(0);
    ui.step();
    // Entering a folder gives its canonical path with a trailing slash, which the path box shows
    // too.
    EXPECT_EQ(dialog->currentPath, fs::canonical(root / "Sub").string() + "/");
    EXPECT_EQ(dialog->currentPathTextBox->text, dialog->currentPath);
    EXPECT_EQ(rowTexts(), std::vector<std::string>{"inner.xml"});
}

TEST_F(LoadFileDialogTest, OpenButton) {
    open();
    clickOpen();
    EXPECT_TRUE(ui.events().empty()) << "empty box, no selection";
    EXPECT_EQ(dialog->errorPopup, nullptr);

    // Row 0 is the folder Sub; Open with a folder selected enters it and reports nothing.
    pressRow(0);
    clickOpen();
    EXPECT_EQ(dialog->currentPath, fs::canonical(root / "Sub").string() + "/") << "a folder is entered";
    EXPECT_EQ(ui.countEvents(UIEvent::Click, "okButton"), 0u);

    // A name not in the current folder raises the error popup, which becomes the active window.
    dialog->currentFileTextBox->setText("missing.xml");
    clickOpen();
    ASSERT_NE(dialog->errorPopup, nullptr);
    EXPECT_EQ(ui.windowManager().activeWindow, dialog->errorPopup);
    EXPECT_NE(ui.objectWithString(GameUILoadFileDialog::missingFileMessage), nullptr);
    // A second error keeps the first popup and message.
    // The popup holds the keys; the path box's Enter as it reports it.
    GameUIInfoPopupDialog* first = dialog->errorPopup;
    // Emitted straight on the path box's signal, with a folder that does not exist.
    UIEvent::Data enter;
    enter.type = UIEvent::Click;
    enter.name = "enterPressed";
    enter.parentName = "currentPathTextBox";
    enter.source = dialog->currentPathTextBox;
    dialog->currentPathTextBox->setText("/no/such/folder");
    dialog->currentPathTextBox->eventSignal.emit(enter);
    ui.step();
    EXPECT_EQ(dialog->errorPopup, first);
    EXPECT_EQ(ui.objectWithString(GameUILoadFileDialog::missingFolderMessage), nullptr);

    // Closing the popup hands the active window back to the dialog.
    ui.clickElement(*first->okButton);
    ui.step();
    EXPECT_EQ(dialog->errorPopup, nullptr);
    EXPECT_EQ(ui.windowManager().activeWindow, dialog) << "the dialog takes clicks again";

    // The dialog is in Sub now, so inner.xml is found there and reported with one Click from
    // okButton.
    dialog->currentFileTextBox->setText("inner.xml");
    clickOpen();
    ASSERT_EQ(ui.countEvents(UIEvent::Click, "okButton"), 1u);
    EXPECT_EQ(dialog->currentPath + dialog->chosenFileName, fs::canonical(root / "Sub").string() + "/inner.xml");
}

TEST_F(LoadFileDialogTest, AFolderTypedIntoThePathBoxOpensOnEnter) {
    open();
    // On Linux a name of another case is another folder, and this one is not there.
    typeInto(dialog->currentPathTextBox, (root / "SUB").string());
    pressEnter();
    ASSERT_NE(dialog->errorPopup, nullptr);
    EXPECT_NE(ui.objectWithString(GameUILoadFileDialog::missingFolderMessage), nullptr);
    // The listing stays on the root after the bad folder.
    EXPECT_EQ(rowTexts(), (std::vector<std::string>{"Sub", "zed", "a.xml", "b.XML"}));
    ui.clickElement(*dialog->errorPopup->okButton);
    ui.step();
    ASSERT_EQ(dialog->errorPopup, nullptr);

    typeInto(dialog->currentPathTextBox, (root / "Sub").string());
    pressEnter();
    EXPECT_EQ(rowTexts(), std::vector<std::string>{"inner.xml"});
    // The path is kept as typed rather than made canonical, with a slash added.
    EXPECT_EQ(dialog->currentPath, (root / "Sub").string() + "/");
    EXPECT_EQ(dialog->currentPathTextBox->text, dialog->currentPath);
    EXPECT_EQ(dialog->errorPopup, nullptr);

    // The popup from "SUB" was closed, so a third path that does not exist raises a new one.
    typeInto(dialog->currentPathTextBox, (root / "nowhere").string());
    pressEnter();
    ASSERT_NE(dialog->errorPopup, nullptr);
    EXPECT_NE(ui.objectWithString(GameUILoadFileDialog::missingFolderMessage), nullptr);
    EXPECT_EQ(rowTexts(), std::vector<std::string>{"inner.xml"}) << "a bad folder changes nothing";
}

TEST_F(LoadFileDialogTest, AFileTypedIntoTheFileBoxOpensOnEnter) {
    open();
    typeInto(dialog->currentFileTextBox, "missing.xml");
    // Enter in the file box acts as Open.
    pressEnter();
    ASSERT_NE(dialog->errorPopup, nullptr);
    EXPECT_NE(ui.objectWithString(GameUILoadFileDialog::missingFileMessage), nullptr);
    EXPECT_EQ(ui.countEvents(UIEvent::Click, "okButton"), 0u);
    ui.clickElement(*dialog->errorPopup->okButton);
    ui.step();
    ASSERT_EQ(dialog->errorPopup, nullptr);

    typeInto(dialog->currentFileTextBox, "a.xml");
    pressEnter();
    ASSERT_EQ(ui.countEvents(UIEvent::Click, "okButton"), 1u);
    // The okButton Click is re-sent with the dialog's name as parentName.
    EXPECT_EQ(ui.events().back().parentName, "loadFileDialog");
    EXPECT_EQ(dialog->currentPath + dialog->chosenFileName, fs::canonical(root).string() + "/a.xml");
}

TEST_F(LoadFileDialogTest, LoadErrorLiesAboveEveryPartOfTheDialog) {
    // Enough rows for the list's scroll bar and its slider.
    for (int i = 0; i < 40; ++i) std::ofstream(root / ("file" + std::to_string(i) + ".xml")) << "<x/>";
    // Objects the harness drew before the dialog opened are left out of the dialog's highest
    // layer.
    const std::vector<RenderInterface::UIObject*> harnessObjects = ui.objects();
    open();
    ui.step();
    std::uint32_t dialogTop = 0;
    const std::vector<RenderInterface::UIObject*> before = ui.objects();
    for (RenderInterface::UIObject* object : before) {
        if (std::find(harnessObjects.begin(), harnessObjects.end(), object) != harnessObjects.end()) continue;
        dialogTop = std::max(dialogTop, UIHarness::layerOf(object));
    }
    ASSERT_NE(dialog->fileNameList->scrollBar->slider, nullptr);
    typeInto(dialog->currentFileTextBox, "missing.xml");
    pressEnter();
    ASSERT_NE(dialog->errorPopup, nullptr);
    std::size_t popupObjects = 0;
    for (RenderInterface::UIObject* object : ui.objects()) {
        // Objects drawn only after the error belong to the popup; each must lie above every layer
        // the dialog used.
        if (std::find(before.begin(), before.end(), object) != before.end()) continue;
        ++popupObjects;
        EXPECT_GT(UIHarness::layerOf(object), dialogTop) << UIHarness::stringOf(object) << " " << object->name();
    }
    EXPECT_GE(popupObjects, 5u) << "frame, title bar, title, panel, message and the OK button";
    // The title is found by its markup string.
    const RenderInterface::UIObject* title = ui.objectWithString("<id='TitleBarText'[*Load Error]>");
    ASSERT_NE(title, nullptr);
    EXPECT_GT(UIHarness::layerOf(title), dialogTop);
}

TEST_F(LoadFileDialogTest, FileNamesAreShownAsTheyAreSpelt) {
    // '<', '>', '[' and '*' are characters the text markup could read; literalText gives the
    // string each name is expected to appear as, and the drawn character count must equal the
    // name's length.
    std::ofstream(root / "a<b>.xml") << "<x/>";
    fs::create_directories(root / "[*old]");
    open();
    for (const std::string name : {"a<b>.xml", "[*old]"}) {
        const RenderInterface::UIObject* shown = ui.objectWithString(literalText(name));
        ASSERT_NE(shown, nullptr) << name;
        EXPECT_EQ(countDrawnCharacters(UIHarness::stringOf(shown)), name.size()) << name;
    }
}

// Each file listed opens; what can't be opened by name is left out, and a pipe typed by name
// is refused with the Load Error.
TEST_F(LoadFileDialogTest, ListsOnlyWhatOpensAndRefusesWhatIsNoFile) {
    // A file with no extension and one with a backslash in its name; only the first is expected in
    // the listing.
    std::ofstream(root / "noext") << "<x/>";
    std::ofstream(root / "back\\slash.xml") << "<x/>";
    // mkfifo makes a named pipe, pipe.xml, readable and writable by the owner only; it is left out
    // of the listing too.
    ASSERT_EQ(mkfifo((root / "pipe.xml").c_str(), 0600), 0);
    open("*");
    EXPECT_EQ(rowTexts(), (std::vector<std::string>{"Sub", "zed", "a.xml", "b.XML", "c.txt", "noext"}));

    // Row 5 is noext; choosing it and pressing Open reports it with its canonical path.
    pressRow(5);
    clickOpen();
    ASSERT_EQ(ui.countEvents(UIEvent::Click, "okButton"), 1u);
    EXPECT_EQ(dialog->currentPath + dialog->chosenFileName, fs::canonical(root).string() + "/noext");

    // Typing the pipe's name reaches it without the listing; Open then shows the Load Error and
    // sends no new okButton event.
    typeInto(dialog->currentFileTextBox, "pipe.xml");
    clickOpen();
    ASSERT_NE(dialog->errorPopup, nullptr);
    EXPECT_NE(ui.objectWithString("<id='TitleBarText'[*Load Error]>"), nullptr);
    EXPECT_EQ(ui.countEvents(UIEvent::Click, "okButton"), 1u) << "the pipe is not reported";
}

TEST_F(LoadFileDialogTest, CloseButtonCancels) {
    open();
    // The close button reports a Click named cancelButton.
    ui.clickElement(*dialog->closeButton);
    ui.step();
    EXPECT_EQ(ui.countEvents(UIEvent::Click, "cancelButton"), 1u);
}

} // namespace
