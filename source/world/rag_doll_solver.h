#pragma once
// Bullet's sequential-impulse solver, which solves each island holding a rag doll's body as the
// doll's joints and landings need and every other island as Bullet makes it.
#include <btBulletDynamicsCommon.h>

class RagDollSolver : public btSequentialImpulseConstraintSolver {
public:
    // The most times the solver goes over an island holding a rag doll's body: the chain of
    // limits holds through the impact of a fall.
    static constexpr int mostIterations = 60;
    // The island stops short of that count once the squares of what its last pass changed add up
    // to no more than this (units a second, squared): a doll in the air or lying at rest converges
    // in a few passes, a landing runs the whole count.
    static constexpr btScalar settledResidual = 0.01f;

    // The settings an island holding a rag doll's body is solved with, over those given.
    static void solveAsRagDoll(btContactSolverInfo& info);
    // The island is solved with the rag doll's settings when one of its bodies is a doll's (a limb
    // of the world, BoundedDynamicsWorld::isLimb), else
    // with the world's (islands must be solved one at a time: see solveIslandsApart).
    btScalar solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
                        btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info,
                        btIDebugDraw* debugDrawer, btDispatcher* dispatcher) override;

    // Makes the world hand the solver one island at a time: Bullet otherwise solves islands
    // together until they hold 128 constraints and contacts, and a box beside a doll would be
    // solved as the doll is, one doll's convergence waiting on another's.
    static void solveIslandsApart(btContactSolverInfo& info);
};
