#include "world/bounded_dynamics_world.h"

#include <cmath>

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

void BoundedDynamicsWorld::addLimb(btRigidBody* limb) { limbs_.push_back(limb); }

void BoundedDynamicsWorld::removeLimb(btRigidBody* limb) { limbs_.remove(limb); }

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
    btDiscreteDynamicsWorld::predictUnconstraintMotion(timeStep);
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
