#include "rag_doll_drop.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "humanoid_skeleton.h"
#include "world/new_physics_manager.h"
#include "world/new_physics_rag_doll.h"
#include "world/rigid_body_handle.h"

namespace {

constexpr float groundHeight = 0.4f;
constexpr float frame = 1.0f / 60.0f;
// The slope: a wedge standing on the ground, its top face rising at 35 degrees towards -x, from
// the ground's height at x = reach to its highest at x = -reach, and 2 x reach wide.
constexpr float slopeReach = 40.0f;
const float slopeAngle = 35.0f * SIMD_PI / 180.0f;
// With lift 0 the humanoid's lowest point, its toes, is 0.1 above y 0.
constexpr float humanoidFoot = 0.1f;
constexpr float gravity = 10.0f;
// The lowest the ground lies anywhere a doll can land.
constexpr float lowestGround = groundHeight;

float slopeTop(float x) { return groundHeight + (slopeReach - x) * std::tan(slopeAngle); }

std::vector<gfx::Vector3> wedge() {
    const float r = slopeReach;
    const float top = slopeTop(-r);
    return {{-r, groundHeight, -r}, {r, groundHeight, -r}, {-r, top, -r},
            {-r, groundHeight, r},  {r, groundHeight, r},  {-r, top, r}};
}

// How far the point lies above the ground under it: over the wedge, along the slope's normal.
float aboveGround(const btVector3& point, bool slope) {
    if (slope && std::fabs(point.x()) <= slopeReach && std::fabs(point.z()) <= slopeReach) {
        return (point.y() - slopeTop(point.x())) * std::cos(slopeAngle);
    }
    return point.y() - groundHeight;
}

// The lowest point of the capsule's surface, relative to the ground.
float capsuleAboveGround(const btRigidBody* body, bool slope) {
    const auto* capsule = static_cast<const btCapsuleShape*>(body->getCollisionShape());
    const btTransform& pose = body->getWorldTransform();
    const btVector3 axis = pose.getBasis().getColumn(capsule->getUpAxis()) * capsule->getHalfHeight();
    return std::min(aboveGround(pose.getOrigin() + axis, slope), aboveGround(pose.getOrigin() - axis, slope)) -
           capsule->getRadius();
}


const std::string& boneOf(const NewPhysicsRagDoll& ragDoll, const Skeleton& skeleton, const btRigidBody& body) {
    static const std::string none = "?";
    for (int i = 0; i < ragDoll.bodies().size(); ++i) {
        if (ragDoll.bodies()[i] == &body) return skeleton.boneNames[static_cast<std::size_t>(i)];
    }
    return none;
}

// The joint by its bones: "Thumb2_L on Thumb1_L".
std::string jointName(const NewPhysicsRagDoll& ragDoll, const Skeleton& skeleton, const btTypedConstraint& joint) {
    return boneOf(ragDoll, skeleton, joint.getRigidBodyA()) + " on " + boneOf(ragDoll, skeleton, joint.getRigidBodyB());
}

// A turn of about half a revolution a second about a tilted axis, the whole doll turning as one.
void spin(NewPhysicsRagDoll& ragDoll) {
    const btVector3 turn(1.5f, 2.0f, 2.5f);
    btVector3 middle(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < ragDoll.bodies().size(); ++i) middle += ragDoll.bodies()[i]->getCenterOfMassPosition();
    middle /= static_cast<btScalar>(ragDoll.bodies().size());
    for (int i = 0; i < ragDoll.bodies().size(); ++i) {
        btRigidBody* body = ragDoll.bodies()[i];
        body->setAngularVelocity(turn);
        body->setLinearVelocity(turn.cross(body->getCenterOfMassPosition() - middle));
    }
}

} // namespace

float pastLimit(const btTypedConstraint* joint) {
    if (joint->getConstraintType() == HINGE_CONSTRAINT_TYPE) {
        // getHingeAngle is not const, though it only reads.
        auto* hinge = const_cast<btHingeConstraint*>(static_cast<const btHingeConstraint*>(joint));
        const float angle = hinge->getHingeAngle();
        return std::max({0.0f, hinge->getLowerLimit() - angle, angle - hinge->getUpperLimit()});
    }
    const auto* coneTwist = static_cast<const btConeTwistConstraint*>(joint);
    const btTransform a = coneTwist->getRigidBodyA().getCenterOfMassTransform() * coneTwist->getAFrame();
    const btTransform b = coneTwist->getRigidBodyB().getCenterOfMassTransform() * coneTwist->getBFrame();
    const float turn = (a.getRotation().inverse() * b.getRotation()).getAngleShortestPath();
    const float spans = std::max(coneTwist->getSwingSpan1(), coneTwist->getSwingSpan2()) + coneTwist->getTwistSpan();
    return std::max(0.0f, turn - spans);
}

