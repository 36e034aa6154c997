// The Bio and Notes tabs on a panel of their own: typed text reaching the character before the
// box loses the focus, the age and weight boxes keeping only counts, editable text boxes, edits
// made in the same poll as a tab switch, and every poll's keys in a long note.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "rules/character_class_catalogue.h"
#include "rules/character_sheet.h"
#include "rules/equipment_catalogue.h"
#include "rules/proficiency_catalogue.h"
#include "rules/spell_catalogue.h"
#include "support/temp_folder.h"
#include "support/ui_harness.h"
#include "tracker/sheet/bravui_bio_tab.h"
#include "tracker/sheet/bravui_notes_tab.h"
#include "ui/game_ui_editable_text_line_box.h"
#include "ui/game_ui_element_group.h"
#include "ui/game_ui_image_push_button.h"
#include "ui/game_ui_scroll_bar.h"
#include "ui/game_ui_scrollable_text_box.h"
#include "ui/text_entry.h"

namespace {

// Any key that is no editing key types its character.
constexpr std::uint8_t letterKey = 0x10;

// A key typing c, pressed in this poll and let go before the next: the focused box has it, and
// nothing has yet acted on its report.
void typeInOnePoll(UIHarness& ui, char c) {
    ui.devices().keys[letterKey] = 0x80;
    ui.devices().characters[letterKey] = c;
    ui.devices().strokes.push_back({letterKey, c, false, false, false});
    ui.poll();
    ui.devices().keys[letterKey] = 0;
}

class BioTabTest : public ::testing::Test {
protected:
    BioTabTest()
        : classes("", nullptr, nullptr), proficiencies(""), equipment(""), spells(""),
          character(nullptr, classes, proficiencies, equipment, spells), bio(0, &ui.context(), ui.theme(), &character),
          notes(0, &ui.context(), ui.theme(), &character) {
        character.name = "Aldo";
        character.age = 30;
        character.weight = 180;
        character.notes = "Owes the ferryman.";
        const float topLeft[2] = {-0.95f, 0.95f}, bottomRight[2] = {0.95f, -0.95f};
        panel = ui.addWindow(new GameUIElementGroup(0, 0, &ui.context(), ui.theme(), "innerPanelGroup", "", topLeft,
                                                    bottomRight, nullptr));
        bio.attach(panel);
        ui.step();
        character.saved = true;
    }

    // What the sheet does when another tab is shown, then the new tab's attach.
    enum class Tab { Bio, Notes };
    void switchTo(Tab tab) {
        bio.detach();
        notes.detach();
        panel->deleteChildren();
        if (tab == Tab::Bio) {
            bio.attach(panel);
        } else {
            notes.attach(panel);
        }
    }

    // One update cycle as the sheet runs it: the tabs' per-frame steps, then the widgets'.
    void step() {
        bio.update();
        notes.update();
        ui.step();
    }

    // SDL's events of one poll, then polls with none until every stroke that waited has gone out.
    void pollSdl(const std::vector<Step>& steps) {
        ui.pollSdl(steps);
        step();
        for (int i = 0; i < 3; ++i) {
            ui.pollSdl({});
            step();
        }
    }

    void focus(GameUIBaseElement& box) {
        ui.clickElement(box);
        step();
    }

    // One key pressed and released, with the tabs' step in every frame as the sheet runs it.
    void tap(std::uint8_t code, char character) {
        ui.devices().keys[code] = 0x80;
        ui.devices().characters[code] = character;
        ui.devices().strokes.push_back({code, character, false, false, false});
        ui.poll();
        step();
        ui.devices().keys[code] = 0;
        ui.poll();
        step();
    }
    void type(const std::string& text) {
        for (char c : text) tap(letterKey, c);
    }

    // Replaces a line box's text by typing: a text first set to one digit, erased, then typed.
    void retype(GameUIEditableTextLineBox& box, const std::string& text) {
        box.setText("1");
        focus(box);
        ASSERT_TRUE(box.active) << box.name;
        tap(textentry::keyBack, 0);
        type(text);
    }

    std::string savedFile() {
        const std::string path = folder.path() + "aldo.xml";
        EXPECT_TRUE(character.save(path));
        return readFile(path);
    }

