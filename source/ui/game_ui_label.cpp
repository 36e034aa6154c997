/*
 * Draws one text in a text box at the label's depth, with theme colours that switch between normal
 * and disabled. showText is the one path that hands text to the box, and setText, setFonts,
 * keepOnOneLine and shrinkToFit all end in it. Once oneLine is set, showText turns line breaks
 * into spaces and cuts the line to the box width; a cut line then shows whole in the tool tip.
 * With shrinks set, fitFont runs first and updates fontName, so the cut is measured in the fitted
 * font.
 */
#include "ui/game_ui_label.h"

#include "render/text_markup.h"
#include "ui/one_line_text.h"
#include "ui/theme.h"
#include "ui/ui_object_params.h"

GameUILabel::GameUILabel(UIContext* owner, const Theme* theme, const std::string& name, const std::string& text,
                         const std::string& toolTip, const float topLeft[2], const float bottomRight[2],
                         GameUIBaseElement* parent, bool rightAligned, bool centred, bool vertCentred)
    : GameUIBaseElement(owner, topLeft, bottomRight, theme, name, parent), text(text), ownToolTip(toolTip) {
    toolTipText = toolTip;
    depth = topDepth = childDepth(parent);
    // fontName is what fitFont compares against and what showText measures with; without a
    // renderer it stays empty.
    if (const RenderInterface* ri = renderInterface()) fontName = ri->mainFontName();
    textBox = uiobject::create(renderInterface(), "TextBox", depth);
    uiobject::setCorners<TextBoxParameters>(textBox, absTopLeft, absBottomRight);
    uiobject::setString(textBox, TextBoxParameters::string, text);
    // 1 is right, 0 centred, -1 left; rightAligned wins when both flags are set.
    uiobject::setInt(textBox, TextBoxParameters::horizAlignment, rightAligned ? 1 : centred ? 0 : -1);
    uiobject::setInt(textBox, TextBoxParameters::vertAlignment, vertCentred ? 0 : -1);
    if (theme) {
        uiobject::setColour(textBox, TextBoxParameters::colour, (*theme)[Theme::TextNormal]);
        uiobject::setColour(textBox, TextBoxParameters::colour2, (*theme)[Theme::TextNormal2]);
    }
}

GameUILabel::~GameUILabel() { uiobject::destroy(renderInterface(), textBox); }

void GameUILabel::setText(const std::string& newText) {
    // A caller may pass text itself to show it again after changing it in place; the copy is then
    // skipped.
    if (&newText != &text) text = newText;
    // Fitting comes before showText so that the one-line cut is measured in the fitted font.
    if (shrinks) fitFont();
    showText();
}

void GameUILabel::setFonts(const std::string& font, const std::string& boldFont) {
    fontName = font;
    uiobject::setString(textBox, TextBoxParameters::font, font);
    uiobject::setString(textBox, TextBoxParameters::boldFont, boldFont);
    // Shown again so that a one-line cut is measured in the new font.
    showText();
}

void GameUILabel::keepOnOneLine() {
    oneLine = 1;
    showText();
}

void GameUILabel::shrinkToFit() {
    shrinks = 1;
    fitFont();
    showText();
}

void GameUILabel::fitFont() {
    // A pixel is kept spare, as in showText, for the snap of the text's left edge.
    const float width = absBottomRight[0] - absTopLeft[0] - pixelWidth();
    const FittingFonts fonts = fontsThatFit(renderInterface(), text, width);
    // With the same font as before, the box's fonts are left untouched.
    if (fonts.regular == fontName) return;
    fontName = fonts.regular;
    uiobject::setString(textBox, TextBoxParameters::font, fonts.regular);
    // A fitted size with no bold counterpart draws bold text in the regular font.
    uiobject::setString(textBox, TextBoxParameters::boldFont, fonts.bold.empty() ? fonts.regular : fonts.bold);
}

void GameUILabel::showText() {
    if (!oneLine) {
        uiobject::setString(textBox, TextBoxParameters::string, text);
        return;
    }
    // On one line a line break is a space.
    std::string line;
    MarkupScanner scanner(text);
    MarkupToken token;
    while (scanner.next(token)) {
        // Every other token is copied by its source range, so markup other than line breaks keeps
        // its meaning on the line.
        if (token.kind == MarkupToken::Kind::LineBreak) line += ' ';
        else line.append(text, token.start, token.end - token.start);
    }
    // A pixel to spare: the text's left edge is snapped to a pixel.
    const float width = absBottomRight[0] - absTopLeft[0] - pixelWidth();
    const std::string shown = cutWithEllipsis(renderInterface(), fontName, line, width);
    uiobject::setString(textBox, TextBoxParameters::string, shown);
    // Uncut, the tip is the label's own; cut, the whole line comes first and the own tip follows
    // below it.
    if (shown == line) toolTipText = ownToolTip;
    else toolTipText = ownToolTip.empty() ? line : line + "\n" + ownToolTip;
}

bool GameUILabel::onMouseMove(MouseEvent::Data& event) {
    // Returns false when disabled or when the pointer is outside the box, so the label is not
    // reported under the pointer.
    if (disabled || !containsPoint(event.x, event.y)) return false;
    reportUnderPointer();
    return true;
}

void GameUILabel::onEnabled() {
    if (!theme) return;
    uiobject::setColour(textBox, TextBoxParameters::colour, (*theme)[Theme::TextNormal]);
    uiobject::setColour(textBox, TextBoxParameters::colour2, (*theme)[Theme::TextNormal2]);
}

void GameUILabel::onDisabled() {
    if (!theme) return;
    uiobject::setColour(textBox, TextBoxParameters::colour, (*theme)[Theme::TextDisabled]);
    uiobject::setColour(textBox, TextBoxParameters::colour2, (*theme)[Theme::TextDisabled]);
}

void GameUILabel::fillEventData(UIEvent::Data& out) {
    out.type = UIEvent::LabelRecord;
    out.name = name;
    out.source = this;
    out.value = 0;
    // Without a parent, parentName keeps whatever out already held.
    if (parent) out.parentName = parent->name;
}
