/*
 * Runs a proficiency-pick step for the catalogue list named listId. The available list shows that
 * list's entries the character does not already hold. The picked list shows held proficiencies
 * that can still be upgraded, plus new picks. The list handlers store the latest row event and set
 * flags. update handles them in a fixed order: Next Step, descriptions, pick, domain request,
 * domain entered, add, dump, upgrade and downgrade. It then recomputes the lists' enabled state
 * and Next Step. Every change to picks is written straight to the character through
 * setProficiencyPicks, and Next Step commits them. A pick of a domain proficiency from a row
 * without a domain first opens a domain picker window, whose entered text becomes the pick's
 * domain.
 */
#include "tracker/wizard/bravui_pick_proficiencies.h"

#include <algorithm>

#include "render/text_markup.h"
#include "rules/character_sheet.h"
#include "rules/proficiency_catalogue.h"
#include "tracker/wizard/bravui_pick_proficiency_list_item.h"
#include "tracker/wizard/bravui_proficiency_domain_picker.h"
#include "tracker/wizard/window_parts.h"
#include "ui/game_ui_label.h"
#include "ui/game_ui_push_button.h"
#include "ui/game_ui_scrollable_text_box.h"
#include "ui/game_ui_standard_element_list.h"
#include "ui/window_manager.h"

namespace {

// This is returned for an id the catalogue lacks, or when there is no catalogue, so callers always
// get a reference.
const Proficiency defaultProficiency;

// Removed rows stay in items until the list works through its queue; anything in the queue is
// treated here as already gone.
bool queuedForRemoval(const GameUIStandardElementList* list, const GameUIBaseListItem* row) {
    return std::find(list->removalQueue.begin(), list->removalQueue.end(), row) != list->removalQueue.end();
}

} // namespace

// picksLeft counts down from pickCount, and initialPicks caps how many a dump or downgrade can
// hand back.
BRAVUIPickProficiencies::BRAVUIPickProficiencies(std::uint32_t tag, UIContext* owner, const Theme* theme,
                                                 const float topLeft[2], const float bottomRight[2],
                                                 std::uint32_t depth, const std::string& listId,
                                                 std::uint32_t pickCount, const std::string& title,
                                                 const ProficiencyCatalogue* proficiencyCatalogue,
                                                 CharacterSheet* character)
    : GameUIBaseWindow(tag, owner, theme, "createAttributesWindow", title, topLeft, bottomRight, depth, nullptr,
                       false),
      proficiencyCatalogue(proficiencyCatalogue), character(character), listId(listId), initialPicks(pickCount),
      picksLeft(pickCount) {
    picksLabel = windowparts::addTitleLabel(*this, "proficienciesListTitleLabel", "", -0.95f, 0.95f, -0.05f, 0.8f);
    // refreshTitle writes into picksLabel, so it must run after the label is created.
    refreshTitle();
    const float availableTopLeft[2] = {-0.95f, 0.8f}, availableBottomRight[2] = {-0.05f, 0.0f};
    availableList = new GameUIStandardElementList(tag, owner, availableTopLeft, availableBottomRight, theme,
                                                  "proficienciesList", "", this, true, "");
    availableList->eventSignal.connect(this, &BRAVUIPickProficiencies::onAvailableListEvent);
    addChild(availableList);
    windowparts::addTitleLabel(*this, "proficienciesListTitleLabel", "Upgradeable & Picked Proficiencies", -0.95f,
                               -0.05f, -0.05f, -0.2f);
    const float pickedTopLeft[2] = {-0.95f, -0.2f}, pickedBottomRight[2] = {-0.05f, -0.95f};
    pickedList = new GameUIStandardElementList(tag, owner, pickedTopLeft, pickedBottomRight, theme,
                                               "proficienciesList", "", this, true, "");
    pickedList->eventSignal.connect(this, &BRAVUIPickProficiencies::onPickedListEvent);
    addChild(pickedList);
    windowparts::addTitleLabel(*this, "descriptionBoxTitleLabel", "Description", 0.05f, 0.95f, 0.95f, 0.8f);

    // Both lists are built before the description box, because its first text comes from
    // availableKeys, which buildAvailableList fills.
    buildAvailableList();
    buildUpgradeableList();

    const float boxTopLeft[2] = {0.05f, 0.8f}, boxBottomRight[2] = {0.95f, -0.8f};
    // An empty available list leaves the box blank.
    const std::string firstDescription =
        availableKeys.empty() ? std::string() : proficiencyOf(availableKeys.front().id).description;
    descriptionBox = new GameUIScrollableTextBox(tag, owner, theme, "descriptionTextBox", firstDescription, "",
                                                 boxTopLeft, boxBottomRight, this, 0, 0, 0);
    addChild(descriptionBox);

    nextStepButton = windowparts::addNextStepButton(*this, picksLeftToolTip, 0.75f, -0.85f, 0.95f, -0.95f,
                                                    &BRAVUIPickProficiencies::onNextStepButton);
    topDepth = getMaxChildDepth();
}

