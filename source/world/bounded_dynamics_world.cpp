#include "world/bounded_dynamics_world.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "world/landing_capsule_shape.h"
#include "world/landing_dispatcher.h"

namespace {

bool finite(const btVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }

// Brings the velocity within `most`; true when it was not.
bool bound(btVector3& velocity, btScalar most) {
    if (!finite(velocity)) {
        velocity.setZero();
        return true;
    }
    // In double: the length squared of a float's velocity overflows a float long before it does.
    const double speed = std::sqrt(double(velocity.x()) * velocity.x() + double(velocity.y()) * velocity.y() +
                                   double(velocity.z()) * velocity.z());
    if (speed <= most) return false;
    for (int axis = 0; axis < 3; ++axis) velocity[axis] = static_cast<btScalar>(velocity[axis] / speed * most);
    return true;
}

} // namespace

void BoundedDynamicsWorld::setSpeedRange(btScalar mostSpeed, btScalar mostTurnRate) {
    mostSpeed_ = mostSpeed;
    mostTurnRate_ = mostTurnRate;
}

void BoundedDynamicsWorld::addLimb(btRigidBody* limb, LandingCapsuleShape* shape) {
    limbs_.push_back(limb);
    limbShapes_.push_back(shape);
}

void BoundedDynamicsWorld::removeLimb(btRigidBody* limb) {
    const int index = limbs_.findLinearSearch(limb);
    if (index == limbs_.size()) return;
    limbs_.removeAtIndex(index);
    limbShapes_.removeAtIndex(index);
}

void BoundedDynamicsWorld::keepVelocitiesInRange() {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        btVector3 linear = body->getLinearVelocity();
        btVector3 angular = body->getAngularVelocity();
        const bool linearBound = bound(linear, mostSpeed_);
        const bool angularBound = bound(angular, mostTurnRate_);
        if (!linearBound && !angularBound) continue;
        body->setLinearVelocity(linear);
        body->setAngularVelocity(angular);
        ++velocitiesCorrected_;
    }
}

int BoundedDynamicsWorld::takeVelocitiesCorrected() {
    const int corrected = velocitiesCorrected_;
    velocitiesCorrected_ = 0;
    return corrected;
}

void BoundedDynamicsWorld::putToRest(btRigidBody* body) {
    body->setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
    body->setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
    body->clearForces();
    body->forceActivationState(DISABLE_SIMULATION);
    btBroadphaseProxy* proxy = body->getBroadphaseHandle();
    if (!proxy) return;
    proxy->m_collisionFilterMask = 0;
    getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(proxy, getDispatcher());
}

void BoundedDynamicsWorld::removeRigidBody(btRigidBody* body) {
    releasePredictiveContacts();
    btDiscreteDynamicsWorld::removeRigidBody(body);
}

void BoundedDynamicsWorld::predictUnconstraintMotion(btScalar timeStep) {
    keepVelocitiesInRange();
    reachForLandings(timeStep);
    btDiscreteDynamicsWorld::predictUnconstraintMotion(timeStep);
}

void BoundedDynamicsWorld::reachForLandings(btScalar timeStep) {
    const btScalar fallen = getGravity().length() * timeStep;
    for (int i = 0; i < limbs_.size(); ++i) {
        const btRigidBody* limb = limbs_[i];
        LandingCapsuleShape* shape = limbShapes_[i];
        // Its centre's speed by the end of the step and its ends' turn about the centre.
        const btScalar speed = limb->getLinearVelocity().length() + fallen +
                               limb->getAngularVelocity().length() * (shape->getRadius() + shape->getHalfHeight());
        shape->setReach(std::min(speed * timeStep, mostLandingReach));
    }
    // A pair of a limb and a fixed object met before takes the reach of this step, as
    // LandingDispatcher gives a new pair; every other pair keeps the reach it was given when met,
    // which no step changes.
    for (int i = 0; i < m_dispatcher1->getNumManifolds(); ++i) {
        btPersistentManifold* manifold = m_dispatcher1->getManifoldByIndexInternal(i);
        const btCollisionObject& first = *manifold->getBody0();
        const btCollisionObject& second = *manifold->getBody1();
        if (!LandingCapsuleShape::limbAgainstFixed(first, second)) continue;
        manifold->setContactBreakingThreshold(LandingDispatcher::reachOf(first, second));
    }
}

void BoundedDynamicsWorld::performDiscreteCollisionDetection() {
    btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
    holdLimbEnds();
}

