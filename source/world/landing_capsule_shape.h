#pragma once
// A capsule whose contacts with fixed objects reach as far as its body may travel in the coming
// step, so that a fast body is stopped at the surface by a contact found before it arrives.
#include <btBulletDynamicsCommon.h>

#include <algorithm>

class LandingCapsuleShape : public btCapsuleShape {
public:
    using btCapsuleShape::btCapsuleShape;

    // A pair of it and a fixed object has its contacts reach this far (LandingDispatcher): at
    // least Bullet's own, else as far as the body may travel in the step.
    btScalar getContactBreakingThreshold(btScalar defaultFactor) const override {
        return std::max(btCapsuleShape::getContactBreakingThreshold(defaultFactor), reach_);
    }
    void setReach(btScalar reach) { reach_ = reach; }

    // The limb's shape where one of the two is a limb (a moving body of this shape) and the other a
    // fixed object; none for any other pair.
    static const LandingCapsuleShape* limbAgainstFixed(const btCollisionObject& first,
                                                       const btCollisionObject& second) {
        if (first.isStaticOrKinematicObject() == second.isStaticOrKinematicObject()) return nullptr;
        const btCollisionObject& moving = first.isStaticOrKinematicObject() ? second : first;
        return dynamic_cast<const LandingCapsuleShape*>(moving.getCollisionShape());
    }

private:
    btScalar reach_ = 0.0f;
};
