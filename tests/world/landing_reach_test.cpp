// A limb closing fast on a fixed object stops at its surface within one step, not split in parts:
// its contacts there are found as far ahead as it travels in the step, at both ends of its axis.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "limb_test_world.h"
#include "world/dynamic_body.h"
#include "world/landing_capsule_shape.h"

namespace {

constexpr btScalar step = 1.0f / 60.0f;
constexpr btScalar groundTop = LimbTestWorld::groundTop;
constexpr btScalar radius = 0.1f;

struct Approach {
    const char* name;
    btVector3 velocity;
    // About the horizontal z axis: 0 lies flat, a quarter turn stands on an end.
    btScalar tilt;
};

class LandingReachWorld : public LimbTestWorld, public ::testing::Test {
protected:
    LandingReachWorld() : LimbTestWorld(9.8f) {}
    ~LandingReachWorld() override {
        if (limb) removeLimb();
    }
    void removeLimb() {
        world.removeLimb(limb);
        world.removeRigidBody(limb);
        delete limb->getMotionState();
        delete limb;
        limb = nullptr;
    }

    // The limb's lowest point above the ground's top: the lower end of its axis, less its radius.
    btScalar lowestAboveGround() const {
        const btTransform& pose = limb->getWorldTransform();
        const btScalar ends = std::fabs(pose.getBasis().getColumn(1).y()) * shape.getHalfHeight();
        return pose.getOrigin().y() - ends - radius - groundTop;
    }

    // A finger's capsule.
    LandingCapsuleShape shape{radius, 0.3f};
    btRigidBody* limb = nullptr;
};

class LandingReach : public LandingReachWorld, public ::testing::WithParamInterface<Approach> {};

// Its lowest point starts 0.05 above the ground and would travel 0.17 to 0.92 below it in the
// step: it ends the step on the surface, within the margin the contacts work within. Tilted or
// sliding, the contact found holds its lower end and the other end swings down on the plane of it,
// by the turn the landing gives, which its end's own contact holds.
TEST_P(LandingReach, AFastLimbStopsAtTheSurfaceInOneStep) {
    const Approach& approach = GetParam();
    const btQuaternion turn(btVector3(0.0f, 0.0f, 1.0f), SIMD_HALF_PI - approach.tilt);
    limb = addDynamicBody(world, 1.0f, btTransform(turn, btVector3(0.0f, 0.0f, 0.0f)), &shape);
    world.addLimb(limb, &shape);
    const btScalar start = 0.05f;
    btTransform placed = limb->getWorldTransform();
    placed.getOrigin().setY(placed.getOrigin().y() + start - lowestAboveGround());
    limb->setWorldTransform(placed);
    limb->getMotionState()->setWorldTransform(placed);
    limb->setLinearVelocity(approach.velocity);
    ASSERT_GT(-approach.velocity.y() * step - start, 0.15f) << "the limb would not reach the ground";

    world.stepSimulation(step, 1, step);

    EXPECT_GE(lowestAboveGround(), -CONVEX_DISTANCE_MARGIN);
    EXPECT_LE(lowestAboveGround(), start);
}

// Lying flat, at 13 units a second, in the middle of the ground and far out on it: it lands
// level, each end held where the ground is. Found by Bullet's default ray cast, the ground under
// an end lay up to 0.04 too high (or was missed), and the limb landed tilted.
TEST_F(LandingReachWorld, AFlatLimbLandsLevelAnywhereOnTheGround) {
    for (const btVector3& over : {btVector3(0.0f, 0.0f, 0.0f), btVector3(7.6f, 0.0f, 7.7f),
                                  btVector3(-120.6f, 0.0f, 44.4f), btVector3(149.9f, 0.0f, -120.0f)}) {
        SCOPED_TRACE(over.x());
        const btQuaternion lying(btVector3(0.0f, 0.0f, 1.0f), SIMD_HALF_PI);
        limb = addDynamicBody(world, 1.0f, btTransform(lying, over + btVector3(0.0f, groundTop + radius + 0.05f, 0.0f)),
                              &shape);
        world.addLimb(limb, &shape);
        limb->setLinearVelocity(btVector3(0.0f, -13.0f, 0.0f));

        world.stepSimulation(step, 1, step);

        // Its ends' heights differ by twice this.
        EXPECT_LT(std::fabs(limb->getWorldTransform().getBasis().getColumn(1).y() * shape.getHalfHeight()), 0.001f);
        EXPECT_NEAR(lowestAboveGround(), 0.0f, CONVEX_DISTANCE_MARGIN);
        removeLimb();
    }
}

// The manager's "Box", a unit cube, standing on the ground: a limb landing flat on it at 6 units a
// second (0.1 a step, as far as a rag doll's body lands in a part of a step) or at 13 stops on its
// top. Its contacts reached only as far as the cube's own reach, 0.017 (Bullet takes the lesser of
// the two shapes'), and it sank 0.05 and 0.17 into the cube.
TEST_F(LandingReachWorld, AFastLimbStopsOnASmallBox) {
    btBoxShape cubeShape(btVector3(0.5f, 0.5f, 0.5f));
    btCollisionObject cube;
    cube.setCollisionShape(&cubeShape);
    cube.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0.0f, groundTop + 0.5f, 0.0f)));
    world.addCollisionObject(&cube);
    const btScalar top = groundTop + 1.0f;
    for (const btScalar speed : {6.0f, 13.0f}) {
        SCOPED_TRACE(speed);
        const btQuaternion lying(btVector3(0.0f, 0.0f, 1.0f), SIMD_HALF_PI);
        limb = addDynamicBody(world, 1.0f, btTransform(lying, btVector3(0.0f, top + radius + 0.05f, 0.0f)), &shape);
        world.addLimb(limb, &shape);
        limb->setLinearVelocity(btVector3(0.0f, -speed, 0.0f));

        world.stepSimulation(step, 1, step);

        EXPECT_GE(limb->getWorldTransform().getOrigin().y() - radius - top, -CONVEX_DISTANCE_MARGIN);
        removeLimb();
    }
    world.removeCollisionObject(&cube);
}

INSTANTIATE_TEST_SUITE_P(
    Approaches, LandingReach,
    ::testing::Values(Approach{"flat_at_13", btVector3(0.0f, -13.0f, 0.0f), 0.0f},
                      Approach{"flat_at_58", btVector3(0.0f, -58.0f, 0.0f), 0.0f},
                      Approach{"on_an_end_at_30", btVector3(0.0f, -30.0f, 0.0f), SIMD_HALF_PI},
                      Approach{"tilted_at_30", btVector3(0.0f, -30.0f, 0.0f), 0.6f},
                      Approach{"sliding_at_30", btVector3(20.0f, -22.0f, 5.0f), 0.3f}),
    [](const ::testing::TestParamInfo<Approach>& info) { return info.param.name; });

} // namespace
