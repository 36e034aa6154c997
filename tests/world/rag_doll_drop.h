#pragma once
// Drops the humanoid test skeleton as a rag doll onto the flat ground or onto a 35-degree slope,
// spinning or not, and measures how it lands: how far its joints pass their limits, how deep its
// bodies go under the ground and how long it takes to come to rest.
#include <string>

class btTypedConstraint;

struct RagDollDrop {
    // From the doll's lowest point to the ground below its middle, at release.
    float height;
    bool slope;
    bool spinning;
};

struct RagDollLanding {
    // The most any joint passed its limits at any step, in degrees.
    float worstJointExcessDegrees;
    // Which joint that was ("Thumb2_L on Thumb1_L"), and when (negative: before landing).
    std::string worstJoint;
    float worstJointSecondsAfterLanding;
    // The lowest any body's surface came relative to the ground under it (negative: below it),
    // at any step, and once at rest (or when the time allowed ran out).
    float lowestPointAboveGround;
    float lowestPointAtRest;
    // From the first touch of the ground until every body sleeps; negative when not at rest
    // within the time allowed.
    float secondsToRest;
    // Whether every body's pose stayed made of finite numbers.
    bool finite;
    // The fastest any body moved at any step, and the fastest the fall can make one: the speed
    // the tip of a rod as tall as the doll's highest point at release above the ground reaches
    // toppling onto it (sqrt(3/2) times a free fall's), and the fastest any point of a body moved
    // at release (a spinning doll's ends move faster).
    float fastestBodySpeed;
    float speedTheFallGives;
};

// Runs the drop in its own world, stepped in frames of 1/60 s, until the doll is at rest or
// secondsAfterLanding have passed since it touched the ground.
RagDollLanding dropRagDoll(const RagDollDrop& drop, float secondsAfterLanding);

// How far the joint is past its limits now, in radians (0 within them). Hinges by their angle;
// cone-twist joints by the whole turn between their frames against the sum of their spans.
float pastLimit(const btTypedConstraint* joint);
