/*
 * Builds the frame every window shares: a filled, outlined frame rectangle, a title bar rectangle
 * holding the title label, and an optional close button. It then shrinks the element's own
 * rectangle to the content area below the bar. The frame pieces are made without a parent and
 * deleted by the destructor. The close button and reportEvent both emit on windowSignal with type
 * Click and this window as source. Enabling and disabling swap the colours and the title's colour
 * id, and makeOpaque forces full alpha from then on.
 */
#include "ui/game_ui_base_window.h"

#include "ui/game_ui_label.h"
#include "ui/game_ui_layout_rectangle.h"
#include "ui/game_ui_push_button.h"

namespace {

// RGBA colours; an alpha of 0.85 lets what lies behind show through until makeOpaque.
const float enabledFill[4] = {0.15f, 0.15f, 0.15f, 0.85f};
const float enabledOutline[4] = {0.4f, 0.4f, 0.4f, 0.85f};
const float disabledFill[4] = {0.05f, 0.05f, 0.05f, 0.85f};
const float disabledOutline[4] = {0.2f, 0.2f, 0.2f, 0.85f};

} // namespace

GameUIBaseWindow::GameUIBaseWindow(std::uint32_t tag, UIContext* owner, const Theme* theme, const std::string& name,
                                   const std::string& title, const float topLeft[2], const float bottomRight[2],
                                   std::uint32_t depth, GameUIBaseElement* parent, bool hasCloseButton)
    : GameUIStandardElement(tag, owner, topLeft, bottomRight, theme, name, "", parent), context(owner),
      renderer(owner ? owner->renderInterface : nullptr), soundManager(owner ? owner->soundManager : nullptr),
      title(title), hasCloseButton(hasCloseButton ? 1 : 0) {
    // The full screen rectangle as given, before it is narrowed to the content area; frameRect
    // keeps it for hit tests.
    const float left = absTopLeft[0], top = absTopLeft[1], right = absBottomRight[0], bottom = absBottomRight[1];
    frameRect[0] = left;
    frameRect[1] = top;
    frameRect[2] = right;
    frameRect[3] = bottom;

    // With a parent at depth 5, the frame goes on layer 6 and the title on 7. A parent already at
    // maxDepth puts the frame at maxDepth and leaves the title at depth. Without a parent, both
    // use depth.
    std::uint32_t frameLayer = depth, titleLayer = depth;
    if (parent && parent->depth < maxDepth) {
        frameLayer = parent->depth + 1;
        titleLayer = parent->depth + 2;
    } else if (parent) {
        frameLayer = maxDepth;
    }

    frameRectangle = new GameUILayoutRectangle(tag, owner, theme, "mainWindowLayoutRectangle", absTopLeft,
                                               absBottomRight, frameLayer, nullptr, enabledFill, true, 2, true,
                                               enabledOutline);
    const float barTopLeft[2] = {left, top};
    const float barBottomRight[2] = {right, top - titleBarHeight};
    titleBarRectangle = new GameUILayoutRectangle(tag, owner, theme, "titleBArLayoutRectangle", barTopLeft,
                                                  barBottomRight, titleLayer, nullptr, enabledOutline, false, 0, false,
                                                  enabledOutline);
    // The window itself takes the title bar's layer.
    this->depth = titleLayer;

    const float labelTopLeft[2] = {-0.95f, 0.95f};
    const float labelBottomRight[2] = {0.8f, -0.95f};
    titleLabel = new GameUILabel(owner, theme, "windowTitle", "", "", labelTopLeft, labelBottomRight, titleBarRectangle,
                                 labelflag::notRightAligned, labelflag::notCentred, labelflag::vertCentred);
    // The title shows as "<id='TitleBarText'[*title]>", bold in the enabled title colour.
    setTitleText("TitleBarText");
    titleLabel->setFonts("EBGaramond-Regular_48", "original-garamond-bold-bt_48");
    // A title names what the window works on (an item, a file): one that is too long must not
    // wrap out of the bar over the window's own contents.
    titleLabel->keepOnOneLine();

    const float screenW = screenWidth(), screenH = screenHeight();
    if (hasCloseButton) {
        const float barW = right - left, barH = titleBarHeight;
        // A 4-pixel margin in the bar's own -1..1 space: with screenW 1000 and barW 0.5, px =
        // 0.004 / 0.25 = 0.016.
        const float px = (4.0f / screenW) / (barW * 0.5f);
        const float py = (4.0f / screenH) / (barH * 0.5f);
        // The button's height in screen units: 1.2 of the bar's half-height, matching the 1.2
        // local units it spans below.
        const float h = barH * 0.5f * 1.2f;
        // h converted into a width by the screen's aspect ratio, then into the bar's space, so the
        // button is square in pixels.
        const float w = ((1.0f / screenW) * screenH * h) / (barW * 0.5f);
        const float buttonTopLeft[2] = {1.0f - px - w, 1.0f - py};
        const float buttonBottomRight[2] = {1.0f - px, 1.0f - py - 1.2f};
        closeButton = new GameUIPushButton(owner, theme, "closeDialogButton", "X", "Close the Window", buttonTopLeft,
                                           buttonBottomRight, titleBarRectangle);
        closeButton->signalsEnabled = 1;
        closeButton->clickSignal.connect(this, &GameUIBaseWindow::onCloseButton);
        addChild(closeButton);
    }
    // Taken after the close button is added, so its depth counts.
    topDepth = getMaxChildDepth();

    // The content area is inset by 4 pixels on each side and starts below the title bar.
    const float content[4] = {left + 4.0f / screenW, top - titleBarHeight - 4.0f / screenH, right - 4.0f / screenW,
                              bottom + 4.0f / screenH};
    // Local and absolute corners are both set to the content area, so children lay out inside it
    // while frameRect still covers the whole frame.
    localTopLeft[0] = absTopLeft[0] = content[0];
    localTopLeft[1] = absTopLeft[1] = content[1];
    localBottomRight[0] = absBottomRight[0] = content[2];
    localBottomRight[1] = absBottomRight[1] = content[3];
}

