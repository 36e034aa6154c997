// Skeletal animation assets: the key events their sets are given and when they are raised, the
// fade between tracks, bones from outside, and the final bone matrices that skin the strip.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/math_matrix.h"
#include "platform/gfx/math_vector.h"
#include "platform/mesh/animation_controller.h"
#include "platform/mesh/frame_hierarchy.h"
#include "platform/mesh/mesh.h"
#include "platform/mesh/skin_info.h"
#include "platform/mesh/x_file.h"
#include "render/animation_state.h"
#include "scene/skeletal_animation_asset.h"
#include "scene/skeleton.h"
#include "support/log_capture.h"

namespace {

// The mesh files sit in the platform's data folder, reached relative to the test data folder.
const std::string kMeshData = std::string(ZODERUD_TEST_DATA_DIR) + "/../../platform/data/mesh/";

// A loaded skinned file and its animation asset, as a swapped-in skinned mesh holds them.
struct Skinned {
    // Loads the hierarchy and its animation into loaded, then builds the asset from the frames,
    // the first mesh's bones and the bone matrices bound to those frames. With withController
    // false the loaded controller is dropped and the asset is given a null one, yet
    // AFileWithoutAnimationOrWithoutAController still expects the asset to report a controller. A
    // file whose frames carry no mesh gets a skin with no bones.
    explicit Skinned(const std::string& file, bool withController = true) {
        auto loaded = std::make_shared<mesh::AnimationController>();
        std::string error;
        EXPECT_EQ(mesh::loadFrameHierarchyFromX(kMeshData + file, mesh::Options::SystemMemory, nullptr, root, &error,
                                                loaded.get()),
                  gfx::Result::Ok)
            << error;
        if (withController) controller = loaded;
        const mesh::XFrame* holder = findMeshFrame(*root);
        skin = std::make_unique<mesh::SkinInfo>(holder ? holder->meshes[0]->bones : std::vector<mesh::XBone>{});
        asset = std::make_unique<Skeletal3DAnimationAsset>("SkinnedMesh_" + file, root.get(), controller,
                                                           skin->numBones(), skin.get(),
                                                           bindBoneMatrices(*root, *skin), this);
    }
    // Depth-first search that returns the first frame carrying a mesh, checking a frame before its
    // children, or null when none does.
    static const mesh::XFrame* findMeshFrame(const mesh::XFrame& frame) {
        if (!frame.meshes.empty()) return &frame;
        for (const auto& child : frame.children)
            if (const mesh::XFrame* found = findMeshFrame(*child)) return found;
        return nullptr;
    }
    // Declared in this order so that asset, declared last, is destroyed first, before the skin,
    // controller and frames it was given pointers to.
    std::unique_ptr<mesh::XFrame> root;
    std::shared_ptr<mesh::AnimationController> controller;
    std::unique_ptr<mesh::SkinInfo> skin;
    std::unique_ptr<Skeletal3DAnimationAsset> asset;
};

// Records each key event raised during an update as "set:event", so a test can compare the whole
// sequence, order included. The data pointer is the AnimationKeyEvent that the asset attached to
// the callback key.
struct EventRecorder : mesh::AnimationCallbackHandler {
    void handleCallback(uint32_t, void* data) override {
        const auto* event = static_cast<const AnimationKeyEvent*>(data);
        events.push_back(event->setName + ":" + event->eventName);
    }
    std::vector<std::string> events;
};

// Where the skin puts a mesh-space point moved by one bone alone.
gfx::Vector3 skinned(const AnimationState& state, uint32_t bone, const gfx::Vector3& point) {
    // at throws for a bone index past the number of final matrices instead of reading past them.
    return gfx::transformCoord(point, state.finalBones.at(bone));
}

// The set's period is 2 s and its last key sits at 9600, so keys are timed at 4800 units per
// second. 4800 is therefore 1 s (half the cycle), 5760 is 1.2 s (three fifths) and 9600 is 2 s
// (the end).
TEST(SkeletalAnimation, EachSetGetsItsThreeKeyEventsAtHalfThreeFifthsAndTheEndOfItsCycle) {
    Skinned strip("two_bone_strip.x");
    const mesh::AnimationController& controller = *strip.asset->controller();
    ASSERT_EQ(controller.numAnimationSets(), 1u);
    const mesh::AnimationSet& set = *controller.animationSet(0);
    EXPECT_DOUBLE_EQ(set.period(), 2.0);
    ASSERT_EQ(set.callbackKeys().size(), 3u);
    EXPECT_DOUBLE_EQ(set.callbackKeys()[0].time, 4800.0);
    EXPECT_NEAR(set.callbackKeys()[1].time, 5760.0, 1e-3);
    EXPECT_DOUBLE_EQ(set.callbackKeys()[2].time, 9600.0);
    const char* names[3] = {"animHalf", "animApex", "animEnd"};
    ASSERT_EQ(strip.asset->keyEvents().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // Each callback key's data points at the asset's own event record, in the same order as
        // keyEvents; this is the pointer the recorder later reads.
        const auto* record = static_cast<const AnimationKeyEvent*>(set.callbackKeys()[i].data);
        ASSERT_EQ(record, strip.asset->keyEvents()[i].get());
        EXPECT_EQ(record->setName, "Bend");
        EXPECT_EQ(record->eventName, names[i]);
    }
    // The tracks play the rewritten set.
    EXPECT_EQ(controller.track(0).set, controller.animationSet(0));
}

TEST(SkeletalAnimation, KeyEventsFireOncePerCycleAcrossTheEndOfACycleAndFollowTheSpeed) {
    struct Case {
        float step;
        int steps;
        float speed;
        std::vector<std::string> events;
    };
    const std::vector<std::string> cycle = {"Bend:animHalf", "Bend:animApex", "Bend:animEnd"};
    std::vector<std::string> twoCycles = cycle;
    twoCycles.insert(twoCycles.end(), cycle.begin(), cycle.end());
    // Each case plays speed times steps times step seconds of animation. 32 x 0.125 s is 4 s, two
    // 2 s cycles, and 8 x 0.25 s at speed 2 is also 4 s. A single 1.5 s step passes the keys at 1
    // s and 1.2 s but not the end at 2 s.
    const Case cases[] = {
        {0.125f, 32, 1.0f, twoCycles},
        // One long update raises every key it passes, in order.
        {1.5f, 1, 1.0f, {"Bend:animHalf", "Bend:animApex"}},
        {0.25f, 8, 2.0f, twoCycles},
        // Steps of 0.75 s: 0.75, 1.5, 2.25, 3.0, 3.75 cross half, apex, end, half, apex.
        {0.75f, 5, 1.0f, {"Bend:animHalf", "Bend:animApex", "Bend:animEnd", "Bend:animHalf", "Bend:animApex"}},
    };
    for (const Case& c : cases) {
        // A fresh strip for each case, so no case starts from the time or events another case left
        // behind.
        Skinned strip("two_bone_strip.x");
        EventRecorder recorder;
        AnimationState state;
        state.speed = c.speed;
        state.callbackHandler = &recorder;
        for (int i = 0; i < c.steps; ++i) strip.asset->update(state, c.step);
        EXPECT_EQ(recorder.events, c.events) << c.steps << " x " << c.step << " at speed " << c.speed;
    }
}

TEST(SkeletalAnimation, OneUpdateAcrossTheEndOfACycleRaisesTheEndAndTheNextCyclesKeys) {
    Skinned strip("two_bone_strip.x");
    EventRecorder recorder;
    AnimationState state;
    // The handler is attached only after these first 1.9 s, so nothing raised before then is
    // recorded.
    strip.asset->update(state, 1.9f);
    state.callbackHandler = &recorder;
    strip.asset->update(state, 1.2f); // 1.9 s to 3.1 s
    // From 1.9 s to 3.1 s the update passes the end at 2 s and the next cycle's half at 3 s, but
    // not its apex at 3.2 s.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"Bend:animEnd", "Bend:animHalf"}));
}

// A 0.5 s duration with 0.1 s steps moves the progress by 0.2 per update. The incoming weight goes
// 0.2, 0.4 and on up to 1.0, the outgoing weight goes the reverse, and the outgoing track stays
// enabled through the update that completes the fade.
TEST(SkeletalAnimation, AFadeReachesFullWeightInItsDurationAndDisablesTheFadedOutTrackAfter) {
    Skinned strip("two_bone_strip.x");
    mesh::AnimationController& controller = *strip.asset->controller();
    controller.setTrackAnimationSet(1, controller.animationSet(0));
    controller.setTrackEnable(1, true);
    AnimationState state;
    state.fadeInTrack = 1;
    state.fadeOutTrack = 0;
    state.fadeProgress = 0.0f;
    state.fadeDuration = 0.5f;
    for (int update = 1; update <= 5; ++update) {
        strip.asset->update(state, 0.1f);
        EXPECT_NEAR(controller.track(1).weight, 0.2f * float(update), 1e-5f) << "update " << update;
        EXPECT_NEAR(controller.track(0).weight, 1.0f - 0.2f * float(update), 1e-5f) << "update " << update;
        EXPECT_TRUE(controller.track(0).enabled) << "update " << update;
    }
    EXPECT_EQ(state.fadeProgress, 1.0f);
    // Only the update after the fade completed disables the faded-out track.
    strip.asset->update(state, 0.1f);
    EXPECT_FALSE(controller.track(0).enabled);
    EXPECT_TRUE(controller.track(1).enabled);
}

// A frame time below zero once drove the fade's weights to -4.5 and 5.5.
TEST(SkeletalAnimation, AFadeRunsForwardsOnlyAndItsWeightsStayBetweenZeroAndOne) {
    struct Case {
        float progress;
        std::vector<float> frameTimes;
        float expected;
    };
    // Progress is kept between 0 and 1 and moved only by positive time. For example, 0.25, then -1
    // (ignored), then 0.25 s over 0.5 s gives 0.25 + 0.5 = 0.75. A start of -4 counts from 0, so
    // 0.25 s gives 0.5, and a 1e30 s step stops at 1.
    const Case cases[] = {
        {0.0f, {-2.0f}, 0.0f},
        {0.5f, {-5.0f, -5.0f}, 0.5f},
        {0.25f, {-1.0f, 0.25f}, 0.75f},
        // A progress below zero left by its owner starts from zero.
        {-4.0f, {0.25f}, 0.5f},
        {0.5f, {1e30f}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        Skinned strip("two_bone_strip.x");
        mesh::AnimationController& controller = *strip.asset->controller();
        controller.setTrackAnimationSet(1, controller.animationSet(0));
        controller.setTrackEnable(1, true);
        AnimationState state;
        state.fadeInTrack = 1;
        state.fadeOutTrack = 0;
        state.fadeProgress = c.progress;
        state.fadeDuration = 0.5f;
        for (const float seconds : c.frameTimes) strip.asset->update(state, seconds);
        EXPECT_FLOAT_EQ(state.fadeProgress, c.expected);
        // The weights follow the progress directly: the incoming weight equals it and the outgoing
        // weight is its complement.
        EXPECT_FLOAT_EQ(controller.track(1).weight, c.expected);
        EXPECT_FLOAT_EQ(controller.track(0).weight, 1.0f - c.expected);
    }
}

TEST(SkeletalAnimation, PlayedBonesSkinTheStripAndBendItsTopByTheEnd) {
    Skinned strip("two_bone_strip.x");
    AnimationState state;
    // A zero step still poses the bones, leaving the top of the strip at its bind place.
    strip.asset->update(state, 0.0f);
    ASSERT_EQ(state.finalBones.size(), 2u);
    const gfx::Vector3 top{0.0f, 2.0f, 0.0f};
    gfx::Vector3 at = skinned(state, 1, top);
    EXPECT_NEAR(at.x, 0.0f, 1e-5f);
    EXPECT_NEAR(at.y, 2.0f, 1e-5f);
    EXPECT_FALSE(state.usingPremultipliedAnims);

    strip.asset->update(state, 2.0f);
    // Upper turned a quarter about z at (0, 1, 0): the top goes to (-1, 1, 0).
    at = skinned(state, 1, top);
    EXPECT_NEAR(at.x, -1.0f, 1e-4f);
    EXPECT_NEAR(at.y, 1.0f, 1e-4f);
    // The lower bone has not moved; the poses, found by bone name, are the frames' own.
    EXPECT_EQ(state.finalBones[0], gfx::identityMatrix());
    // Skeleton pairs the per-bone poses with the asset's bone names so that a bone can be found by
    // name.
    const Skeleton skeleton{state.bonePoses, strip.asset->boneNames()};
    EXPECT_EQ(skeleton.boneNames, (std::vector<std::string>{"Lower", "Upper"}));
    ASSERT_EQ(skeleton.boneMatrices.size(), 2u);
    // Upper's pose holds its joint height 1 in the translation row and the quarter turn about z in
    // its rotation, with -1 at row 1, column 0.
    EXPECT_NEAR(skeleton.boneMatrices[skeleton.findBoneIndex("Upper")].m[3][1], 1.0f, 1e-5f);
    EXPECT_NEAR(skeleton.boneMatrices[skeleton.findBoneIndex("Upper")].m[1][0], -1.0f, 1e-5f);
}

TEST(SkeletalAnimation, BonesFromOutsideReplaceTheAnimationWhichNeitherMovesNorRaisesEvents) {
    Skinned strip("two_bone_strip.x");
    EventRecorder recorder;
    AnimationState state;
    state.callbackHandler = &recorder;
    strip.asset->update(state, 0.5f);
    const std::vector<gfx::Matrix> outside = {gfx::translationMatrix(5.0f, 0.0f, 0.0f),
                                              gfx::translationMatrix(0.0f, 0.0f, 3.0f)};
    // With external set, the supplied matrices replace the played animation. The 3 s update
    // neither advances the controller time, which stays 0.5, nor raises the keys it would have
    // crossed.
    state.external = true;
    state.externalBones = &outside;
    strip.asset->update(state, 3.0f);
    EXPECT_DOUBLE_EQ(strip.asset->controller()->time(), 0.5);
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_TRUE(state.usingPremultipliedAnims);
    // final = offset * supplied: the top of the strip goes into Upper's space, then to (0, 1, 3).
    const gfx::Vector3 at = skinned(state, 1, {0.0f, 2.0f, 0.0f});
    EXPECT_NEAR(at.x, 0.0f, 1e-5f);
    EXPECT_NEAR(at.y, 1.0f, 1e-5f);
    EXPECT_NEAR(at.z, 3.0f, 1e-5f);
    // Bone 0's final matrix equals the supplied one, because final is offset times supplied and
    // Lower's offset leaves it unchanged.
    EXPECT_EQ(state.finalBones[0], outside[0]);

    state.external = false;
    // Clearing external and updating again returns to the played bones, and the flag reports the
    // change.
    strip.asset->update(state, 0.0f);
    EXPECT_FALSE(state.usingPremultipliedAnims);
}

TEST(SkeletalAnimation, AStoppedStateChangesNothing) {
    Skinned strip("two_bone_strip.x");
    AnimationState state;
    strip.asset->update(state, 0.5f);
    // A copy, since update writes into state.finalBones.
    const std::vector<gfx::Matrix> before = state.finalBones;
    state.stopped = true;
    // A stopped state leaves both the controller time and the bones as they were, despite the 1 s
    // step.
    strip.asset->update(state, 1.0f);
    EXPECT_DOUBLE_EQ(strip.asset->controller()->time(), 0.5);
    EXPECT_EQ(state.finalBones, before);
}

TEST(SkeletalAnimation, AFileWithoutAnimationOrWithoutAControllerPlaysTheBindPose) {
    // Whether the file's own controller is kept or none is given, the asset ends up with a
    // controller that holds no sets and so no key events.
    for (const bool withController : {true, false}) {
        Skinned still("still_skin.x", withController);
        ASSERT_NE(still.asset->controller(), nullptr);
        EXPECT_EQ(still.asset->controller()->numAnimationSets(), 0u);
        EXPECT_TRUE(still.asset->keyEvents().empty());
        AnimationState state;
        still.asset->update(state, 0.25f);
        ASSERT_EQ(state.finalBones.size(), 1u);
        // The bone at (0, 0.5, 0) with the offset that undoes it: the skin stays where it was.
        const gfx::Vector3 at = skinned(state, 0, {1.0f, 0.0f, 0.0f});
        EXPECT_NEAR(at.x, 1.0f, 1e-5f) << withController;
        EXPECT_NEAR(at.y, 0.0f, 1e-5f) << withController;
    }
}

TEST(SkeletalAnimation, ABoneThatNoFrameCarriesKeepsANullPointerAndStaysStill) {
    std::unique_ptr<mesh::XFrame> root;
    ASSERT_EQ(mesh::loadFrameHierarchyFromX(kMeshData + "still_skin.x", mesh::Options::SystemMemory, nullptr, root),
              gfx::Result::Ok);
    // The second bone's name matches no frame in the file, so binding leaves its pointer null; the
    // first bone's pointer points at the named frame's combined matrix.
    const mesh::SkinInfo skin({{"bone", gfx::translationMatrix(0.0f, -0.5f, 0.0f), {}, {}},
                               {"nowhere", gfx::translationMatrix(9.0f, 9.0f, 9.0f), {}, {}}});
    const std::vector<const gfx::Matrix*> bound = bindBoneMatrices(*root, skin);
    ASSERT_EQ(bound.size(), 2u);
    EXPECT_EQ(bound[0], &mesh::findFrame(*root, "bone")->combined);
    EXPECT_EQ(bound[1], nullptr);
    // Built directly with a null controller and a null last argument, over a two-bone skin in
    // which one bone has no frame.
    Skeletal3DAnimationAsset asset("SkinnedMesh_still_skin", root.get(), nullptr, 2, &skin, bound, nullptr);
    AnimationState state;
    asset.update(state, 0.1f);
    ASSERT_EQ(state.finalBones.size(), 2u);
    // The unbound bone's final matrix is the identity, with nothing taken from its (9, 9, 9)
    // offset.
    EXPECT_EQ(state.finalBones[1], gfx::identityMatrix());
}

TEST(SkeletalAnimation, AFrameTimeThatIsNotANumberIsRefusedOnceLoggedAndThePoseAndFadeKeptForTheNextGoodOne) {
    Skinned strip("two_bone_strip.x");
    mesh::AnimationController& controller = *strip.asset->controller();
    controller.setTrackAnimationSet(1, controller.animationSet(0));
    controller.setTrackEnable(1, true);
    EventRecorder recorder;
    AnimationState state;
    state.callbackHandler = &recorder;
    state.fadeInTrack = 1;
    state.fadeOutTrack = 0;
    state.fadeProgress = 0.0f;
    state.fadeDuration = 1.0f;
    // With a 1 s fade, this 0.5 s update leaves the progress, the incoming weight and track 0's
    // position all at 0.5. These are the values that must survive the bad steps.
    strip.asset->update(state, 0.5f);
    const std::vector<gfx::Matrix> before = state.finalBones;
    LogCapture log;
    // NaN, then infinity, then NaN again are all refused, and the log check below expects only a
    // single line for the three of them.
    for (const float bad : {std::nanf(""), std::numeric_limits<float>::infinity(), std::nanf("")})
        strip.asset->update(state, bad);
    EXPECT_EQ(state.finalBones, before);
    EXPECT_FLOAT_EQ(state.fadeProgress, 0.5f);
    EXPECT_FLOAT_EQ(controller.track(1).weight, 0.5f);
    EXPECT_DOUBLE_EQ(controller.track(0).position, 0.5);
    std::size_t lines = 0;
    // Counts only lines containing this phrase, so other log output does not affect the count.
    for (const std::string& line : log.lines()) lines += line.find("not a finite step") != std::string::npos;
    EXPECT_EQ(lines, 1u);
    // Played on: both tracks cross half, apex and end at 2 s.
    strip.asset->update(state, 1.5f);
    // Three events from each of the two tracks, since both play the same set.
    EXPECT_EQ(recorder.events.size(), 6u);
    // 0.5 plus 1.5 s over a 1 s fade is clamped to 1.
    EXPECT_FLOAT_EQ(state.fadeProgress, 1.0f);
}

// Finite values the controller refuses (the bones stay finite and the animation stays where it
// was): each is logged once per asset, with the value, however many updates meet it.
TEST(SkeletalAnimation, EachValueTheControllerRefusesIsLoggedOncePerAssetWithTheValue) {
    // Each case either passes an extreme speed or frame time through the asset, or gives the
    // controller an extreme value directly through give before each of three updates. Either way
    // the value must be refused, the track position must stay within kMaxTrackSeconds, the bones
    // must stay finite and exactly one line must be logged across the three updates.
    const float most = std::numeric_limits<float>::max();
    struct Case {
        const char* what;
        float speed, seconds;
        // Given to the controller itself before each update, as a caller of it may.
        void (*give)(mesh::AnimationController&);
        const char* logged; // in the line, beside "Animation SkinnedMesh_two_bone_strip.x"
    };
    const Case cases[] = {
        {"frame time 1e30", 1.0f, 1e30f, nullptr, "a frame time of 1e+30 s at speed 1"},
        {"speed 1e30", 1e30f, 0.5f, nullptr, "a frame time of 0.5 s at speed 1e+30"},
        {"speed FLT_MAX", most, 0.5f, nullptr, "at speed 3.40282e+38"},
        {"speed FLT_MAX, frame time negative", most, -0.5f, nullptr, "a frame time of -0.5 s at speed 3.40282e+38"},
        {"track position 1e304", 1.0f, 0.5f, [](mesh::AnimationController& c) { c.setTrackPosition(0, 1e304); },
         "refused a position of 1e+304 s"},
        {"advance 1e304", 1.0f, 0.5f, [](mesh::AnimationController& c) { c.advanceTime(1e304, nullptr); },
         "refused a step of 1e+304 s"},
        {"track weight FLT_MAX", 1.0f, 0.5f,
         [](mesh::AnimationController& c) { c.setTrackWeight(0, std::numeric_limits<float>::max()); },
         "refused a weight of 3.40282e+38"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Skinned strip("two_bone_strip.x");
        mesh::AnimationController& controller = *strip.asset->controller();
        AnimationState state;
        state.speed = c.speed;
        LogCapture log;
        // Three updates per case, so a case that logged on every update would count three lines.
        for (int update = 0; update < 3; ++update) {
            if (c.give) c.give(controller);
            strip.asset->update(state, c.seconds);
        }
        // refusedValues counts the controller's refusals; a single one is enough here.
        EXPECT_GT(controller.refusedValues(), 0u);
        EXPECT_LE(std::fabs(controller.track(0).position), mesh::AnimationController::kMaxTrackSeconds);
        for (const gfx::Matrix& bone : state.finalBones)
            for (int i = 0; i < 16; ++i) ASSERT_TRUE(std::isfinite(bone.data()[i]));
        std::size_t lines = 0;
        for (const std::string& line : log.lines())
            lines += line.find("Animation SkinnedMesh_two_bone_strip.x") != std::string::npos &&
                     line.find(c.logged) != std::string::npos;
        EXPECT_EQ(lines, 1u) << "lines logged: " << log.lines().size();
    }
}

} // namespace