    UIHarness ui;
    TempFolder folder;
    CharacterClassCatalogue classes;
    ProficiencyCatalogue proficiencies;
    EquipmentCatalogue equipment;
    SpellCatalogue spells;
    CharacterSheet character;
    BRAVUIBioTab bio;
    BRAVUINotesTab notes;
    GameUIElementGroup* panel = nullptr;
};

TEST_F(BioTabTest, BoxesStartWithTheCharactersValues) {
    EXPECT_EQ(bio.nameBox->text, "Aldo");
    EXPECT_EQ(bio.ageBox->text, "30");
    EXPECT_EQ(bio.weightBox->text, "180");
    EXPECT_EQ(bio.nameBox->name, "characterNameTextBox");
    EXPECT_TRUE(bio.ageBox->numericOnly);
    EXPECT_TRUE(bio.weightBox->numericOnly);
    EXPECT_FALSE(bio.beliefBox->numericOnly);
    EXPECT_EQ(bio.biographyBox->name, "bioTextBox");
}

TEST_F(BioTabTest, TypedNameIsSavedBeforeTheBoxLosesFocus) {
    retype(*bio.nameBox, "Gorm");
    ASSERT_TRUE(bio.nameBox->active);
    EXPECT_EQ(character.name, "Gorm");
    EXPECT_FALSE(character.saved);
    EXPECT_NE(savedFile().find("<CharacterName value=\"Gorm\"/>"), std::string::npos);
}

TEST_F(BioTabTest, BeliefInstinctAndOpinionAreWrittenBack) {
    retype(*bio.beliefBox, "Gold");
    retype(*bio.instinctBox, "Run");
    retype(*bio.opinionBox, "Elves lie");
    EXPECT_EQ(character.belief, "Gold");
    EXPECT_EQ(character.instinct, "Run");
    EXPECT_EQ(character.opinion, "Elves lie");
}

TEST_F(BioTabTest, BiographyBoxTakesTyping) {
    ASSERT_TRUE(bio.biographyBox->editable);
    bio.biographyBox->setText("");
    focus(*bio.biographyBox);
    ui.typeQuickly("Born");
    step();
    EXPECT_EQ(character.biography, "Born");
    EXPECT_FALSE(character.saved);
}

// A tab written into a character file by hand shows as a space; the record keeps the file's text
// until the box is edited, and then takes the spaces the box showed, which load again the same.
TEST_F(BioTabTest, ATabInALoadedFileIsShownAndWrittenBackAsASpace) {
    const std::string path = folder.path() + "tabbed.xml";
    {
        std::ofstream file(path);
        file << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CharacterSheet>\n    <Biographical>\n"
                "        <CharacterName value=\"Aldo\"/>\n"
                "        <Biography value=\"Born\tat sea\"/>\n"
                "        <Notes value=\"Owes&#9;the ferryman.\"/>\n"
                "    </Biographical>\n</CharacterSheet>\n";
    }
    ASSERT_TRUE(character.load(path));
    ASSERT_EQ(character.notes, "Owes\tthe ferryman.");
    switchTo(Tab::Bio);
    step();
    // Written raw or as a character reference, the tab shows as a space.
    EXPECT_EQ(bio.biographyBox->text, "Born at sea");
    switchTo(Tab::Notes);
    step();
    EXPECT_EQ(notes.notesBox->text, "Owes the ferryman.");
    EXPECT_EQ(character.notes, "Owes\tthe ferryman.") << "nothing is changed before it is edited";
    EXPECT_TRUE(character.saved);
    focus(*notes.notesBox);
    ASSERT_TRUE(notes.notesBox->active);
    type("!");
    std::string kept = character.notes.str();
    kept.erase(kept.find('!'), 1);
    EXPECT_EQ(kept, "Owes the ferryman.");
    const std::string saved = savedFile();
    EXPECT_NE(saved.find("<Notes value=\"Owes the ferryman."), std::string::npos) << saved;
    // The biography, never edited, is written back as the file had it.
    EXPECT_NE(saved.find("<Biography value=\"Born&#9;at sea\"/>"), std::string::npos) << saved;
    CharacterSheet again(nullptr, classes, proficiencies, equipment, spells);
    ASSERT_TRUE(again.load(folder.path() + "aldo.xml"));
    EXPECT_EQ(again.notes, character.notes);
}

// What the age becomes once typed into an emptied box and left for another box.
struct CountCase {
    const char* typed;
    std::int32_t age;
    const char* shown;
};

TEST_F(BioTabTest, AgeKeepsOnlyCounts) {
    const CountCase cases[] = {
        {"42", 42, "42"},
        {"", 0, "0"},
        // The box takes digits alone, nine at most: a sign, a point or a tenth digit is refused
        // as it is typed, so the box never shows what the record would not keep.
        {"-5", 5, "5"},
        {"-", 0, "0"},
        {".5", 5, "5"},
        {"4.5", 45, "45"},
        {"1234567890", 123456789, "123456789"},
        {"999999999", 999999999, "999999999"},
        {"007", 7, "7"},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.typed);
        character.age = 30;
        bio.ageBox->setText("30");
        retype(*bio.ageBox, c.typed);
        if (!bio.ageBox->text.empty()) {
            EXPECT_EQ(std::stol(bio.ageBox->text), character.age);
        }
        focus(*bio.nameBox);
        step();
        EXPECT_EQ(character.age, c.age);
        EXPECT_EQ(bio.ageBox->text, c.shown);
    }
}

