/*
 * Builds a vertical scroll bar from a track rectangle, two arrow image buttons and a slider push
 * button that exists only while part of the track is left free. Positions inside the bar use a
 * local -1..1 space, which absoluteX and absoluteY map to screen units. The slider sits at a
 * fraction of the free track: position over minPosition..maxPosition in integer mode, or value
 * over minValue..maxValue in float mode. Arrow clicks step once, held arrows are stepped by
 * update() after repeatDelay and then every repeatInterval, and a drag captures the mouse and
 * emits "sliderMoved" at most once per dragEmitInterval.
 */
#include "ui/game_ui_scroll_bar.h"

#include <algorithm>
#include <cmath>

#include "ui/game_ui_image_push_button.h"
#include "ui/game_ui_push_button.h"
#include "ui/theme.h"
#include "ui/ui_object_params.h"
#include "ui/window_manager.h"

// Shared by both public constructors, which fill their fields and then call build(); integerMode
// and floatMode are always set opposite.
GameUIScrollBar::GameUIScrollBar(bool integer, std::uint32_t tag, UIContext* owner, const Theme* theme,
                                 const std::string& name, const std::string& toolTip, const float topLeft[2],
                                 const float bottomRight[2], GameUIBaseElement* parent)
    : GameUIStandardElement(tag, owner, topLeft, bottomRight, theme, name, toolTip, parent),
      integerMode(integer ? 1 : 0),
      floatMode(integer ? 0 : 1) {}

GameUIScrollBar::GameUIScrollBar(std::uint32_t tag, UIContext* owner, const Theme* theme, const std::string& name,
                                 const std::string&, std::uint32_t totalCount, std::uint32_t position,
                                 std::uint32_t visibleCount, const std::string& toolTip, const float topLeft[2],
                                 const float bottomRight[2], GameUIBaseElement* parent)
    : GameUIScrollBar(true, tag, owner, theme, name, toolTip, topLeft, bottomRight, parent) {
    // These must be set before build(), which sizes and places the slider from them. The unnamed
    // string parameter is ignored.
    this->totalCount = totalCount;
    this->position = position;
    this->visibleCount = visibleCount;
    // For example, 50 rows with 10 visible give maxPosition 40; fewer rows than visible give 0, so
    // there is nothing to scroll.
    maxPosition = totalCount > visibleCount ? totalCount - visibleCount : 0;
    build();
}

GameUIScrollBar::GameUIScrollBar(std::uint32_t tag, UIContext* owner, const Theme* theme, const std::string& name,
                                 float minValue, float maxValue, float value, float visibleExtent,
                                 const std::string& toolTip, const float topLeft[2], const float bottomRight[2],
                                 GameUIBaseElement* parent)
    : GameUIScrollBar(false, tag, owner, theme, name, toolTip, topLeft, bottomRight, parent) {
    this->minValue = minValue;
    this->maxValue = maxValue;
    this->value = value;
    this->visibleExtent = visibleExtent;
    build();
}

// Only the track object is destroyed here; the buttons and the slider were handed to addChild.
GameUIScrollBar::~GameUIScrollBar() { uiobject::destroy(renderInterface(), trackObject); }

float GameUIScrollBar::absoluteX(float x) const {
    // Local -1 maps to the left edge and +1 to the right edge.
    return absTopLeft[0] + (x + 1.0f) * 0.5f * (absBottomRight[0] - absTopLeft[0]);
}

float GameUIScrollBar::absoluteY(float y) const {
    // Local -1 maps to the bottom edge and +1 to the top edge; localY below is the inverse and
    // returns 0 for a zero-height bar.
    return absBottomRight[1] + (y + 1.0f) * 0.5f * (absTopLeft[1] - absBottomRight[1]);
}

float GameUIScrollBar::localY(float y) const {
    const float height = absTopLeft[1] - absBottomRight[1];
    return height != 0.0f ? (y - absBottomRight[1]) / height * 2.0f - 1.0f : 0.0f;
}

