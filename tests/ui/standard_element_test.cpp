// The container's child walks while a child's handler adds or removes children: the scroll bar
// whose step deletes its own slider, and a child that deletes or adds siblings in each walk.
// Deleting the children leaves what the container does not own attached, in order.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "probe_element.h"
#include "support/ui_harness.h"
#include "ui/game_ui_image_push_button.h"
#include "ui/game_ui_scroll_bar.h"
#include "ui/game_ui_standard_element.h"

namespace {

// Checks that a scroll-bar step which drops the slider leaves the bar consistent: position 0, no
// slider, two children left, the decrement button disabled and exactly one Click recorded.
TEST(StandardElementWalks, AScrollBarStepThatMakesTheRangeFitRemovesTheSliderSafely) {
    UIHarness ui;
    const float tl[2] = {0.8f, 0.8f}, br[2] = {0.9f, -0.8f};
    auto* bar = ui.addWindow(
        new GameUIScrollBar(0, &ui.context(), ui.theme(), "listItemScrollBar", "", 5, 0, 10, "", tl, br, nullptr));
    // Recording the bar's signal is what lets countEvents below see the decrement button's Click.
    ui.record(bar->eventSignal);
    // Five rows with room for ten, shown from the second: one step up scrolls, and then all fit.
    bar->setRange(0, 5, 1, 4, 6, 10);
    // A first step before the click, with the assert, makes sure the slider existed, so its
    // absence afterwards comes from the click and step.
    ui.step();
    ASSERT_NE(bar->slider, nullptr);
    ui.clickElement(*bar->decrementButton);
    ui.step();
    EXPECT_EQ(bar->position, 0u);
    EXPECT_EQ(bar->slider, nullptr);
    // With the slider removed, only two children remain in the bar.
    EXPECT_EQ(bar->children.size(), 2u);
    EXPECT_TRUE(bar->decrementButton->disabled);
    EXPECT_EQ(ui.countEvents(UIEvent::Click, "decrementButton"), 1u);
}

// A child that, when one chosen walk reaches it, runs an edit on its container.
class EditingChild : public ProbeElement {
public:
    // The coordinates -1, 1, 1, -1 are the same ones every probe here uses, so the editor sits in
    // the same rectangle as its siblings.
    EditingChild(UIContext* owner, const std::string& name, GameUIBaseElement* parent)
        : ProbeElement(owner, name, -1.0f, 1.0f, 1.0f, -1.0f, parent) {}

    // Each handler runs the base probe first and passes its result through edited, so the walk's
    // return value is unchanged by the edit.
    bool onMouseButton(MouseEvent::Data& event) override { return edited("button", ProbeElement::onMouseButton(event)); }
    bool onMouseMove(MouseEvent::Data& event) override { return edited("move", ProbeElement::onMouseMove(event)); }
    bool onKey(KeyEvent::Data& event) override { return edited("key", ProbeElement::onKey(event)); }
    // Walks with no result pass false, which edited simply returns.
    void update(float dt) override {
        ProbeElement::update(dt);
        edited("update", false);
    }
    void onDisabled() override {
        ProbeElement::onDisabled();
        edited("disable", false);
    }
    void onEnabled() override {
        ProbeElement::onEnabled();
        edited("enable", false);
    }

