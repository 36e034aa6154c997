#include "world/new_physics_rag_doll.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/log.h"
#include "scene/skeleton.h"
#include "world/bounded_dynamics_world.h"
#include "world/dynamic_body.h"
#include "world/physics_transform.h"
#include "world/rag_doll_solver.h"
#include "world/rag_doll_tables.h"

namespace {

constexpr btScalar bodyMass = 1.0f;
// Every body turns at least as hard as a solid ball of radius 1.3 and the same mass. The small
// capsules (hips, shoulders, fingers) would otherwise have a few hundredths of a limb's inertia,
// and the joints between them and the limbs give way: dropped, the legs folded back on the hips
// and the doll never came to rest; with the inertia of a ball of radius 1 the thumbs and fingers
// still bent 10 to 28 degrees past their limits in a landing from some heights.
constexpr btScalar leastInertia = 0.7f * bodyMass;
constexpr btScalar limitErrorReduction = 0.8f;
// Bullet's relaxation factor of a hinge limit is the share of the speed at which a body reaches
// the limit that the limit gives back. Any share kept bodies ringing against their limits: a
// finger or thumb stopped by its limit as the hand landed bounced on past it, and, the doll
// settled, one flicking against its limit kept the doll awake. None: a limit stops a body dead.
constexpr btScalar hingeRelaxation = 0.0f;
constexpr btScalar bodyFriction = 1.0f;
// The damping of the fall, and the harder one while a body of the doll touches something outside
// it (shares of the speed and of the turn lost per second). Landing spinning on a 35-degree
// slope, a doll with the fall's damping cartwheeled down it for 5 to 8 seconds and was not at rest
// 10 seconds after landing; in the air it keeps the fall's, so it falls as fast as before. Not
// harder: a doll that landed on its feet with 0.95 of its turn lost per second took seconds to
// topple and was not at rest 10 seconds later.
constexpr btScalar fallLinearDamping = 0.05f;
constexpr btScalar fallAngularDamping = 0.85f;
constexpr btScalar contactLinearDamping = 0.3f;
constexpr btScalar contactAngularDamping = 0.9f;
// The limbs, trunk and head resist rolling on what they lie on, as a torque of 0.3 units times
// the weight they bear there: a doll spinning as it landed on a 35-degree slope otherwise rolled
// down it like a log and was not at rest 10 seconds later. Thinner bodies (hands, fingers,
// thumbs, hips, shoulders) roll freely: that torque on fingers and thumbs pressed to the ground
// by a landing hand bent them 10 to 15 degrees past their limits.
constexpr btScalar rollingFriction = 0.3f;
constexpr btScalar leastRollingRadius = 0.1f;
// The furthest a body turns in one part of a step, in radians. Bullet holds a hinge at its limit
// only once the hinge has passed it, so in the step in which a joint reaches its limit the bodies
// turn on past it by as much as they turn in a step: after an impact the fingers, thumbs, feet
// and knees spin at 20 to 30 radians a second, a quarter turn a step, and passed their limits
// by 10 to 27 degrees. In parts of a tenth of a radian two bodies pass a limit by at most about
// 11 degrees between them, and the limit pulls them back in the parts that follow.
constexpr btScalar partTurn = 0.1f;
// The ball a fast body is swept as, against its capsule's radius.
constexpr btScalar ccdSweptRadius = 0.8f;
const std::string unnamed;
// The scales of a bone's axes a rag doll takes, and how far from parallel its axes must be (the
// volume of the box on its unit axes).
constexpr btScalar leastBoneScale = 1e-4f;
constexpr btScalar mostBoneScale = 1e4f;
constexpr btScalar leastAxesVolume = 0.01f;

// How fast the body closes on what the broadphase holds in the box outside its rag doll, in
// units a second, apart for fixed objects and moving bodies: on a fixed object at its own speed;
// on a moving body at the speed between the two (their centres' speeds apart and both ends'
// turns), counted only where that brings the other body within the body's box grown by what it
// covers in the time given. Dolls falling side by side at one speed do not close on one another,
// and need no finer steps for it.
class ClosingOutsider : public btBroadphaseAabbCallback {
public:
    ClosingOutsider(const NewPhysicsRagDoll* ragDoll, const btRigidBody& body, btScalar reach, btScalar time)
        : ragDoll_(ragDoll), body_(body), turn_(body.getAngularVelocity().length() * reach), time_(time) {
        body.getAabb(low_, high_);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object->getUserPointer() == ragDoll_) return true;
        const btRigidBody* other = btRigidBody::upcast(object);
        if (!other || other->isStaticOrKinematicObject()) {
            onFixed = std::max(onFixed, body_.getLinearVelocity().length() + turn_);
            return true;
        }
        btVector3 centre;
        btScalar radius = 0.0f;
        other->getCollisionShape()->getBoundingSphere(centre, radius);
        const btScalar closing = (body_.getLinearVelocity() - other->getLinearVelocity()).length() + turn_ +
                                 other->getAngularVelocity().length() * radius;
        const btScalar sweep = closing * time_;
        const btVector3 margin(sweep, sweep, sweep);
        if (closing > onMoving && TestAabbAgainstAabb2(low_ - margin, high_ + margin, proxy->m_aabbMin, proxy->m_aabbMax))
            onMoving = closing;
        return true;
    }
    btScalar onFixed = 0.0f;
    btScalar onMoving = 0.0f;

private:
    const NewPhysicsRagDoll* ragDoll_;
    const btRigidBody& body_;
    btScalar turn_;
    btScalar time_;
    btVector3 low_;
    btVector3 high_;
};