void GameUIScrollBar::build() {
    const float height = (absTopLeft[1] - absBottomRight[1]) * 0.5f;
    const float aspect = screenWidth() / screenHeight();
    // Each arrow's length in local y units is the bar's width scaled by the screen aspect. For
    // example, width 0.04, aspect 1.78 and half height 0.5 give about 0.142, leaving a track of 2
    // - 0.284 = 1.716.
    buttonLength = height != 0.0f ? std::fabs(absBottomRight[0] - absTopLeft[0]) * aspect / height : 0.0f;
    trackLength = 2.0f - 2.0f * buttonLength;
    depth = childDepth(parent);

    // The track spans only the space between the two arrows.
    trackObject = uiobject::create(renderInterface(), "ui_outlined_rectangle", depth);
    uiobject::setCorners<OutlinedRectangleParameters>(trackObject, absoluteX(-1.0f), absoluteY(1.0f - buttonLength),
                                                      absoluteX(1.0f), absoluteY(buttonLength - 1.0f));
    if (theme) uiobject::setColour(trackObject, OutlinedRectangleParameters::colour, (*theme)[Theme::WidgetNormal]);
    uiobject::setColour(trackObject, OutlinedRectangleParameters::borderColour, trackBorderColour);
    uiobject::setColour(trackObject, OutlinedRectangleParameters::borderColour2, trackBorderColour);
    uiobject::setBorders(trackObject, 1, 0, 1, 0);

    const float upTL[2] = {-1.0f, 1.0f}, upBR[2] = {1.0f, 1.0f - buttonLength};
    const float downTL[2] = {-1.0f, buttonLength - 1.0f}, downBR[2] = {1.0f, -1.0f};
    decrementButton = new GameUIImagePushButton(owner, theme, "decrementButton", "tex_rect_up_arrow", "", upTL, upBR, this);
    incrementButton =
        new GameUIImagePushButton(owner, theme, "incrementButton", "tex_rect_down_arrow", "", downTL, downBR, this);
    // Both buttons feed clicks and repeats into one handler, which tells them apart by the event
    // name.
    for (GameUIImagePushButton* button : {decrementButton, incrementButton}) {
        button->signalsEnabled = 1;
        button->clickSignal.connect(this, &GameUIScrollBar::onButton);
        button->repeatSignal.connect(this, &GameUIScrollBar::onButton);
        addChild(button);
    }
    topDepth = std::max(depth, getMaxChildDepth());
    // The slider is sized before it is placed, because placeSlider decides from that size whether
    // a slider exists at all.
    setSliderSizeFromCounts();
    placeSlider();
}

void GameUIScrollBar::setSliderSizeFromCounts() {
    // A list of no rows and an empty range both leave nothing to scroll: the slider fills the track.
    float share = 1.0f;
    if (integerMode) {
        // For example, 10 visible of 50 rows give a share of 0.2.
        if (totalCount > 0) share = static_cast<float>(visibleCount) / static_cast<float>(totalCount);
    } else {
        const float range = std::fabs(maxValue - minValue);
        if (range > 0.0f) share = visibleExtent / range;
    }
    setSliderSizeForShare(share);
}

void GameUIScrollBar::setSliderSizeForShare(float share) {
    // Never below a tenth of the track, so that the slider of a very long list or text can still be
    // seen and grabbed; dragging maps the free track (the track less the slider) onto the range.
    constexpr float smallestShare = 0.1f;
    // For example, a 1.716 track with a share of 0.05 is clamped to 0.1, giving a slider of about
    // 0.17.
    sliderSize = trackLength * std::clamp(share, smallestShare, 1.0f);
}

// The first parameter is ignored. maxPosition comes from shown rather than visible, so it follows
// how many rows remain past position.
void GameUIScrollBar::setRange(std::uint32_t, std::uint32_t total, std::uint32_t newPosition, std::uint32_t shown,
                               std::uint32_t blank, std::uint32_t visible) {
    position = newPosition;
    visibleCount = visible;
    minPosition = 0;
    totalCount = total;
    maxPosition = total > shown ? total - shown : 0;
    // The sum is widened to 64 bits so that total plus blank cannot wrap. For example, total 50,
    // shown 5 and blank 5 give a ratio of 10/55.
    const std::uint64_t below = static_cast<std::uint64_t>(total) + blank;
    const float ratio = below > 0 ? static_cast<float>(shown + blank) / static_cast<float>(below) : 1.0f;
    setSliderSizeForShare(total == 0 ? 1.0f : ratio);
    placeSlider();
}

