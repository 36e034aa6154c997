#include "world/rag_doll_solver.h"

void RagDollSolver::solveIslandsApart(btContactSolverInfo& info) { info.m_minimumSolverBatchSize = 1; }

btScalar RagDollSolver::solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                   int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                   const btContactSolverInfo& info, btIDebugDraw* debugDrawer, btDispatcher* dispatcher) {
    bool holdsRagDoll = false;
    for (int i = 0; i < numBodies && !holdsRagDoll; ++i) holdsRagDoll = ragDollBody(*bodies[i]);
    if (!holdsRagDoll)
        return btSequentialImpulseConstraintSolver::solveGroup(bodies, numBodies, manifolds, numManifolds, constraints,
                                                               numConstraints, info, debugDrawer, dispatcher);
    btContactSolverInfo ragDoll = info;
    ragDoll.m_numIterations = mostIterations;
    ragDoll.m_leastSquaresResidualThreshold = settledResidualPerBody * static_cast<btScalar>(numBodies);
    // A body found inside another is moved out, never pushed out by a speed: Bullet by default
    // pushes a body less than 0.04 deep out at a speed of a fifth of its depth per step, and in the
    // finer steps of a landing rag doll (up to 32 a frame) that threw it off a slope at 9 units a
    // second, with no bounce in its materials.
    ragDoll.m_splitImpulsePenetrationThreshold = 0.0f;
    return btSequentialImpulseConstraintSolver::solveGroup(bodies, numBodies, manifolds, numManifolds, constraints,
                                                           numConstraints, ragDoll, debugDrawer, dispatcher);
}
