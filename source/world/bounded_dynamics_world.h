#pragma once
// The physics manager's Bullet world: each fixed step keeps every body's velocity within the
// world's range and bounds how fast the limbs given to it (a rag doll's bodies) turn, so that no
// body can make the steps that follow finer, slower or not finite.
#include <btBulletDynamicsCommon.h>

class LandingCapsuleShape;

class BoundedDynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // The fastest a limb turns, in radians a second: a little over the fastest any limb of a doll
    // dropped from 1 to 400 units, spinning or not, turned (fingers and thumbs, about 130). Lower
    // bounds changed how dolls landing spinning on a slope tumbled, and some were not at rest 10
    // seconds later. A faster limb turns further in a step than its joints hold and asks for the
    // step to be split finer: one spun at 1,000 radians a second kept every step of a world of
    // dolls split as finely as it can be for seconds, where now it asks for 25 parts at most.
    static constexpr btScalar mostLimbTurnRate = 150.0f;
    // The furthest a limb's contacts with fixed objects reach ahead of it. Bullet merges a new
    // point with any of a pair's four as near as the reach, so it stays short: a rag doll's parts
    // keep what a landing limb travels in one far below it.
    static constexpr btScalar mostLandingReach = 1.0f;
    // The fastest any body turns, in radians a second (Bullet turns a body at most a quarter turn
    // a step in any case).
    static constexpr btScalar mostTurnRate = 1e4f;
    // The fastest any body moves: across the world's box in a fixed step. Squared in the solver,
    // far faster speeds overflow a float, and every body touching one turns to numbers that are
    // not finite.
    static btScalar mostSpeed(btScalar worldExtent, btScalar fixedStep) { return 2.0f * worldExtent / fixedStep; }

    // Sets the range of every body's velocity; until then it is not bounded.
    void setSpeedRange(btScalar mostSpeed, btScalar mostTurnRate);
    // A limb turns no faster than mostLimbTurnRate from the next step on, and its contacts with
    // fixed objects reach, at each step, as far as it may travel in it (up to mostLandingReach).
    void addLimb(btRigidBody* limb, LandingCapsuleShape* shape);
    void removeLimb(btRigidBody* limb);
    // Brings every body's velocity within the range now: a speed beyond it to the most, one that
    // is not finite to rest. Each fixed step does so too, before it moves anything.
    void keepVelocitiesInRange();
    // How many bodies had their velocities brought within the range since the last call.
    int takeVelocitiesCorrected();
    // Stops the body where it is for good: no velocity, no simulation and no collision with
    // anything (for a body past the world's box, where the broadphase holds every body at its
    // edge, piled on the others there).
    void putToRest(btRigidBody* body);

    // Also drops the contacts Bullet predicted at the last step for the bodies it sweeps: they stay
    // in the dispatcher until the next step, and one naming a body removed since is read there
    // (a rag doll destroyed after a fast step left its bodies, freed, in them).
    void removeRigidBody(btRigidBody* body) override;

protected:
    void predictUnconstraintMotion(btScalar timeStep) override;
    void integrateTransforms(btScalar timeStep) override;
    // Sets how far each limb's contacts with fixed objects reach in a step of timeStep: Bullet's
    // solver lets a contact found at a distance close only by that distance in the step, so the
    // limb stops at the surface instead of sinking into it by what it travels in the step.
    void reachForLandings(btScalar timeStep);
    void performDiscreteCollisionDetection() override;
    // A limb closing fast on a fixed object is held at both ends of its axis where the object lies
    // under them: Bullet finds one point a step, and the far end of a limb landing tilted swung
    // down past it.
    void holdLimbEnds();
    // Finds the fixed object's surface under the end of a limb's axis, along the normal of the
    // nearest point found (towardsLimb) within depth, on that object alone: false where it is not
    // there (an end past a box's edge or the ground's rim), where the plane of the nearest point,
    // extended, held an end up in the air.
    static bool surfaceUnder(const btCollisionObject& fixed, const btVector3& end, const btVector3& towardsLimb,
                             btScalar depth, btVector3& onFixed, btVector3& normal);

private:
    btScalar mostSpeed_ = BT_LARGE_FLOAT;
    btScalar mostTurnRate_ = BT_LARGE_FLOAT;
    int velocitiesCorrected_ = 0;
    btAlignedObjectArray<btRigidBody*> limbs_;
    // Entry i is limb i's shape.
    btAlignedObjectArray<LandingCapsuleShape*> limbShapes_;
};
