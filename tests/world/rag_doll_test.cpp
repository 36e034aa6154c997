/*
 * Checks how the manager turns a skeleton into a rag doll and back: each bone gets a capsule sized
 * from its distance to a partner bone, named bones get hinge or cone-twist joints with set limits,
 * and stepping the world writes the bodies' poses into the skeleton's bone matrices. Most tests
 * build the doll in the fixture's world through makeRagDoll, step it with steps, and read its
 * bodies, shapes and joints by bone index, which is also the index into the skeleton's names and
 * matrices. Others make their own manager, which must be initialised before a doll can be made and
 * is emptied with destroyAll at the end.
 */
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "humanoid_skeleton.h"
#include "physics_test_world.h"
#include "rag_doll_drop.h"
#include "support/log_capture.h"
#include "world/new_physics_rag_doll.h"

namespace {

// Passed as a bone's Y axis to boneMatrix, it stands the bone straight up; {1, 0, 0} in its place
// lays the bone along x.
const gfx::Vector3 up{0, 1, 0};

// The rag doll tests use the humanoid test skeleton, 12.3 units tall, its toes 0.7 above the ground.
class RagDoll : public PhysicsWorldTest {
protected:
    // The doll is made in the fixture's world and stays there for the rest of the test unless
    // destroyRagDoll removes it.
    NewPhysicsRagDoll& makeRagDoll(Skeleton& of) {
        NewPhysicsRagDoll* ragDoll = physics().createRagDoll(&of);
        EXPECT_NE(ragDoll, nullptr);
        return *ragDoll;
    }
    // The doll's bodies, shapes and joints are indexed by int, so the skeleton's index is cast to
    // match.
    int bone(const std::string& name) const { return static_cast<int>(skeleton.findBoneIndex(name)); }
    // The centre of a body's capsule, read through its motion state; it is not the bone's origin,
    // which lies back along the bone's Y axis.
    static btVector3 centreOf(const btRigidBody* body) {
        btTransform transform;
        body->getMotionState()->getWorldTransform(transform);
        return transform.getOrigin();
    }