TEST_F(BioTabTest, EmptiedAgeIsSavedAsZero) {
    retype(*bio.ageBox, "");
    focus(*bio.nameBox);
    EXPECT_EQ(bio.ageBox->text, "0");
    EXPECT_NE(savedFile().find("<Age value=\"0\"/>"), std::string::npos);
}

// An emptied count box changes nothing while it is being edited (the next digits typed are the
// count); left empty, it is 0 in the record and in the box.
TEST_F(BioTabTest, EmptiedCountBoxesWaitUntilLeftThenHoldZero) {
    struct Case {
        GameUIEditableTextLineBox* BRAVUIBioTab::*box;
        std::int32_t CharacterSheet::*field;
        std::int32_t start;
    };
    const Case cases[] = {{&BRAVUIBioTab::ageBox, &CharacterSheet::age, 30},
                          {&BRAVUIBioTab::weightBox, &CharacterSheet::weight, 180}};
    for (const Case& c : cases) {
        GameUIEditableTextLineBox& box = *(bio.*c.box);
        SCOPED_TRACE(box.name);
        character.saved = true;
        retype(box, "");
        EXPECT_EQ(box.text, "");
        EXPECT_EQ(character.*c.field, c.start);
        EXPECT_TRUE(character.saved);
        focus(*bio.nameBox);
        EXPECT_EQ(box.text, "0");
        EXPECT_EQ(character.*c.field, 0);
        EXPECT_FALSE(character.saved);
    }
}

TEST_F(BioTabTest, EmptiedAgeLeftThroughATabSwitchIsZero) {
    retype(*bio.ageBox, "");
    EXPECT_EQ(character.age, 30) << "an empty box waits until it is left";
    switchTo(Tab::Notes);
    EXPECT_EQ(character.age, 0);
}

TEST_F(BioTabTest, WeightKeepsWhatItShows) {
    retype(*bio.weightBox, "75.5");
    EXPECT_EQ(bio.weightBox->text, "755");
    EXPECT_EQ(character.weight, 755);
    EXPECT_FALSE(character.saved);
    // A paste takes the digits that fit.
    retype(*bio.weightBox, "");
    ui.paste("-12.5 lbs, 1234567890");
    step();
    EXPECT_EQ(bio.weightBox->text, "125123456");
    focus(*bio.nameBox);
    EXPECT_EQ(bio.weightBox->text, "125123456");
    EXPECT_EQ(character.weight, 125123456);
    EXPECT_NE(savedFile().find("<Weight value=\"125123456\"/>"), std::string::npos);
}

TEST_F(BioTabTest, KeyInTheSamePollAsATabSwitchIsKept) {
    bio.nameBox->setText("");
    focus(*bio.nameBox);
    // The press reaches the box in this poll; the sheet switches tabs before the tab's next step.
    typeInOnePoll(ui, 'q');
    switchTo(Tab::Notes);
    EXPECT_EQ(bio.nameBox, nullptr);
    EXPECT_EQ(bio.biographyBox, nullptr);
    step();
    EXPECT_EQ(character.name, "q");
}

// Clicks and keys of one poll as SDL's events bring them, for the Bio name box and the Notes box:
// a click then keys, keys typed one a millisecond by a tool, and keys then a click elsewhere.
TEST_F(BioTabTest, KeysTypedWithAClickOrByAToolArriveWhole) {
    const std::string fast = "bookkeeper committee aardvark balloon, mississippi 1100 zz";
    for (const Tab tab : {Tab::Bio, Tab::Notes}) {
        switchTo(tab);
        step();
        GameUIBaseElement* box = tab == Tab::Bio ? static_cast<GameUIBaseElement*>(bio.nameBox) : notes.notesBox;
        const auto boxText = [&] { return tab == Tab::Bio ? bio.nameBox->text : notes.notesBox->text.str(); };
        const auto kept = [&] { return tab == Tab::Bio ? character.name : character.notes.str(); };
        SCOPED_TRACE(box->name);
        if (tab == Tab::Bio) bio.nameBox->setText("");
        else notes.notesBox->setText("");
        step();
        Uint32 ms = tab == Tab::Bio ? 1000 : 5000;

        // The click and the keys right after it in one poll.
        ui.hoverElement(*box);
        std::vector<Step> steps = {buttonDown(), buttonUp()};
        for (const Step& key : typedByATool("xyz", ms)) steps.push_back(key);
        pollSdl(steps);
        EXPECT_TRUE(box->active);
        EXPECT_EQ(boxText(), "xyz");
        EXPECT_EQ(kept(), "xyz");

        // A doubled letter typed within a millisecond is a second press, not the system's repeat.
        pollSdl(typedByATool(fast, ms + 1000));
        EXPECT_EQ(boxText(), "xyz" + fast);
        EXPECT_EQ(kept(), "xyz" + fast);

        // Keys, then a click beside the panel, in one poll: the keys are the box's.
        ui.movePointer(0.98f, -0.98f);
        steps = typedByATool("ok", ms + 2000);
        steps.push_back(buttonDown());
        steps.push_back(buttonUp());
        pollSdl(steps);
        EXPECT_FALSE(box->active);
        EXPECT_EQ(kept(), "xyz" + fast + "ok");
    }
}

