// What bounds a frame's physics: a frame of spinning rag dolls runs a bounded number of Bullet
// steps, fewer the more bodies are awake, and leaves no limb turning past the limbs' bound;
// velocities beyond the world's range are brought within it with a log line; a rag doll that
// falls past the world's box is put to rest with a log line.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "humanoid_skeleton.h"
#include "physics_test_world.h"
#include "support/log_capture.h"
#include "world/bounded_dynamics_world.h"
#include "world/new_physics_rag_doll.h"

namespace {

class PhysicsBounds : public PhysicsWorldTest {
protected:
    // Counts the Bullet steps the world runs from now on, and keeps the longest.
    void countTicks() { world().setInternalTickCallback(&PhysicsBounds::onTick, this, /*isPreTick=*/false); }
    static void onTick(btDynamicsWorld* world, btScalar timeStep) {
        auto* test = static_cast<PhysicsBounds*>(world->getWorldUserInfo());
        ++test->ticks;
        test->longestTick = std::max(test->longestTick, timeStep);
    }

    // Every body of every doll spinning about a tilted axis at that rate.
    static void spin(const std::vector<NewPhysicsRagDoll*>& ragDolls, float radiansPerSecond) {
        const btVector3 turn = btVector3(1.5f, 2.0f, 2.5f).normalized() * radiansPerSecond;
        for (NewPhysicsRagDoll* ragDoll : ragDolls)
            for (int i = 0; i < ragDoll->bodies().size(); ++i) ragDoll->bodies()[i]->setAngularVelocity(turn);
    }

    static bool finitePose(const Skeleton& skeleton) {
        for (const gfx::Matrix& matrix : skeleton.boneMatrices)
            for (int i = 0; i < 16; ++i)
                if (!std::isfinite(matrix.data()[i])) return false;
        return true;
    }

    int ticks = 0;
    btScalar longestTick = 0.0f;
};

// Three dolls piled on the ground, every body spun at 1,000 radians a second, stepped by frames
// of a whole second (what a frame as slow as the last one asks for): no frame runs more than the
// manager's most Bullet steps, and after the first no limb turns faster than the limbs' bound.
TEST_F(PhysicsBounds, AFrameOfASpinningPileRunsABoundedNumberOfSteps) {
    std::vector<Skeleton> skeletons;
    skeletons.reserve(3);
    std::vector<NewPhysicsRagDoll*> ragDolls;
    for (int i = 0; i < 3; ++i) {
        skeletons.push_back(humanoidSkeleton(1.0f + 14.0f * static_cast<float>(i)));
        ragDolls.push_back(physics().createRagDoll(&skeletons.back()));
        ASSERT_NE(ragDolls.back(), nullptr);
    }
    steps(150);
    spin(ragDolls, 1000.0f);
    countTicks();
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        ticks = 0;
        physics().step(1.0f);
        EXPECT_GT(ticks, 0);
        EXPECT_LE(ticks, NewPhysicsManager::mostTicks);
        for (NewPhysicsRagDoll* ragDoll : ragDolls)
            for (int i = 0; i < ragDoll->bodies().size(); ++i)
                ASSERT_LE(ragDoll->bodies()[i]->getAngularVelocity().length(),
                          BoundedDynamicsWorld::mostLimbTurnRate * 1.001f);
    }
    for (const Skeleton& skeleton : skeletons) EXPECT_TRUE(finitePose(skeleton));
}

// Twenty dolls standing side by side, every body spun at 1,000 radians a second and stepped by
// frames of a whole second: the 700 bodies all awake, each frame is split as finely as the limbs'
// turn asks (a tenth of a radian a part), and runs as many Bullet steps as the manager's bound
// over the bodies awake gives, no more.
TEST_F(PhysicsBounds, AFrameOfManySpinningDollsRunsStepsBoundedByTheBodiesAwake) {
    constexpr int dolls = 20;
    std::vector<Skeleton> skeletons;
    skeletons.reserve(dolls);
    std::vector<NewPhysicsRagDoll*> ragDolls;
    for (int i = 0; i < dolls; ++i) {
        skeletons.push_back(humanoidSkeleton(1.0f));
        const float x = 12.0f * static_cast<float>(i) - 114.0f;
        for (gfx::Matrix& matrix : skeletons.back().boneMatrices) matrix.m[3][0] += x;
        ragDolls.push_back(physics().createRagDoll(&skeletons.back()));
        ASSERT_NE(ragDolls.back(), nullptr);
    }
    spin(ragDolls, 1000.0f);
    countTicks();
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        int awake = 0;
        const btAlignedObjectArray<btRigidBody*>& moving = world().getNonStaticRigidBodies();
        for (int i = 0; i < moving.size(); ++i) awake += moving[i]->isActive();
        ASSERT_GT(awake, 0);
        // No limb turns faster than the limbs' bound within a step, whatever it was given.
        btScalar fastest = 0.0f;
        for (NewPhysicsRagDoll* ragDoll : ragDolls)
            for (int i = 0; i < ragDoll->bodies().size(); ++i)
                fastest = std::max(fastest, ragDoll->bodies()[i]->getAngularVelocity().length());
        fastest = std::min(fastest, BoundedDynamicsWorld::mostLimbTurnRate);
        ticks = 0;
        longestTick = 0.0f;
        physics().step(1.0f);
        EXPECT_EQ(ticks, std::clamp(NewPhysicsManager::mostBodySteps / awake, NewPhysicsManager::maxFixedSteps,
                                    NewPhysicsManager::mostTicks))
            << awake;
        const btScalar partTurn = 0.1f;
        EXPECT_LE(longestTick * fastest, partTurn * 1.001f) << fastest;
    }
    for (const Skeleton& skeleton : skeletons) EXPECT_TRUE(finitePose(skeleton));
}

