#pragma once
// A Bullet world as the physics manager makes it for a rag doll's limbs (their landing contacts
// found ahead of them), with a ground 200 units out from the middle whose top is at groundTop, for
// tests that drop a single limb on it.
#include <btBulletDynamicsCommon.h>

#include "world/bounded_dynamics_world.h"
#include "world/landing_dispatcher.h"

class LimbTestWorld {
public:
    static constexpr btScalar groundTop = 0.4f;
    static constexpr btScalar groundRim = 200.0f;

    explicit LimbTestWorld(btScalar gravity) : world(&dispatcher, &broadphase, &solver, &configuration) {
        world.setGravity(btVector3(0.0f, -gravity, 0.0f));
        ground.setCollisionShape(&groundShape);
        ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0.0f, groundTop - 10.0f, 0.0f)));
        world.addCollisionObject(&ground);
    }
    ~LimbTestWorld() { world.removeCollisionObject(&ground); }
    LimbTestWorld(const LimbTestWorld&) = delete;
    LimbTestWorld& operator=(const LimbTestWorld&) = delete;

    btDefaultCollisionConfiguration configuration;
    LandingDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    BoundedDynamicsWorld world;
    btBoxShape groundShape{btVector3(groundRim, 10.0f, groundRim)};
    btCollisionObject ground;
};
