// The main menu shows the open character on the sheet: at start for the reopened file (one without
// a known class included) and after Load, always one sheet, and never one over a deleted character.
#include "tracker/main_menu_fixture.h"
#include "tracker/wizard/wizard_walk_fixture.h"

#include "rules/character_class.h"
#include "rules/character_sheet.h"
#include "rules/rules_catalogues.h"
#include "tracker/sheet/bravui_set_hit_points_window.h"
#include "tracker/sheet/bravui_tabbed_full_character_sheet.h"
#include "ui/game_ui_toggle_button.h"
#include "tracker/bravui_create_attributes.h"
#include "tracker/wizard/brav_sub_state_character_creation.h"
#include "ui/game_ui_confirmation_dialog.h"
#include "ui/game_ui_editable_text_line_box.h"
#include "ui/game_ui_label.h"
#include "ui/game_ui_load_file_dialog.h"
#include "ui/game_ui_push_button.h"
#include "ui/game_ui_scrollable_text_box.h"
#include "ui/game_ui_toggle_button.h"
#include "platform/input/key_codes.h"

namespace {

// Depth-first search by element name, with each element checked before its children. For each
// node, the attachedChildren are searched first, then the children of a GameUIStandardElement. If
// two elements share a name, the first one reached in that order is returned. Returns nullptr for
// a null root or when nothing matches.
GameUIBaseElement* findIn(GameUIBaseElement* element, const std::string& name) {
    if (!element) return nullptr;
    if (element->name == name) return element;
    for (GameUIBaseElement* child : element->attachedChildren) {
        if (GameUIBaseElement* found = findIn(child, name)) return found;
    }
    // Only a GameUIStandardElement is walked through its children list. Any other element is
    // searched only through its attachedChildren.
    if (auto* container = dynamic_cast<GameUIStandardElement*>(element)) {
        for (GameUIBaseElement* child : container->children) {
            if (GameUIBaseElement* found = findIn(child, name)) return found;
        }
    }
    return nullptr;
}

// Adds helpers on top of WizardWalkTest: one writes a character file into the test's folder, and
// the others look up elements inside the sheet the menu currently has open.
class SheetMainMenuTest : public WizardWalkTest {
protected:
    // Saves a character named name (of the fighter class, or of classId when the catalogues
    // don't know it) to a file of the test's folder.
    std::string writeCharacter(const std::string& fileName, const std::string& name, const std::string& classId) {
        // Loads a separate catalogue set from the source folder, so the file is written without
        // going through the menu's own catalogues.
        auto rules = loadRulesCatalogues(ZODERUD_SOURCE_DIR);
        CharacterSheet hero(nullptr, rules->classes, rules->proficiencies, rules->equipment, rules->spells);
        hero.name = name;
        // Checks every class in the catalogue. If several classes shared the id, the last one
        // would be kept, because each match overwrites characterClass.
        for (const auto& candidate : rules->classes.classes()) {
            if (candidate->id == classId) hero.characterClass = candidate.get();
        }
        // When no class matches, characterClass stays null and the id is stored in
        // unresolvedClass. The "nonesuch" test relies on this to write a file whose class the
        // catalogues cannot resolve.
        if (!hero.characterClass) hero.unresolvedClass = UnresolvedClass{classId, false, "", {}};
        const std::string path = files.path() + "/" + fileName;
        // Uses EXPECT rather than ASSERT, so a failed save marks the test as failed but the path
        // is still returned and the caller carries on.
        EXPECT_TRUE(hero.save(path));
        return path;
    }

    // An element of the menu's sheet.
    template <class T>
    T* find(const std::string& name) const {
        // Returns nullptr in three cases: no sheet is open, no element has that name, or the
        // element is of another type. Callers therefore ASSERT_NE before dereferencing.
        return menu->characterSheet ? dynamic_cast<T*>(findIn(menu->characterSheet, name)) : nullptr;
    }