// Whether a body lies deeper than its own radius in something that is not of the rag doll.
class DeepOutsiderContact : public btCollisionWorld::ContactResultCallback {
public:
    DeepOutsiderContact(const NewPhysicsRagDoll* ragDoll, btScalar depth) : ragDoll_(ragDoll), depth_(depth) {}
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* first, int, int,
                             const btCollisionObjectWrapper* second, int, int) override {
        const bool outsider = first->getCollisionObject()->getUserPointer() != ragDoll_ ||
                              second->getCollisionObject()->getUserPointer() != ragDoll_;
        if (outsider && point.getDistance() < -depth_) found = true;
        return 0.0f;
    }
    bool found = false;

private:
    const NewPhysicsRagDoll* ragDoll_;
    btScalar depth_;
};

// The lengths of the matrix's three axes (its first three rows).
btVector3 axisScales(const gfx::Matrix& matrix) {
    btVector3 scales(0.0f, 0.0f, 0.0f);
    for (int row = 0; row < 3; ++row)
        scales[row] = btVector3(matrix.m[row][0], matrix.m[row][1], matrix.m[row][2]).length();
    return scales;
}

// Bone i's pose as Bullet takes it: rigid, so a scaled bone gives its rotation and place.
btTransform rigidBoneTransform(const Skeleton& skeleton, int bone) {
    gfx::Matrix rigid = skeleton.boneMatrices[static_cast<std::size_t>(bone)];
    const btVector3 scales = axisScales(rigid);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            if (scales[row] > 0.0f) rigid.m[row][column] /= scales[row];
    btTransform transform;
    physicsTransformFromMatrix(transform, rigid);
    return transform;
}

// The bone of that name; bone 0 when there is none, or when the name lies beyond the matrices
// (more names than bones).
int partnerOf(const Skeleton& skeleton, const std::string& name) {
    const std::size_t index = skeleton.findBoneIndex(name);
    return index < skeleton.boneMatrices.size() ? static_cast<int>(index) : 0;
}

btTransform translation(btScalar y) {
    btTransform transform;
    transform.setIdentity();
    transform.setOrigin(btVector3(0.0f, y, 0.0f));
    return transform;
}

} // namespace

NewPhysicsRagDoll::NewPhysicsRagDoll(BoundedDynamicsWorld* world, Skeleton* skeleton, std::uint32_t ownerValue)
    : skeleton_(skeleton), ownerValue_(ownerValue), world_(world) {
    const int bones = static_cast<int>(skeleton_->boneMatrices.size());
    for (int bone = 0; bone < bones; ++bone) {
        const RagDollCapsule capsule = ragDollCapsuleFor(boneName(bone));
        if (capsule.partner.empty()) {
            addCapsule(capsule.height, capsule.radius);
        } else {
            addBoneCapsule(bone, capsule.radius, capsule.partner);
        }
        addBody(bone);
    }
    for (int bone = 0; bone < bones; ++bone) {
        RagDollJoint joint;
        if (!ragDollJointFor(boneName(bone), joint)) continue;
        if (joint.kind == RagDollJointKind::Hinge) {
            addHingeJoint(bone, joint.partner, joint.limits[0], joint.limits[1]);
        } else {
            addConeTwistJoint(bone, joint.partner, joint.limits[0], joint.limits[1], joint.limits[2]);
        }
    }
}