TEST_F(BioTabTest, NotesSurviveATabSwitch) {
    switchTo(Tab::Notes);
    ASSERT_NE(notes.notesBox, nullptr);
    EXPECT_EQ(notes.notesBox->text, "Owes the ferryman.");
    ASSERT_TRUE(notes.notesBox->editable);
    notes.notesBox->setText("");
    focus(*notes.notesBox);
    ui.typeQuickly("Map");
    switchTo(Tab::Bio);
    EXPECT_EQ(notes.notesBox, nullptr);
    step();
    EXPECT_EQ(character.notes, "Map");
    EXPECT_FALSE(character.saved);
    switchTo(Tab::Notes);
    EXPECT_EQ(notes.notesBox->text, "Map");
    EXPECT_NE(savedFile().find("<Notes value=\"Map\"/>"), std::string::npos);
}

// A long note (more than the box measures at once): every poll's keys, however many and wherever
// typed, reach the character's notes in the next frame, mark it unsaved only when the notes
// changed, and reach the saved file.
TEST_F(BioTabTest, EveryPollsKeysInALongNoteReachTheCharacterAndItsFile) {
    std::string note;
    for (int i = 0; note.size() < 90000; ++i) {
        note += "Day " + std::to_string(i) + ". Crossed the fen at dawn and paid the ferryman in copper.\\n";
    }
    character.notes = note;
    switchTo(Tab::Notes);
    step();
    GameUIScrollableTextBox* box = notes.notesBox;
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->text == character.notes);
    ui.clickElement(*box);
    step();
    ASSERT_TRUE(box->active);
    const std::pair<std::uint8_t, char> back{textentry::keyBack, 0}, del{textentry::keyDelete, 0},
        ret{textentry::keyReturn, '\r'}, left{textentry::keyLeft, 0}, right{textentry::keyRight, 0};
    const auto letter = [](char c) { return std::pair<std::uint8_t, char>{letterKey, c}; };
    // The keys pressed in one poll, in this order, let go at the next.
    const auto keysInOnePoll = [&](const std::vector<std::pair<std::uint8_t, char>>& keys) {
        for (const auto& [code, c] : keys) {
            ui.devices().keys[code] = 0x80;
            ui.devices().characters[code] = c;
            ui.devices().strokes.push_back({code, c, false, false, false});
        }
        ui.poll();
        step();
        for (const auto& [code, c] : keys) ui.devices().keys[code] = 0;
        ui.poll();
        step();
    };
    struct Poll {
        const char* what;
        std::vector<std::pair<std::uint8_t, char>> keys;
        // Whether the poll leaves the notes as they were.
        bool unchanged;
    };
    const std::vector<Poll> polls = {
        {"a letter", {letter('q')}, false},
        {"that letter erased and typed again", {back, letter('q')}, true},
        {"letters, one erased", {letter('u'), letter('i'), back, letter('a')}, false},
        {"a letter typed and erased", {letter('z'), back}, true},
        {"a line break and the letter after the cursor erased", {ret, del}, false},
        {"a letter, the cursor moved back over it and forward again", {letter('x'), left, left, right}, false},
        {"the letter after the cursor erased, then one typed before it", {del, left, letter('w')}, false},
        {"letters erased back over a line break", {back, back, back}, false},
    };
    for (const Poll& poll : polls) {
        SCOPED_TRACE(poll.what);
        character.saved = true;
        const std::string before = box->text.str();
        keysInOnePoll(poll.keys);
        ASSERT_EQ(character.notes.size(), box->text.size());
        EXPECT_TRUE(character.notes == box->text);
        EXPECT_EQ(box->text == before, poll.unchanged);
        EXPECT_EQ(static_cast<bool>(character.saved), poll.unchanged);
    }
    // A paste far down the note, after the slider took the view there.
    GameUIScrollBar* bar = box->scrollBar;
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->slider, nullptr);
    const float x = (bar->sliderRect[0] + bar->sliderRect[2]) * 0.5f;
    ui.stepSeconds(1.0f);
    ui.movePointer(x, (bar->sliderRect[1] + bar->sliderRect[3]) * 0.5f);
    step();
    ui.pressButton();
    step();
    ui.movePointer(x, bar->incrementButton->absTopLeft[1] - 0.02f);
    step();
    ui.releaseButton();
    step();
    ui.stepSeconds(1.0f);
    ui.clickElement(*box);
    step();
    ASSERT_TRUE(box->active);
    const auto pastedAt = static_cast<std::size_t>(box->cursorPosition);
    ASSERT_GT(pastedAt, character.notes.size() / 2);
    ui.paste("Owes the miller\na silver.");
    step();
    const std::string stored = "Owes the miller\\na silver.";
    EXPECT_EQ(character.notes.view(pastedAt, pastedAt + stored.size()), stored);
    EXPECT_TRUE(character.notes == box->text);

    const std::string path = folder.path() + "notes.xml";
    ASSERT_TRUE(character.save(path));
    CharacterSheet reopened(nullptr, classes, proficiencies, equipment, spells);
    ASSERT_TRUE(reopened.load(path));
    EXPECT_TRUE(reopened.notes == box->text);
}

} // namespace

