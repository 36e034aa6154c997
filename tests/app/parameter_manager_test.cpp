/*
 * Tests the parameter manager and its group pairs. A pair is made from a registered description
 * and has an update group and a render group whose parameters are linked as twins; values set on
 * the update side reach the render side only at sync. The tests cover change flags that answer
 * once, how unknown names and wrong kinds are reported, refusing a second registration of a type,
 * and pending deletion followed by retirement and release. They also cover room reserved in front
 * of a pair and parameters stored in and beyond a pair's block.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/parameter_description.h"
#include "app/simple_parameter_group.h"
#include "support/log_capture.h"
#include "support/process/parameter_faults_in_tests.h"

namespace {

// A registry with one described type, "ui_rect": a colour and a layer.
struct ParameterManagerTest : ::testing::Test {
    // Each prototype is filed with the kind number of its own class; a mismatched number drops the
    // entry, as APrototypeOfAnotherKindIsLeftOut shows.
    ParameterManagerTest() {
        auto* description = new ParameterDescription("ui_rect", nullptr, true);
        description->addParameter(new Vector4Parameter("colour", {0, 0, 0, 1}, true, nullptr, nullptr),
                                  static_cast<std::uint32_t>(ParameterKind::Vector4));
        description->addParameter(new UnsignedIntParameter("render_layer", 3, true, nullptr, nullptr),
                                  static_cast<std::uint32_t>(ParameterKind::UnsignedInt));
        // A refused registration is reported, but the fixture is still built.
        EXPECT_TRUE(registerParameterDescription(registry, description));
    }

    // The cast is unchecked, so callers must pass a group that holds a Vector4 parameter named
    // "colour".
    static Vector4Value colourOf(SimpleParameterGroup* group) {
        return static_cast<Vector4Parameter*>(group->getParameter("colour"))->value;
    }

    ParameterDescriptionRegistry registry;
    // Declared after registry, so it is built after it and destroyed before it.
    ParameterManager manager{&registry, nullptr};
};

// A manager whose "ui_rect" pairs start with no parameters, for tests that add their own.
struct EmptyPairs {
    EmptyPairs() {
        // The description has no entries, so its pairs start not live; tests that need syncs to
        // copy set live themselves.
        EXPECT_TRUE(registerParameterDescription(registry, new ParameterDescription("ui_rect", nullptr, true)));
    }

    ParameterDescriptionRegistry registry;
    ParameterManager manager{&registry, nullptr};
};

TEST(ParameterGroup, AddingToOneSideOfAPairCreatesTheLinkedTwin) {
    EmptyPairs pairs;
    ParameterManager& manager = pairs.manager;
    ParameterManager::ParameterGroupPair& pair = *manager.createGroupPair("ui_rect");
    // Adding on the update side makes the render twin at once: it has the same value, is linked
    // both ways and belongs to the render group.
    Vector4Parameter* colour = pair.updateGroup()->addVector4("colour", {1, 0, 0, 1});
    BaseParameter* twin = pair.renderGroup()->getParameter("colour");
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(colour->getTwin(), twin);
    EXPECT_EQ(twin->getTwin(), colour);
    EXPECT_TRUE(colour->isPaired());
    EXPECT_EQ(static_cast<Vector4Parameter*>(twin)->value, (Vector4Value{1, 0, 0, 1}));
    EXPECT_EQ(twin->getGroup(), pair.renderGroup());
    EXPECT_EQ(pair.updateGroup()->getManager(), &manager);

    // A lone group makes no twin.
    SimpleParameterGroup lone("entitySaveData", nullptr, true);
    // A group with no manager has nothing to pair with, so its parameters stay unpaired.
    EXPECT_FALSE(lone.addFloat("f", 1)->isPaired());
    EXPECT_EQ(lone.getManager(), nullptr);
}

TEST(ParameterGroup, TakeChangedAnswersOnce) {
    SimpleParameterGroup group("g", nullptr, true);
    group.addInt("i", 0);
    // Adding a parameter does not raise the flag; a set does, and takeChanged clears the flag as
    // it answers.
    EXPECT_FALSE(group.takeChanged());
    group.setInt("i", 5);
    EXPECT_TRUE(group.takeChanged());
    EXPECT_FALSE(group.takeChanged());

    // A group that doesn't mark changes never reports one.
    SimpleParameterGroup quiet("q", nullptr, false);
    quiet.addInt("i", 0);
    quiet.setInt("i", 5);
    EXPECT_FALSE(quiet.takeChanged());
}

TEST(ParameterGroup, UnknownNamesAndWrongKindsAreIgnoredAndLoggedOnce) {
    // What the program does; under tests the same mistake fails the test (below).
    ProgramParameterFaults programHandling;
    LogCapture capture;
    SimpleParameterGroup group("TextBox", nullptr, true);
    group.addString("string", "a");
    struct Case {
        const char* name;
        void (*set)(SimpleParameterGroup&);
        const char* reason;
    };
    const Case cases[] = {
        {"missing", [](SimpleParameterGroup& g) { g.setString("missing", "x"); }, "no parameter of that name"},
        {"string", [](SimpleParameterGroup& g) { g.setInt("string", 1); }, "of another kind"},
        {"string", [](SimpleParameterGroup& g) { g.setMatrix("string", {}); }, "of another kind"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        capture.clear();
        // Each bad set runs twice; neither try may change the value, add a parameter or raise the
        // change flag.
        c.set(group);
        c.set(group);
        EXPECT_EQ(static_cast<StringParameter*>(group.getParameter("string"))->value, "a");
        EXPECT_EQ(group.parameters().size(), 1u);
        EXPECT_FALSE(group.takeChanged());
    }
    // One line for "missing" and one for "string", whatever the number of tries.
    capture.clear();
    SimpleParameterGroup other("OtherType", nullptr, true);
    // "missing" of "OtherType" logs once for two tries. The TextBox setBool then logs nothing,
    // because "missing" of "TextBox" was already logged by setString above. So the once-only rule
    // is kept per type and name, not per setter.
    other.setBool("missing", true);
    other.setBool("missing", true);
    group.setBool("missing", true);
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_NE(capture.lines()[0].find("\"missing\" of \"OtherType\""), std::string::npos);
}

TEST(ParameterGroup, UnderTestsAnUnknownNameOrWrongKindFailsTheTestNamingTypeAndParameter) {
    TestParameterFaults testHandling;
    SimpleParameterGroup group("TextBox", nullptr, true);
    // "horizAlignmnet" is a near miss of the real name and must not match it.
    group.addInt("horizAlignment", -1);
    // EXPECT_NONFATAL_FAILURE needs exactly one nonfatal failure whose message contains this text.
    EXPECT_NONFATAL_FAILURE(group.setInt("horizAlignmnet", 0),
                            "setting parameter \"horizAlignmnet\" of type \"TextBox\": the group has no parameter");
    EXPECT_NONFATAL_FAILURE(
        group.setString("horizAlignment", "left"),
        "setting parameter \"horizAlignment\" of type \"TextBox\": the parameter is of another kind");
    // Nothing was changed by either.
    EXPECT_EQ(static_cast<IntParameter*>(group.getParameter("horizAlignment"))->value, -1);
    EXPECT_EQ(group.parameters().size(), 1u);
}

TEST(ParameterGroup, RemovingAParameterRemovesItsTwin) {
    EmptyPairs pairs;
    ParameterManager& manager = pairs.manager;
    ParameterManager::ParameterGroupPair& pair = *manager.createGroupPair("ui_rect");
    // Set by hand because an empty description leaves the pair not live, and a pair that is not
    // live is not copied at sync.
    pair.live = true;
    pair.updateGroup()->addFloat("a", 1);
    pair.updateGroup()->addFloat("b", 2);
    pair.updateGroup()->addFloat("c", 3);
    // Removing on the render side takes the update twin too; both groups keep the rest in order.
    pair.renderGroup()->removeParameter("b");
    for (SimpleParameterGroup* group : {pair.updateGroup(), pair.renderGroup()}) {
        ASSERT_EQ(group->parameters().size(), 2u);
        EXPECT_EQ(group->parameters()[0]->getName(), "a");
        EXPECT_EQ(group->parameters()[1]->getName(), "c");
    }
    // The sync walks the remaining parameters only (the sanitizer would catch a dangling twin).
    pair.updateGroup()->setFloat("c", 9);
    // Removed after the set but before the sync, so the sync must skip "a" while still copying
    // "c".
    pair.updateGroup()->removeParameter("a");
    manager.sync();
    EXPECT_EQ(static_cast<FloatParameter*>(pair.renderGroup()->getParameter("c"))->value, 9.0f);
    EXPECT_EQ(pair.renderGroup()->parameters().size(), 1u);
}

TEST_F(ParameterManagerTest, APairIsFilledFromItsDescriptionOnBothSides) {
    ParameterManager::ParameterGroupPair* pair = manager.createGroupPair("ui_rect");
    ASSERT_NE(pair, nullptr);
    // A description with entries gives a pair that is live at once.
    EXPECT_TRUE(pair->live);
    EXPECT_EQ(pair->updateGroup()->getName(), "ui_rect");
    for (SimpleParameterGroup* group : {pair->updateGroup(), pair->renderGroup()}) {
        ASSERT_EQ(group->parameters().size(), 2u);
        EXPECT_EQ(group->parameters()[0]->getName(), "colour");
        EXPECT_EQ(group->parameters()[1]->getName(), "render_layer");
        EXPECT_EQ(static_cast<UnsignedIntParameter*>(group->parameters()[1])->value, 3u);
    }
    // Twins sit at the same position on both sides.
    EXPECT_EQ(pair->updateGroup()->parameters()[0]->getTwin(), pair->renderGroup()->parameters()[0]);

    // Values set in the cycle that created the pair reach the render side at the first sync.
    pair->updateGroup()->setVector4("colour", {1, 1, 0, 1});
    // Not copied yet, so the render side still holds the prototype's default.
    EXPECT_EQ(colourOf(pair->renderGroup()), (Vector4Value{0, 0, 0, 1}));
    manager.sync();
    EXPECT_EQ(colourOf(pair->renderGroup()), (Vector4Value{1, 1, 0, 1}));
    EXPECT_TRUE(pair->renderGroup()->takeChanged());
    // hasParameterChanged answers true once per parameter and then clears. The untouched
    // render_layer was never flagged, and the update side's flag is clear after the sync.
    EXPECT_TRUE(pair->renderGroup()->hasParameterChanged("colour"));
    EXPECT_FALSE(pair->renderGroup()->hasParameterChanged("colour"));
    EXPECT_FALSE(pair->renderGroup()->hasParameterChanged("render_layer"));
    EXPECT_FALSE(pair->updateGroup()->getParameter("colour")->isChanged());
}

TEST_F(ParameterManagerTest, UnknownTypesGiveNoPair) {
    LogCapture capture;
    EXPECT_EQ(manager.createGroupPair("ui_missing"), nullptr);
    EXPECT_TRUE(capture.contains("failed to find description!"));
}

TEST_F(ParameterManagerTest, ADescriptionRegisteredTwiceIsRefused) {
    // It differs from the first in its change marking and entry count, so the checks below show
    // that the first description stayed.
    auto* second = new ParameterDescription("ui_rect", nullptr, false);
    second->addParameter(new BoolParameter("other", true, true, nullptr, nullptr), 0);
    EXPECT_FALSE(registerParameterDescription(registry, second));
    EXPECT_EQ(registry.size(), 1u);
    EXPECT_TRUE(registry.find("ui_rect")->marksChanges());
    EXPECT_EQ(registry.find("ui_rect")->entries().size(), 2u);

    // remove answers true once, then false for a name no longer held.
    EXPECT_TRUE(registry.remove("ui_rect"));
    EXPECT_EQ(registry.find("ui_rect"), nullptr);
    EXPECT_FALSE(registry.remove("ui_rect"));
}

TEST_F(ParameterManagerTest, APrototypeOfAnotherKindIsLeftOut) {
    LogCapture capture;
    ParameterDescription description("odd", nullptr, true);
    // A Bool prototype filed under the Matrix kind is dropped and logged with its name and type,
    // which leaves the description empty.
    description.addParameter(new BoolParameter("flag", true, true, nullptr, nullptr),
                             static_cast<std::uint32_t>(ParameterKind::Matrix));
    EXPECT_FALSE(description.hasEntries());
    EXPECT_TRUE(capture.contains("\"flag\" of \"odd\""));
}

// Records, at each call, whether the render-side colour had been copied since the last one.
struct CopyCounter : ParameterGroupOwnerInterface {
    void parametersChanged() override {
        ++calls;
        // hasParameterChanged clears the flag it reads, so each call counts only a copy made since
        // the previous call.
        if (group->hasParameterChanged("colour")) ++copies;
    }
    SimpleParameterGroup* group = nullptr;
    int calls = 0;
    int copies = 0;
};

TEST_F(ParameterManagerTest, AValueSetTwiceInOneCycleIsCopiedOnce) {
    ParameterManager::ParameterGroupPair* pair = manager.createGroupPair("ui_rect");
    manager.sync();
    CopyCounter counter;
    counter.group = pair->renderGroup();
    pair->owner = &counter;

    pair->updateGroup()->setVector4("colour", {1, 0, 0, 1});
    pair->updateGroup()->setVector4("colour", {0, 1, 0, 1});
    // Each set lists the pair again, so two sets give two entries. The sync calls the owner for
    // both, but the second call finds nothing new: calls 2, copies 1, and the colour holds the
    // later value.
    EXPECT_EQ(manager.changedPairs().size(), 2u);
    manager.sync();
    EXPECT_EQ(counter.calls, 2);
    EXPECT_EQ(counter.copies, 1);
    EXPECT_EQ(colourOf(pair->renderGroup()), (Vector4Value{0, 1, 0, 1}));
    EXPECT_TRUE(manager.changedPairs().empty());

    // Nothing set: nothing listed, nothing copied.
    manager.sync();
    EXPECT_EQ(counter.calls, 2);
}

TEST_F(ParameterManagerTest, APendingDeletionLeavesTheChangedList) {
    ParameterManager::ParameterGroupPair* kept = manager.createGroupPair("ui_rect");
    ParameterManager::ParameterGroupPair* doomed = manager.createGroupPair("ui_rect");
    manager.sync();
    doomed->updateGroup()->setVector4("colour", {1, 1, 1, 1});
    kept->updateGroup()->setVector4("colour", {0.5f, 0.5f, 0.5f, 1});
    doomed->updateGroup()->setUnsignedInt("render_layer", 7);
    // Queued twice and listed three times as changed (doomed twice, kept once); the sync must drop
    // every entry for doomed and keep only kept live.
    manager.addPendingDeletion(doomed);
    manager.addPendingDeletion(doomed);
    EXPECT_EQ(manager.changedPairs().size(), 3u);
    manager.sync();
    // Under the sanitizer a copy into the deleted pair would be caught here.
    EXPECT_EQ(manager.livePairs().size(), 1u);
    EXPECT_EQ(manager.livePairs().front(), kept);
    EXPECT_EQ(colourOf(kept->renderGroup()), (Vector4Value{0.5f, 0.5f, 0.5f, 1}));
}

// Freeing waits for releaseRetiredPairs, which the main thread calls once the update thread runs again.
TEST_F(ParameterManagerTest, ADeletedPairLeavesEveryListAtTheSyncAndIsFreedWhenReleased) {
    ParameterManager::ParameterGroupPair* kept = manager.createGroupPair("ui_rect");
    ParameterManager::ParameterGroupPair* doomed = manager.createGroupPair("ui_rect");
    manager.sync();
    manager.addPendingDeletion(doomed);
    EXPECT_EQ(manager.livePairs().size(), 2u) << "queued, it stays until the sync";
    // A set after queuing lists the pair again, yet the sync still leaves the changed list empty.
    doomed->updateGroup()->setVector4("colour", {1, 1, 1, 1});
    manager.sync();
    EXPECT_EQ(manager.livePairs(), std::vector<ParameterManager::ParameterGroupPair*>{kept});
    EXPECT_TRUE(manager.changedPairs().empty());
    EXPECT_EQ(manager.retiredPairs(), std::vector<ParameterManager::ParameterGroupPair*>{doomed});
    EXPECT_EQ(doomed->typeName, "ui_rect") << "retired, it is not freed yet";

    // A sync before the release adds to the retired pairs.
    ParameterManager::ParameterGroupPair* later = manager.createGroupPair("ui_rect");
    manager.sync();
    manager.addPendingDeletion(later);
    manager.sync();
    // Retired pairs build up in the order they were retired until they are released; releasing
    // leaves the live list alone.
    EXPECT_EQ(manager.retiredPairs(), (std::vector<ParameterManager::ParameterGroupPair*>{doomed, later}));
    manager.releaseRetiredPairs();
    EXPECT_TRUE(manager.retiredPairs().empty());
    EXPECT_EQ(manager.livePairs(), std::vector<ParameterManager::ParameterGroupPair*>{kept});
}

// The render interface keeps each UI object in the room in front of its pair.
TEST_F(ParameterManagerTest, APairKeepsTheRoomAskedForInFrontOfIt) {
    // The third argument asks for 40 bytes of room in front of each pair; handleRoomSize reports
    // at least that much.
    ParameterManager withRoom(&registry, nullptr, 40);
    std::vector<ParameterManager::ParameterGroupPair*> pairs;
    for (int i = 0; i < 3; ++i) {
        ParameterManager::ParameterGroupPair* pair = withRoom.createGroupPair("ui_rect");
        ASSERT_NE(pair->handleRoom(), nullptr);
        ASSERT_GE(pair->handleRoomSize(), 40u);
        // Filling every reserved byte with a pattern and then reading the pair's fields shows that
        // the room does not overlap the pair.
        std::memset(pair->handleRoom(), 0xA5, pair->handleRoomSize());
        pairs.push_back(pair);
    }
    // Filling the rooms touched no pair.
    for (ParameterManager::ParameterGroupPair* pair : pairs) {
        EXPECT_EQ(pair->typeName, "ui_rect");
        EXPECT_EQ(pair->manager, &withRoom);
        EXPECT_TRUE(pair->live);
        EXPECT_FALSE(pair->deletionQueued);
        pair->updateGroup()->setVector4("colour", {0, 1, 0, 1});
    }
    withRoom.sync();
    for (ParameterManager::ParameterGroupPair* pair : pairs) {
        EXPECT_EQ(colourOf(pair->renderGroup()), (Vector4Value{0, 1, 0, 1}));
    }

    // The fixture's manager asked for no room, so its pairs have none.
    EXPECT_EQ(manager.createGroupPair("ui_rect")->handleRoom(), nullptr);
}

TEST_F(ParameterManagerTest, ADescriptionWithoutEntriesGivesAPairThatIsNotSynchronised) {
    ASSERT_TRUE(registerParameterDescription(registry, new ParameterDescription("empty", nullptr, true)));
    ParameterManager::ParameterGroupPair* pair = manager.createGroupPair("empty");
    ASSERT_NE(pair, nullptr);
    // An entryless description gives a pair that is not live, so the 0.5 set below is not copied
    // and the render twin stays at 0.
    EXPECT_FALSE(pair->live);
    pair->updateGroup()->addFloat("alpha", 0);
    pair->updateGroup()->setFloat("alpha", 0.5f);
    manager.sync();
    EXPECT_EQ(static_cast<FloatParameter*>(pair->renderGroup()->getParameter("alpha"))->value, 0.0f);

    // Once the object sets it live, its next change crosses.
    pair->live = true;
    pair->updateGroup()->setFloat("alpha", 0.75f);
    manager.sync();
    EXPECT_EQ(static_cast<FloatParameter*>(pair->renderGroup()->getParameter("alpha"))->value, 0.75f);
}

// A pair keeps its description's parameters, and the room asked for, in one block per group;
// parameters beyond the room, or too large for what is left of it, go to the group's own blocks.
// Both kinds sync, can be removed and go with the pair (the sanitizer checks each is freed its way).
TEST_F(ParameterManagerTest, ParametersInAndBeyondTheReservedRoomBehaveAlike) {
    ParameterManager::ParameterGroupPair* pair =
        manager.createGroupPair("ui_rect", {ParameterKind::UnsignedInt, ParameterKind::Float});
    ASSERT_NE(pair, nullptr);
    SimpleParameterGroup* update = pair->updateGroup();
    update->addUnsignedInt("extra", 1);                                   // in the room asked for
    update->addMatrix("transform", {});                                   // larger than the room left
    update->addFloat("alpha", 0.25f);                                     // the last of the room
    update->addString("caption", "a caption longer than a short string"); // beyond the room
    update->addBool("shown", false);
    manager.sync();

    update->removeParameter("colour");  // from the block
    update->removeParameter("caption"); // from the group's own block
    // Sets on parameters in the block, in the reserved room and in the group's own blocks all
    // cross at the next sync.
    update->setUnsignedInt("extra", 9);
    update->setFloat("alpha", 0.5f);
    update->setBool("shown", true);
    MatrixValue transform{};
    transform[5] = 2;
    update->setMatrix("transform", transform);
    manager.sync();

    SimpleParameterGroup* render = pair->renderGroup();
    std::vector<std::string> names;
    for (const BaseParameter* parameter : render->parameters()) names.push_back(parameter->getName());
    // The render side keeps the order of adding, minus the removed colour and caption, whichever
    // storage each parameter uses.
    EXPECT_EQ(names, (std::vector<std::string>{"render_layer", "extra", "transform", "alpha", "shown"}));
    EXPECT_EQ(static_cast<UnsignedIntParameter*>(render->getParameter("extra"))->value, 9u);
    EXPECT_EQ(static_cast<FloatParameter*>(render->getParameter("alpha"))->value, 0.5f);
    EXPECT_TRUE(static_cast<BoolParameter*>(render->getParameter("shown"))->value);
    EXPECT_EQ(static_cast<MatrixParameter*>(render->getParameter("transform"))->value, transform);

    // Deleting the pair must free the parameters of both storage kinds.
    manager.addPendingDeletion(pair);
    manager.sync();
    EXPECT_TRUE(manager.livePairs().empty());
}

} // namespace
