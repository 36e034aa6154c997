#pragma once
// The physics world's collision dispatcher: a new pair of a rag doll's limb and a fixed object has
// its contacts reach as far as the limb may travel in the step, however small the object.
#include <btBulletDynamicsCommon.h>

class LandingDispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;

    btPersistentManifold* getNewManifold(const btCollisionObject* first, const btCollisionObject* second) override;

    // How far a pair's contacts reach: Bullet's own (the lesser of the two shapes' reach for their
    // size), and between a limb (LandingCapsuleShape) and a fixed object at least as far as the
    // limb may travel in the step. Bullet's lesser alone gave a unit cube's 0.017, and a limb
    // landing on it sank by what it travelled in the step.
    static btScalar reachOf(const btCollisionObject& first, const btCollisionObject& second);
};
