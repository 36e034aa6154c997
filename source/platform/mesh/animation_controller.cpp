/*
 * Runs an animation controller. Registering a set gives it a track, and the setters change a
 * track's set, enable flag, weight, speed or position. advanceTime moves each enabled track,
 * raises the callback keys it crosses, then blends every animated output into its matrix.
 * tracksOfSet_ indexes tracks by set for replacement, and enabled_ keeps the enabled tracks in
 * order. Each TrackSlot caches which outputs its set's animations pose until a set or output
 * change clears that cache. Rejected values are counted in refusals_ rather than applied.
 */
#include "platform/mesh/animation_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/math_matrix.h"
#include "platform/gfx/math_quaternion.h"

namespace mesh {

namespace {

// NaN fails the comparison, so it counts as out of range too.
bool positionInRange(double seconds) { return std::fabs(seconds) <= AnimationController::kMaxTrackSeconds; }

} // namespace

void AnimationController::registerOutput(const std::string& frameName, gfx::Matrix* transform) {
    Output output{frameName, transform, {}};
    // A matrix that does not decompose gets a default-constructed FramePose as its bind pose.
    if (!gfx::decompose(*transform, output.bind.scale, output.bind.rotation, output.bind.translation))
        output.bind = FramePose{};
    outputsByName_[frameName].push_back(uint32_t(outputs_.size()));
    outputs_.push_back(std::move(output));
    blends_.emplace_back();
    // A new output may match frames of any track's set, so every track's mapping is worked out
    // again at the next write.
    for (TrackSlot& slot : tracks_) slot.outputsKnown = false;
}

void AnimationController::registerAnimationSet(std::shared_ptr<AnimationSet> set) {
    // Every set keeps an index in sets_, even one that gets no track, so replaceAnimationSet
    // indices follow registration order.
    sets_.push_back(set);
    if (!set || (set->animations().empty() && set->durationTicks() <= 0.0)) return;
    // This skips first tracks already given a set through setTrackAnimationSet. For example, with
    // track 0 set by hand, the first registered set lands on track 1 and is not enabled.
    // nextFirstTrack_ only grows.
    while (nextFirstTrack_ < kMinimumTracks && nextFirstTrack_ < tracks_.size() &&
           tracks_[nextFirstTrack_].track.set)
        ++nextFirstTrack_;
    uint32_t index = uint32_t(tracks_.size());
    if (nextFirstTrack_ < kMinimumTracks && nextFirstTrack_ < tracks_.size())
        index = nextFirstTrack_++;
    else
        tracks_.emplace_back();
    assignSet(index, std::move(set));
    // Only the set placed on track 0 starts enabled; the others wait for setTrackEnable.
    if (index == 0) setTrackEnable(0, true);
}

void AnimationController::assignSet(uint32_t index, std::shared_ptr<AnimationSet> set) {
    TrackSlot& slot = tracks_.at(index);
    // The track leaves its old set's list, and a list left empty is erased, so tracksOfSet_ lists
    // only sets that some track plays.
    if (slot.track.set) {
        const auto playing = tracksOfSet_.find(slot.track.set.get());
        if (playing != tracksOfSet_.end()) {
            std::vector<uint32_t>& list = playing->second;
            list.erase(std::find(list.begin(), list.end(), index));
            if (list.empty()) tracksOfSet_.erase(playing);
        }
    }
    // A null set clears the track and adds no entry.
    if (set) tracksOfSet_[set.get()].push_back(index);
    slot.track.set = std::move(set);
    slot.outputsKnown = false;
}

void AnimationController::replaceAnimationSet(uint32_t index, std::shared_ptr<AnimationSet> replacement) {
    // at() throws for an unregistered index before anything changes.
    const std::shared_ptr<AnimationSet> old = sets_.at(index);
    if (old && old != replacement) {
        const auto playing = tracksOfSet_.find(old.get());
        if (playing != tracksOfSet_.end()) {
            // The list is copied because assignSet edits it, and may erase it from the map, while
            // this loop runs.
            const std::vector<uint32_t> tracks = playing->second;
            for (uint32_t track : tracks) assignSet(track, replacement);
        }
    }
    sets_[index] = std::move(replacement);
}

void AnimationController::setTrackAnimationSet(uint32_t track, std::shared_ptr<AnimationSet> set) {
    tracks_.at(track);
    assignSet(track, std::move(set));
}

void AnimationController::setTrackEnable(uint32_t track, bool enabled) {
    tracks_.at(track).track.enabled = enabled;
    // enabled_ is a set, so enabling twice keeps a single entry.
    if (enabled)
        enabled_.insert(track);
    else
        enabled_.erase(track);
}

void AnimationController::setTrackWeight(uint32_t track, float weight) {
    // The test is negated so that NaN, for which every comparison is false, is refused along with
    // anything beyond kMaxTrackWeight either way.
    if (!(std::fabs(weight) <= kMaxTrackWeight)) {
        refuse(RefusedValue::Weight, double(weight), track);
        return;
    }
    tracks_.at(track).track.weight = weight;
}

void AnimationController::setTrackSpeed(uint32_t track, float speed) {
    if (!std::isfinite(speed)) {
        refuse(RefusedValue::Speed, double(speed), track);
        return;
    }
    tracks_.at(track).track.speed = speed;
}

void AnimationController::setTrackPosition(uint32_t track, double seconds) {
    if (!positionInRange(seconds)) {
        refuse(RefusedValue::Position, seconds, track);
        return;
    }
    tracks_.at(track).track.position = seconds;
}

// from only carries meaning for TrackStep; other kinds store the default 0.
void AnimationController::refuse(RefusedValue kind, double value, uint32_t track, double from) {
    ++refused_;
    Refusals& refusals = refusals_[std::size_t(kind)];
    ++refusals.count;
    refusals.value = value;
    refusals.track = track;
    refusals.from = from;
}

void AnimationController::raiseCallbacks(uint32_t index, double fromSeconds, double stepSeconds,
                                         AnimationCallbackHandler& handler) {
    // Held here: a handler that gives the track another set, or replaces this one, must not free
    // what this loop reads.
    const std::shared_ptr<AnimationSet> set = tracks_[index].track.set;
    // length and the key times are in ticks; positions convert at sourceTicksPerSecond.
    const double length = set->durationTicks();
    const std::vector<CallbackKey>& keys = set->callbackKeys();
    if (length <= 0.0 || keys.empty() || stepSeconds == 0.0) return;
    // Worked out within the cycle the track starts in, so that a position far along loses no
    // precision: a key is crossed at offset (cycle * length + key - phase) from the start.
    double phase = std::fmod(fromSeconds * set->sourceTicksPerSecond(), length);
    if (phase < 0.0) phase += length;
    const bool forward = stepSeconds > 0.0;
    // The cap bounds the search to kMaxCyclesRaised cycles, however long the step.
    const double reach =
        std::min(std::fabs(stepSeconds) * set->sourceTicksPerSecond(), double(kMaxCyclesRaised) * length);
    // advanceTime has already stored the new position. A handler that moves the track changes it,
    // which ends the loop below.
    const double positionBefore = tracks_[index].track.position;
    // Forwards a key is crossed after the start and up to the end; backwards from just before the
    // start down to the end. Cycle 0 is the start's; cycles run on (or back) from there.
    for (uint32_t cycle = 0; cycle <= kMaxCyclesRaised + 1; ++cycle) {
        // For example, going forward with length 100 and phase 70, cycle 0 has base -70. A key at
        // 80 then sits at offset 10, while one at 50 sits at -20, behind the start. Cycle 1 has
        // base 30, which puts the key at 50 at offset 80.
        const double base = forward ? double(cycle) * length - phase : -double(cycle) * length - phase;
        // A cycle that begins beyond reach, or ends beyond it going back, holds no crossing, and
        // neither does any later one.
        if (forward ? base > reach : base + length < -reach) return;
        for (std::size_t k = 0; k < keys.size(); ++k) {
            const CallbackKey& key = keys[forward ? k : keys.size() - 1 - k];
            // No position ever crosses it; each test below would let it through.
            if (!std::isfinite(key.time)) continue;
            const double offset = base + key.time;
            // The search ends at the first key met past reach.
            if (forward ? offset > reach : offset < -reach) return;
            // Either way, a key exactly at the start is skipped and one exactly at the end is
            // raised. A key at the track's resting position is therefore raised once, on arrival.
            if (forward ? offset <= 0.0 : offset >= 0.0) continue;
            handler.handleCallback(index, key.data);
            const AnimationTrack& now = tracks_[index].track;
            // Once the handler changes this track's set, enable flag or position, it gets no more
            // of this track's keys in this advance.
            if (now.set != set || !now.enabled || now.position != positionBefore) return;
        }
    }
}

bool AnimationController::advanceTime(double seconds, AnimationCallbackHandler* handler) {
    // NaN or infinity is refused before time_ or any track changes.
    if (!std::isfinite(seconds)) {
        refuse(RefusedValue::Step, seconds, 0);
        return false;
    }
    time_ += seconds;
    // The tracks enabled now: a handler may enable, disable or add tracks meanwhile.
    const std::vector<uint32_t> moving(enabled_.begin(), enabled_.end());
    for (const uint32_t i : moving) {
        AnimationTrack& track = tracks_[i].track;
        if (!track.enabled || !track.set) continue;
        // A negative speed gives a negative step, which raiseCallbacks walks backwards.
        const double step = seconds * double(track.speed);
        const double from = track.position;
        // This also catches a step that overflows to infinity, such as a huge speed times a long
        // step.
        if (!positionInRange(from + step)) {
            refuse(RefusedValue::TrackStep, step, i, from);
            continue;
        }
        track.position = from + step;
        // The position is stored first, so a handler sees the track already moved.
        if (handler) raiseCallbacks(i, from, step, *handler);
    }
    // Outputs that no enabled, weighted track animates keep their matrices.
    writeOutputs();
    return true;
}

void AnimationController::findOutputs(TrackSlot& slot) {
    slot.animationOutputs.clear();
    slot.outputsKnown = true;
    const std::vector<FrameAnimation>& animations = slot.track.set->animations();
    for (uint32_t a = 0; a < animations.size(); ++a) {
        // A set poses a frame by its first animation of that name, as sampling does.
        if (!slot.track.set->isFirstAnimationOfFrame(a)) continue;
        const auto found = outputsByName_.find(animations[a].frameName);
        if (found == outputsByName_.end()) continue;
        // One frame name may have several outputs, and the same animation poses all of them.
        for (const uint32_t output : found->second) slot.animationOutputs.push_back({a, output});
    }
}

void AnimationController::writeOutputs() {
    // Tracks in track order, as the rotations are summed on the side of the sum so far.
    for (const uint32_t i : enabled_) {
        TrackSlot& slot = tracks_[i];
        const AnimationTrack& track = slot.track;
        // A zero, negative or NaN weight contributes nothing, although the setter accepts a
        // negative one.
        if (!track.enabled || !track.set || !(track.weight > 0.0f)) continue;
        if (!slot.outputsKnown) findOutputs(slot);
        const float w = track.weight;
        for (const auto& [animation, output] : slot.animationOutputs) {
            const FramePose pose = track.set->sampleAnimation(animation, track.position, outputs_[output].bind);
            Blend& blend = blends_[output];
            // total is 0 only before this output's first contribution in this advance, since
            // weights here are positive. Each output is therefore listed once in blended_.
            if (blend.total == 0.0f) blended_.push_back(output);
            blend.scale = {blend.scale.x + pose.scale.x * w, blend.scale.y + pose.scale.y * w,
                           blend.scale.z + pose.scale.z * w};
            blend.translation = {blend.translation.x + pose.translation.x * w,
                                 blend.translation.y + pose.translation.y * w,
                                 blend.translation.z + pose.translation.z * w};
            // q and -q are one rotation: add each on the side of the sum so far.
            const float side = gfx::dot(blend.rotation, pose.rotation) < 0.0f ? -w : w;
            blend.rotation = {blend.rotation.x + pose.rotation.x * side, blend.rotation.y + pose.rotation.y * side,
                              blend.rotation.z + pose.rotation.z * side, blend.rotation.w + pose.rotation.w * side};
            blend.total += w;
        }
    }
    for (const uint32_t output : blended_) {
        Blend& blend = blends_[output];
        // total is positive here, as only positive weights put an output on the list.
        const float total = blend.total;
        // Scale and translation are weighted means. For example, weights 1 and 3 with x
        // translations 0 and 4 give 12 / 4 = 3.
        const gfx::Vector3 scale{blend.scale.x / total, blend.scale.y / total, blend.scale.z / total};
        const gfx::Vector3 translation{blend.translation.x / total, blend.translation.y / total,
                                       blend.translation.z / total};
        *outputs_[output].transform = gfx::transformationMatrix(scale, gfx::normalize(blend.rotation), translation);
        // The check at the first contribution relies on every blend being reset here before the
        // next advance.
        blend = Blend{};
    }
    blended_.clear();
}

} // namespace mesh