    std::string labelText(const std::string& name) const {
        auto* label = find<GameUILabel>(name);
        // A missing label gives a placeholder that names it. A failing EXPECT_EQ then shows which
        // label was absent, and the test does not dereference null.
        return label ? label->text : "<no label " + name + ">";
    }
};

TEST_F(SheetMainMenuTest, TheReopenedCharacterOpensOnTheCoreTab) {
    // writeSettings is given the saved file's path. start() followed by one frame() is enough for
    // the menu to reopen the file and build its sheet.
    writeSettings(writeCharacter("hero.xml", "Aldra Venn", "fighter"));
    start();
    frame();
    ASSERT_NE(menu->characterSheet, nullptr);
    // Exactly one window named characterSheetUI exists, and it is bound to the menu's current
    // character.
    EXPECT_EQ(windowsNamed("characterSheetUI"), 1u);
    EXPECT_EQ(menu->characterSheet->character, menu->character);
    EXPECT_EQ(menu->characterSheet->shownTab, BRAVUITabbedFullCharacterSheet::CoreTab);
    // The bracketed prefix is part of the label text, and the character's value follows it
    // directly.
    EXPECT_EQ(labelText("attributeDescription"), "[*Name: ]Aldra Venn");
    EXPECT_EQ(labelText("classNameLabel"), "[*Class: ]Fighter");
}

TEST_F(SheetMainMenuTest, ALastSavedCharacterOfAnUnknownClassStillOpens) {
    // "nonesuch" matches no catalogue class, so the file carries an unresolved class instead of a
    // known one.
    writeSettings(writeCharacter("lost.xml", "Orin", "nonesuch"));
    start();
    frame();
    ASSERT_NE(menu->character, nullptr);
    ASSERT_NE(menu->characterSheet, nullptr);
    EXPECT_EQ(menu->character->characterClass, nullptr);
    // With no class, the class and title labels contain only their prefixes, and the subclass
    // label is empty.
    EXPECT_EQ(labelText("classNameLabel"), "[*Class: ]");
    EXPECT_EQ(labelText("titleLabel"), "[*Title: ]");
    EXPECT_EQ(labelText("subClassNameLabel"), "");
    const std::string experience = labelText("experienceLabel");
    // Only the last two characters are checked: the experience label must end in "/0", whatever
    // appears before the slash.
    EXPECT_EQ(experience.substr(experience.size() - 2), "/0");
    auto* levelUp = find<GameUIPushButton>("levelUpButton");
    ASSERT_NE(levelUp, nullptr);
    // The sheet still builds its level-up button, but with no class the button is disabled.
    EXPECT_TRUE(levelUp->disabled);
}

TEST_F(SheetMainMenuTest, LoadReplacesTheSheetWithOneForTheLoadedCharacter) {
    writeSettings(writeCharacter("hero.xml", "Aldra Venn", "fighter"));
    const std::string other = writeCharacter("other.xml", "Brenna Hale", "mage");
    start();
    frame();
    BRAVUITabbedFullCharacterSheet* first = menu->characterSheet;
    ASSERT_NE(first, nullptr);
    // The dialog is checked only after two frames following the click.
    click(*menu->loadButton);
    frame();
    frame();
    ASSERT_NE(menu->loadDialog, nullptr);
    // Points the dialog at the test folder and types the file name directly, so no list entry has
    // to be clicked.
    menu->loadDialog->setCurrentPath(files.path() + "/");
    menu->loadDialog->currentFileTextBox->setText("other.xml");
    click(*menu->loadDialog->okButton);
    frame();
    frame();
    // ASSERT here stops the test before the sheet checks below could run against the character
    // that was open before the load.
    ASSERT_EQ(menu->character->filePath, other);
    ASSERT_NE(menu->characterSheet, nullptr);
    // There is still a single characterSheetUI window: the old sheet was replaced, not stacked
    // under a new one.
    EXPECT_EQ(windowsNamed("characterSheetUI"), 1u);
    EXPECT_EQ(menu->characterSheet->character, menu->character);
    EXPECT_EQ(labelText("attributeDescription"), "[*Name: ]Brenna Hale");
    EXPECT_EQ(labelText("classNameLabel"), "[*Class: ]Mage");
}

TEST_F(SheetMainMenuTest, LoadingTheOpenCharactersOwnFileKeepsItsUnsavedEdits) {
    const std::string path = writeCharacter("hero.xml", "Aldra Venn", "fighter");
    writeSettings(path);
    start();
    frame();
    ASSERT_NE(menu->characterSheet, nullptr);
    // Renamed on the Bio tab and not saved.
    click(*menu->characterSheet->tabButtons[BRAVUITabbedFullCharacterSheet::BioTab]);
    frame();
    frame();
    // The name box can be found only after the Bio tab is shown.
    auto* nameBox = find<GameUIEditableTextLineBox>("characterNameTextBox");
    ASSERT_NE(nameBox, nullptr);
    click(*nameBox);
    frame();
    frame();
    // The box must be active before typing, otherwise the keys would not reach it.
    ASSERT_TRUE(nameBox->active);
    harness.typeQuickly(" the Bold");
    frame();
    frame();
    ASSERT_EQ(menu->character->name, "Aldra Venn the Bold");
    // The typed text goes straight into the character's name and clears saved, with no separate
    // apply step.
    ASSERT_FALSE(menu->character->saved);
    // Load of its own file.
    click(*menu->loadButton);
    frame();
    frame();
    ASSERT_NE(menu->loadDialog, nullptr);
    menu->loadDialog->setCurrentPath(files.path() + "/");
    menu->loadDialog->currentFileTextBox->setText("hero.xml");
    click(*menu->loadDialog->okButton);
    frame();
    frame();
    ASSERT_NE(menu->character, nullptr);
    EXPECT_EQ(menu->loadDialog, nullptr);
    EXPECT_EQ(menu->errorPopup, nullptr);
    // Loading the open character's own file keeps the in-memory edit: the name still has the
    // suffix, and saved reads true even though the file on disk still holds the old name at this
    // point.
    EXPECT_EQ(menu->character->name, "Aldra Venn the Bold");
    EXPECT_TRUE(menu->character->saved);
    ASSERT_NE(menu->characterSheet, nullptr);
    EXPECT_EQ(labelText("attributeDescription"), "[*Name: ]Aldra Venn the Bold");
    // The next Save writes the edits again, not the record read before them.
    click(*menu->saveButton);
    frame();
    frame();
    // Reads the file back with a fresh catalogue, independent of the menu, to see what the Save
    // that followed the load actually wrote.
    auto rules = loadRulesCatalogues(ZODERUD_SOURCE_DIR);
    CharacterSheet reread(nullptr, rules->classes, rules->proficiencies, rules->equipment, rules->spells);
    ASSERT_TRUE(reread.load(path));
    EXPECT_EQ(reread.name, "Aldra Venn the Bold");
}

TEST_F(SheetMainMenuTest, HitPointsSetOnTheSheetAreSavedBeforeQuitting) {
    writeSettings(writeCharacter("hero.xml", "Aldra Venn", "fighter"));
    start();
    frame();
    auto* setHP = find<GameUIPushButton>("editHPButton");
    ASSERT_NE(setHP, nullptr);
    click(*setHP);
    frame();
    frame();
    BRAVUISetHitPointsWindow* window = nullptr;
    // Scans every open window. If more than one BRAVUISetHitPointsWindow were open, the last one
    // found would be used.
    for (GameUIBaseElement* open : menu->windowManager->windows) {
        if (auto* found = dynamic_cast<BRAVUISetHitPointsWindow*>(open)) window = found;
    }
    ASSERT_NE(window, nullptr);
    // A negative value such as -5 is accepted and stored unchanged as the current hit points.
    window->entryBox->setText("-5");
    click(*window->doneButton);
    // Three frames are given for the entry to reach the character and for the window to close.
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(menu->character->currentHitPoints, -5);
    EXPECT_EQ(windowsNamed("setHitPointsWindow"), 0u);
    // The hit-point change left the character unsaved, so quitting opens the confirmation dialog
    // and the status does not become Quit.
    menu->requestQuit();
    frame();
    ASSERT_NE(menu->saveQuitDialog, nullptr);
    EXPECT_EQ(menu->saveQuitDialog->title, "Save Confirmation");
    EXPECT_NE(menu->status(), static_cast<std::uint32_t>(BaseState::Quit));
}

TEST_F(SheetMainMenuTest, TextPastedIntoNotesAndBioReachesTheCharacterAndAsksToBeSaved) {
    writeSettings(writeCharacter("hero.xml", "Aldra Venn", "fighter"));
    start();
    frame();
    ASSERT_TRUE(menu->character->saved);
    // A fatal assertion inside this lambda returns only from the lambda, not from the test. The
    // test goes on and fails at its later checks.
    auto show = [&](const char* tab) {
        auto* button = find<GameUIToggleButton>(tab);
        ASSERT_NE(button, nullptr) << tab;
        click(*button);
        frame();
        frame();
    };
    // Clicks the box and waits two frames so it has the focus before pasteWithKeys sends the text.
    auto pasteInto = [&](GameUIBaseElement* box, const std::string& text) {
        ASSERT_NE(box, nullptr);
        click(*box);
        frame();
        frame();
        pasteWithKeys(text);
    };
    show("notesTab");
    pasteInto(find<GameUIScrollableTextBox>("notesTextBox"), "Owes the ferryman.");
    EXPECT_EQ(menu->character->notes, "Owes the ferryman.");
    EXPECT_FALSE(menu->character->saved);
    // Resets saved by hand so the check after the Bio paste shows that paste's own effect, not the
    // one left over from the notes paste.
    menu->character->saved = true;
    show("bioTab");
    auto* nameBox = find<GameUIEditableTextLineBox>("characterNameTextBox");
    pasteInto(nameBox, " the Bold");
    EXPECT_EQ(menu->character->name, "Aldra Venn the Bold");
    EXPECT_FALSE(menu->character->saved);
    menu->requestQuit();
    frame();
    ASSERT_NE(menu->saveQuitDialog, nullptr) << "quitting asks before the pastes are lost";
    EXPECT_NE(menu->status(), static_cast<std::uint32_t>(BaseState::Quit));
}

// Save writes the file beside the frames: the update that takes the click only reads the record,
// a later one takes the write's result. What is typed after the click is not in the file and
// stays unsaved, so quitting still asks, and the answer's save writes it.
TEST_F(SheetMainMenuTest, SaveWritesBesideTheFramesAndWhatIsTypedAfterItStaysUnsaved) {
    const std::string path = writeCharacter("hero.xml", "Aldra Venn", "fighter");
    writeSettings(path);
    start();
    frame();
    ASSERT_NE(menu->characterSheet, nullptr);
    click(*menu->characterSheet->tabButtons[BRAVUITabbedFullCharacterSheet::BioTab]);
    frames(2);
    auto* nameBox = find<GameUIEditableTextLineBox>("characterNameTextBox");
    ASSERT_NE(nameBox, nullptr);
    click(*nameBox);
    frames(2);
    ASSERT_TRUE(nameBox->active);
    harness.typeQuickly(" the Bold");
    frames(2);
    ASSERT_EQ(menu->character->name, "Aldra Venn the Bold");

    click(*menu->saveButton);
    frame();
    // One frame after the click, saved is still false. The update that took the click did not
    // finish the write.
    EXPECT_FALSE(menu->character->saved) << "the update that took the click waited for the file";
    click(*nameBox);
    frames(2);
    harness.typeQuickly(" II");
    frames(2);
    ASSERT_EQ(menu->character->name, "Aldra Venn the Bold II");
    // By this point the write has finished and reported no error. Saved is still false because "
    // II" was typed after the click.
    EXPECT_FALSE(menu->saveJob.pending());
    EXPECT_EQ(menu->errorPopup, nullptr);
    EXPECT_FALSE(menu->character->saved);
    // Reads the file using the menu's catalogues to see exactly what the write produced.
    const RulesCatalogues& c = *menu->catalogues;
    CharacterSheet written(nullptr, c.classes, c.proficiencies, c.equipment, c.spells);
    ASSERT_TRUE(written.load(path));
    // The file holds the name as it was at the click, without the later " II".
    EXPECT_EQ(written.name, "Aldra Venn the Bold");

    menu->requestQuit();
    frame();
    ASSERT_NE(menu->saveQuitDialog, nullptr) << "quitting asks for what was typed after the click";
    // Confirming the dialog saves again and quits within one frame, and this time the file
    // includes " II".
    click(*menu->saveQuitDialog->okButton);
    frame();
    EXPECT_EQ(menu->status(), static_cast<std::uint32_t>(BaseState::Quit));
    CharacterSheet rewritten(nullptr, c.classes, c.proficiencies, c.equipment, c.spells);
    ASSERT_TRUE(rewritten.load(path));
    EXPECT_EQ(rewritten.name, "Aldra Venn the Bold II");
}

TEST_F(SheetMainMenuTest, APastedBackslashInTheNotesIsASlashAndNeverALineBreak) {
    const std::string path = writeCharacter("hero.xml", "Aldra Venn", "fighter");
    writeSettings(path);
    start();
    frame();
    auto* tab = find<GameUIToggleButton>("notesTab");
    ASSERT_NE(tab, nullptr);
    click(*tab);
    frames(2);
    auto* notes = find<GameUIScrollableTextBox>("notesTextBox");
    ASSERT_NE(notes, nullptr);
    click(*notes);
    frames(2);
    ASSERT_TRUE(notes->active);
    // The pasted "D:\new" contains a backslash followed by n. Each backslash is stored as a slash,
    // so that pair can never be read as a line break.
    pasteWithKeys("C:\\notes and D:\\new");
    EXPECT_EQ(notes->text, "C:/notes and D:/new");
    // Looks for the two characters backslash and n in the shown text, not for a newline character.
    EXPECT_EQ(UIHarness::stringOf(notes->textObject).find("\\n"), std::string::npos) << "no line break shown";
    click(*menu->saveButton);
    // Two frames after Save are enough here for the file to hold the notes when it is reread.
    frames(2);
    const RulesCatalogues& c = *menu->catalogues;
    CharacterSheet reread(nullptr, c.classes, c.proficiencies, c.equipment, c.spells);
    ASSERT_TRUE(reread.load(path));
    EXPECT_EQ(reread.notes, "C:/notes and D:/new");
}

TEST_F(SheetMainMenuTest, NewTakesTheSheetAwayAndTheFinishedCharacterOpensOnANewOne) {
    writeSettings(writeCharacter("hero.xml", "Aldra Venn", "fighter"));
    start();
    frame();
    ASSERT_NE(menu->characterSheet, nullptr);
    harness.movePointer(0.0f, 0.0f);
    frame();
    click(*menu->newButton);
    frame();
    frame();
    // After New, the creation wizard is open, and the sheet of the old character has been removed
    // along with it.
    ASSERT_NE(menu->creation, nullptr);
    // The old character is gone, and its sheet with it.
    EXPECT_EQ(menu->characterSheet, nullptr);
    EXPECT_EQ(windowsNamed("characterSheetUI"), 0u);
    finishCreationAs("Brenna Hale");
    // One frame after the wizard finishes, a new sheet exists for the created character, again as
    // a single window.
    frame();
    ASSERT_NE(menu->characterSheet, nullptr);
    EXPECT_EQ(windowsNamed("characterSheetUI"), 1u);
    EXPECT_EQ(menu->characterSheet->character, menu->character);
    EXPECT_EQ(labelText("attributeDescription"), "[*Name: ]Brenna Hale");
}

TEST_F(SheetMainMenuTest, NoCharacterNoSheet) {
    // No settings are written, so there is nothing to reopen: no character and no sheet.
    start();
    frame();
    EXPECT_EQ(menu->characterSheet, nullptr);
    EXPECT_EQ(windowsNamed("characterSheetUI"), 0u);
}

} // namespace
