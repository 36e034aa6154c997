// What a rag doll is made from and where: poses that cannot make a body and dolls that would
// start inside something are refused with the reason; a doll thrown fast stops at a wall; a body
// of any speed asks for a bounded number of parts of a step, dolls falling together ask none for
// one another, and dolls nudging one another only as many as their thinnest bodies need.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "humanoid_skeleton.h"
#include "physics_test_world.h"
#include "support/log_capture.h"
#include "world/new_physics_rag_doll.h"
#include "world/rigid_body_handle.h"

namespace {

class RagDollMakingTest : public PhysicsWorldTest {
protected:
    // Two dolls high above the ground side by side, 1.4 apart at the hands.
    void makeDollsSideBySide() {
        for (gfx::Matrix& matrix : rightSkeleton.boneMatrices) matrix.m[3][0] += 10.0f;
        left = physics().createRagDoll(&leftSkeleton);
        right = physics().createRagDoll(&rightSkeleton);
        ASSERT_NE(left, nullptr);
        ASSERT_NE(right, nullptr);
    }
    // Every body of the doll moving at that velocity, none turning.
    static void moveWhole(NewPhysicsRagDoll& ragDoll, const btVector3& velocity) {
        for (int i = 0; i < ragDoll.bodies().size(); ++i) {
            ragDoll.bodies()[i]->setLinearVelocity(velocity);
            ragDoll.bodies()[i]->setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
        }
    }

    Skeleton leftSkeleton = humanoidSkeleton(1000.0f);
    Skeleton rightSkeleton = humanoidSkeleton(1000.0f);
    NewPhysicsRagDoll* left = nullptr;
    NewPhysicsRagDoll* right = nullptr;
};

void scaleAxes(gfx::Matrix& matrix, float by) {
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) matrix.m[row][column] *= by;
}

bool finitePose(const Skeleton& skeleton) {
    for (const gfx::Matrix& matrix : skeleton.boneMatrices)
        for (int i = 0; i < 16; ++i)
            if (!std::isfinite(matrix.data()[i])) return false;
    return true;
}