NewPhysicsRagDoll::~NewPhysicsRagDoll() {
    for (int i = 0; i < joints_.size(); ++i) {
        world_->removeConstraint(joints_[i]);
        delete joints_[i];
    }
    for (int i = 0; i < bodies_.size(); ++i) {
        world_->removeLimb(bodies_[i]);
        world_->removeRigidBody(bodies_[i]);
        delete bodies_[i]->getMotionState();
        delete bodies_[i];
        delete shapes_[i];
    }
}

int NewPhysicsRagDoll::subStepsNeeded(btScalar stepTime, btScalar reachTime) {
    int parts = 1;
    approaching_.resize(bodies_.size());
    // Bounded before the cast: a body fast enough gives more parts than an int holds.
    auto partsFor = [](btScalar move, btScalar most) {
        return move >= maxSubSteps * most ? maxSubSteps : static_cast<int>(std::ceil(move / most));
    };
    for (int i = 0; i < bodies_.size(); ++i) {
        const btRigidBody* body = bodies_[i];
        approaching_[i] = 0.0f;
        const btScalar turn = body->getAngularVelocity().length() * stepTime;
        if (turn > partTurn) parts = std::max(parts, partsFor(turn, partTurn));
        // The furthest a point of the body moves per second: its centre's speed and its ends'
        // turn about it.
        const btScalar reach = shapes_[i]->getRadius() + shapes_[i]->getHalfHeight();
        const btScalar speed = body->getLinearVelocity().length() + body->getAngularVelocity().length() * reach;
        const btScalar travel = speed * stepTime;
        if (!(travel > landingTravel)) continue;
        btVector3 low, high;
        body->getAabb(low, high);
        const btScalar sweep = speed * reachTime;
        const btVector3 margin(sweep, sweep, sweep);
        ClosingOutsider outsider(this, *body, reach, reachTime);
        world_->getBroadphase()->aabbTest(low - margin, high + margin, outsider);
        // Towards the ground a body goes no further than landingTravel in a part, for its joints;
        // its contacts there, found before it arrives, keep it from sinking in (LandingCapsuleShape).
        // Into another body (of a doll in a pile, a box) as deep as its own radius, still pushed
        // back out the way it came.
        const btScalar onFixed = outsider.onFixed * stepTime;
        const btScalar onMoving = outsider.onMoving * stepTime;
        if (onFixed > landingTravel) parts = std::max(parts, partsFor(onFixed, landingTravel));
        const btScalar radius = shapes_[i]->getRadius();
        if (onMoving > radius) parts = std::max(parts, partsFor(onMoving, radius));
        approaching_[i] = std::max(onFixed, onMoving);
    }
    // Swept only where the parts cannot hold a body's move under its own thickness: a sweep
    // stops a body short, against its joints, and when the doll's spinning bodies were swept
    // against one another in every fall they flung each other at thousands of units a second.
    for (int i = 0; i < bodies_.size(); ++i) {
        const btScalar radius = shapes_[i]->getRadius();
        const bool swept = approaching_[i] / static_cast<btScalar>(parts) > 2.0f * radius;
        bodies_[i]->setCcdMotionThreshold(swept ? radius : 0.0f);
    }
    return parts;
}

bool NewPhysicsRagDoll::touchesOutside() const {
    btDispatcher* dispatcher = world_->getDispatcher();
    for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
        const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
        const bool first = manifold->getBody0()->getUserPointer() == this;
        const bool second = manifold->getBody1()->getUserPointer() == this;
        if (first == second) continue;
        // A fast body's contacts with the ground are found before it arrives (LandingCapsuleShape):
        // one touches once it is as near as Bullet's own reach, or once it has held the body back.
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            if (point.getDistance() <= gContactBreakingThreshold || point.getAppliedImpulse() > 0.0f) return true;
        }
    }
    return false;
}