BRAVUIPickProficiencies::~BRAVUIPickProficiencies() {
    availableList->eventSignal.disconnect(this);
    pickedList->eventSignal.disconnect(this);
    nextStepButton->clickSignal.disconnect(this);
    if (domainPicker) {
        domainPicker->windowSignal.disconnect(this);
        // A picker left behind would hold every event with nobody to report to.
        if (WindowManager* manager = windowManager()) manager->removeWindow(domainPicker);
    }
}

const Proficiency& BRAVUIPickProficiencies::proficiencyOf(const std::string& id) const {
    const Proficiency* found = proficiencyCatalogue ? proficiencyCatalogue->findProficiency(id) : nullptr;
    // An unknown id, or a missing catalogue, yields the default proficiency.
    return found ? *found : defaultProficiency;
}

std::string BRAVUIPickProficiencies::captionFor(const Proficiency& proficiency, const std::string& domain,
                                                std::int32_t rank) {
    // For a display name "X", domain "Y" and rank 3 this gives "X (Y) Rank: 3". At rank 1 with no
    // domain it is "X" alone.
    std::string caption = proficiency.displayName;
    if (!domain.empty()) caption += " (" + literalText(domain) + ")";
    if (rank > 1) caption += " Rank: " + std::to_string(rank);
    return caption;
}

// Available rows are always rank 1, with Pick shown and neither Dump nor Upgrade.
void BRAVUIPickProficiencies::addAvailableRow(const std::string& id, const std::string& domain) {
    const std::string caption = captionFor(proficiencyOf(id), domain, 1);
    availableList->addItem(new BRAVUIPickProficiencyListItem(tag, owner, theme, id, domain, caption, "",
                                                             pickflag::showPick, pickflag::noDump, pickflag::noUpgrade,
                                                             availableList));
}

void BRAVUIPickProficiencies::buildAvailableList() {
    const ProficiencyList* list = proficiencyCatalogue ? proficiencyCatalogue->findProficiencyList(listId) : nullptr;
    if (!list) return;
    for (const ProficiencyKey& member : list->entries) {
        const Proficiency& proficiency = proficiencyOf(member.id);
        // An entry counts as owned when the held id matches and either the proficiency has no
        // domain, the entry names no domain, or both domains are equal. A domain proficiency held
        // in "B" leaves an entry for "A" shown.
        const bool owned = character && std::any_of(character->proficiencies.begin(), character->proficiencies.end(),
                                                    [&](const std::unique_ptr<CharacterProficiency>& held) {
                                                        return held->id == member.id &&
                                                               (!proficiency.hasDomain || member.domain.empty() ||
                                                                held->domain == member.domain);
                                                    });
        if (owned) continue;
        // availableKeys holds only the entries that got a row, in list order.
        availableKeys.push_back(member);
        addAvailableRow(member.id, member.domain);
    }
}

void BRAVUIPickProficiencies::buildUpgradeableList() {
    const ProficiencyList* list = proficiencyCatalogue ? proficiencyCatalogue->findProficiencyList(listId) : nullptr;
    if (!list || !character) return;
    for (const auto& held : character->proficiencies) {
        const Proficiency& proficiency = proficiencyOf(held->id);
        // Proficiencies that cannot be upgraded, or are already at maxLevel, get no row.
        if (!proficiency.canBeUpgraded || held->level >= proficiency.maxLevel) continue;
        // Only held ids that appear somewhere in this list qualify, whatever their domain.
        const bool listed = std::any_of(list->entries.begin(), list->entries.end(),
                                        [&](const ProficiencyKey& member) { return member.id == held->id; });
        if (!listed) continue;
        auto* row = new BRAVUIPickProficiencyListItem(
            tag, owner, theme, held->id, held->domain, captionFor(proficiency, held->domain, held->level), "",
            pickflag::noPick, pickflag::noDump, pickflag::canUpgrade, pickedList);
        // The row starts at the held level and has no Dump, so held proficiencies cannot be
        // removed here.
        row->setChoice({held->id, held->domain}, held->level);
        pickedList->addItem(row);
    }
}

