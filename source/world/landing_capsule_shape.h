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

private:
    btScalar reach_ = 0.0f;
};