// Each pose was taken before, and every bone of the doll was not a number from its first step on.
TEST_F(RagDollMakingTest, APoseThatCannotMakeABodyIsRefusedSayingWhy) {
    struct Case {
        const char* what;
        std::function<void(Skeleton&)> change;
        const char* reason;
    };
    const Case cases[] = {
        {"a bone scaled to nothing", [](Skeleton& s) { scaleAxes(s.boneMatrices[3], 0.0f); },
         "a bone is scaled along an axis to less than 1e-4 or more than 1e4"},
        {"every bone scaled by 1e-30",
         [](Skeleton& s) {
             for (gfx::Matrix& m : s.boneMatrices) scaleAxes(m, 1e-30f);
         },
         "a bone is scaled along an axis to less than 1e-4 or more than 1e4"},
        {"a bone scaled by 1e5", [](Skeleton& s) { scaleAxes(s.boneMatrices[0], 1e5f); },
         "a bone is scaled along an axis to less than 1e-4 or more than 1e4"},
        {"a bone whose x and y axes are one", [](Skeleton& s) {
             gfx::Matrix& m = s.boneMatrices[5];
             for (int column = 0; column < 3; ++column) m.m[1][column] = m.m[0][column];
         },
         "a bone's axes are (nearly) parallel"},
        {"a bone 1e15 away", [](Skeleton& s) { s.boneMatrices[7].m[3][0] = 1e15f; },
         "a bone lies outside the physics world"},
        {"a bone just outside the world", [](Skeleton& s) { s.boneMatrices[7].m[3][2] = -10001.0f; },
         "a bone lies outside the physics world"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Skeleton skeleton = humanoidSkeleton(1.0f);
        c.change(skeleton);
        const int objects = manager.objectCount();
        LogCapture log;
        EXPECT_EQ(physics().createRagDoll(&skeleton), nullptr);
        EXPECT_TRUE(log.contains(std::string("No rag doll made: ") + c.reason)) << ::testing::PrintToString(log.lines());
        EXPECT_EQ(manager.objectCount(), objects);
    }
}

// The edges of what is taken still make a doll that falls and stays made of numbers.
TEST_F(RagDollMakingTest, APoseAtTheEdgesOfTheRangeTakenFallsAsNumbers) {
    struct Case {
        const char* what;
        std::function<void(Skeleton&)> change;
    };
    const Case cases[] = {
        {"every bone scaled by 1e-3",
         [](Skeleton& s) {
             for (gfx::Matrix& m : s.boneMatrices) scaleAxes(m, 1e-3f);
         }},
        {"every bone scaled by 1e3",
         [](Skeleton& s) {
             for (gfx::Matrix& m : s.boneMatrices) scaleAxes(m, 1e3f);
         }},
        {"the doll 9,000 units out", [](Skeleton& s) {
             for (gfx::Matrix& m : s.boneMatrices) m.m[3][0] += 9000.0f;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Skeleton skeleton = humanoidSkeleton(1.0f);
        c.change(skeleton);
        NewPhysicsRagDoll* ragDoll = physics().createRagDoll(&skeleton);
        ASSERT_NE(ragDoll, nullptr);
        steps(60);
        EXPECT_TRUE(finitePose(skeleton));
        physics().destroyRagDoll(ragDoll);
    }
}

// Made in one place, five dolls pushed each other about for good; made deep in the ground, a doll
// came out below it.
TEST_F(RagDollMakingTest, ADollThatWouldStartInsideTheGroundABodyOrAnotherDollIsRefused) {
    std::vector<Skeleton> skeletons(5, humanoidSkeleton(1.0f));
    LogCapture log;
    NewPhysicsRagDoll* first = physics().createRagDoll(&skeletons[0]);
    ASSERT_NE(first, nullptr);
    const int objects = manager.objectCount();
    for (std::size_t i = 1; i < skeletons.size(); ++i) EXPECT_EQ(physics().createRagDoll(&skeletons[i]), nullptr);
    EXPECT_EQ(manager.objectCount(), objects);
    EXPECT_EQ(manager.ragDolls().size(), 1u);

    Skeleton buried = humanoidSkeleton(-15.0f);
    for (gfx::Matrix& m : buried.boneMatrices) m.m[3][0] += 30.0f;
    EXPECT_EQ(physics().createRagDoll(&buried), nullptr);

    RigidBodyHandle* box = physics().addRigidBody("Box");
    btTransform at;
    at.setIdentity();
    at.setOrigin(btVector3(-30.0f, 9.0f, 0.0f));
    box->body->setWorldTransform(at);
    world().updateSingleAabb(box->body);
    Skeleton throughTheBox = humanoidSkeleton(1.0f);
    for (gfx::Matrix& m : throughTheBox.boneMatrices) m.m[3][0] -= 30.0f;
    EXPECT_EQ(physics().createRagDoll(&throughTheBox), nullptr);
    EXPECT_EQ(log.lines().size(), 6u);
    EXPECT_TRUE(log.contains("No rag doll made: a body of it would start inside the ground, a body or another rag doll"));

    // Beside them, clear of all, a doll is made; the first comes to rest on its own.
    Skeleton clear = humanoidSkeleton(1.0f);
    for (gfx::Matrix& m : clear.boneMatrices) m.m[3][2] += 30.0f;
    EXPECT_NE(physics().createRagDoll(&clear), nullptr);
    steps(900);
    for (int i = 0; i < first->bodies().size(); ++i) EXPECT_FALSE(first->bodies()[i]->isActive()) << i;
    physics().removeRigidBody(&box);
}

// A wall 0.5 thick, five times the thickness of the thinnest body (a finger's 0.1).
TEST_F(RagDollMakingTest, ADollThrownFastStopsAtAWallThickerThanItsThinnestBody) {
    const float near = 8.0f;
    const float far = near + 0.5f;
    physics().createCompoundShape("Wall", {{{near, 0.4f, -20.0f},
                                            {far, 0.4f, -20.0f},
                                            {near, 40.0f, -20.0f},
                                            {far, 40.0f, -20.0f},
                                            {near, 0.4f, 20.0f},
                                            {far, 0.4f, 20.0f},
                                            {near, 40.0f, 20.0f},
                                            {far, 40.0f, 20.0f}}});
    RigidBodyHandle* wall = physics().addRigidBody("Wall");
    ASSERT_NE(wall, nullptr);
    for (const float speed : {200.0f, 2000.0f, 20000.0f}) {
        SCOPED_TRACE(speed);
        Skeleton skeleton = humanoidSkeleton(1.0f);
        NewPhysicsRagDoll* ragDoll = physics().createRagDoll(&skeleton);
        ASSERT_NE(ragDoll, nullptr);
        for (int i = 0; i < ragDoll->bodies().size(); ++i)
            ragDoll->bodies()[i]->setLinearVelocity(btVector3(speed, 0.0f, 0.0f));
        for (int frame = 0; frame < 120; ++frame) {
            steps(1);
            for (int i = 0; i < ragDoll->bodies().size(); ++i) {
                ASSERT_LT(ragDoll->bodies()[i]->getWorldTransform().getOrigin().x(), far)
                    << skeleton.boneNames[static_cast<std::size_t>(i)] << " at frame " << frame;
            }
        }
        physics().destroyRagDoll(ragDoll);
    }
    physics().removeRigidBody(&wall);
}

// A body faster than about 6.4e9 units a second once made a float past the int range to be cast
// (undefined; it gave one part where the most were meant).
TEST_F(RagDollMakingTest, ABodyOfAnySpeedAsksForTheMostPartsOfAStepAtMost) {
    Skeleton skeleton = humanoidSkeleton(1.0f);
    NewPhysicsRagDoll* ragDoll = physics().createRagDoll(&skeleton);
    ASSERT_NE(ragDoll, nullptr);
    struct Case {
        float speed;
        int parts;
    };
    const float step = NewPhysicsManager::fixedStep;
    for (const Case& c : {Case{0.0f, 1}, Case{1.0f, 1}, Case{20.0f, 4}, Case{1e3f, NewPhysicsRagDoll::maxSubSteps},
                          Case{1e10f, NewPhysicsRagDoll::maxSubSteps},
                          Case{3e38f, NewPhysicsRagDoll::maxSubSteps}}) {
        SCOPED_TRACE(c.speed);
        for (int i = 0; i < ragDoll->bodies().size(); ++i) {
            ragDoll->bodies()[i]->setLinearVelocity(btVector3(0.0f, -c.speed, 0.0f));
            ragDoll->bodies()[i]->setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
        }
        // Over a second's reach the ground lies within what each body can reach.
        EXPECT_EQ(ragDoll->subStepsNeeded(step, 1.0f), c.parts);
    }
}

// High above the ground nothing is within reach, so only the turn splits a step: a body turning
// half a radian a step needs five parts of a tenth.
TEST_F(RagDollMakingTest, ABodySpinningFarFromAnythingSplitsTheStepByItsTurn) {
    Skeleton skeleton = humanoidSkeleton(1000.0f);
    NewPhysicsRagDoll* ragDoll = physics().createRagDoll(&skeleton);
    ASSERT_NE(ragDoll, nullptr);
    const float step = NewPhysicsManager::fixedStep;
    for (int i = 0; i < ragDoll->bodies().size(); ++i) {
        ragDoll->bodies()[i]->setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
        ragDoll->bodies()[i]->setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
    }
    EXPECT_EQ(ragDoll->subStepsNeeded(step, 1.0f), 1);
    ragDoll->bodies()[0]->setAngularVelocity(btVector3(0.0f, 0.0f, 0.5f / step));
    EXPECT_EQ(ragDoll->subStepsNeeded(step, 1.0f), 5);
}

// Two dolls side by side high above the ground, 1.4 apart at the hands: falling together at one
// speed neither closes on the other, and no step is split for it; with the neighbour at rest the
// same doll closes on it at its whole speed and asks for the most parts. (Dolls falling side by
// side once split every step of their fall as finely as it can be.)
TEST_F(RagDollMakingTest, DollsFallingSideBySideSplitNoStepForOneAnother) {
    ASSERT_NO_FATAL_FAILURE(makeDollsSideBySide());
    const float step = NewPhysicsManager::fixedStep;
    struct Case {
        const char* what;
        float neighbourSpeed;
        int parts;
    };
    for (const Case& c : {Case{"falling together", 100.0f, 1}, Case{"the neighbour at rest", 0.0f,
                                                                       NewPhysicsRagDoll::maxSubSteps}}) {
        SCOPED_TRACE(c.what);
        moveWhole(*left, btVector3(0.0f, -100.0f, 0.0f));
        moveWhole(*right, btVector3(0.0f, -c.neighbourSpeed, 0.0f));
        EXPECT_EQ(left->subStepsNeeded(step, 1.0f), c.parts);
    }
}

// Dolls in a pile press and slide on one another the whole time they lie there: split for every
// such nudge as finely as for a landing on the ground, a pile of 20 ran 15 Bullet steps a frame. A
// body may go as far as its own thickness into another body in a part (it is still pushed back out
// the way it came); the thinnest, a finger of radius 0.05, sets the parts.
TEST_F(RagDollMakingTest, DollsNudgingOneAnotherSplitAStepOnlyByTheirBodiesThickness) {
    ASSERT_NO_FATAL_FAILURE(makeDollsSideBySide());
    const float step = NewPhysicsManager::fixedStep;
    struct Case {
        float speed;
        int parts;
    };
    // 0.04 and 0.43 units a step: 0.8 and 8.7 times a finger's radius.
    for (const Case& c : {Case{2.4f, 1}, Case{26.0f, 9}}) {
        SCOPED_TRACE(c.speed);
        moveWhole(*left, btVector3(c.speed, 0.0f, 0.0f));
        moveWhole(*right, btVector3(0.0f, 0.0f, 0.0f));
        EXPECT_EQ(left->subStepsNeeded(step, 1.0f), c.parts);
    }
}

} // namespace