// Collects the domains the character holds, those already picked, and those the list names as rows
// of their own.
std::vector<std::string> BRAVUIPickProficiencies::takenDomains(const std::string& id) const {
    std::vector<std::string> taken;
    if (character) {
        for (const auto& held : character->proficiencies) {
            if (held->id == id) taken.push_back(held->domain);
        }
    }
    for (const ProficiencyPickRecord& record : picks) {
        if (record.id == id) taken.push_back(record.domain);
    }
    // A domain the list names has its own row; typing it would take it twice.
    for (const ProficiencyKey& key : availableKeys) {
        if (key.id == id && !key.domain.empty()) taken.push_back(key.domain);
    }
    return taken;
}

void BRAVUIPickProficiencies::onAvailableListEvent(UIEvent::Data& event) {
    if (event.name == "pickOrDump") pickPending = 1;
    if (event.type == UIEvent::Click) availableRowDescriptionPending = 1;
    // Each event overwrites availableEvent, so update acts on the last row event that arrived this
    // frame.
    availableEvent = {event.value, event.source};
}

void BRAVUIPickProficiencies::onPickedListEvent(UIEvent::Data& event) {
    if (event.name == "pickOrDump") dumpPending = 1;
    else if (event.name == "upgrade") upgradePending = 1;
    else if (event.name == "downgrade") downgradePending = 1;
    if (event.type == UIEvent::Click) pickedRowDescriptionPending = 1;
    pickedEvent = {event.value, event.source};
}

void BRAVUIPickProficiencies::onDomainEntered(UIEvent::Data& event) {
    // The picker sends the entered domain in the event's name.
    domainText = event.name;
    domainEnteredPending = 1;
}

void BRAVUIPickProficiencies::onNextStepButton(UIEvent::Data& event) {
    if (event.type == UIEvent::Click) nextStepPending = 1;
}

BRAVUIPickProficiencyListItem* BRAVUIPickProficiencies::rowFor(GameUIStandardElementList* list,
                                                                const RowEvent& event) {
    // An index past the end gives null.
    if (event.row >= list->items.size()) return nullptr;
    GameUIBaseListItem* item = list->items[event.row];
    // Removals and sorting since the event move rows to other indexes.
    if (item != event.source || queuedForRemoval(list, item)) return nullptr;
    // An item that is not a proficiency row also gives null.
    return dynamic_cast<BRAVUIPickProficiencyListItem*>(item);
}

void BRAVUIPickProficiencies::refreshTitle() {
    picksLabel->setText(windowparts::titleText("Pick " + std::to_string(picksLeft) + " more proficiencies"));
}

void BRAVUIPickProficiencies::commit() {
    // Next Step's commit; the picks themselves were already stored by keepPicks after each change.
    if (character) character->commitProficiencyPicks(listId);
}

void BRAVUIPickProficiencies::keepPicks() {
    // The whole current picks vector replaces what the character holds for this list.
    if (character) character->setProficiencyPicks(listId, picks);
}

void BRAVUIPickProficiencies::showDescription(GameUIStandardElementList* list, const RowEvent& event) {
    if (BRAVUIPickProficiencyListItem* row = rowFor(list, event)) {
        descriptionBox->setText(proficiencyOf(row->name).description);
    }
}

void BRAVUIPickProficiencies::pickRow() {
    BRAVUIPickProficiencyListItem* row = rowFor(availableList, availableEvent);
    // Only rows showing Pick can be taken, so upgrade-only rows are refused.
    if (!row || !row->showPick) return;
    pickId = row->name;
    // A domain proficiency picked from a row with no domain waits for a domain before it is added.
    if (proficiencyOf(row->name).hasDomain && row->domain.empty()) {
        // The generic row stays, so the same proficiency can be picked again in another domain.
        askDomainPending = 1;
        return;
    }
    // A row that already names a domain, or a proficiency without one, leaves the list at once and
    // is added this same frame.
    availableList->removeItem(static_cast<std::int32_t>(row->index));
    domainText = row->domain;
    addPickPending = 1;
}

