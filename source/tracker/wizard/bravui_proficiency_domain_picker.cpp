/*
 * A small window in which the player types a proficiency's domain: an edit line that takes the
 * keyboard at once and a Done button that reports the typed text on windowSignal. Edits and
 * setTakenDomains only raise textChangedPending. The next update then judges the text and enables
 * Done only for a non-empty domain not among the taken ones. onDoneButton checks the text again
 * before it reports, so a stale enabled state never lets a rejected domain through.
 */
#include "tracker/wizard/bravui_proficiency_domain_picker.h"

#include <algorithm>
#include <utility>

#include "tracker/wizard/window_parts.h"
#include "ui/game_ui_editable_text_line_box.h"
#include "ui/game_ui_push_button.h"
#include "ui/window_manager.h"

BRAVUIProficiencyDomainPicker::BRAVUIProficiencyDomainPicker(std::uint32_t tag, UIContext* owner, const Theme* theme,
                                                             const float topLeft[2], const float bottomRight[2],
                                                             const std::string& title, std::uint32_t depth)
    : GameUIBaseWindow(tag, owner, theme, "domainPickerPanel", title, topLeft, bottomRight, depth, nullptr, false) {
    // In the window's own space (-1..1): the line spans x from -0.8 to 0.8 and y from 0.2 to -0.2
    // around the centre.
    const float lineTopLeft[2] = {-0.8f, 0.2f}, lineBottomRight[2] = {0.8f, -0.2f};
    domainLine = new GameUIEditableTextLineBox(
        owner, theme, "domainDisplay", "", windowparts::mainFont(*this),
        "Enter the domain over which this proficiency will apply. e.g. in Knowledge (Political Economy) the domain "
        "is 'Political Economy'",
        lineTopLeft, lineBottomRight, this, false);
    domainLine->eventSignal.connect(this, &BRAVUIProficiencyDomainPicker::onDomainLineEvent);
    addChild(domainLine);
    // Typing goes into the line without a click first.
    if (WindowManager* manager = windowManager()) {
        manager->pendingFocusElement = domainLine;
        manager->focusRequested = 1;
    }

    doneButton = windowparts::addReportingButton(*this, "doneButton", "Done", "Finish editing this profciency's domain",
                                                 0.75f, -0.55f, 0.95f, -0.95f,
                                                 &BRAVUIProficiencyDomainPicker::onDoneButton);
    // Done starts disabled, and empty text is never accepted, so it stays off until a typed domain
    // passes acceptsDomain in an update.
    doneButton->disable();
    topDepth = getMaxChildDepth();
    // It opens over the proficiency step, whose rows must not show through.
    makeOpaque();
}

BRAVUIProficiencyDomainPicker::~BRAVUIProficiencyDomainPicker() {
    // Both signals were connected to this window in the constructor; cutting them here keeps
    // either child from calling into a window being destroyed.
    domainLine->eventSignal.disconnect(this);
    doneButton->clickSignal.disconnect(this);
}

// Replacing the list can change whether the current text is accepted, so the pending flag makes
// the next update judge it again.
void BRAVUIProficiencyDomainPicker::setTakenDomains(std::vector<std::string> domains) {
    takenDomains = std::move(domains);
    textChangedPending = 1;
}

// Matching is exact: with "Law" taken, "Law" is refused but "law" and "Law " are accepted.
bool BRAVUIProficiencyDomainPicker::acceptsDomain(const std::string& domain) const {
    return !domain.empty() && std::find(takenDomains.begin(), takenDomains.end(), domain) == takenDomains.end();
}

void BRAVUIProficiencyDomainPicker::onDomainLineEvent(UIEvent::Data&) { textChangedPending = 1; }

void BRAVUIProficiencyDomainPicker::onDoneButton(UIEvent::Data& event) {
    // A key and a click in one poll reach here before the update has judged the new text.
    if (event.type != UIEvent::Click || !acceptsDomain(domainLine->text)) return;
    // The domain travels as the event's name, with this window as its source.
    reportEvent(domainLine->text);
}

void BRAVUIProficiencyDomainPicker::update(float dt) {
    if (textChangedPending) {
        textChangedPending = 0;
        // Done's state follows the latest text at most once per update, however many edits arrived
        // since the last one.
        doneButton->setEnabled(acceptsDomain(domainLine->text));
    }
    GameUIStandardElement::update(dt);
}
