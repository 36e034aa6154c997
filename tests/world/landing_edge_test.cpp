// A limb landing, sliding or knocked over the edge of a fixed object is held only where the object
// is: the end beyond the edge falls, as it would with no contacts found ahead of it.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "limb_test_world.h"
#include "world/dynamic_body.h"
#include "world/landing_capsule_shape.h"

namespace {

constexpr btScalar step = 1.0f / 60.0f;
constexpr btScalar groundTop = LimbTestWorld::groundTop;
// The ground's edge along x.
constexpr btScalar rim = LimbTestWorld::groundRim;
// A fixed cube standing on the ground at the origin.
constexpr btScalar cubeHalf = 0.5f;
constexpr btScalar cubeTop = groundTop + 2.0f * cubeHalf;
// An arm's capsule.
constexpr btScalar radius = 0.15f;
constexpr btScalar halfHeight = 0.5f;

struct Overhang {
    const char* name;
    // The top of the fixed object the limb lands on.
    btScalar top;
    // The corner or edge it overhangs.
    btVector3 edge;
    // Along the limb's axis, horizontal, from its end over the object to the one beyond the edge.
    btVector3 outwards;
    btScalar fallSpeed;
};

class LandingEdge : public LimbTestWorld, public ::testing::TestWithParam<Overhang> {
protected:
    LandingEdge() : LimbTestWorld(10.0f) {
        cube.setCollisionShape(&cubeShape);
        cube.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0.0f, groundTop + cubeHalf, 0.0f)));
        world.addCollisionObject(&cube);
    }
    ~LandingEdge() override {
        world.removeLimb(limb);
        world.removeRigidBody(limb);
        delete limb->getMotionState();
        delete limb;
        world.removeCollisionObject(&cube);
    }

    // Lying level along `outwards`, its lowest point `above` the top, its centre `past` the edge.
    void placeLimb(const btVector3& edge, btScalar top, const btVector3& outwards, btScalar past, btScalar above) {
        const btVector3 along = outwards.normalized();
        const btVector3 centre = edge + along * past;
        makeLimb(along, btVector3(centre.x(), top + radius + above, centre.z()));
    }
    void makeLimb(const btVector3& along, const btVector3& centre) {
        limb = addDynamicBody(world, 1.0f, btTransform(shortestArcQuat(btVector3(0.0f, 1.0f, 0.0f), along), centre),
                              &shape);
        world.addLimb(limb, &shape);
    }
    // The centre of the end that started beyond the edge, and of the other.
    btVector3 outerEnd() const {
        const btTransform& pose = limb->getWorldTransform();
        return pose.getOrigin() + pose.getBasis().getColumn(1) * halfHeight;
    }
    btVector3 innerEnd() const {
        const btTransform& pose = limb->getWorldTransform();
        return pose.getOrigin() - pose.getBasis().getColumn(1) * halfHeight;
    }

    btBoxShape cubeShape{btVector3(cubeHalf, cubeHalf, cubeHalf)};
    btCollisionObject cube;
    LandingCapsuleShape shape{radius, 2.0f * halfHeight};
    btRigidBody* limb = nullptr;
};

// Its lowest point starts 0.01 above the top (within Bullet's own reach, so the pair is met), its
// centre 0.2 past the edge, one end 0.3 over the object and the other 0.7 beyond: it lands on the
// near end and tips over the edge. Held where it landed, its far end stayed on the top's plane,
// level, for as long as it lay there.
TEST_P(LandingEdge, AnEndLandingBeyondTheEdgeFalls) {
    const Overhang& overhang = GetParam();
    placeLimb(overhang.edge, overhang.top, overhang.outwards, 0.2f, 0.01f);
    limb->setLinearVelocity(btVector3(0.0f, -overhang.fallSpeed, 0.0f));

    for (int i = 0; i < 60; ++i) world.stepSimulation(step, 1, step);

    // Lying on the top its end's centre would be a radius above it.
    EXPECT_LT(outerEnd().y(), overhang.top + radius - 0.5f);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, LandingEdge,
    ::testing::Values(Overhang{"the_grounds_rim_at_30", groundTop, btVector3(rim, groundTop, 0.0f),
                               btVector3(1.0f, 0.0f, 0.0f), 30.0f},
                      Overhang{"the_grounds_rim_at_3", groundTop, btVector3(rim, groundTop, 0.0f),
                               btVector3(1.0f, 0.0f, 0.0f), 3.0f},
                      Overhang{"a_cubes_corner_at_30", cubeTop, btVector3(cubeHalf, cubeTop, cubeHalf),
                               btVector3(1.0f, 0.0f, 1.0f), 30.0f},
                      Overhang{"a_cubes_edge_at_13", cubeTop, btVector3(-cubeHalf, cubeTop, 0.1f),
                               btVector3(-1.0f, 0.0f, 0.0f), 13.0f}),
    [](const ::testing::TestParamInfo<Overhang>& info) { return info.param.name; });

// Sliding along the ground at 4 units a second, it tips over the rim once its centre passes it.
// Held at its ends on the ground's plane, it slid on level past the rim until it left it whole.
TEST_F(LandingEdge, ALimbSlidingOffTheRimTipsOverIt) {
    placeLimb(btVector3(rim, groundTop, 0.0f), groundTop, btVector3(1.0f, 0.0f, 0.0f), -1.0f, 0.0f);
    limb->setLinearVelocity(btVector3(4.0f, 0.0f, 0.0f));

    for (int i = 0; i < 60; ++i) world.stepSimulation(step, 1, step);

    ASSERT_GT(innerEnd().x(), rim) << "still on the ground";
    EXPECT_LT(outerEnd().y(), innerEnd().y() - 0.2f);
}

// Lying along the cube's edge on it, its axis 0.05 past the edge, it is knocked down at 13 units a
// second: the edge's contact turns it outwards and it falls to the ground in about 0.3 s. Held at
// its ends by the top's face found beside the edge, as if the top went on past it, it all but
// stopped there and took 0.42 s.
TEST_F(LandingEdge, ALimbKnockedDownOnAnEdgeFallsOffIt) {
    const btScalar past = 0.05f;
    makeLimb(btVector3(0.0f, 0.0f, 1.0f),
             btVector3(-cubeHalf - past, cubeTop + std::sqrt(radius * radius - past * past), 0.0f));
    // Lying there for a step, Bullet finds its contact with the edge.
    world.stepSimulation(step, 1, step);
    limb->setLinearVelocity(btVector3(0.0f, -13.0f, 0.0f));

    for (int i = 0; i < 20; ++i) world.stepSimulation(step, 1, step);

    EXPECT_LT(limb->getWorldTransform().getOrigin().y(), groundTop + radius + 0.05f);
    EXPECT_LT(limb->getWorldTransform().getOrigin().x(), -cubeHalf - radius);
}

} // namespace
