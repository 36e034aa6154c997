#include "world/rag_doll_solver.h"

#include <algorithm>
#include <cmath>

namespace {

// The most passes over a doll's island in one part of a step split in that many: a part moves
// every body a share of the step's way, and its contacts and joints have that much less to take
// back, so the island's passes fall with the root of the parts, never below Bullet's own count.
// Every part at the whole count made the worst frame (50 dolls spun at 1,000 radians a second,
// 32 parts) cost 25 times a pile's median frame; passes falling with the parts themselves left a
// doll landing spinning on a slope from 130 units still tumbling 10 s later.
int passesInAPart(int parts, int plainPasses) {
    const btScalar root = std::sqrt(static_cast<btScalar>(std::max(parts, 1)));
    return std::max(static_cast<int>(std::ceil(RagDollSolver::mostIterations / root)), plainPasses);
}

} // namespace

void RagDollSolver::solveIslandsApart(btContactSolverInfo& info) { info.m_minimumSolverBatchSize = 1; }

btScalar RagDollSolver::solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                   int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                   const btContactSolverInfo& info, btIDebugDraw* debugDrawer,
                                   btDispatcher* dispatcher) {
    bool holdsRagDoll = false;
    for (int i = 0; i < numBodies && !holdsRagDoll; ++i) holdsRagDoll = ragDollBody(*bodies[i]);
    if (!holdsRagDoll)
        return btSequentialImpulseConstraintSolver::solveGroup(bodies, numBodies, manifolds, numManifolds, constraints,
                                                               numConstraints, info, debugDrawer, dispatcher);
    btContactSolverInfo ragDoll = info;
    // The step's parts, from its length: the manager splits a fixed step in equal parts.
    const int parts = static_cast<int>(std::lround(fixedStep_ / info.m_timeStep));
    ragDoll.m_numIterations = passesInAPart(parts, info.m_numIterations);
    ragDoll.m_leastSquaresResidualThreshold = settledResidualPerBody * static_cast<btScalar>(numBodies);
    // A body found inside another is moved out, never pushed out by a speed: Bullet by default
    // pushes a body less than 0.04 deep out at a speed of a fifth of its depth per step, and in the
    // finer steps of a landing rag doll (up to 32 a frame) that threw it off a slope at 9 units a
    // second, with no bounce in its materials.
    ragDoll.m_splitImpulsePenetrationThreshold = 0.0f;
    return btSequentialImpulseConstraintSolver::solveGroup(bodies, numBodies, manifolds, numManifolds, constraints,
                                                           numConstraints, ragDoll, debugDrawer, dispatcher);
}