    // The fixture's humanoid, 35 bones; tests that need another skeleton make their own and still
    // read this one's bone names.
    Skeleton skeleton = humanoidSkeleton(1.0f);
};

TEST_F(RagDoll, CapsuleReachesFromTheBoneTowardsItsPartner) {
    NewPhysicsRagDoll& ragDoll = makeRagDoll(skeleton);
    const int spine2 = bone("Spine2");
    const btCapsuleShape* capsule = ragDoll.shapes()[spine2];
    // Spine2's capsule: radius 0.3 and a 0.4 cylinder, 1.0 long with both caps, so its centre sits
    // 0.5 up the bone's Y axis.
    EXPECT_FLOAT_EQ(capsule->getRadius(), 0.3f);
    EXPECT_NEAR(capsule->getHalfHeight() * 2.0f, 0.4f, 1e-5f);
    // Half the capsule's length along the bone's Y axis, here straight up.
    const btVector3 centre = centreOf(ragDoll.bodies()[spine2]);
    const gfx::Matrix& boneMatrix = skeleton.boneMatrices[static_cast<std::size_t>(spine2)];
    EXPECT_NEAR(centre.x(), boneMatrix.m[3][0], 1e-5f);
    EXPECT_NEAR(centre.y(), boneMatrix.m[3][1] + 0.5f, 1e-5f);
    EXPECT_NEAR(centre.z(), boneMatrix.m[3][2], 1e-5f);
}

// Two bones: "Spine1" a unit above the origin (clear of the ground) and "Spine2" above it, turned
// so its Y axis runs along x.
TEST(RagDollCapsules, HeightIsTheDistanceLessTheCapsWithZeroAtLeast) {
    // The distance from Spine1 to Spine2, and the cylinder height expected of Spine2's capsule.
    struct Case {
        float distance;
        float height;
    };
    // With Spine2's radius 0.3 the caps take 0.6: a distance of 1 leaves 0.4, and 0.6, 0.4 and 0
    // all give 0, never a negative height.
    for (const Case& c : {Case{1.0f, 0.4f}, Case{0.6f, 0.0f}, Case{0.4f, 0.0f}, Case{0.0f, 0.0f}}) {
        SCOPED_TRACE(c.distance);
        // A fresh manager for each case, so each doll is alone in its world; destroyAll clears it
        // before the next case.
        NewPhysicsManager manager(nullptr);
        ASSERT_TRUE(manager.init());
        Skeleton skeleton;
        skeleton.boneNames = {"Spine1", "Spine2"};
        skeleton.boneMatrices = {boneMatrix({0, 1, 0}, up), boneMatrix({0, 1 + c.distance, 0}, {1, 0, 0})};
        NewPhysicsRagDoll* ragDoll = manager.createRagDoll(&skeleton);
        ASSERT_NE(ragDoll, nullptr);
        const btCapsuleShape* capsule = ragDoll->shapes()[1];
        EXPECT_NEAR(capsule->getHalfHeight() * 2.0f, c.height, 1e-5f);
        btTransform body;
        ragDoll->bodies()[1]->getMotionState()->getWorldTransform(body);
        // The capsule starts at the bone and runs along x: at distance 1 its centre is at 0.3 +
        // 0.2 = 0.5, at distance 0 at the radius alone, 0.3.
        EXPECT_NEAR(body.getOrigin().x(), 0.3f + c.height / 2.0f, 1e-5f);
        EXPECT_NEAR(body.getOrigin().y(), 1 + c.distance, 1e-5f);
        manager.destroyAll();
    }
}

TEST_F(RagDoll, BonesOfOtherNamesGetSmallCapsulesAndNoJoints) {
    Skeleton plain;
    // Names are matched exactly: "spine1" in lower case and "Knee" are not the humanoid's names,
    // so all three bones get the 0.2 radius, a 0.2 cylinder and no joint.
    plain.boneNames = {"root", "spine1", "Knee"};
    plain.boneMatrices = {boneMatrix({0, 3, 0}, up), boneMatrix({0, 4, 0}, up), boneMatrix({0, 5, 0}, up)};
    NewPhysicsRagDoll& ragDoll = makeRagDoll(plain);
    ASSERT_EQ(ragDoll.shapes().size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(ragDoll.shapes()[i]->getRadius(), 0.2f);
        EXPECT_NEAR(ragDoll.shapes()[i]->getHalfHeight(), 0.1f, 1e-6f);
    }
    EXPECT_EQ(ragDoll.joints().size(), 0);
    // No joint means no constraint added to the world either.
    EXPECT_EQ(world().getNumConstraints(), 0);
}

TEST_F(RagDoll, AbsentPartnerIsBoneZeroAndNoBoneJoinsItself) {
    // No "Spine1": the capsule of "Spine2" reaches towards bone 0, 2 units below. No "Spine4":
    // the joint of "Spine3", bone 0, would join it to itself.
    Skeleton partial;
    partial.boneNames = {"Spine3", "Spine2"};
    partial.boneMatrices = {boneMatrix({0, 3, 0}, up), boneMatrix({0, 5, 0}, up)};
    LogCapture log;
    NewPhysicsRagDoll& ragDoll = makeRagDoll(partial);
    // Spine2 at y 5 reaches to bone 0 at y 3: 2 units less the two 0.3 caps leaves 1.4.
    EXPECT_NEAR(ragDoll.shapes()[1]->getHalfHeight() * 2.0f, 2.0f - 0.6f, 1e-5f);
    // Only "Spine2" gets its joint, to "Spine3".
    ASSERT_EQ(ragDoll.joints().size(), 1);
    // The joint runs from the bone's own body as A to its partner's body as B.
    EXPECT_EQ(&ragDoll.joints()[0]->getRigidBodyA(), ragDoll.bodies()[1]);
    EXPECT_EQ(&ragDoll.joints()[0]->getRigidBodyB(), ragDoll.bodies()[0]);
    // Spine3 gets no joint: its partner would be bone 0, which is itself, and the manager logs
    // that instead.
    EXPECT_TRUE(log.contains("No rag-doll joint from the bone Spine3 to itself"));
}

TEST_F(RagDoll, HumanoidGetsACapsulePerBoneAndItsJoints) {
    ASSERT_EQ(skeleton.boneNames.size(), 35u);
    NewPhysicsRagDoll& ragDoll = makeRagDoll(skeleton);
    // One body per bone.
    EXPECT_EQ(ragDoll.bodies().size(), 35);
    int hinges = 0;
    int coneTwists = 0;
    int lastBone = -1;
    for (int i = 0; i < ragDoll.joints().size(); ++i) {
        const btTypedConstraint* joint = ragDoll.joints()[i];
        hinges += joint->getConstraintType() == HINGE_CONSTRAINT_TYPE;
        coneTwists += joint->getConstraintType() == CONETWIST_CONSTRAINT_TYPE;
        // Made in bone order: each joint starts at a later bone than the one before.
        const btRigidBody* const* first = &ragDoll.bodies()[0];
        // The index of body A among the 35 bodies; rising strictly means no bone starts two joints
        // and the joints keep the bones' order.
        const int from = static_cast<int>(std::find(first, first + 35, &joint->getRigidBodyA()) - first);
        EXPECT_GT(from, lastBone);
        lastBone = from;
    }
    // 34 joints for 35 bones, and every one of them is added to the world.
    EXPECT_EQ(hinges, 29);
    EXPECT_EQ(coneTwists, 5);
    EXPECT_EQ(world().getNumConstraints(), 34);
}

TEST_F(RagDoll, JointsKeepTheLimitsOfTheirBones) {
    NewPhysicsRagDoll& ragDoll = makeRagDoll(skeleton);
    // Hinges: low and high; cone-twists: swing span 1, swing span 2, twist span. The knees differ.
    struct Case {
        const char* bone;
        const char* partner;
        int type;
        float limits[3];
    };
    const Case cases[] = {
        {"LowerLeg_L", "UpperLeg_L", HINGE_CONSTRAINT_TYPE, {0.0f, 1.396263f}},
        {"LowerLeg_R", "UpperLeg_R", HINGE_CONSTRAINT_TYPE, {0.0f, 1.570796f}},
        {"Spine1", "Spine2", HINGE_CONSTRAINT_TYPE, {0.0f, 0.0f}},
        {"Shoulder_R", "Spine5", HINGE_CONSTRAINT_TYPE, {-0.09817477f, 0.09817477f}},
        {"Neck", "Head", CONETWIST_CONSTRAINT_TYPE, {0.3926991f, 0.3926991f, 0.7853982f}},
        {"Hip_L", "Spine1", CONETWIST_CONSTRAINT_TYPE, {0.0f, 0.0f, 0.0f}},
        {"Hip_R", "Spine1", CONETWIST_CONSTRAINT_TYPE, {0.0f, 0.0f, 0.0f}},
        {"UpperArm_L", "Shoulder_L", CONETWIST_CONSTRAINT_TYPE, {0.0f, 0.0f, 0.0f}},
        {"UpperArm_R", "Shoulder_R", CONETWIST_CONSTRAINT_TYPE, {0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bone);
        const btTypedConstraint* found = nullptr;
        for (int i = 0; i < ragDoll.joints().size(); ++i) {
            const btTypedConstraint* joint = ragDoll.joints()[i];
            // The joint whose body A is this bone's; each bone starts at most one, as the test
            // above shows.
            if (&joint->getRigidBodyA() == ragDoll.bodies()[bone(c.bone)]) found = joint;
        }
        ASSERT_NE(found, nullptr);
        ASSERT_EQ(found->getConstraintType(), c.type);
        EXPECT_EQ(&found->getRigidBodyB(), ragDoll.bodies()[bone(c.partner)]);
        if (c.type == HINGE_CONSTRAINT_TYPE) {
            // The type was asserted just above, so the cast matches the joint's kind.
            const auto* hinge = static_cast<const btHingeConstraint*>(found);
            EXPECT_FLOAT_EQ(hinge->getLowerLimit(), c.limits[0]);
            EXPECT_FLOAT_EQ(hinge->getUpperLimit(), c.limits[1]);
        } else {
            const auto* coneTwist = static_cast<const btConeTwistConstraint*>(found);
            EXPECT_FLOAT_EQ(coneTwist->getSwingSpan1(), c.limits[0]);
            EXPECT_FLOAT_EQ(coneTwist->getSwingSpan2(), c.limits[1]);
            EXPECT_FLOAT_EQ(coneTwist->getTwistSpan(), c.limits[2]);
        }
    }
}

TEST_F(RagDoll, UpdateBeforeAnyStepGivesBackTheSkeleton) {
    const std::vector<gfx::Matrix> rest = skeleton.boneMatrices;
    NewPhysicsRagDoll& ragDoll = makeRagDoll(skeleton);
    // Before any step the bodies still sit where the bones put them, so writing them back must
    // give each bone's rest matrix within 1e-5, the capsule offsets undone exactly.
    ragDoll.update();
    ASSERT_EQ(skeleton.boneMatrices.size(), rest.size());
    for (std::size_t b = 0; b < rest.size(); ++b) {
        SCOPED_TRACE(skeleton.boneNames[b]);
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(skeleton.boneMatrices[b].data()[i], rest[b].data()[i], 1e-5f);
    }
}

TEST_F(RagDoll, DroppedHumanoidFallsAndLiesStillOnTheGround) {
    NewPhysicsRagDoll& ragDoll = makeRagDoll(skeleton);
    const int bodies = ragDoll.bodies().size();
    std::vector<btVector3> starts;
    for (int i = 0; i < bodies; ++i) starts.push_back(centreOf(ragDoll.bodies()[i]));
    // 1,200 steps, 20 s of the world's time.
    steps(1200);

    float fastest = 0.0f;
    for (int i = 0; i < bodies; ++i) {
        SCOPED_TRACE(skeleton.boneNames[static_cast<std::size_t>(i)]);
        const btVector3 centre = centreOf(ragDoll.bodies()[i]);
        for (int axis = 0; axis < 3; ++axis) ASSERT_TRUE(std::isfinite(centre[axis]));
        // No body flies off: each ends within 20 units of where it started.
        EXPECT_LT(centre.distance(starts[static_cast<std::size_t>(i)]), 20.0f);
        fastest = std::max(fastest, ragDoll.bodies()[i]->getLinearVelocity().length());
    }
    EXPECT_LT(fastest, 0.5f);
    // The steps wrote the bodies' poses into the skeleton, and no entry of any matrix may be NaN
    // or infinite.
    for (const gfx::Matrix& matrix : skeleton.boneMatrices) {
        for (int i = 0; i < 16; ++i) ASSERT_TRUE(std::isfinite(matrix.data()[i]));
    }
    // The lowest of the trunk's capsules lies on the ground at y 0.4.
    int lowest = -1;
    for (const char* name : {"Spine1", "Spine2", "Spine3", "Spine4", "Spine5", "Neck", "Head"}) {
        const int b = bone(name);
        // Keeps whichever trunk body has the lowest centre.
        if (lowest < 0 || centreOf(ragDoll.bodies()[b]).y() < centreOf(ragDoll.bodies()[lowest]).y()) lowest = b;
    }
    SCOPED_TRACE(skeleton.boneNames[static_cast<std::size_t>(lowest)]);
    // Lying on the ground, a capsule's centre is one radius above the ground's surface, within
    // 0.05.
    EXPECT_NEAR(centreOf(ragDoll.bodies()[lowest]).y(), 0.4f + ragDoll.shapes()[lowest]->getRadius(), 0.05f);
}

TEST_F(RagDoll, DestroyingItLeavesTheWorldAsItWas) {
    // A body outside the doll, so the counts taken next include something the destruction must
    // leave in place.
    RigidBodyHandle* box = physics().addRigidBody("Box");
    const int objects = world().getNumCollisionObjects();
    const int constraints = world().getNumConstraints();
    NewPhysicsRagDoll* ragDoll = &makeRagDoll(skeleton);
    EXPECT_EQ(world().getNumCollisionObjects(), objects + 35);
    // Steps first, so the doll is removed from a world that has already run with it.
    steps(10);
    physics().destroyRagDoll(ragDoll);
    EXPECT_TRUE(manager.ragDolls().empty());
    EXPECT_EQ(world().getNumCollisionObjects(), objects);
    EXPECT_EQ(world().getNumConstraints(), constraints);
    // The world must still step once the doll's bodies and joints are gone.
    steps(10);
    physics().removeRigidBody(&box);
}

TEST_F(RagDoll, StepPosesTheSkeletonAndCarriesTheValueSet) {
    // Set before the doll is made, and the doll carries it from its making.
    physics().setRagDollValue(7);
    NewPhysicsRagDoll& ragDoll = makeRagDoll(skeleton);
    EXPECT_EQ(ragDoll.ownerValue(), 7u);
    const float headBefore = skeleton.boneMatrices[static_cast<std::size_t>(bone("Head"))].m[3][1];
    steps(30);
    // Falling: after half a second the head is lower, and its matrix is its body's pose less the offset.
    const gfx::Matrix& head = skeleton.boneMatrices[static_cast<std::size_t>(bone("Head"))];
    EXPECT_LT(head.m[3][1], headBefore - 0.5f);
    btTransform body;
    ragDoll.bodies()[bone("Head")]->getMotionState()->getWorldTransform(body);
    // Column 1 of the basis is the body's Y axis, along which its capsule lies.
    const btVector3 axis = body.getBasis().getColumn(1);
    const btCapsuleShape* capsule = ragDoll.shapes()[bone("Head")];
    // The inverse of the offset at making: back from the centre by the radius and half height, to
    // the capsule's base where the bone starts.
    const btVector3 expected = body.getOrigin() - axis * (capsule->getRadius() + capsule->getHalfHeight());
    EXPECT_NEAR(head.m[3][0], expected.x(), 1e-4f);
    EXPECT_NEAR(head.m[3][1], expected.y(), 1e-4f);
    EXPECT_NEAR(head.m[3][2], expected.z(), 1e-4f);
}

TEST(RagDollMaking, NeedsAWorldAndASkeleton) {
    NewPhysicsManager manager(nullptr);
    Skeleton skeleton = humanoidSkeleton(1.0f);
    LogCapture log;
    // Before init there is no world, so no doll; after it a null skeleton gives none either, and
    // the log says so.
    EXPECT_EQ(manager.createRagDoll(&skeleton), nullptr);
    ASSERT_TRUE(manager.init());
    EXPECT_EQ(manager.createRagDoll(nullptr), nullptr);
    EXPECT_TRUE(log.contains("No rag doll made"));
    manager.destroyAll();
}

TEST_F(RagDoll, DroppedHumanoidKeepsEveryJointWithinItsLimitsAndFallsAsleep) {
    NewPhysicsRagDoll& ragDoll = makeRagDoll(skeleton);
    for (int step = 0; step < 1200; ++step) {
        steps(1);
        for (int j = 0; j < ragDoll.joints().size(); ++j) {
            // pastLimit is in radians, so 0.2 allows about 11.5 degrees past a limit; the
            // assertion stops the test at the first joint beyond it.
            ASSERT_LE(pastLimit(ragDoll.joints()[j]), 0.2f) << "joint " << j << " at step " << step;
        }
    }
    for (int i = 0; i < ragDoll.bodies().size(); ++i) {
        SCOPED_TRACE(skeleton.boneNames[static_cast<std::size_t>(i)]);
        // Bullet deactivates a body that has stayed slow long enough; every body of the doll must
        // have come to that.
        EXPECT_FALSE(ragDoll.bodies()[i]->isActive()) << "still awake after 20 s";
    }
}

TEST_F(RagDoll, ScaledBonesFallAsTheirRigidPosesAndKeepTheirScale) {
    // Every bone twice its size, as a scaled model's skeleton has them.
    Skeleton scaled = skeleton;
    // Scales the 3x3 part of each matrix by 2, leaving the translation as it was.
    for (gfx::Matrix& matrix : scaled.boneMatrices)
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column) matrix.m[row][column] *= 2.0f;
    const std::vector<gfx::Matrix> rest = scaled.boneMatrices;
    NewPhysicsRagDoll& ragDoll = makeRagDoll(scaled);
    // Update before any step must give the scaled matrices back within 1e-4: the bodies take the
    // rigid pose and the scale is put back on the way out.
    ragDoll.update();
    for (std::size_t b = 0; b < rest.size(); ++b)
        for (int i = 0; i < 16; ++i) ASSERT_NEAR(scaled.boneMatrices[b].data()[i], rest[b].data()[i], 1e-4f);
    float fastest = 0.0f;
    for (int step = 0; step < 1200; ++step) {
        steps(1);
        for (int i = 0; i < ragDoll.bodies().size(); ++i)
            fastest = std::max(fastest, ragDoll.bodies()[i]->getLinearVelocity().length());
    }
    // From at most 13 units up, a fall reaches about 16 units a second.
    EXPECT_LT(fastest, 25.0f);
    for (int i = 0; i < ragDoll.bodies().size(); ++i) {
        SCOPED_TRACE(skeleton.boneNames[static_cast<std::size_t>(i)]);
        EXPECT_FALSE(ragDoll.bodies()[i]->isActive());
        // On the ground (at 0.4), not through it: a foot sinks into it by a little at most.
        EXPECT_GT(centreOf(ragDoll.bodies()[i]).y(), 0.2f);
    }
    for (const gfx::Matrix& matrix : scaled.boneMatrices)
        for (int row = 0; row < 3; ++row)
            EXPECT_NEAR(std::hypot(matrix.m[row][0], matrix.m[row][1], matrix.m[row][2]), 2.0f, 1e-4f);
}

} // namespace
