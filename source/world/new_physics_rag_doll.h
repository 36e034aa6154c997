#pragma once
// A humanoid skeleton as capsule bodies held by hinge and cone-twist joints; after each physics
// step it writes the bodies' poses back into the skeleton's bone matrices (each with the scale it
// had, which Bullet never sees).
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <string>

#include "world/landing_capsule_shape.h"

class BoundedDynamicsWorld;
struct Skeleton;

class NewPhysicsRagDoll {
public:
    // One capsule body per bone of the skeleton (the bone count is the number of bone matrices),
    // posed as the skeleton is now, and the joints of the named bones, all added to the world, the
    // bodies as its limbs. The skeleton must outlive the rag doll; neither it nor the world is owned.
    NewPhysicsRagDoll(BoundedDynamicsWorld* world, Skeleton* skeleton, std::uint32_t ownerValue);
    // Takes the joints and bodies out of the world and deletes them with the shapes.
    ~NewPhysicsRagDoll();
    NewPhysicsRagDoll(const NewPhysicsRagDoll&) = delete;
    NewPhysicsRagDoll& operator=(const NewPhysicsRagDoll&) = delete;

    // Why no rag doll can be made over the skeleton as it stands, or null when one can. Each bone
    // matrix must be made of finite numbers, its three axes each scaled by 1e-4 to 1e4 and not
    // (nearly) parallel, and its place within reach of the origin along every axis: a rag doll
    // over any other pose fills the world with numbers that are not finite at its first step.
    static const char* poseFault(const Skeleton& skeleton, btScalar reach);

    // Whether a body of it lies deeper than its own radius in the ground, a body or another rag
    // doll: what the maker asks before keeping a new one.
    bool startsInside() const;
    // Replaces the skeleton's bone matrices by the bodies' poses, in world space.
    void update();
    // How many equal parts a step of stepTime needs: enough that no body turns further than a
    // tenth of a radian in one, and that no body closing within reachTime on something fixed
    // outside the doll goes further towards it than landingTravel, nor on a moving body (another
    // doll's, a box) further than its own radius, by the speed between the two (dolls falling side
    // by side need no parts for one another, dolls in a pile few); 1 when none does, at most
    // maxSubSteps. A body that would still move more than its thickness in a part
    // towards something is swept through the part by Bullet's continuous collision (a fast doll
    // otherwise passes through a thin wall); every other body is not.
    int subStepsNeeded(btScalar stepTime, btScalar reachTime);
    static constexpr int maxSubSteps = 32;
    // The furthest a body moves in one part of a step towards the ground or another fixed object
    // it may hit: the diameter of a finger. Its contacts there are found as far ahead as it travels
    // in a part, at both ends of its axis, so it stops at the surface however far that is; the
    // parts hold the doll through the impact. In the drop grid's 416 drops, at 0.15 a part one doll
    // was not at rest 10 s after landing (and a pile of 20 dolls pressed a body into another past
    // its radius), at 0.2 34 drops failed, and with no parts 177, toes and fingers 10 to 47 degrees
    // past their limits at the impact.
    static constexpr btScalar landingTravel = 0.1f;
    // Gives every body the damping of a doll touching something outside it, or of one in the air
    // when none does, and lets a touching doll's bodies sleep once each has been still for
    // deactivationTime; asked before each step.
    void settleByContact();
    static constexpr btScalar deactivationTime = 0.8f;
    // Whether a body of it touched something outside the doll at the last step.
    bool touchesOutside() const;
    // The value the physics manager handed in, for whoever set it there.
    std::uint32_t ownerValue() const { return ownerValue_; }
    // Entry i belongs to bone i.
    const btAlignedObjectArray<LandingCapsuleShape*>& shapes() const { return shapes_; }
    const btAlignedObjectArray<btRigidBody*>& bodies() const { return bodies_; }
    // In the order they were made: by bone.
    const btAlignedObjectArray<btTypedConstraint*>& joints() const { return joints_; }

private:
    btTransform boneTransform(int bone) const;
    const std::string& boneName(int bone) const;
    // The bone of that name; bone 0 when there is none.
    int partnerBone(const std::string& name) const;
    void addBoneCapsule(int bone, float radius, const std::string& partner);
    void addCapsule(float height, float radius);
    void addBody(int bone);
    void addHingeJoint(int bone, const std::string& partner, float low, float high);
    void addConeTwistJoint(int bone, const std::string& partner, float swingSpan1, float swingSpan2, float twistSpan);
    // The joint's frames in both bodies: the bone's origin and axes turned by the rotation; false
    // when the partner is the bone itself.
    bool jointFrames(int bone, int partner, const btMatrix3x3& rotation, btTransform& inBone, btTransform& inPartner) const;
    void addJoint(btTypedConstraint* joint);

    Skeleton* skeleton_;
    std::uint32_t ownerValue_;
    BoundedDynamicsWorld* world_;
    btAlignedObjectArray<LandingCapsuleShape*> shapes_;
    btAlignedObjectArray<btRigidBody*> bodies_;
    btAlignedObjectArray<btTypedConstraint*> joints_;
    // Entry i takes body i's transform back to bone i's: down the capsule's axis to its end.
    btAlignedObjectArray<btTransform> boneOffsets_;
    // Entry i holds the lengths of bone i's three axes, given back to its matrix in update.
    btAlignedObjectArray<btVector3> boneScales_;
    // Entry i: how far body i would move in a step towards something outside the doll; 0 when
    // nothing is within its reach. Kept between steps so subStepsNeeded makes no room.
    btAlignedObjectArray<btScalar> approaching_;
};
