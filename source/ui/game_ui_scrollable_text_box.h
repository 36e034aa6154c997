#pragma once
// A framed block of wrapped text clipped to its box, with a scroll bar on its right edge; its
// owner may switch editing on, and it then edits over several lines, keeping the cursor in view.
// Its text object holds only the lines about the view (two pages), so a long text costs what
// those pages cost to draw; the box keeps where each wrapped line starts to cut them out. Typed
// text is measured only as far as it has been shown (the rest of its height estimated), and an
// edit wraps again only its paragraph, and the text is held around a gap at the place last edited,
// so a key costs about the same in a long text as in a short.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/sigslot.h"
#include "render/render_interface.h"
#include "rules/gap_text.h"
#include "ui/game_ui_standard_element.h"
#include "ui/text_entry.h"

class GameUIScrollBar;

// Where two versions of a text part: how many characters they share at the start and at the end.
struct CommonEnds {
    std::size_t start = 0;
    std::size_t end = 0;
};

// An edit of a text: from start, erased characters of the text before it became inserted ones.
struct TextChange {
    std::size_t start = 0;
    std::size_t erased = 0;
    std::size_t inserted = 0;
};

class GameUIScrollableTextBox : public GameUIStandardElement, public sigslot::has_slots<> {
public:
    // Line breaks are stored in the text as the two characters '\' and 'n'.
    static constexpr const char* lineBreak = "\\n";

    GameUIScrollableTextBox(std::uint32_t tag, UIContext* owner, const Theme* theme, const std::string& name,
                            const std::string& text, const std::string& toolTip, const float topLeft[2],
                            const float bottomRight[2], GameUIBaseElement* parent, std::uint32_t, std::uint32_t,
                            std::uint32_t);
    ~GameUIScrollableTextBox() override;

    void setText(std::string newText);
    // What the player changed in text since the owner last took it (or gave the text), as one
    // span covering every edit; none when the text stands as it did.
    std::optional<TextChange> takeChange();

    bool onMouseButton(MouseEvent::Data& event) override;
    bool onKey(KeyEvent::Data& event) override;
    void update(float dt) override;
    void onEnabled() override;
    void onDisabled() override;
    void onActivated() override;
    void onDeactivated() override;
    const std::string& getToolTipText() override;

    sigslot::signal1<UIEvent::Data&> eventSignal;
    UIEvent::Data eventData;
    GapText text;
    std::string toolTip;
    std::string emptyToolTip;
    RenderInterface::UIObject* frameObject = nullptr;
    RenderInterface::UIObject* textObject = nullptr;
    GameUIScrollBar* scrollBar = nullptr;
    std::uint8_t scrollChanged = 0;
    std::uint8_t rebuildScrollBar = 0;
    std::uint8_t editable = 0;
    std::uint8_t placeCursorPending = 0;
    std::uint8_t textChanged = 0;
    std::uint8_t numericOnly = 0;
    std::int32_t cursorPosition = 0;
    float scrollValue = 0.0f;
    float scrollBarWidth = 0.0f;
    float rightInset = 0.0f;
    float scrollStep = 0.0f;
    float clipWidth = 0.0f;
    float clipHeight = 0.0f;
    float clipTopLeft[2] = {0.0f, 0.0f};
    float clipBottomRight[2] = {0.0f, 0.0f};
    float textTopLeft[2] = {0.0f, 0.0f};
    float textBottomRight[2] = {0.0f, 0.0f};
    float textTop = 0.0f;
    float textBottom = 0.0f;
    float textHeight = 0.0f;
    float clickX = 0.0f;
    float clickY = 0.0f;
    std::uint8_t clickPending = 0;
    textentry::KeyRepeat repeat;
    std::string fontName;

private:
    // Whether the text was last measured and shown as an editable box's.
    std::uint8_t shownEditable = 0;
    // The text as drawn when that differs from text (an editable box's holding markup characters,
    // shown as typed); whether it does.
    std::string shown;
    bool shownIsText = true;
    // The raw index in the drawn text at which each measured wrapped line starts; the height of one
    // line. Lines are measured up to measuredEnd (the start of a paragraph, or the end of the text);
    // the height of the rest is estimated from those.
    std::vector<std::uint32_t> lineStarts;
    std::size_t measuredEnd = 0;
    float lineHeight = 0.0f;
    // The lines the text object holds, first to one past the last, and where they start in the
    // drawn text (after the markup that reopens the spans open there, prefixLength characters).
    std::size_t heldFirst = 0;
    std::size_t heldEnd = 0;
    std::size_t heldStart = 0;
    std::size_t prefixLength = 0;
    bool held = false;
    bool measured = false;
    // The edits not yet measured, and those the owner has not taken, each over the text as it now
    // stands, with the size the text had before them.
    std::optional<CommonEnds> unmeasuredEdit;
    std::size_t measuredSize = 0;
    std::optional<CommonEnds> untakenEdit;
    std::size_t takenSize = 0;