GameUIBaseWindow::~GameUIBaseWindow() {
    if (closeButton) closeButton->clickSignal.disconnect(this);
    // These three have no parent element, so only this destructor frees them.
    delete frameRectangle;
    delete titleBarRectangle;
    delete titleLabel;
}

void GameUIBaseWindow::setTitleText(const char* colourId) {
    // For a title of "Sword" and id "TitleBarTextDisabled": "<id='TitleBarTextDisabled'[*Sword]>".
    titleLabel->setText(std::string("<id='") + colourId + "'[*" + title + "]>");
}

void GameUIBaseWindow::onCloseButton(UIEvent::Data& event) {
    if (event.type != UIEvent::Click) return;
    eventData.type = UIEvent::Click;
    eventData.name = "closeDialog";
    eventData.source = this;
    windowSignal.emit(eventData);
}

void GameUIBaseWindow::reportEvent(const std::string& name, std::uint32_t value) {
    eventData.type = UIEvent::Click;
    eventData.name = name;
    eventData.source = this;
    eventData.value = value;
    windowSignal.emit(eventData);
}

bool GameUIBaseWindow::containsPoint(float x, float y) {
    // The whole frame, title bar included, counts as inside; otherwise the point is left to the
    // close button's own test.
    if (frameRect[0] <= x && x <= frameRect[2] && frameRect[3] <= y && y <= frameRect[1]) return true;
    return hasCloseButton && closeButton && closeButton->containsPoint(x, y);
}

void GameUIBaseWindow::onEnabled() {
    GameUIStandardElement::onEnabled();
    setTitleText("TitleBarText");
    setColours(enabledFill, enabledOutline);
}

void GameUIBaseWindow::onDisabled() {
    GameUIStandardElement::onDisabled();
    setTitleText("TitleBarTextDisabled");
    setColours(disabledFill, disabledOutline);
}

void GameUIBaseWindow::makeOpaque() {
    // The flag is never cleared, so every later recolour also keeps full alpha; the current
    // colours are redrawn at once in the window's present state.
    opaque_ = 1;
    if (disabled) setColours(disabledFill, disabledOutline);
    else setColours(enabledFill, enabledOutline);
}

void GameUIBaseWindow::setColours(const float fill[4], const float outline[4]) {
    // Only alpha changes when opaque. The title bar is filled with the outline colour, so it
    // darkens with the border when disabled.
    const float frame[4] = {fill[0], fill[1], fill[2], opaque_ ? 1.0f : fill[3]};
    const float edge[4] = {outline[0], outline[1], outline[2], opaque_ ? 1.0f : outline[3]};
    frameRectangle->setColour(frame);
    frameRectangle->setBorderColour(edge);
    titleBarRectangle->setColour(edge);
}