void NewPhysicsRagDoll::settleByContact() {
    const bool touching = touchesOutside();
    for (int i = 0; i < bodies_.size(); ++i) {
        btRigidBody* body = bodies_[i];
        body->setDamping(touching ? contactLinearDamping : fallLinearDamping,
                         touching ? contactAngularDamping : fallAngularDamping);
        // Bullet counts a body's quiet time up to its own global limit (2 s) before it may sleep;
        // a doll lying on something sleeps after its own, shorter, time.
        const btScalar quiet = body->getDeactivationTime();
        if (touching && quiet >= deactivationTime && quiet < gDeactivationTime) body->setDeactivationTime(gDeactivationTime);
    }
}

bool NewPhysicsRagDoll::startsInside() const {
    for (int i = 0; i < bodies_.size(); ++i) {
        DeepOutsiderContact contact(this, shapes_[i]->getRadius());
        world_->contactTest(bodies_[i], contact);
        if (contact.found) return true;
    }
    return false;
}

void NewPhysicsRagDoll::update() {
    std::vector<gfx::Matrix> matrices(static_cast<std::size_t>(bodies_.size()));
    for (int i = 0; i < bodies_.size(); ++i) {
        btTransform body;
        bodies_[i]->getMotionState()->getWorldTransform(body);
        gfx::Matrix& matrix = matrices[static_cast<std::size_t>(i)];
        matrixFromPhysicsTransform(matrix, body * boneOffsets_[i]);
        // The bone keeps the scale it had: the bodies turn and move it, the mesh keeps its size.
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column) matrix.m[row][column] *= boneScales_[i][row];
    }
    skeleton_->boneMatrices = std::move(matrices);
}

btTransform NewPhysicsRagDoll::boneTransform(int bone) const { return rigidBoneTransform(*skeleton_, bone); }

const char* NewPhysicsRagDoll::poseFault(const Skeleton& skeleton, btScalar reach) {
    const int bones = static_cast<int>(skeleton.boneMatrices.size());
    for (int bone = 0; bone < bones; ++bone) {
        const gfx::Matrix& matrix = skeleton.boneMatrices[static_cast<std::size_t>(bone)];
        if (!std::all_of(matrix.data(), matrix.data() + 16, [](float value) { return std::isfinite(value); }))
            return "its bone matrices hold numbers that are not finite";
        // Bullet gets each bone's rotation from its axes divided by their lengths: an axis scaled
        // to nothing (or whose length under- or overflows) leaves no rotation, and every body
        // joined to that one turns to numbers that are not finite at the first step.
        const btVector3 scales = axisScales(matrix);
        for (int axis = 0; axis < 3; ++axis) {
            if (!(scales[axis] >= leastBoneScale && scales[axis] <= mostBoneScale))
                return "a bone is scaled along an axis to less than 1e-4 or more than 1e4";
        }
        const btMatrix3x3 axes = rigidBoneTransform(skeleton, bone).getBasis();
        if (std::fabs(axes.determinant()) < leastAxesVolume) return "a bone's axes are (nearly) parallel";
        for (int axis = 0; axis < 3; ++axis) {
            if (!(std::fabs(matrix.m[3][axis]) <= reach)) return "a bone lies outside the physics world";
        }
    }
    return nullptr;
}

const std::string& NewPhysicsRagDoll::boneName(int bone) const {
    const auto index = static_cast<std::size_t>(bone);
    return index < skeleton_->boneNames.size() ? skeleton_->boneNames[index] : unnamed;
}

int NewPhysicsRagDoll::partnerBone(const std::string& name) const { return partnerOf(*skeleton_, name); }

void NewPhysicsRagDoll::addBoneCapsule(int bone, float radius, const std::string& partner) {
    const btVector3 from = boneTransform(bone).getOrigin();
    const btVector3 to = boneTransform(partnerBone(partner)).getOrigin();
    // The whole capsule spans the distance; a partner nearer than the two caps gives a sphere.
    const btScalar height = std::max(btScalar(0.0f), from.distance(to) - 2.0f * radius);
    shapes_.push_back(new LandingCapsuleShape(radius, height));
}

void NewPhysicsRagDoll::addCapsule(float height, float radius) {
    shapes_.push_back(new LandingCapsuleShape(radius, height));
}

