#include <gtest/gtest.h>

#include <string>

#include "rag_doll_drop.h"

// The humanoid rag doll dropped from 1 to 400 units onto the flat ground and onto a 35-degree
// slope, spinning or not: its joints stay within 10 degrees of their limits, no body goes
// through the ground, and it lies at rest within 10 seconds of touching it. Each drop is a test
// of its own: together they take seconds.
namespace {

class RagDollDropTable : public ::testing::TestWithParam<RagDollDrop> {};

TEST_P(RagDollDropTable, LandsWithinItsJointsAboveTheGroundAndComesToRest) {
    const RagDollLanding landing = dropRagDoll(GetParam(), /*secondsAfterLanding=*/10.0f);
    ASSERT_TRUE(landing.finite);
    EXPECT_LE(landing.worstJointExcessDegrees, 10.0f);
    // A body's contact with the ground lets it in by a few hundredths; in the step of a fast
    // landing, by a little more.
    EXPECT_GE(landing.lowestPointAtRest, -0.05f);
    EXPECT_GE(landing.lowestPointAboveGround, -0.3f);
    EXPECT_GE(landing.secondsToRest, 0.0f) << "not at rest 10 s after landing";
}

std::string dropName(const ::testing::TestParamInfo<RagDollDrop>& info) {
    return "from_" + std::to_string(static_cast<int>(info.param.height)) +
           (info.param.slope ? "_onto_a_slope" : "_onto_flat_ground") + (info.param.spinning ? "_spinning" : "");
}

INSTANTIATE_TEST_SUITE_P(Drops, RagDollDropTable,
                         ::testing::Values(RagDollDrop{1, false, false}, RagDollDrop{10, false, false},
                                           RagDollDrop{100, false, false}, RagDollDrop{400, false, false},
                                           RagDollDrop{1, false, true}, RagDollDrop{10, false, true},
                                           RagDollDrop{100, false, true}, RagDollDrop{400, false, true},
                                           RagDollDrop{1, true, false}, RagDollDrop{10, true, false},
                                           RagDollDrop{100, true, false}, RagDollDrop{400, true, false},
                                           RagDollDrop{1, true, true}, RagDollDrop{10, true, true},
                                           RagDollDrop{100, true, true}, RagDollDrop{400, true, true}),
                         dropName);

} // namespace
