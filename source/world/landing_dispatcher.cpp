/*
 * Sets each new pair's contact breaking threshold from reachOf when Bullet creates its manifold:
 * the lesser of the two shapes' own thresholds, raised to a limb's landing reach only when a
 * moving LandingCapsuleShape meets a static or kinematic object.
 */
#include "world/landing_dispatcher.h"

#include <algorithm>

#include "world/landing_capsule_shape.h"

btPersistentManifold* LandingDispatcher::getNewManifold(const btCollisionObject* first,
                                                        const btCollisionObject* second) {
    btPersistentManifold* manifold = btCollisionDispatcher::getNewManifold(first, second);
    manifold->setContactBreakingThreshold(reachOf(*first, *second));
    return manifold;
}

btScalar LandingDispatcher::reachOf(const btCollisionObject& first, const btCollisionObject& second) {
    const btCollisionShape* firstShape = first.getCollisionShape();
    const btCollisionShape* secondShape = second.getCollisionShape();
    // The shapes' own reach, a limb's landing reach left out.
    const btScalar factor = gContactBreakingThreshold;
    const btScalar own = std::min(firstShape->btCollisionShape::getContactBreakingThreshold(factor),
                                  secondShape->btCollisionShape::getContactBreakingThreshold(factor));
    const LandingCapsuleShape* limb = LandingCapsuleShape::limbAgainstFixed(first, second);
    if (!limb) return own;
    return std::max(own, limb->getContactBreakingThreshold(factor));
}