void NewPhysicsRagDoll::addBody(int bone) {
    LandingCapsuleShape* shape = shapes_[bone];
    // The capsule's centre lies half its length along the bone's Y axis.
    const btScalar halfLength = shape->getRadius() + shape->getHalfHeight();
    btRigidBody* body = addDynamicBody(*world_, bodyMass, boneTransform(bone) * translation(halfLength), shape);
    bodies_.push_back(body);
    // Tells the doll's own bodies from what it may land on.
    body->setUserPointer(this);
    RagDollSolver::markRagDollBody(*body);
    boneOffsets_.push_back(translation(-halfLength));
    boneScales_.push_back(axisScales(skeleton_->boneMatrices[static_cast<std::size_t>(bone)]));
    const btVector3 inverse = body->getInvInertiaDiagLocal();
    btVector3 inertia;
    for (int axis = 0; axis < 3; ++axis)
        inertia[axis] = std::max(inverse[axis] > 0.0f ? 1.0f / inverse[axis] : 0.0f, leastInertia);
    body->setMassProps(bodyMass, inertia);
    body->updateInertiaTensor();
    body->setDamping(fallLinearDamping, fallAngularDamping);
    body->setDeactivationTime(deactivationTime);
    body->setSleepingThresholds(1.6f, 2.5f);
    // As rough as the ground.
    body->setFriction(bodyFriction);
    if (shape->getRadius() >= leastRollingRadius) body->setRollingFriction(rollingFriction);
    // Swept (when subStepsNeeded arms it) as a ball a little thinner than itself.
    body->setCcdSweptSphereRadius(shape->getRadius() * ccdSweptRadius);
    world_->addLimb(body, shape);
}

bool NewPhysicsRagDoll::jointFrames(int bone, int partner, const btMatrix3x3& rotation, btTransform& inBone,
                                    btTransform& inPartner) const {
    if (partner == bone) {
        LOG_MESSAGE("No rag-doll joint from the bone %s to itself", boneName(bone).c_str());
        return false;
    }
    btTransform boneWorld;
    btTransform partnerWorld;
    bodies_[bone]->getMotionState()->getWorldTransform(boneWorld);
    bodies_[partner]->getMotionState()->getWorldTransform(partnerWorld);
    const btTransform pivot = boneTransform(bone) * btTransform(rotation);
    inBone = boneWorld.inverse() * pivot;
    inPartner = partnerWorld.inverse() * pivot;
    return true;
}

void NewPhysicsRagDoll::addHingeJoint(int bone, const std::string& partner, float low, float high) {
    btMatrix3x3 rotation;
    rotation.setEulerZYX(0.0f, SIMD_HALF_PI, 0.0f);
    const int other = partnerBone(partner);
    btTransform inBone, inPartner;
    if (!jointFrames(bone, other, rotation, inBone, inPartner)) return;
    auto* hinge = new btHingeConstraint(*bodies_[bone], *bodies_[other], inBone, inPartner, false);
    hinge->setLimit(low, high, 0.9f, 0.3f, hingeRelaxation);
    // A hinge at its limit is pushed back harder than the world's error reduction would: under
    // the weight of the trunk after a landing the spine's hinges otherwise creep 20 degrees past.
    hinge->setParam(BT_CONSTRAINT_STOP_ERP, limitErrorReduction);
    addJoint(hinge);
}

void NewPhysicsRagDoll::addConeTwistJoint(int bone, const std::string& partner, float swingSpan1, float swingSpan2,
                                          float twistSpan) {
    btMatrix3x3 rotation;
    rotation.setEulerZYX(0.0f, 0.0f, SIMD_HALF_PI);
    const int other = partnerBone(partner);
    btTransform inBone, inPartner;
    if (!jointFrames(bone, other, rotation, inBone, inPartner)) return;
    auto* coneTwist = new btConeTwistConstraint(*bodies_[bone], *bodies_[other], inBone, inPartner);
    coneTwist->setLimit(swingSpan1, swingSpan2, twistSpan, 1.0f, 0.3f, 1.0f);
    addJoint(coneTwist);
}

void NewPhysicsRagDoll::addJoint(btTypedConstraint* joint) {
    joints_.push_back(joint);
    world_->addConstraint(joint, true);
}
