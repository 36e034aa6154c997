#pragma once
// Bullet's sequential-impulse solver, which solves each island holding a rag doll's body as the
// doll's joints and landings need and every other island as Bullet makes it.
#include <btBulletDynamicsCommon.h>

class RagDollSolver : public btSequentialImpulseConstraintSolver {
public:
    // The most times the solver goes over an island holding a rag doll's body in a step not split
    // in parts: the chain of limits holds through the impact of a fall. Contacts and joints alike:
    // Bullet solves a constraint with its own count only so long as the island's count lasts for
    // the contacts, and a doll's joints solved alone after the contacts pressed its limbs into the
    // ground under the weight of the trunk, up to 0.09 deep, and kept it awake.
    static constexpr int mostIterations = 60;
    // The island stops short of that count once the squares of what its last pass changed add up
    // to no more than this per body of the island (units a second, squared): 0.03 for a humanoid
    // doll's 35 bodies. A doll in the air converges in a pass or two, a landing runs the whole
    // count; a pile converges as each of its dolls would alone. At 0.1 a doll landing spinning on
    // a slope from some heights still tumbled 10 seconds later.
    static constexpr btScalar settledResidualPerBody = 0.03f / 35.0f;

    // The solver of a world whose steps are fixedStep long, split in parts while a doll needs it.
    explicit RagDollSolver(btScalar fixedStep) : fixedStep_(fixedStep) {}

    // Marks the body as a rag doll's, for the solver to tell its islands from the rest.
    static void markRagDollBody(btCollisionObject& body) { body.setUserIndex(ragDollBodyMark); }
    static bool ragDollBody(const btCollisionObject& body) { return body.getUserIndex() == ragDollBodyMark; }

    // The island is solved with the rag doll's settings when one of its bodies is a doll's, else
    // with the world's (islands must reach the solver one at a time: see solveIslandsApart).
    btScalar solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
                        btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info,
                        btIDebugDraw* debugDrawer, btDispatcher* dispatcher) override;

    // Makes the world hand the solver one island at a time: Bullet otherwise solves islands
    // together until they hold 128 constraints and contacts, and a box beside a doll would be
    // solved as the doll is, one doll's convergence waiting on another's.
    static void solveIslandsApart(btContactSolverInfo& info);

private:
    // A body's user index marking it as a rag doll's; Bullet's default is -1 and nothing else in
    // the world sets one.
    static constexpr int ragDollBodyMark = 0x7a6d;
    btScalar fixedStep_;
};
