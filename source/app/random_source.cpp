/*
 * Each RandomSource seeds its own 32-bit Mersenne Twister, either from system randomness or, for
 * the whole process, from one shared 64-bit stream that replayEntropyFrom starts and
 * useSystemEntropy stops. reseed fills the 8-byte entropy array from whichever source is active,
 * folds it into a 32-bit seed and seeds the engine. seedEngine also rebuilds the distribution, so
 * draws after a reseed do not depend on what the old distribution held. One mutex guards the
 * shared stream, so reseeds on several threads take its values one after another, in the order
 * they take the lock.
 */
#include "app/random_source.h"

#include <mutex>
#include <utility>

#include "app/log.h"
#include "platform/system_random.h"

namespace {

// Process-wide replay state; the mutex guards both active and the stream.
struct ReplayedEntropy {
    std::mutex mutex;
    bool active = false;
    std::mt19937_64 stream;
};

// A function-local static, made on its first use, so any RandomSource may reseed before or after a
// replay starts.
ReplayedEntropy& replayedEntropy() {
    static ReplayedEntropy entropy;
    return entropy;
}

// True when the bytes came from the replayed stream.
bool replayedBytes(std::array<std::uint8_t, 8>& out) {
    ReplayedEntropy& replay = replayedEntropy();
    std::lock_guard<std::mutex> lock(replay.mutex);
    if (!replay.active) return false;
    // One 64-bit value feeds one reseed, spread over the 8 bytes lowest byte first: 0x0102 gives
    // out[0] = 0x02, out[1] = 0x01 and the rest 0.
    std::uint64_t bits = replay.stream();
    for (std::uint8_t& byte : out) {
        byte = static_cast<std::uint8_t>(bits);
        bits >>= 8;
    }
    return true;
}

} // namespace

// The range comes from the member defaults, 0 to defaultMaximum; reseed builds the distribution
// over it.
RandomSource::RandomSource() { reseed(); }

void RandomSource::replayEntropyFrom(std::uint64_t seed) {
    ReplayedEntropy& replay = replayedEntropy();
    std::lock_guard<std::mutex> lock(replay.mutex);
    replay.active = true;
    replay.stream.seed(seed);
}

void RandomSource::useSystemEntropy() {
    ReplayedEntropy& replay = replayedEntropy();
    std::lock_guard<std::mutex> lock(replay.mutex);
    replay.active = false;
}

// The range is set before seeding, because seedEngine rebuilds the distribution from minimum_ and
// maximum_.
RandomSource::RandomSource(std::uint32_t seed, std::uint32_t minimum, std::uint32_t maximum) {
    setRange(minimum, maximum);
    seedEngine(seed);
}

void RandomSource::reseed() {
    if (replayedBytes(entropy_)) {
        seedEngine(foldEntropy(entropy_));
        return;
    }
    // On failure the previous entropy is folded again; the update thread must not stop for a
    // message box here, so the failure is only logged.
    if (!platform::systemRandomBytes(entropy_.data(), entropy_.size())) {
        LOG_MESSAGE("Reading system randomness failed; dice fall back to the previous seed material");
    }
    seedEngine(foldEntropy(entropy_));
}

std::uint32_t RandomSource::draw() { return distribution_(engine_); }

int RandomSource::roll(int sides) {
    if (sides <= 0) return 0;
    // For example, a draw of 17 with 6 sides gives 17 % 6 + 1 = 6.
    return static_cast<int>(draw() % static_cast<std::uint32_t>(sides)) + 1;
}

void RandomSource::setRange(std::uint32_t minimum, std::uint32_t maximum) {
    // setRange(10, 3) gives the range 3 to 10.
    if (minimum > maximum) std::swap(minimum, maximum);
    minimum_ = minimum;
    maximum_ = maximum;
    distribution_ = std::uniform_int_distribution<std::uint32_t>(minimum_, maximum_);
}

std::uint32_t RandomSource::foldEntropy(const std::array<std::uint8_t, 8>& entropy) {
    std::uint32_t seed = 1;
    // Unsigned arithmetic wraps, so overflow is well defined. A first byte of 5 turns 1 into 1 *
    // 257 + 5 = 262.
    for (std::uint8_t byte : entropy) seed = seed * 257u + byte;
    return seed;
}

void RandomSource::seedEngine(std::uint32_t seed) {
    // seed() reports this folded value, so a run can be repeated with the explicit-seed
    // constructor.
    seed_ = seed;
    engine_.seed(seed);
    distribution_ = std::uniform_int_distribution<std::uint32_t>(minimum_, maximum_);
}