void GameUIScrollBar::placeSlider() {
    // A disabled bar keeps its slider where it is.
    if (disabled) return;
    const float free = trackLength - sliderSize;
    // The whole content fits: the track turns grey and the arrows are disabled. The slider pointer
    // is cleared, and any drag ended, before the child is removed.
    if (free <= 0.0f) {
        if (theme) {
            uiobject::setColour(trackObject, OutlinedRectangleParameters::colour, (*theme)[Theme::WidgetDisabled]);
        }
        decrementButton->disable();
        incrementButton->disable();
        if (slider) {
            GameUIPushButton* gone = slider;
            slider = nullptr;
            dragging = 0;
            removeChild(gone);
        }
        return;
    }
    if (!slider) {
        const float tl[2] = {-1.0f, 1.0f - buttonLength}, br[2] = {1.0f, 1.0f - buttonLength - sliderSize};
        slider = new GameUIPushButton(owner, theme, "sliderCentreButton", "", "", tl, br, this);
        addChild(slider);
        topDepth = std::max(depth, getMaxChildDepth());
        if (theme) uiobject::setColour(trackObject, OutlinedRectangleParameters::colour, (*theme)[Theme::WidgetNormal]);
    }
    // The arrows are re-enabled here by clearing the flag and calling onEnabled directly, undoing
    // the disable above.
    for (GameUIImagePushButton* button : {decrementButton, incrementButton}) {
        if (!button->disabled) continue;
        button->disabled = 0;
        button->onEnabled();
    }
    float fraction = 0.0f;
    if (integerMode) {
        if (maxPosition > minPosition) {
            fraction = static_cast<float>(position - minPosition) / static_cast<float>(maxPosition - minPosition);
        }
    } else {
        const float range = std::fabs(maxValue - minValue);
        if (range > 0.0f) fraction = std::fabs(value - minValue) / range;
    }
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    // Fraction 0 puts the slider just under the up arrow, and 1 puts its bottom on the down arrow.
    // For example, buttonLength 0.142, free 1.0 and fraction 0.5 give a top of 0.358.
    const float top = (1.0f - buttonLength) - fraction * free;
    setSliderLocal(top, top - sliderSize);
}

// The corners are written straight into the slider. Its absolute rectangle is also kept in
// sliderRect, which the press test and dragTo read.
void GameUIScrollBar::setSliderLocal(float top, float bottom) {
    slider->localTopLeft[0] = -1.0f;
    slider->localTopLeft[1] = top;
    slider->localBottomRight[0] = 1.0f;
    slider->localBottomRight[1] = bottom;
    slider->absTopLeft[0] = sliderRect[0] = absoluteX(-1.0f);
    slider->absTopLeft[1] = sliderRect[1] = absoluteY(top);
    slider->absBottomRight[0] = sliderRect[2] = absoluteX(1.0f);
    slider->absBottomRight[1] = sliderRect[3] = absoluteY(bottom);
    slider->onLayoutChanged();
}

// Reuses the one eventData member; the type is always Click, and the name tells the owner what
// happened.
void GameUIScrollBar::emit(const std::string& eventName) {
    eventData.type = UIEvent::Click;
    eventData.name = eventName;
    eventData.parentName = name;
    eventData.source = this;
    eventSignal.emit(eventData);
}

void GameUIScrollBar::increment() {
    if (integerMode) {
        // Returns without emitting when there is nothing to step.
        if (position >= maxPosition) return;
        const std::uint32_t next = position + 1;
        const std::uint32_t shown = std::min(totalCount - next, visibleCount);
        // Goes through setRange so that the slider's size follows the shown rows. For example, 50
        // rows with 10 visible moving from 39 to 40 give shown 10, blank 0 and maxPosition 40.
        setRange(0, totalCount, next, shown, visibleCount - shown, visibleCount);
    } else {
        if (value >= maxValue) return;
        // Float mode steps a fixed 0.1, capped at maxValue.
        value = std::min(value + 0.1f, maxValue);
        placeSlider();
    }
    emit("incrementButton");
}

void GameUIScrollBar::decrement() {
    if (integerMode) {
        if (position <= minPosition) return;
        const std::uint32_t next = position - 1;
        const std::uint32_t shown = std::min(totalCount - next, visibleCount);
        setRange(0, totalCount, next, shown, visibleCount - shown, visibleCount);
    } else {
        if (value <= minValue) return;
        value = std::max(value - 0.1f, minValue);
        placeSlider();
    }
    emit("decrementButton");
}

void GameUIScrollBar::onButton(UIEvent::Data& event) {
    const bool down = event.name == "incrementButton";
    // Repeat events only mark the arrow as held, and update() turns holding into steps.
    if (event.type == UIEvent::Repeat) {
        (down ? incrementHeld : decrementHeld) = 1;
        return;
    }
    // A click steps only while repeatArmed, so the click that ends a repeated hold adds no extra
    // step.
    if (event.type != UIEvent::Click || !repeatArmed) return;
    if (down) increment();
    else decrement();
}