void BoundedDynamicsWorld::holdLimbEnds() {
    for (int i = 0; i < m_dispatcher1->getNumManifolds(); ++i) {
        btPersistentManifold* manifold = m_dispatcher1->getManifoldByIndexInternal(i);
        if (manifold->getNumContacts() == 0) continue;
        const btCollisionObject* first = manifold->getBody0();
        const btCollisionObject* second = manifold->getBody1();
        const LandingCapsuleShape* shape = LandingCapsuleShape::limbAgainstFixed(*first, *second);
        if (!shape) continue;
        const bool limbFirst = !first->isStaticOrKinematicObject();
        const btCollisionObject* limb = limbFirst ? first : second;
        const btCollisionObject* fixed = limbFirst ? second : first;
        // Only while it closes faster than Bullet's own reach: a limb at rest keeps Bullet's points.
        const btScalar reach = manifold->getContactBreakingThreshold();
        if (reach <= shape->btCollisionShape::getContactBreakingThreshold(gContactBreakingThreshold)) continue;
        int nearest = 0;
        for (int p = 1; p < manifold->getNumContacts(); ++p) {
            if (manifold->getContactPoint(p).getDistance() < manifold->getContactPoint(nearest).getDistance())
                nearest = p;
        }
        // Copied: it carries the pair's friction and restitution for the points made from it.
        const btManifoldPoint found = manifold->getContactPoint(nearest);
        const btVector3 towardsLimb = limbFirst ? found.m_normalWorldOnB : -found.m_normalWorldOnB;
        const btVector3 onPlane = limbFirst ? found.m_positionWorldOnB : found.m_positionWorldOnA;
        const btTransform& pose = limb->getWorldTransform();
        const btVector3 axis = pose.getBasis().getColumn(shape->getUpAxis()) * shape->getHalfHeight();
        for (const btScalar side : {btScalar(-1.0f), btScalar(1.0f)}) {
            const btVector3 end = pose.getOrigin() + axis * side;
            // An end out of reach even of the plane found is out of reach of the object.
            if ((end - towardsLimb * shape->getRadius() - onPlane).dot(towardsLimb) > reach) continue;
            const btVector3 local = pose.invXform(end - towardsLimb * shape->getRadius());
            bool held = false;
            for (int p = 0; p < manifold->getNumContacts(); ++p) {
                const btManifoldPoint& point = manifold->getContactPoint(p);
                const btVector3& known = limbFirst ? point.m_localPointA : point.m_localPointB;
                if (known.distance2(local) < shape->getRadius() * shape->getRadius()) held = true;
            }
            // Where an end already has a point, Bullet's own holds it.
            if (held) continue;
            // Held only where the object is: the plane found, extended, would hold an end past the
            // object's edge up in the air.
            btVector3 onFixed;
            btVector3 normal;
            if (!surfaceUnder(*fixed, end, towardsLimb, shape->getRadius() + reach, onFixed, normal)) continue;
            const btVector3 onLimb = end - normal * shape->getRadius();
            const btScalar distance = (onLimb - onFixed).dot(normal);
            if (distance > reach) continue;
            btManifoldPoint point = found;
            point.m_positionWorldOnA = limbFirst ? onLimb : onFixed;
            point.m_positionWorldOnB = limbFirst ? onFixed : onLimb;
            point.m_normalWorldOnB = limbFirst ? normal : -normal;
            point.m_localPointA = first->getWorldTransform().invXform(point.m_positionWorldOnA);
            point.m_localPointB = second->getWorldTransform().invXform(point.m_positionWorldOnB);
            point.m_distance1 = distance;
            point.m_appliedImpulse = 0.0f;
            point.m_appliedImpulseLateral1 = 0.0f;
            point.m_appliedImpulseLateral2 = 0.0f;
            point.m_lifeTime = 0;
            manifold->addManifoldPoint(point);
        }
    }
}

bool BoundedDynamicsWorld::surfaceUnder(const btCollisionObject& fixed, const btVector3& end,
                                        const btVector3& towardsLimb, btScalar depth, btVector3& onFixed,
                                        btVector3& normal) {
    const btVector3 to = end - towardsLimb * depth;
    btCollisionWorld::ClosestRayResultCallback hit(end, to);
    // Bullet's default cast against a convex shape found the ground's top under most ends up to
    // 0.04 above it, or missed it; the GJK cast finds it where it is.
    hit.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    // Bullet's ray test only reads the object it is given, though it asks for it unconst.
    rayTestSingle(btTransform(btQuaternion::getIdentity(), end), btTransform(btQuaternion::getIdentity(), to),
                  const_cast<btCollisionObject*>(&fixed), fixed.getCollisionShape(), fixed.getWorldTransform(), hit);
    if (!hit.hasHit() || hit.m_hitNormalWorld.length2() < SIMD_EPSILON) return false;
    normal = hit.m_hitNormalWorld.normalized();
    onFixed = hit.m_hitPointWorld;
    return true;
}

void BoundedDynamicsWorld::integrateTransforms(btScalar timeStep) {
    // After the solver, before the bodies move: what the solver gave a limb is what turns it.
    for (int i = 0; i < limbs_.size(); ++i) {
        btRigidBody* limb = limbs_[i];
        const btScalar rate = limb->getAngularVelocity().length();
        if (rate > mostLimbTurnRate) limb->setAngularVelocity(limb->getAngularVelocity() * (mostLimbTurnRate / rate));
    }
    btDiscreteDynamicsWorld::integrateTransforms(timeStep);
}