void BRAVUIPickProficiencies::openDomainPicker() {
    WindowManager* manager = windowManager();
    if (!manager) return;
    const float pickerTopLeft[2] = {-0.5f, 0.3f}, pickerBottomRight[2] = {0.5f, -0.3f};
    // The picker sits above every child of this window, capped at the deepest allowed depth.
    const std::uint32_t pickerDepth = std::min(getMaxChildDepth() + 1, GameUIBaseElement::maxDepth);
    domainPicker = new BRAVUIProficiencyDomainPicker(tag, owner, manager->getTheme("default_theme"), pickerTopLeft,
                                                     pickerBottomRight, "Enter Proficiency Domain", pickerDepth);
    // The picker is given every domain already taken for this proficiency.
    domainPicker->setTakenDomains(takenDomains(pickId));
    manager->addWindow(domainPicker);
    manager->setActiveWindow(domainPicker);
    // The signal is connected only after the window is added and made active.
    domainPicker->windowSignal.connect(this, &BRAVUIPickProficiencies::onDomainEntered);
}

void BRAVUIPickProficiencies::closeDomainPicker() {
    if (!domainPicker) return;
    domainPicker->windowSignal.disconnect(this);
    WindowManager* manager = windowManager();
    if (manager) {
        manager->removeWindow(domainPicker);
        // Input goes back to this window once the picker is gone.
        manager->setActiveWindow(this);
    }
    // Clearing the pointer keeps the destructor from removing the picker a second time.
    domainPicker = nullptr;
}

void BRAVUIPickProficiencies::addPick() {
    // The domain path spans frames, so picksLeft is checked again here.
    if (picksLeft == 0) return;
    const Proficiency& proficiency = proficiencyOf(pickId);
    auto* row = new BRAVUIPickProficiencyListItem(
        tag, owner, theme, pickId, domainText, captionFor(proficiency, domainText, 1), "", pickflag::noPick,
        pickflag::showDump, proficiency.canBeUpgraded && proficiency.maxLevel > 1, pickedList);
    row->setChoice({pickId, domainText}, 1);
    pickedList->addItem(row);
    // The pick is recorded and then handed to the character immediately, so a save keeps it.
    picks.push_back({1, pickId, domainText, 0});
    keepPicks();
    --picksLeft;
    refreshTitle();
}

void BRAVUIPickProficiencies::dumpRow() {
    BRAVUIPickProficiencyListItem* row = rowFor(pickedList, pickedEvent);
    if (!row || !row->showDump) return;
    const ProficiencyKey key = row->getChoice().first;
    std::uint32_t returned = 0;
    // Every record for this id and domain is removed, and the picks each one had spent are added
    // to returned.
    for (auto it = picks.begin(); it != picks.end();) {
        if (it->matches(key.id, key.domain)) {
            returned += it->picksSpent();
            it = picks.erase(it);
        } else {
            ++it;
        }
    }
    const bool listed = std::find(availableKeys.begin(), availableKeys.end(), key) != availableKeys.end();
    // A typed domain came from the generic row, which never left the list.
    if (!proficiencyOf(key.id).hasDomain || listed) addAvailableRow(key.id, key.domain);
    keepPicks();
    pickedList->removeItem(static_cast<std::int32_t>(row->index));
    // The refund never exceeds the starting count: with 3 initial picks, 2 left and 2 returned,
    // this gives min(4, 3) = 3.
    picksLeft = std::min(picksLeft + returned, initialPicks);
    refreshTitle();
}

void BRAVUIPickProficiencies::upgradeRow() {
    BRAVUIPickProficiencyListItem* row = rowFor(pickedList, pickedEvent);
    // No upgrade while picks are exhausted, none are left, or the row cannot upgrade.
    if (!row || !row->canUpgrade || row->picksExhausted || picksLeft == 0) return;
    const Proficiency& proficiency = proficiencyOf(row->name);
    auto [key, rank] = row->getChoice();
    // Upgrading a held proficiency that has no record yet creates one; a later upgrade adds to
    // that record.
    if (ProficiencyPickRecord* record = findPickRecord(picks, key.id, key.domain)) {
        ++record->upgrades;
    } else {
        picks.push_back({0, key.id, key.domain, 1});
    }
    keepPicks();
    ++rank;
    row->setChoice(key, rank);
    row->setCaption(captionFor(proficiency, key.domain, rank));
    // At maxLevel the Upgrade button is withdrawn.
    if (rank >= proficiency.maxLevel) row->canUpgrade = 0;
    // Only the upgrade just made can be taken back.
    row->canDowngrade = 1;
    --picksLeft;
    refreshTitle();
    // The row's buttons follow its flags only when it is placed again.
    pickedList->layoutDirty = 1;
}

