#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "humanoid_skeleton.h"
#include "physics_test_world.h"
#include "world/dynamic_body.h"
#include "world/new_physics_manager.h"
#include "world/new_physics_rag_doll.h"
#include "world/rag_doll_solver.h"

// What the solver of a world holding a rag doll spends on each island: the doll's own island as
// many passes as it needs, few in the air and the whole count in a landing, every other island as
// a world without a doll would.
namespace {

constexpr float frame = 1.0f / 60.0f;

// The manager's kind of solver, counting the passes it makes over each island (in a world where
// only a doll moves, the doll's island), in the place of the world's own for as long as it lives.
class CountingSolver : public RagDollSolver {
public:
    explicit CountingSolver(btDiscreteDynamicsWorld& world)
        : RagDollSolver(NewPhysicsManager::fixedStep), world_(world), own_(world.getConstraintSolver()) {
        world_.setConstraintSolver(this);
    }
    ~CountingSolver() override { world_.setConstraintSolver(own_); }
    CountingSolver(const CountingSolver&) = delete;
    CountingSolver& operator=(const CountingSolver&) = delete;

    btScalar solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
                        btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info,
                        btIDebugDraw* debugDrawer, btDispatcher* dispatcher) override {
        const btScalar residual = RagDollSolver::solveGroup(bodies, numBodies, manifolds, numManifolds, constraints,
                                                            numConstraints, info, debugDrawer, dispatcher);
        // Bullet also hands the solver an empty group after the islands of each step.
        if (numBodies > 0) passes.push_back(m_analyticsData.m_numIterationsUsed);
        return residual;
    }
    int most() const { return passes.empty() ? 0 : *std::max_element(passes.begin(), passes.end()); }

    std::vector<int> passes;

private:
    btDiscreteDynamicsWorld& world_;
    btConstraintSolver* own_;
};

bool asleep(const NewPhysicsRagDoll& ragDoll) {
    for (int i = 0; i < ragDoll.bodies().size(); ++i)
        if (ragDoll.bodies()[i]->isActive()) return false;
    return true;
}

// A doll falling through the air holds its joints in fewer passes than Bullet's own count; its
// landing runs the whole count.
class RagDollSolving : public PhysicsWorldTest {};

TEST_F(RagDollSolving, AFallNeedsFewerPassesThanBulletsOwnCountAndALandingTheWholeCount) {
    Skeleton skeleton = humanoidSkeleton(30.0f);
    NewPhysicsRagDoll* ragDoll = physics().createRagDoll(&skeleton);
    ASSERT_NE(ragDoll, nullptr);
    CountingSolver passes(world());
    int mostInTheAir = 0;
    int framesInTheAir = 0;
    for (; framesInTheAir < 600; ++framesInTheAir) {
        passes.passes.clear();
        steps(1);
        if (ragDoll->touchesOutside()) break;
        mostInTheAir = std::max(mostInTheAir, passes.most());
    }
    // About 2.4 s of falling.
    EXPECT_GT(framesInTheAir, 100);
    EXPECT_LT(mostInTheAir, btContactSolverInfo().m_numIterations);
    int mostLanding = passes.most();
    for (int frame = 0; frame < 1200 && !asleep(*ragDoll); ++frame) {
        passes.passes.clear();
        steps(1);
        mostLanding = std::max(mostLanding, passes.most());
    }
    EXPECT_TRUE(asleep(*ragDoll)) << "not at rest 20 s after landing";
    EXPECT_EQ(mostLanding, RagDollSolver::mostIterations);
}

// A doll lying on the ground with every body spun at 1,000 radians a second: its frames are split
// finely, and each part's passes fall with the parts, so that a frame costs a few steps solved
// at the whole count, not the whole count in every part (up to 32 times it).
TEST_F(RagDollSolving, AFrameSplitFinelyCostsAFewWholeCountsOfPasses) {
    Skeleton skeleton = humanoidSkeleton(1.0f);
    NewPhysicsRagDoll* ragDoll = physics().createRagDoll(&skeleton);
    ASSERT_NE(ragDoll, nullptr);
    steps(60);
    CountingSolver passes(world());
    const btVector3 spin = btVector3(1.5f, 2.0f, 2.5f).normalized() * 1000.0f;
    for (int i = 0; i < ragDoll->bodies().size(); ++i) {
        ragDoll->bodies()[i]->activate(true);
        ragDoll->bodies()[i]->setAngularVelocity(spin);
    }
    std::size_t mostParts = 0;
    int mostPasses = 0;
    for (int f = 0; f < 30; ++f) {
        passes.passes.clear();
        steps(1);
        mostParts = std::max(mostParts, passes.passes.size());
        int frameTotal = 0;
        for (const int p : passes.passes) frameTotal += p;
        mostPasses = std::max(mostPasses, frameTotal);
    }
    // Split finely: the spin is what this is about.
    EXPECT_GE(mostParts, 16u);
    EXPECT_LE(mostPasses, 8 * RagDollSolver::mostIterations);
}

// Three boxes dropped tilted onto the ground apart from one another, each an island of its own.
struct TiltedBoxes {
    explicit TiltedBoxes(btDiscreteDynamicsWorld& world) {
        for (int i = 0; i < 3; ++i) {
            btTransform start;
            start.setIdentity();
            start.setRotation(btQuaternion(btVector3(1, 0, 1).normalized(), 0.4f * static_cast<float>(i + 1)));
            start.setOrigin(btVector3(50.0f + 3.0f * static_cast<float>(i), 2.0f + 1.0f * static_cast<float>(i), 0.0f));
            boxes.push_back(addDynamicBody(world, 1.0f, start, shape.get()));
        }
    }
    std::unique_ptr<btBoxShape> shape = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
    std::vector<btRigidBody*> boxes;
};

// The boxes land as they would without the doll: a world holding a doll once solved every island
// with the doll's settings (60 passes, and a body inside another moved out, never pushed).
TEST(RagDollSolvingBeside, BoxesBesideAFallingDollMoveAsInAWorldWithoutOne) {
    NewPhysicsManager alone(nullptr);
    NewPhysicsManager beside(nullptr);
    ASSERT_TRUE(alone.init());
    ASSERT_TRUE(beside.init());
    TiltedBoxes boxesAlone(*alone.getDynamicsWorld());
    TiltedBoxes boxesBeside(*beside.getDynamicsWorld());
    // Far above the boxes, falling all the while.
    Skeleton skeleton = humanoidSkeleton(300.0f);
    ASSERT_NE(beside.createRagDoll(&skeleton), nullptr);

    float furthest = 0.0f;
    for (int f = 0; f < 120; ++f) {
        alone.step(frame);
        beside.step(frame);
        for (std::size_t i = 0; i < boxesAlone.boxes.size(); ++i) {
            const btTransform& a = boxesAlone.boxes[i]->getWorldTransform();
            const btTransform& b = boxesBeside.boxes[i]->getWorldTransform();
            furthest = std::max(furthest, a.getOrigin().distance(b.getOrigin()));
            furthest = std::max(furthest, a.getRotation().angleShortestPath(b.getRotation()));
        }
    }
    EXPECT_LE(furthest, 1e-6f);
    // They fell and landed: they did not merely hang still.
    EXPECT_LT(boxesAlone.boxes[2]->getCenterOfMassPosition().y(), 1.0f);
    alone.destroyAll();
    beside.destroyAll();
}

} // namespace