// A standing doll, every body given the velocity of the row: after a frame every pose is made of
// finite numbers, no body is faster than the world's range, and the log says so.
TEST_F(PhysicsBounds, AVelocityBeyondTheWorldsRangeIsBroughtWithinItWithALogLine) {
    const float huge = 1e30f;
    const float notANumber = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        btVector3 linear;
        btVector3 angular;
    };
    const Case cases[] = {
        {"linear 1e30", btVector3(huge, 0.0f, 0.0f), btVector3(0.0f, 0.0f, 0.0f)},
        {"linear 1e30 downwards", btVector3(0.0f, -huge, 0.0f), btVector3(0.0f, 0.0f, 0.0f)},
        {"angular 1e20", btVector3(0.0f, 0.0f, 0.0f), btVector3(1e20f, 1e20f, 0.0f)},
        {"not a number", btVector3(notANumber, 0.0f, 0.0f), btVector3(0.0f, notANumber, 0.0f)},
    };
    const float mostSpeed = BoundedDynamicsWorld::mostSpeed(NewPhysicsManager::worldExtent, NewPhysicsManager::fixedStep);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Skeleton skeleton = humanoidSkeleton(0.5f);
        NewPhysicsRagDoll* ragDoll = physics().createRagDoll(&skeleton);
        ASSERT_NE(ragDoll, nullptr);
        steps(10);
        LogCapture log;
        for (int i = 0; i < ragDoll->bodies().size(); ++i) {
            ragDoll->bodies()[i]->setLinearVelocity(c.linear);
            ragDoll->bodies()[i]->setAngularVelocity(c.angular);
        }
        // A frame too short for a fixed step moves the drawn poses by the velocities all the same.
        physics().step(frame / 4.0f);
        EXPECT_TRUE(finitePose(skeleton));
        steps(2);
        EXPECT_TRUE(finitePose(skeleton));
        for (int i = 0; i < ragDoll->bodies().size(); ++i) {
            const btRigidBody* body = ragDoll->bodies()[i];
            ASSERT_LE(body->getLinearVelocity().length(), mostSpeed * 1.001f);
            ASSERT_LE(body->getAngularVelocity().length(), BoundedDynamicsWorld::mostTurnRate * 1.001f);
        }
        EXPECT_TRUE(log.contains("beyond the physics world's range"));
        physics().destroyRagDoll(ragDoll);
    }
}

// A doll thrown down off the ground's edge leaves the world's box below it within a second: it is
// put to rest there, where it left, and stays; the log says so once.
TEST_F(PhysicsBounds, ADollFallingPastTheWorldsBoxIsPutToRestWithALogLine) {
    Skeleton skeleton = humanoidSkeleton(1.0f);
    for (gfx::Matrix& matrix : skeleton.boneMatrices) matrix.m[3][0] += 300.0f;
    NewPhysicsRagDoll* ragDoll = physics().createRagDoll(&skeleton);
    ASSERT_NE(ragDoll, nullptr);
    for (int i = 0; i < ragDoll->bodies().size(); ++i)
        ragDoll->bodies()[i]->setLinearVelocity(btVector3(0.0f, -20000.0f, 0.0f));
    LogCapture log;
    steps(60);
    EXPECT_TRUE(log.contains("0 bodies and 1 rag dolls were put to rest"));
    std::vector<btVector3> restingAt;
    for (int i = 0; i < ragDoll->bodies().size(); ++i) {
        const btRigidBody* body = ragDoll->bodies()[i];
        EXPECT_EQ(body->getActivationState(), DISABLE_SIMULATION);
        EXPECT_EQ(body->getLinearVelocity().length(), 0.0f);
        restingAt.push_back(body->getCenterOfMassPosition());
    }
    // Below the box, not pulled back up to its edge by anything there.
    EXPECT_LT(ragDoll->bodies()[0]->getCenterOfMassPosition().y(), -NewPhysicsManager::worldExtent + 1000.0f);
    LogCapture later;
    steps(60);
    EXPECT_FALSE(later.contains("put to rest"));
    for (int i = 0; i < ragDoll->bodies().size(); ++i)
        EXPECT_EQ(ragDoll->bodies()[i]->getCenterOfMassPosition(), restingAt[static_cast<std::size_t>(i)]);
    EXPECT_TRUE(finitePose(skeleton));
}

} // namespace