void BRAVUIPickProficiencies::downgradeRow() {
    BRAVUIPickProficiencyListItem* row = rowFor(pickedList, pickedEvent);
    if (!row || !row->canDowngrade) return;
    auto [key, rank] = row->getChoice();
    ProficiencyPickRecord* record = findPickRecord(picks, key.id, key.domain);
    // Only upgrades counted in a pick record can be undone, so a held proficiency never drops
    // below its earlier level.
    if (!record || record->upgrades == 0) return;
    --record->upgrades;
    // A record that has no upgrades left and is not a new pick counts for nothing, so it is
    // erased.
    if (record->upgrades == 0 && !record->isNew) picks.erase(picks.begin() + (record - picks.data()));
    keepPicks();
    const Proficiency& proficiency = proficiencyOf(row->name);
    --rank;
    row->setChoice(key, rank);
    row->setCaption(captionFor(proficiency, key.domain, rank));
    // Only the latest upgrade can be taken back until the next one.
    row->canDowngrade = 0;
    if (rank < proficiency.maxLevel) row->canUpgrade = 1;
    // The refunded pick is capped at initialPicks.
    picksLeft = std::min(picksLeft + 1, initialPicks);
    refreshTitle();
    pickedList->layoutDirty = 1;
}

bool BRAVUIPickProficiencies::nothingLeftToPick() const {
    // Any available row that is not queued for removal means something is still left to pick.
    for (GameUIBaseListItem* item : availableList->items) {
        if (!queuedForRemoval(availableList, item)) return false;
    }
    for (GameUIBaseListItem* item : pickedList->items) {
        const auto* row = dynamic_cast<const BRAVUIPickProficiencyListItem*>(item);
        // A picked row that can still upgrade also counts as something left to pick.
        if (row && row->canUpgrade && !queuedForRemoval(pickedList, item)) return false;
    }
    return true;
}

void BRAVUIPickProficiencies::applyPicksLeft() {
    // The rows and the available list are switched only on a change across zero, not on every
    // frame.
    if (picksLeft == 0 && !availableList->disabled) {
        for (GameUIBaseListItem* item : pickedList->items) {
            if (auto* row = dynamic_cast<BRAVUIPickProficiencyListItem*>(item)) row->setPicksExhausted(true);
        }
        availableList->disable();
    } else if (picksLeft > 0 && availableList->disabled) {
        for (GameUIBaseListItem* item : pickedList->items) {
            if (auto* row = dynamic_cast<BRAVUIPickProficiencyListItem*>(item)) row->setPicksExhausted(false);
        }
        availableList->enable();
    }
    // Next Step opens when the picks are spent or nothing remains to spend them on; with 2 picks
    // left and no rows, it is enabled and the 2 go unused.
    const bool done = picksLeft == 0 || nothingLeftToPick();
    nextStepButton->setEnabled(done);
    nextStepButton->toolTipText = done ? readyToolTip : picksLeftToolTip;
}

void BRAVUIPickProficiencies::update(float dt) {
    if (nextStepPending) {
        nextStepPending = 0;
        // Next Step is handled first, before any other pending work of this frame.
        commit();
        reportEvent("nextStep");
    }
    if (pickedRowDescriptionPending) {
        pickedRowDescriptionPending = 0;
        showDescription(pickedList, pickedEvent);
    }
    if (availableRowDescriptionPending) {
        availableRowDescriptionPending = 0;
        showDescription(availableList, availableEvent);
    }
    if (pickPending) {
        // A pick that came while none were left is dropped, not kept for later.
        pickPending = 0;
        if (picksLeft > 0) pickRow();
    }
    if (askDomainPending) {
        askDomainPending = 0;
        openDomainPicker();
    }
    if (domainEnteredPending) {
        domainEnteredPending = 0;
        closeDomainPicker();
        // The add block below runs in the same frame, using the domain just entered.
        addPickPending = 1;
    }
    if (addPickPending) {
        addPickPending = 0;
        addPick();
    }
    if (dumpPending) {
        dumpPending = 0;
        dumpRow();
    }
    if (upgradePending) {
        upgradePending = 0;
        upgradeRow();
    }
    if (downgradePending) {
        downgradePending = 0;
        downgradeRow();
    }
    // Runs after all of this frame's changes, so the lists and Next Step match the final
    // picksLeft.
    applyPicksLeft();
    GameUIStandardElement::update(dt);
}