void GameUIScrollBar::update(float dt) {
    if (incrementHeld || decrementHeld) {
        const bool down = incrementHeld != 0;
        // The held flags are consumed on every frame, so holdTime grows only on frames that
        // received a repeat event.
        incrementHeld = decrementHeld = 0;
        holdTime += dt;
        releaseTimer = 0.2f;
        // The first step comes after repeatDelay (0.5 s); once repeatArmed is cleared, steps
        // follow every repeatInterval.
        const bool due = repeatArmed ? holdTime >= repeatDelay : holdTime >= repeatInterval;
        if (due) {
            repeatArmed = 0;
            holdTime = 0.0f;
            if (down) increment();
            else decrement();
        }
    } else {
        // After 0.2 s with no repeat event, the hold is over and the next press starts a fresh
        // delay.
        releaseTimer -= dt;
        if (releaseTimer <= 0.0f) {
            releaseTimer = 0.2f;
            holdTime = 0.0f;
            repeatArmed = 1;
        }
    }
    // Dragging moves the slider on every mouse move, but the owner is told at most once per
    // dragEmitInterval.
    if (dragging) {
        dragEmitTimer += dt;
        if (dragEmitTimer >= dragEmitInterval) {
            dragEmitTimer = 0.0f;
            emit("sliderMoved");
        }
    }
    GameUIStandardElement::update(dt);
}

bool GameUIScrollBar::onMouseButton(MouseEvent::Data& event) {
    if (disabled || !containsPoint(event.x, event.y)) return false;
    bool taken = false;
    // Only a left-button press inside the slider's cached rectangle starts a drag. The base
    // handler still runs, and the press counts as taken if either side took it.
    if (slider && event.type == MouseEvent::Press && event.button == 0 && sliderRect[0] <= event.x &&
        event.x <= sliderRect[2] && sliderRect[3] <= event.y && event.y <= sliderRect[1]) {
        if (WindowManager* wm = windowManager()) wm->requestCapture(this);
        dragging = 1;
        dragEmitTimer = 0.0f;
        taken = true;
    }
    return GameUIStandardElement::onMouseButton(event) || taken;
}

bool GameUIScrollBar::onMouseMove(MouseEvent::Data& event) {
    if (disabled) return false;
    if (dragging && slider) {
        // While dragging, every move is consumed by the slider.
        dragTo(event.y);
        return true;
    }
    return GameUIStandardElement::onMouseMove(event);
}

void GameUIScrollBar::dragTo(float y) {
    const float h = std::fabs(sliderRect[1] - sliderRect[3]) * 0.5f;
    const float trackTop = absoluteY(1.0f - buttonLength);
    const float trackBottom = absoluteY(buttonLength - 1.0f);
    // The pointer is taken as the slider's centre. Top and bottom are clamped so that the slider,
    // 2h tall, stays inside the track.
    const float top = std::max(std::min(trackTop, y + h), trackBottom + 2.0f * h);
    const float bottom = std::max(std::min(trackTop - 2.0f * h, y - h), trackBottom);
    const float localTop = localY(top);
    const float free = trackLength - sliderSize;
    // For example, localTop 0.358 with buttonLength 0.142 and free 1.0 gives a fraction of 0.5.
    const float fraction = free > 0.0f ? std::clamp(std::fabs(localTop - (1.0f - buttonLength)) / free, 0.0f, 1.0f) : 0.0f;
    if (integerMode) {
        // Rounded to the nearest row: maxPosition 40 at fraction 0.5 gives 40 * 0.5 + 0.5 = 20.5,
        // which truncates to 20.
        position = static_cast<std::uint32_t>(static_cast<float>(maxPosition - minPosition) * fraction + 0.5f);
    } else {
        value = (maxValue - minValue) * fraction + minValue;
    }
    setSliderLocal(localTop, localY(bottom));
}

void GameUIScrollBar::onDeactivated() {
    // A drag ends with one last "sliderMoved", so the owner sees the final position even between
    // throttled emits.
    if (dragging) {
        dragging = 0;
        emit("sliderMoved");
    }
    if (slider && slider->active) {
        slider->active = 0;
        slider->onDeactivated();
    }
}

void GameUIScrollBar::onEnabled() {
    if (theme) uiobject::setColour(trackObject, OutlinedRectangleParameters::colour, (*theme)[Theme::WidgetNormal]);
    GameUIStandardElement::onEnabled();
}

void GameUIScrollBar::onDisabled() {
    if (theme) uiobject::setColour(trackObject, OutlinedRectangleParameters::colour, (*theme)[Theme::WidgetDisabled]);
    GameUIStandardElement::onDisabled();
}