    // The text drawn (its size, a character, the characters from one index to another), and
    // indices between it and the text.
    std::size_t drawnSize() const { return shownIsText ? text.size() : shown.size(); }
    char drawnAt(std::size_t index) const { return shownIsText ? text[index] : shown[index]; }
    std::string_view drawnView(std::size_t from, std::size_t to) const;
    std::uint32_t shownIndex(std::int32_t index) const;
    std::int32_t indexOfShown(std::uint32_t index) const;
    // Measures the text drawn anew (an editable box's only as far as it shows), or after edits
    // only what they touched.
    void measure();
    void measureAnew();
    // Measures the next paragraphs of an editable box's text, from measuredEnd; false once all is.
    bool measureMore();
    bool measuredAll() const { return measuredEnd >= drawnSize(); }
    // Where the paragraph of the drawn text holding index ends: after its line break (a newline or
    // a stored pair) and the spaces that follow it, where the next paragraph's first line starts;
    // or the end of the text.
    std::size_t paragraphEnd(std::size_t index) const;
    // Makes sure the lines up to that line, or the line holding that index of the drawn text, are
    // measured (as far as the text reaches).
    void measureThroughLine(std::size_t line);
    void measureThroughIndex(std::size_t index);
    // The measured lines' count and height, with the estimated rest.
    void setTextHeight();
    // Where a measured line ends in the drawn text (the next line's start).
    std::size_t lineEnd(std::size_t line) const;
    std::size_t lineOfIndex(std::size_t index) const;
    // After an edit of an editable box: wraps again only the paragraph the edit touched, from the
    // line before it; false when the lines cannot be matched up (then all is measured).
    bool rewrapEdit(std::size_t previousSize, const CommonEnds& edit);
    // Records an edit of the text at index: after the inserted characters it is as it was.
    void noteEdit(std::size_t index, std::size_t inserted);
    void makeScrollBar();
    void onScrollBar(UIEvent::Data& event);
    // How far down its range the scroll bar stands, 0 to 1.
    float scrolledFraction() const;
    // The lines from the top of the text to the last held below a view whose text stands at top.
    std::size_t linesAbout(float top) const;
    // Puts the text where the scroll value says.
    void placeText();
    // Gives the scroll bar the height measured since it was made, where the player holds none of
    // its parts, keeping the view where it is.
    void matchScrollRange();
    // Gives the text object the lines about the view where the text now stands, and the cursor.
    void showHeldLines();
    void placeCursor();
    void applyTextChange();
    // The index of the text a click at (x, y) puts the cursor before, from the clicked line alone.
    std::int32_t clickedIndex(float x, float y);
    // Scrolls so that the cursor's line lies inside the clip.
    void scrollToCursor();
    bool applyKey(const KeyEvent::Data& event);
    // The cursor moved to the same place lineDelta wrapped lines up (positive) or down.
    std::int32_t cursorOnNextLine(std::int32_t lineDelta);
    bool pairAt(std::int64_t index) const;
    void insertAtCursor(const std::string& inserted);
    void eraseAt(std::size_t index, std::size_t count);
    textentry::Accepted accepted() const;
    void emit();
};
