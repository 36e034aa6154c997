// Rag dolls dropped one onto another into a pile (the long test, `make long`): the dolls' steps
// are split for bodies closing on other dolls' bodies far less finely than for the ground, and
// still every joint of every doll stays within 10 degrees of its limits at every step, every body
// stays finite, and no body lies deeper in another doll's than the thinner of the two's radius.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "humanoid_skeleton.h"
#include "physics_test_world.h"
#include "rag_doll_drop.h"
#include "world/new_physics_rag_doll.h"

namespace {

// The piles: ZODERUD_RAG_DOLL_PILE dolls when set (the long test sets 20), none otherwise (a
// pile of 20 takes minutes under the sanitizers).
std::vector<int> pileSizes() {
    const char* dolls = std::getenv("ZODERUD_RAG_DOLL_PILE");
    if (!dolls) return {};
    return {std::max(2, std::atoi(dolls))};
}

class RagDollPile : public PhysicsWorldTest, public ::testing::WithParamInterface<int> {
protected:
    // Adds up the time of every Bullet step the world runs from now on: a frame of many dolls
    // awake runs fewer steps than its time asks for, the rest of it dropped.
    void countSimulatedTime() {
        world().setInternalTickCallback(&RagDollPile::onTick, &simulated, /*isPreTick=*/false);
    }
    static void onTick(btDynamicsWorld* world, btScalar timeStep) {
        *static_cast<float*>(world->getWorldUserInfo()) += timeStep;
    }

    float simulated = 0.0f;
};
// Outside the long test there is no pile, which is no fault.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RagDollPile);

float radiusOf(const btCollisionObject* body) {
    return static_cast<const btCapsuleShape*>(body->getCollisionShape())->getRadius();
}

bool finite(const btRigidBody* body) {
    const btVector3& at = body->getWorldTransform().getOrigin();
    return std::isfinite(at.x()) && std::isfinite(at.y()) && std::isfinite(at.z());
}

// Standing one above another 14 units apart from y 1 up, as bench_physics drops them: each lands
// on the ones below, the highest at about 60 units a second, for ten seconds of the world's time
// (more frames than ten seconds' where frames drop time).
TEST_P(RagDollPile, KeepsEveryJointWithinItsLimitsAndNoBodyDeepInAnotherDoll) {
    const int count = GetParam();
    std::vector<Skeleton> skeletons;
    skeletons.reserve(static_cast<std::size_t>(count));
    std::vector<NewPhysicsRagDoll*> dolls;
    for (int i = 0; i < count; ++i) {
        skeletons.push_back(humanoidSkeleton(1.0f + 14.0f * static_cast<float>(i)));
        dolls.push_back(physics().createRagDoll(&skeletons.back()));
        ASSERT_NE(dolls.back(), nullptr);
    }
    auto isDoll = [&](const void* owner) { return std::find(dolls.begin(), dolls.end(), owner) != dolls.end(); };
    float worstJoint = 0.0f;
    std::string worstJointWhere;
    // The deepest contact between two dolls' bodies, as a share of the thinner one's radius.
    float deepest = 0.0f;
    std::string deepestWhere;
    countSimulatedTime();
    for (int f = 0; simulated < 10.0f; ++f) {
        ASSERT_LT(f, 6000) << "the world's time stood still";
        steps(1);
        for (int d = 0; d < count; ++d) {
            for (int b = 0; b < dolls[d]->bodies().size(); ++b) ASSERT_TRUE(finite(dolls[d]->bodies()[b])) << f;
            for (int j = 0; j < dolls[d]->joints().size(); ++j) {
                const float excess = pastLimit(dolls[d]->joints()[j]) * 180.0f / SIMD_PI;
                if (excess <= worstJoint) continue;
                worstJoint = excess;
                worstJointWhere = "doll " + std::to_string(d) + ", joint " + std::to_string(j) + ", frame " +
                                  std::to_string(f);
            }
        }
        btDispatcher* dispatcher = world().getDispatcher();
        for (int m = 0; m < dispatcher->getNumManifolds(); ++m) {
            const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
            const void* first = manifold->getBody0()->getUserPointer();
            const void* second = manifold->getBody1()->getUserPointer();
            if (first == second || !isDoll(first) || !isDoll(second)) continue;
            const float thinner = std::min(radiusOf(manifold->getBody0()), radiusOf(manifold->getBody1()));
            for (int p = 0; p < manifold->getNumContacts(); ++p) {
                const float share = -manifold->getContactPoint(p).getDistance() / thinner;
                if (share <= deepest) continue;
                deepest = share;
                deepestWhere = "radii " + std::to_string(radiusOf(manifold->getBody0())) + " and " +
                               std::to_string(radiusOf(manifold->getBody1())) + ", frame " + std::to_string(f);
            }
        }
    }
    EXPECT_LE(worstJoint, 10.0f) << worstJointWhere;
    EXPECT_LE(deepest, 1.0f) << deepestWhere;
}

INSTANTIATE_TEST_SUITE_P(Long, RagDollPile, ::testing::ValuesIn(pileSizes()),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "of_" + std::to_string(info.param) + "_dolls";
                         });

} // namespace