// The same tabs inside the real sheet.
#include "tracker/sheet/sheet_fixture.h"

namespace {

TEST_F(SheetTest, BioKeyAndTabPressInOneUpdateLoseNothing) {
    openSheet();
    pressTab("bioTab");
    ui.step();
    auto* nameBox = ui.find<GameUIEditableTextLineBox>("characterNameTextBox");
    ASSERT_NE(nameBox, nullptr);
    EXPECT_EQ(nameBox->text, "Aldra Venn");
    nameBox->setText("");
    ui.clickElement(*nameBox);
    ui.step();
    ASSERT_TRUE(nameBox->active);
    typeInOnePoll(ui, 'q');
    pressTab("notesTab");
    ui.step();
    EXPECT_EQ(sheet->shownTab, BRAVUITabbedFullCharacterSheet::NotesTab);
    EXPECT_EQ(ui.find<GameUIEditableTextLineBox>("characterNameTextBox"), nullptr);
    EXPECT_EQ(character->name, "q");
}

TEST_F(SheetTest, BiographyTypedInThePollOfATabClickIsKept) {
    openSheet();
    pressTab("bioTab");
    ui.step();
    auto* biographyBox = ui.find<GameUIScrollableTextBox>("bioTextBox");
    ASSERT_NE(biographyBox, nullptr);
    biographyBox->setText("");
    ui.clickElement(*biographyBox);
    ui.step();
    ASSERT_TRUE(biographyBox->active);
    GameUIBaseElement* notesTab = ui.findElement("notesTab");
    ASSERT_NE(notesTab, nullptr);
    ui.hoverElement(*notesTab);
    // The last keys and the click on another tab reach the sheet in one poll, the keys first.
    std::vector<Step> steps = typedByATool("born at sea");
    steps.push_back(buttonDown());
    steps.push_back(buttonUp());
    ui.pollSdl(steps);
    for (int i = 0; i < 3; ++i) {
        ui.step();
        ui.pollSdl({});
    }
    ui.step();
    EXPECT_EQ(sheet->shownTab, BRAVUITabbedFullCharacterSheet::NotesTab);
    EXPECT_EQ(ui.find<GameUIScrollableTextBox>("bioTextBox"), nullptr);
    EXPECT_EQ(character->biography, "born at sea");
}

TEST_F(SheetTest, NotesSurviveATabSwitch) {
    openSheet();
    pressTab("notesTab");
    ui.step();
    auto* notesBox = ui.find<GameUIScrollableTextBox>("notesTextBox");
    ASSERT_NE(notesBox, nullptr);
    ui.clickElement(*notesBox);
    ui.step();
    ui.typeQuickly("Map");
    pressTab("coreStatsTab");
    ui.step();
    pressTab("notesTab");
    ui.step();
    notesBox = ui.find<GameUIScrollableTextBox>("notesTextBox");
    ASSERT_NE(notesBox, nullptr);
    EXPECT_EQ(notesBox->text, "Map");
    EXPECT_EQ(character->notes, "Map");
}

} // namespace
