/*
 * Samples keyframed poses for the frames an animation set animates. The constructor fixes the rate
 * and length, sorts every key list by time and indexes the first animation of each frame name.
 * sample looks a frame up in that index and hands off to sampleAnimation, which wraps seconds into
 * the period, converts them to ticks and samples scale, rotation and translation through bracket.
 * compressed copies the whole set and attaches time-sorted callback keys.
 */
#include "platform/mesh/animation_set.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/math_quaternion.h"
#include "platform/gfx/math_vector.h"

namespace mesh {
namespace {

// The keys around a time and how far between them it lies: the pair is the same key before the
// first and after the last.
template <typename Key>
void bracket(const std::vector<Key>& keys, double ticks, const Key*& from, const Key*& to, float& t) {
    // upper_bound finds the first key strictly later than ticks, so a tick on a key's time gives
    // that key with t of 0. With keys at 0, 10 and 30 and ticks 15, from is the key at 10, to is
    // the one at 30 and t is (15 - 10) / 20 = 0.25.
    auto after = std::upper_bound(keys.begin(), keys.end(), ticks,
                                  [](double time, const Key& key) { return time < key.time; });
    if (after == keys.begin()) {
        from = to = &keys.front();
        t = 0.0f;
    } else if (after == keys.end()) {
        from = to = &keys.back();
        t = 0.0f;
    } else {
        from = &*(after - 1);
        to = &*after;
        const double span = to->time - from->time;
        // Keys sharing a time give a zero span, and t is then 0 instead of a division by zero.
        t = span > 0.0 ? float((ticks - from->time) / span) : 0.0f;
    }
}

gfx::Vector3 sampleVector(const std::vector<VectorKey>& keys, double ticks, const gfx::Vector3& fallback) {
    if (keys.empty()) return fallback;
    const VectorKey *from = nullptr, *to = nullptr;
    float t = 0.0f;
    bracket(keys, ticks, from, to, t);
    return gfx::lerp(from->value, to->value, t);
}

gfx::Quaternion sampleRotation(const std::vector<RotationKey>& keys, double ticks, const gfx::Quaternion& fallback) {
    if (keys.empty()) return fallback;
    const RotationKey *from = nullptr, *to = nullptr;
    float t = 0.0f;
    bracket(keys, ticks, from, to, t);
    return gfx::slerp(from->value, to->value, t);
}

} // namespace

// A rate of zero or less becomes kDefaultTicksPerSecond and a negative length becomes 0, so
// period_ is well defined; 9600 ticks at 4800 per second give 2 seconds.
AnimationSet::AnimationSet(std::string name, double ticksPerSecond, double durationTicks,
                           std::vector<FrameAnimation> animations)
    : name_(std::move(name)), ticksPerSecond_(ticksPerSecond > 0.0 ? ticksPerSecond : kDefaultTicksPerSecond),
      durationTicks_(durationTicks > 0.0 ? durationTicks : 0.0), period_(durationTicks_ / ticksPerSecond_),
      animations_(std::move(animations)) {
    const auto byTime = [](const auto& a, const auto& b) { return a.time < b.time; };
    for (FrameAnimation& animation : animations_) {
        std::stable_sort(animation.scaleKeys.begin(), animation.scaleKeys.end(), byTime);
        std::stable_sort(animation.rotationKeys.begin(), animation.rotationKeys.end(), byTime);
        std::stable_sort(animation.translationKeys.begin(), animation.translationKeys.end(), byTime);
    }
    // emplace does not overwrite, so a name used by several animations maps to the first of them.
    for (std::size_t a = 0; a < animations_.size(); ++a) byFrame_.emplace(animations_[a].frameName, a);
}

std::optional<FramePose> AnimationSet::sample(const std::string& frameName, double seconds,
                                              const FramePose& bind) const {
    const auto at = byFrame_.find(frameName);
    if (at == byFrame_.end()) return std::nullopt;
    return sampleAnimation(at->second, seconds, bind);
}

bool AnimationSet::isFirstAnimationOfFrame(std::size_t animation) const {
    const auto at = byFrame_.find(animations_.at(animation).frameName);
    return at != byFrame_.end() && at->second == animation;
}

FramePose AnimationSet::sampleAnimation(std::size_t animation, double seconds, const FramePose& bind) const {
    const FrameAnimation& found = animations_.at(animation);
    double local = seconds;
    // Only a positive period wraps. fmod keeps the sign of seconds, so with a 2 second period -0.5
    // becomes 1.5 and 5 becomes 1.
    if (period_ > 0.0) {
        local = std::fmod(seconds, period_);
        if (local < 0.0) local += period_;
        // The end of a cycle shows the last keys, not the first ones again.
        if (local == 0.0 && seconds > 0.0) local = period_;
    }
    const double ticks = local * ticksPerSecond_;
    return FramePose{sampleVector(found.scaleKeys, ticks, bind.scale),
                     sampleRotation(found.rotationKeys, ticks, bind.rotation),
                     sampleVector(found.translationKeys, ticks, bind.translation)};
}

std::shared_ptr<AnimationSet> AnimationSet::compressed(std::vector<CallbackKey> callbacks) const {
    auto out = std::make_shared<AnimationSet>(*this);
    std::stable_sort(callbacks.begin(), callbacks.end(),
                     [](const CallbackKey& a, const CallbackKey& b) { return a.time < b.time; });
    out->callbacks_ = std::move(callbacks);
    return out;
}

} // namespace mesh
