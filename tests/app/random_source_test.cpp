/*
 * Checks RandomSource: how eight entropy values fold into one seed, that draws stay within their
 * bounds, that two default sources differ while two given one seed repeat, and that a process-wide
 * replay seed makes every source made after it repeat until system entropy returns.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/random_source.h"

namespace {

TEST(RandomSource, SeedFoldOfEntropy) {
    EXPECT_EQ(RandomSource::foldEntropy({0, 0, 0, 0, 0, 0, 0, 0}), 941361153u);
    // Raising the first entry by one adds 257 to the seventh power to the result; p7 wraps in 32
    // bits, so the fold must use arithmetic modulo 2^32.
    const std::uint32_t p8 = 941361153u;
    std::uint32_t p7 = 1;
    for (int i = 0; i < 7; ++i) p7 *= 257u;
    EXPECT_EQ(RandomSource::foldEntropy({1, 0, 0, 0, 0, 0, 0, 0}), p8 + p7);
}

TEST(RandomSource, DrawsStayInRange) {
    RandomSource source;
    for (int i = 0; i < 10000; ++i) EXPECT_LE(source.draw(), RandomSource::defaultMaximum);
    // Seed 7 with bounds 1 and 6: both ends of the closed range are allowed.
    RandomSource dice(7, 1, 6);
    for (int i = 0; i < 1000; ++i) {
        const auto value = dice.draw();
        EXPECT_GE(value, 1u);
        EXPECT_LE(value, 6u);
    }
}

TEST(RandomSource, TwoSourcesDiffer) {
    RandomSource a, b;
    bool differ = false;
    for (int i = 0; i < 16 && !differ; ++i) differ = a.draw() != b.draw();
    EXPECT_TRUE(differ);
}

TEST(RandomSource, SeededSourceRepeatsItself) {
    RandomSource a(1234), b(1234);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(a.draw(), b.draw());
    RandomSource c(1234);
    for (int i = 0; i < 100; ++i) {
        const int roll = c.roll(8);
        EXPECT_GE(roll, 1);
        EXPECT_LE(roll, 8);
    }
}

} // namespace

namespace {

// What a replayed session's sources draw: the same again from the same seed, and not the same as
// from another seed; afterwards the system's randomness is back.
TEST(RandomSource, ReplayedEntropyRepeatsEverySourceMadeAfterIt) {
    auto drawsOfTwoSources = [] {
        RandomSource first;
        RandomSource second;
        // Reseeding the second source checks that replay covers reseeded sources as well as newly
        // built ones.
        second.reseed();
        return std::vector<std::uint32_t>{first.draw(), first.draw(), second.draw(), second.draw()};
    };
    RandomSource::replayEntropyFrom(20261212);
    const auto once = drawsOfTwoSources();
    RandomSource::replayEntropyFrom(20261212);
    const auto again = drawsOfTwoSources();
    RandomSource::replayEntropyFrom(7);
    const auto other = drawsOfTwoSources();
    RandomSource::useSystemEntropy();
    EXPECT_EQ(once, again);
    EXPECT_NE(once, other);
    EXPECT_NE(once[0], once[2]) << "two sources of one session still differ";
    // Replay is switched on and at once off again, so these draws must come from system entropy
    // and not from the replay seed.
    RandomSource::replayEntropyFrom(20261212);
    RandomSource::useSystemEntropy();
    EXPECT_NE(drawsOfTwoSources(), once);
}

} // namespace