    // walk names the one handler that triggers edit; any other handler leaves edit untouched.
    std::string walk;
    std::function<void()> edit;

private:
    // The callable is moved into a local and edit is cleared before the call, so it runs at most
    // once even if the walk reaches this child again. Because once lives on the stack, it survives
    // an edit that deletes this element. After the call, only the parameter result is read.
    bool edited(const char* which, bool result) {
        if (walk == which && edit) {
            auto once = std::move(edit);
            edit = nullptr;
            once();
        }
        return result;
    }
};

// Every walk is paired with every edit, 6 × 4 = 24 cases, each in a fresh harness with a new box.
TEST(StandardElementWalks, EveryWalkSurvivesAChildThatRemovesOrAddsChildren) {
    enum class Edit { RemoveNextSibling, RemoveItself, RemoveAll, AddMany };
    const char* const walks[] = {"button", "move", "key", "update", "disable", "enable"};
    const Edit edits[] = {Edit::RemoveNextSibling, Edit::RemoveItself, Edit::RemoveAll, Edit::AddMany};
    for (const char* walk : walks) {
        for (Edit edit : edits) {
            // Failures are labelled with the walk name and the edit's enum index, 0 to 3.
            SCOPED_TRACE(std::string(walk) + " edit " + std::to_string(static_cast<int>(edit)));
            UIHarness ui;
            const float tl[2] = {-0.5f, 0.5f}, br[2] = {0.5f, -0.5f};
            auto* box = ui.addWindow(new GameUIStandardElement(0, &ui.context(), tl, br, ui.theme(), "box", "", nullptr));
            auto* first = new ProbeElement(&ui.context(), "first", -1.0f, 1.0f, 1.0f, -1.0f, box);
            // The editor is second of four, so next and last are still unvisited when its edit
            // runs.
            auto* editor = new EditingChild(&ui.context(), "editor", box);
            auto* next = new ProbeElement(&ui.context(), "next", -1.0f, 1.0f, 1.0f, -1.0f, box);
            auto* last = new ProbeElement(&ui.context(), "last", -1.0f, 1.0f, 1.0f, -1.0f, box);
            for (GameUIBaseElement* child : {static_cast<GameUIBaseElement*>(first), static_cast<GameUIBaseElement*>(editor),
                                             static_cast<GameUIBaseElement*>(next), static_cast<GameUIBaseElement*>(last)})
                box->addChild(child);
            std::vector<ProbeElement*> added;
            bool ran = false;
            editor->walk = walk;
            // The edit captures box, the children, added and ran by reference and the chosen edit
            // by value.
            editor->edit = [&, edit] {
                ran = true;
                switch (edit) {
                case Edit::RemoveNextSibling: box->removeChild(next); break;
                case Edit::RemoveItself: box->removeChild(editor); break;
                case Edit::RemoveAll: box->deleteChildren(); break;
                case Edit::AddMany:
                    // Enough to move the vector's storage.
                    for (int i = 0; i < 64; ++i) {
                        added.push_back(new ProbeElement(&ui.context(), "added", -1.0f, 1.0f, 1.0f, -1.0f, box));
                        box->addChild(added.back());
                    }
                    break;
                }
            };
            const std::string w = walk;
            // The enable walk starts from a disabled box: disabled is cleared by hand and
            // onEnabled is called directly to walk the children.
            if (w == "enable") {
                box->disable();
                box->disabled = 0;
                box->onEnabled();
            } else if (w == "disable") {
                box->disable();
            } else if (w == "update") {
                ui.step();
            } else if (w == "key") {
                ui.tapKey(30, 'a');
            } else {
                // The click at the box's centre lands inside every child and serves both the
                // button and move walks.
                ui.click(0.0f, 0.0f);
            }
            // ran shows the chosen walk reached the editor at all.
            EXPECT_TRUE(ran);
            // Whatever still lives was walked once; what was added waits for the next walk.
            if (edit == Edit::AddMany) {
                ASSERT_EQ(box->children.size(), 68u);
                if (w == "update") {
                    // last, which sits before the added elements, was updated once, and the first
                    // added element was not updated in this step.
                    EXPECT_EQ(last->updates, 1);
                    EXPECT_EQ(added.front()->updates, 0);
                }
                if (w == "key") {
                    EXPECT_GE(last->keys, 1);
                }
            }
            if (edit == Edit::RemoveItself || edit == Edit::RemoveNextSibling) {
                // Removing either the editor or next leaves three of the four children.
                ASSERT_EQ(box->children.size(), 3u);
                if (w == "update") {
                    EXPECT_EQ(last->updates, 1);
                }
                if (w == "disable") {
                    // last still received the disable call after an earlier child was removed.
                    EXPECT_NE(last->calls.find("disabled"), std::string::npos);
                }
            }
            if (edit == Edit::RemoveAll) {
                EXPECT_TRUE(box->children.empty());
            }
            // Each case takes its box out of the window manager before the next case builds a new
            // one.
            ui.windowManager().removeWindow(box);
        }
    }
}

// The three elements kept in unique_ptrs are built with the box as parent but never passed to
// addChild. They are attached but not owned, and deleteChildren must leave them.
TEST(StandardElementTeardown, DeletingTheChildrenLeavesTheElementsItDoesNotOwnAttachedInOrder) {
    UIHarness ui;
    const float tl[2] = {-0.5f, 0.5f}, br[2] = {0.5f, -0.5f};
    auto* box = ui.addWindow(new GameUIStandardElement(0, &ui.context(), tl, br, ui.theme(), "box", "", nullptr));
    auto probe = [&](const char* name) { return new ProbeElement(&ui.context(), name, -1.0f, 1.0f, 1.0f, -1.0f, box); };
    // Built with the box as parent but owned elsewhere: before, between and after the owned ones.
    std::unique_ptr<ProbeElement> before(probe("before"));
    std::vector<GameUIBaseElement*> owned;
    for (int i = 0; i < 500; ++i) owned.push_back(probe("owned"));
    std::unique_ptr<ProbeElement> between(probe("between"));
    for (int i = 0; i < 500; ++i) owned.push_back(probe("owned"));
    std::unique_ptr<ProbeElement> after(probe("after"));
    for (GameUIBaseElement* child : owned) box->addChild(child);
    // A null child adds nothing: the count below is 3 + 1000 − 1 = 1002.
    box->addChild(nullptr);

    // Removing an owned child takes it out of attachedChildren too.
    box->removeChild(owned[700]);
    ASSERT_EQ(box->attachedChildren.size(), 1002u);
    box->deleteChildren();
    EXPECT_TRUE(box->children.empty());
    const std::vector<GameUIBaseElement*> left{before.get(), between.get(), after.get()};
    EXPECT_EQ(box->attachedChildren, left);
    // The unowned elements keep the box as parent until the window is removed.
    for (GameUIBaseElement* element : left) EXPECT_EQ(element->parent, box);
    ui.windowManager().removeWindow(box);
    // The parent is checked only after a step following removeWindow, when it is nullptr. The
    // unique_ptrs delete the elements later, at the end of scope.
    ui.step();
    for (GameUIBaseElement* element : left) EXPECT_EQ(element->parent, nullptr);
}

// One call names a duplicate (a1 twice), an element the box owns but that is attached elsewhere,
// one with no parent, and one attached but not owned. Only a1, a3 and ownedElsewhere go.
TEST(StandardElementTeardown, RemovingSeveralChildrenDeletesOnlyTheOwnedOnesNamedAndLeavesTheRestInOrder) {
    UIHarness ui;
    const float tl[2] = {-0.5f, 0.5f}, br[2] = {0.5f, -0.5f};
    auto* box = ui.addWindow(new GameUIStandardElement(0, &ui.context(), tl, br, ui.theme(), "box", "", nullptr));
    auto* elsewhere = ui.addWindow(new GameUIStandardElement(0, &ui.context(), tl, br, ui.theme(), "elsewhere", "", nullptr));
    auto probe = [&](const char* name, GameUIBaseElement* parent) {
        return new ProbeElement(&ui.context(), name, -1.0f, 1.0f, 1.0f, -1.0f, parent);
    };
    GameUIBaseElement* a0 = probe("a0", box);
    GameUIBaseElement* a1 = probe("a1", box);
    // Attached to the box but not owned by it, and owned by the box but attached elsewhere.
    std::unique_ptr<ProbeElement> notOwned(probe("notOwned", box));
    GameUIBaseElement* a2 = probe("a2", box);
    GameUIBaseElement* a3 = probe("a3", box);
    // ownedElsewhere is attached to elsewhere but added to the box's children, so its removal must
    // detach it from elsewhere, as the empty list below shows.
    GameUIBaseElement* ownedElsewhere = probe("ownedElsewhere", elsewhere);
    std::unique_ptr<ProbeElement> stranger(probe("stranger", nullptr));
    for (GameUIBaseElement* child : {a0, a1, a2, a3, ownedElsewhere}) box->addChild(child);

    box->removeChildren({a1, ownedElsewhere, stranger.get(), notOwned.get(), a3, a1});
    EXPECT_EQ(box->children, (std::vector<GameUIBaseElement*>{a0, a2}));
    EXPECT_EQ(box->attachedChildren, (std::vector<GameUIBaseElement*>{a0, notOwned.get(), a2}));
    EXPECT_TRUE(elsewhere->attachedChildren.empty());
    // What was named but not owned is as it was: a later removal passes it by again.
    box->removeChildren({a0, notOwned.get()});
    EXPECT_EQ(box->children, (std::vector<GameUIBaseElement*>{a2}));
    EXPECT_EQ(box->attachedChildren, (std::vector<GameUIBaseElement*>{notOwned.get(), a2}));
    EXPECT_EQ(notOwned->parent, box);
    // stranger, named in the first call, keeps its null parent.
    EXPECT_EQ(stranger->parent, nullptr);
    ui.windowManager().removeWindow(box);
    ui.windowManager().removeWindow(elsewhere);
    ui.step();
}

} // namespace
