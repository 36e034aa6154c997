#pragma once
// The level-up sequence of the Core stats tab: the level is raised, then the change report, the
// general and class proficiency pickers and the arcane spell picker follow one another, each
// picker only when the character has slots of its kind left. Slots only set pending flags; the
// tab steps the sequence once per frame and rebuilds itself when it reports the end. Only a
// window's "nextStep" advances; its close button does not. The pickers also offer, when the
// character opens, the picks a level gave that are still open (a save made while they were shown).
#include <cstdint>

#include "app/sigslot.h"
#include "ui/ui_event.h"

class BRAVUIArcaneSpellPicker;
class BRAVUILevelUpChangeReportWindow;
class BRAVUIPickProficiencies;
class CharacterSheet;
class Theme;
struct RulesCatalogues;
struct UIContext;

class LevelUpFlow : public sigslot::has_slots<> {
public:
    LevelUpFlow(std::uint32_t tag, UIContext* owner, const Theme* theme, const RulesCatalogues* catalogues,
                CharacterSheet* character);
    // Removes the windows still open: they point at the character.
    ~LevelUpFlow() override;
    LevelUpFlow(const LevelUpFlow&) = delete;
    LevelUpFlow& operator=(const LevelUpFlow&) = delete;

    // One frame of the sequence; windows it opens go at depth. True on the frame a sequence that
    // showed a window ends, when the tab rebuilds itself.
    bool update(std::uint32_t depth);
    // A window of the sequence is open; a Level Up click is then ignored.
    bool inProgress() const;
    // A click of the tab's Level Up button, acted on at the next update.
    void pressLevelUp() { levelUpClicked = 1; }
    // At the next update, the pickers for the slots still open, without a report: each only when
    // its slots have something left to take, so slots no choice can fill are not asked about.
    void offerOpenPicks() { openPicksPending = 1; }

    void onReportEvent(UIEvent::Data& event);
    void onGeneralPickerEvent(UIEvent::Data& event);
    void onClassPickerEvent(UIEvent::Data& event);
    void onSpellPickerEvent(UIEvent::Data& event);

    std::uint32_t tag;
    UIContext* owner;
    const Theme* theme;
    const RulesCatalogues* catalogues;
    CharacterSheet* character;

    // Set by the tab for a click of its Level Up button.
    std::uint8_t levelUpClicked = 0;
    std::uint8_t reportClosed = 0;
    std::uint8_t generalPickerClosed = 0;
    std::uint8_t classPickerClosed = 0;
    std::uint8_t spellPickerClosed = 0;
    std::uint8_t openPicksPending = 0;
    // The sequence running is the one offerOpenPicks started, and it has shown a picker.
    std::uint8_t offeringOpenPicks = 0;
    std::uint8_t openPickShown = 0;

    BRAVUILevelUpChangeReportWindow* reportWindow = nullptr;
    BRAVUIPickProficiencies* generalPicker = nullptr;
    BRAVUIPickProficiencies* classPicker = nullptr;
    BRAVUIArcaneSpellPicker* spellPicker = nullptr;

private:
    // Takes a window of the sequence off screen and forgets it.
    template <class Window>
    void close(Window*& window);
    // Shows a picker just made, connected to its slot; or, offering open picks, deletes it
    // unshown when it has nothing to take. Whether it is shown.
    template <class Picker>
    bool show(Picker*& picker, void (LevelUpFlow::*slot)(UIEvent::Data&));
};