RagDollLanding dropRagDoll(const RagDollDrop& drop, float secondsAfterLanding) {
    NewPhysicsManager manager(nullptr);
    manager.init();
    RigidBodyHandle* slope = nullptr;
    if (drop.slope) {
        manager.createCompoundShape("Slope", {wedge()});
        slope = manager.addRigidBody("Slope");
    }
    const float ground = drop.slope ? slopeTop(0.0f) : groundHeight;
    Skeleton skeleton = humanoidSkeleton(ground + drop.height - humanoidFoot);
    NewPhysicsRagDoll* ragDoll = manager.createRagDoll(&skeleton);
    if (drop.spinning) spin(*ragDoll);

    RagDollLanding landing{0.0f, "", 0.0f, drop.height, drop.height, -1.0f, true, 0.0f, 0.0f};
    int worstJointFrame = 0;
    float highest = -1e30f;
    float fastestAtRelease = 0.0f;
    for (int i = 0; i < ragDoll->bodies().size(); ++i) {
        const btRigidBody* body = ragDoll->bodies()[i];
        const auto* capsule = static_cast<const btCapsuleShape*>(body->getCollisionShape());
        const float reach = capsule->getHalfHeight() + capsule->getRadius();
        highest = std::max(highest, body->getWorldTransform().getOrigin().y() + reach);
        fastestAtRelease = std::max(fastestAtRelease, body->getLinearVelocity().length() +
                                                          body->getAngularVelocity().length() * reach);
    }
    // A rod toppling about its foot ends with its tip at sqrt(3 g h), faster than a free fall.
    landing.speedTheFallGives = fastestAtRelease + std::sqrt(3.0f * gravity * (highest - lowestGround));
    // Generous: a fall from 400 units takes about ten seconds with the bodies' damping.
    const int fallFrames = static_cast<int>(std::sqrt(2.0f * (drop.height + 1.0f) / 9.8f) * 1.5f / frame) + 60;
    int landedAt = -1;
    const int afterFrames = static_cast<int>(secondsAfterLanding / frame);
    for (int f = 0; landedAt < 0 ? f < fallFrames : f <= landedAt + afterFrames; ++f) {
        manager.step(frame);
        bool asleep = true;
        float lowest = 1e30f;
        for (int i = 0; i < ragDoll->bodies().size(); ++i) {
            const btRigidBody* body = ragDoll->bodies()[i];
            const btVector3& origin = body->getWorldTransform().getOrigin();
            if (!std::isfinite(origin.x()) || !std::isfinite(origin.y()) || !std::isfinite(origin.z())) {
                landing.finite = false;
            }
            lowest = std::min(lowest, capsuleAboveGround(body, drop.slope));
            asleep = asleep && !body->isActive();
            landing.fastestBodySpeed = std::max(landing.fastestBodySpeed, body->getLinearVelocity().length());
        }
        if (!landing.finite) break;
        landing.lowestPointAboveGround = std::min(landing.lowestPointAboveGround, lowest);
        landing.lowestPointAtRest = lowest;
        for (int j = 0; j < ragDoll->joints().size(); ++j) {
            const float excess = pastLimit(ragDoll->joints()[j]) * 180.0f / SIMD_PI;
            if (excess <= landing.worstJointExcessDegrees) continue;
            landing.worstJointExcessDegrees = excess;
            landing.worstJoint = jointName(*ragDoll, skeleton, *ragDoll->joints()[j]);
            worstJointFrame = f;
        }
        if (landedAt < 0 && lowest < 0.05f) landedAt = f;
        if (landedAt >= 0 && asleep) {
            landing.secondsToRest = static_cast<float>(f - landedAt) * frame;
            break;
        }
    }
    landing.worstJointSecondsAfterLanding = static_cast<float>(worstJointFrame - landedAt) * frame;
    if (slope) manager.removeRigidBody(&slope);
    manager.destroyAll();
    return landing;
}
