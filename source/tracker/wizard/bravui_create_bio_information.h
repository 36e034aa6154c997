#pragma once
// The last step of character creation: name (required, and not only spaces), alignment, age, weight, belief,
// instinct, opinion and biography. "Next Step" copies every field into the character and reports
// "nextStep"; a save before it takes what the boxes show through keepShownFields.
#include <cstdint>
#include <string>

#include "ui/game_ui_base_window.h"

class CharacterSheet;
class GameUIComboBox;
class GameUIEditableTextLineBox;
class GameUIPushButton;
class GameUIScrollableTextBox;

class BRAVUICreateBioInformation : public GameUIBaseWindow {
public:
    // Next Step's tool tip until the character has a name, then once it may be pressed.
    static constexpr const char* noNameToolTip = "Type a name for the character.";
    static constexpr const char* readyToolTip = "Finish the character and open it on the character sheet.";

    BRAVUICreateBioInformation(std::uint32_t tag, UIContext* owner, const Theme* theme, const float topLeft[2],
                               const float bottomRight[2], const std::string& title, CharacterSheet* character);
    ~BRAVUICreateBioInformation() override;

    void update(float dt) override;

    void onNameEvent(UIEvent::Data& event);
    void onNumberBoxEvent(UIEvent::Data& event);
    void onNextStepButton(UIEvent::Data& event);

    // What the boxes show goes into the character, the step staying open: a save at this step
    // writes what the player sees. A name of only spaces is no name and leaves the character's.
    void keepShownFields();

    // The count an age or weight box holds (digits alone, as many as the record keeps whole); 0
    // for an empty box, as it is filled when left.
    static std::int32_t readNumberBox(const std::string& text);

    GameUIEditableTextLineBox* nameBox = nullptr;
    GameUIComboBox* alignmentCombo = nullptr;
    GameUIEditableTextLineBox* ageBox = nullptr;
    GameUIEditableTextLineBox* weightBox = nullptr;
    GameUIEditableTextLineBox* beliefBox = nullptr;
    GameUIEditableTextLineBox* instinctBox = nullptr;
    GameUIEditableTextLineBox* opinionBox = nullptr;
    GameUIScrollableTextBox* bioBox = nullptr;
    GameUIPushButton* nextStepButton = nullptr;
    CharacterSheet* character;
    std::uint8_t nameValid = 0;
    std::uint8_t nextStepPending = 0;
    std::uint8_t nameChangedPending = 0;
    std::uint8_t focusLostPending = 0;
    // Set once the fields went into the character: a second press copies nothing again.
    std::uint8_t copied = 0;

private:
    void addLabel(const std::string& name, const std::string& text, const std::string& toolTip, float left,
                  float top, float right, float bottom);
    GameUIEditableTextLineBox* addLine(const std::string& name, const std::string& text, const std::string& toolTip,
                                       float left, float top, float right, float bottom, bool numericOnly);
    // The name box holds a character that shows: a name of only spaces is no name.
    bool hasVisibleName() const;
    void copyIntoCharacter();
};
