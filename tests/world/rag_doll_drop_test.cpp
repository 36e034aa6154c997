#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "rag_doll_drop.h"
#include <btBulletDynamicsCommon.h>

// The humanoid rag doll dropped from 1 to 400 units onto the flat ground and onto a 35-degree
// slope, spinning or not: its joints stay within 10 degrees of their limits, no body goes
// through the ground or moves faster than the fall makes it, and it lies at rest within 10
// seconds of touching it. Each drop is a test of its own: together they take seconds. Beside the
// fixed rows, a handful of drops is drawn from each of three seeds, and the whole grid runs as the
// long test (label "long", `make long`).
namespace {

class RagDollDropTable : public ::testing::TestWithParam<RagDollDrop> {};

// The seeds of the drawn drops: ZODERUD_RAG_DOLL_SEED alone when set (another handful of drops),
// else 1, 2 and 3, so that every run of the suite draws the same drops.
std::vector<unsigned> dropSeeds() {
    if (const char* seed = std::getenv("ZODERUD_RAG_DOLL_SEED")) return {static_cast<unsigned>(std::strtoul(seed, nullptr, 10))};
    return {1, 2, 3};
}

constexpr int drawnPerSeed = 6;

// How much deeper than the contacts' margin a landing body may go.
constexpr float landingDepth = 0.025f;

// A drawn drop and the seed that drew it.
struct DrawnDrop {
    RagDollDrop drop;
    unsigned seed;
};

std::string describe(const RagDollDrop& drop) {
    return "from " + std::to_string(drop.height) + (drop.slope ? " onto a slope" : " onto flat ground") +
           (drop.spinning ? ", spinning" : "");
}

void expectLandsWithinItsJointsAboveTheGroundAndComesToRest(const RagDollDrop& drop) {
    const RagDollLanding landing = dropRagDoll(drop, /*secondsAfterLanding=*/10.0f);
    ASSERT_TRUE(landing.finite);
    EXPECT_LE(landing.worstJointExcessDegrees, 10.0f)
        << landing.worstJoint << ", " << landing.worstJointSecondsAfterLanding << " s after landing";
    // At rest no deeper than Bullet lets a contact's points drift before it drops the contact;
    // landing, no deeper than the margin its contacts work within, plus half a finger's radius.
    EXPECT_GE(landing.lowestPointAtRest, -gContactBreakingThreshold);
    EXPECT_GE(landing.lowestPointAboveGround, -(CONVEX_DISTANCE_MARGIN + landingDepth));
    EXPECT_GE(landing.secondsToRest, 0.0f) << "not at rest 10 s after landing";
    EXPECT_LE(landing.fastestBodySpeed, landing.speedTheFallGives) << "a body flung";
}

TEST_P(RagDollDropTable, LandsWithinItsJointsAboveTheGroundAndComesToRest) {
    SCOPED_TRACE(describe(GetParam()));
    expectLandsWithinItsJointsAboveTheGroundAndComesToRest(GetParam());
}

class DrawnRagDollDropTable : public ::testing::TestWithParam<DrawnDrop> {};

TEST_P(DrawnRagDollDropTable, LandsWithinItsJointsAboveTheGroundAndComesToRest) {
    SCOPED_TRACE(describe(GetParam().drop) + " (drawn with seed " + std::to_string(GetParam().seed) +
                 ": ZODERUD_RAG_DOLL_SEED replays it)");
    expectLandsWithinItsJointsAboveTheGroundAndComesToRest(GetParam().drop);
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

// Heights anywhere from 1 to 400, onto either ground, spinning or not: a handful from each seed.
std::vector<DrawnDrop> drawnDrops() {
    std::vector<DrawnDrop> drops;
    for (const unsigned seed : dropSeeds()) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> height(1.0f, 400.0f);
        std::bernoulli_distribution coin(0.5);
        for (int i = 0; i < drawnPerSeed; ++i) {
            const float h = height(random);
            const bool slope = coin(random);
            drops.push_back(DrawnDrop{RagDollDrop{h, slope, coin(random)}, seed});
        }
    }
    return drops;
}

// Named by their seed and place, so that a seed given to a run names the same tests.
INSTANTIATE_TEST_SUITE_P(Drawn, DrawnRagDollDropTable, ::testing::ValuesIn(drawnDrops()),
                         [](const ::testing::TestParamInfo<DrawnDrop>& info) {
                             return "seed_" + std::to_string(info.param.seed) + "_drop_" +
                                    std::to_string(info.index % drawnPerSeed);
                         });

// The whole grid, only where ZODERUD_RAG_DOLL_GRID names which part of it (the long test's four
// parts: "flat", "flat_spinning", "slope", "slope_spinning"): every unit from 1 to 30, then every
// 5 to 400.
std::vector<RagDollDrop> gridDrops() {
    const char* part = std::getenv("ZODERUD_RAG_DOLL_GRID");
    if (!part) return {};
    const std::string name(part);
    const bool slope = name.rfind("slope", 0) == 0;
    const bool spinning = name.find("spinning") != std::string::npos;
    std::vector<RagDollDrop> drops;
    for (int h = 1; h < 30; ++h) drops.push_back(RagDollDrop{static_cast<float>(h), slope, spinning});
    for (int h = 30; h <= 400; h += 5) drops.push_back(RagDollDrop{static_cast<float>(h), slope, spinning});
    return drops;
}

INSTANTIATE_TEST_SUITE_P(Grid, RagDollDropTable, ::testing::ValuesIn(gridDrops()), dropName);

} // namespace
