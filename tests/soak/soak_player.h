#pragma once
// The careless player: each step is one weighted random action through the front door (a click
// of a button, row or box or of anywhere, a key, typed or pasted text, a window close, the strip's
// New, Load and Save, a move of the creation wizard or of a sheet window), described in a line so
// that a failure can show what led to it. Everything it chooses comes from its seed.
#include <cstdint>
#include <random>
#include <string>

#include "soak/soak_session.h"

class BRAVCharacterEquipment;
class BRAVUIArcaneSpellPicker;
class BRAVUIPackingWindow;

class SoakPlayer {
public:
    SoakPlayer(SoakSession& session, std::uint64_t seed) : session_(session), random_(seed) {}

    // Plays one action and the frames after it; returns its description.
    std::string step();

    // A window's own control that ends it: close, cancel, confirm, done.
    static bool isLeavingControl(const std::string& name);
    // Of those, one that ends it whatever it holds: close, cancel.
    static bool isClosingControl(const std::string& name);
    // The window whose control the last step pressed (enabled when pressed) that must close it:
    // its close or cancel, or its confirm when it has no other way out (a confirm may refuse
    // what the window holds, such as a file that is not there).
    struct Left {
        const GameUIBaseElement* window = nullptr;
        std::string windowName;
        std::string windowKind;
        std::string control;
    };
    const Left& left() const { return left_; }
    // The box the last step pasted plain text into (one that takes any text), or typed a long
    // text into at full speed (every key in one poll), and the text.
    struct Entered {
        const GameUIBaseElement* box = nullptr;
        std::string text;
        bool pasted = false;
    };
    const Entered& entered() const { return entered_; }
    // The text the last step typed into the sheet's box for place ("notes", "biography") in the
    // poll that clicked the tab named tab; the record must hold it once the box is gone.
    struct HandedOff {
        std::string place;
        std::string text;
        std::string tab;
    };
    const HandedOff& handedOff() const { return handedOff_; }
    // The line box the last step typed a text into, and what it held right after the typing
    // (before a Return or Tab could take it).
    struct Filled {
        std::string box;
        std::string windowKind;
        std::string typed;
        std::string held;
    };
    const Filled& filled() const { return filled_; }
    // The place the last step pressed "Pick" on in the packing window: the item packed and the
    // container (null: the top level), as the window held them when pressed.
    struct Packed {
        const GameUIBaseElement* window = nullptr;
        const BRAVCharacterEquipment* item = nullptr;
        const BRAVCharacterEquipment* place = nullptr;
    };
    const Packed& packed() const { return packed_; }
    int pastes() const { return pastes_; }
    // The texts typed in the poll that clicked a tab.
    int handOffs() const { return handOffs_; }

private:
    std::size_t below(std::size_t count) { return count ? std::uniform_int_distribution<std::size_t>(0, count - 1)(random_) : 0; }
    bool chance(double p) { return std::bernoulli_distribution(p)(random_); }
    template <class T, std::size_t N>
    const T& pick(const T (&options)[N]) {
        return options[below(N)];
    }

    // A text of some thousands of characters: many lines when lines, else one.
    std::string longText(bool lines);
    // Clicks box and pastes a long text into it or types one at full speed.
    std::string writeLongText(GameUIBaseElement& box);
    // Clicks the sheet's box for place, then types a long text and clicks a tab in one poll.
    std::string typeThenClickTab(GameUIBaseElement& box, const std::string& place);
    // Every key of text in one poll, as a typing tool or a password manager's paste sends them.
    void typeAtFullSpeed(const std::string& text);
    // Pastes text into whatever has the keys.
    void paste(const std::string& text);
    std::string clickSomething();
    std::string clickAnywhere();
    std::string pressKey();
    std::string holdKey();
    std::string saveThenTypeBlind();
    std::string typeText();
    std::string pasteText();
    std::string closeWindow();
    std::string stripButton();
    std::string numberIntoBox();
    std::string moveWizard();
    // A spell picker's own moves (the wizard's step or a level-up's): a row and Pick, a picked
    // row and Drop, Roll Random, Next Step; so picks stay pending over several steps.
    std::string moveSpellPicker(BRAVUIArcaneSpellPicker& picker);
    std::string moveLoadDialog();
    // Scrolls the packing window's list by its arrow to the deepest place listed and presses its
    // Pick: the move that meets the depth bound when the character's containers reach it.
    std::string packDeepest(BRAVUIPackingWindow& window);
    std::string moveSheet();
    std::string answerQuestion();
    // A button that ends the active window: close, cancel, OK, done.
    std::string leaveWindow();
    // The held write ends; a fault of the file code starts (the disk full partway through a
    // write, a failed flush, a failed rename) or ends; the open character's folder is made
    // unwritable or writable again.
    std::string endWrite();
    std::string startOrEndFileFault();
    std::string lockOrUnlockFolder();

    std::string click(GameUIBaseElement& element);
    std::string clickNamed(const std::string& name);
    // Focuses box, empties it with Back and types text into it, then Return or Tab.
    std::string fillBox(GameUIBaseElement& box, const std::string& text);

    SoakSession& session_;
    std::mt19937_64 random_;
    Left left_;
    Entered entered_;
    HandedOff handedOff_;
    Filled filled_;
    Packed packed_;
    int pastes_ = 0;
    int handOffs_ = 0;
};
