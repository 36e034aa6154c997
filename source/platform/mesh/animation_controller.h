#pragma once
// Plays animation sets onto frame matrices: tracks (each a set with its own position, enable flag,
// weight and speed) blended by weight, looping over each set's period, raising the sets' callback
// keys as a track's position crosses them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gfx/math_types.h"
#include "platform/mesh/animation_set.h"

namespace mesh {

// Receives a set's callback keys while the controller advances, on the thread that advances it.
// A handler may change anything of the controller: register or replace sets, give a track another
// set, move, enable, disable, weight or speed it. The set whose keys are being raised is kept
// alive until the advance is done with it, whatever the handler does. When the handler changes
// the set, position or enable flag of the track whose key it received, the rest of that track's
// keys in this advance are not raised (the handler has taken that track over); a track it enables
// starts moving with the next advance. The pose written at the end of the advance is that of the
// tracks as the handlers left them.
class AnimationCallbackHandler {
public:
    virtual ~AnimationCallbackHandler() = default;
    virtual void handleCallback(uint32_t track, void* callbackData) = 0;
};

struct AnimationTrack {
    std::shared_ptr<AnimationSet> set;
    bool enabled = false;
    float weight = 1.0f;
    float speed = 1.0f;
    double position = 0.0; // seconds
};

// What a controller refused, by the call that gave it: a step of advanceTime that is not a
// finite number, a track's step that would carry it past kMaxTrackSeconds, and a track's weight,
// speed or position.
enum class RefusedValue : uint8_t { Step, TrackStep, Weight, Speed, Position };
inline constexpr std::size_t kRefusedValueKinds = 5;

// How many values of one kind were refused, and the last of them: the value, the track it was
// for (the track's step and the position it stood at for a TrackStep).
struct Refusals {
    uint64_t count = 0;
    double value = 0.0;
    uint32_t track = 0;
    double from = 0.0;
};

class AnimationController {
public:
    // Tracks for a fade between two sets at least; the first sets registered take them.
    static constexpr uint32_t kMinimumTracks = 2;
    // One advance raises the keys a track crosses in at most this many cycles of its set (counted
    // from where the track stood), in the order they are crossed; a longer step (a set far
    // shorter than the frame, or a long stall) raises the keys of its first cycles only.
    static constexpr uint32_t kMaxCyclesRaised = 64;
    // A track's position lies within this many seconds of zero (about 31 years): further out a
    // double no longer tells a millisecond's step from the next, and the position in ticks
    // overflows. A weight lies within kMaxTrackWeight of zero, so that the blend of every track's
    // weight stays finite.
    static constexpr double kMaxTrackSeconds = 1e9;
    static constexpr float kMaxTrackWeight = 1e6f;

    // The matrix a frame's pose is written to, with the frame's own value at this time as the
    // pose of kinds a set has no keys for. The matrix must outlive the controller's use of it.
    void registerOutput(const std::string& frameName, gfx::Matrix* transform);

    uint32_t numAnimationSets() const { return uint32_t(sets_.size()); }
    const std::shared_ptr<AnimationSet>& animationSet(uint32_t index) const { return sets_.at(index); }
    // Appends a set, in constant time. A set that animates something (it has a frame animation or
    // a length) goes on a track of its own: the first free one of the kMinimumTracks, else a new
    // one; it is enabled when it takes the first track. A set that animates nothing gets no
    // track.
    void registerAnimationSet(std::shared_ptr<AnimationSet> set);
    // The set at index and every track playing it take the replacement; the tracks keep their
    // positions. Costs what the tracks playing it number.
    void replaceAnimationSet(uint32_t index, std::shared_ptr<AnimationSet> replacement);

    uint32_t numTracks() const { return uint32_t(tracks_.size()); }
    const AnimationTrack& track(uint32_t index) const { return tracks_.at(index).track; }
    void setTrackAnimationSet(uint32_t track, std::shared_ptr<AnimationSet> set);
    void setTrackEnable(uint32_t track, bool enabled);
    // A weight, speed or position that is not a finite number is refused (the track keeps its
    // own) and counted in refusedValues(), as are a weight past kMaxTrackWeight and a position
    // past kMaxTrackSeconds (either way from zero).
    void setTrackWeight(uint32_t track, float weight);
    void setTrackSpeed(uint32_t track, float speed);
    void setTrackPosition(uint32_t track, double seconds);

    // Seconds advanced in all.
    double time() const { return time_; }
    // Moves every enabled track by seconds times its speed, raises to the handler (when given)
    // each callback key a track crosses, in the order it is crossed: every crossing, each cycle
    // (up to kMaxCyclesRaised), across the end of a cycle too, and backwards as well (a track of
    // negative speed raises the keys it passes going back). Then writes the blended pose of every
    // frame an enabled, weighted track animates to its output; a frame none animates keeps its
    // matrix. Costs what the enabled tracks animate, whatever else is registered.
    // A step that is not a finite number is refused: nothing moves, nothing is raised, and false
    // is returned (the refusal is also counted in refusedValues()). A track whose step would end
    // at a position that is not finite, or past kMaxTrackSeconds, stays where it was (counted as
    // well). A callback key at a time that is not finite is never raised.
    bool advanceTime(double seconds, AnimationCallbackHandler* handler);
    // How many steps, weights, speeds and positions were refused: not finite numbers, or out of range.
    uint64_t refusedValues() const { return refused_; }
    // The refusals of one kind, for whoever plays the controller to report.
    const Refusals& refusals(RefusedValue kind) const { return refusals_[std::size_t(kind)]; }

private:
    struct Output {
        std::string frameName;
        gfx::Matrix* transform = nullptr;
        FramePose bind;
    };
    // A track and, once worked out, which output each of its set's frame animations poses.
    struct TrackSlot {
        AnimationTrack track;
        bool outputsKnown = false;
        std::vector<std::pair<uint32_t, uint32_t>> animationOutputs; // (animation, output)
    };
    // The blend of one output so far in an advance.
    struct Blend {
        float total = 0.0f;
        gfx::Vector3 scale, translation;
        gfx::Quaternion rotation{0.0f, 0.0f, 0.0f, 0.0f};
    };
    void assignSet(uint32_t track, std::shared_ptr<AnimationSet> set);
    void raiseCallbacks(uint32_t index, double fromSeconds, double stepSeconds, AnimationCallbackHandler& handler);
    void findOutputs(TrackSlot& slot);
    void writeOutputs();
    void refuse(RefusedValue kind, double value, uint32_t track, double from = 0.0);

    std::vector<std::shared_ptr<AnimationSet>> sets_;
    std::vector<TrackSlot> tracks_ = std::vector<TrackSlot>(kMinimumTracks);
    // The first of the kMinimumTracks that registration has not looked at yet.
    uint32_t nextFirstTrack_ = 0;
    // The tracks playing each set, so replacing a set does not look at every track.
    std::unordered_map<const AnimationSet*, std::vector<uint32_t>> tracksOfSet_;
    std::set<uint32_t> enabled_;
    std::vector<Output> outputs_;
    std::unordered_map<std::string, std::vector<uint32_t>> outputsByName_;
    std::vector<Blend> blends_;
    std::vector<uint32_t> blended_;
    double time_ = 0.0;
    uint64_t refused_ = 0;
    std::array<Refusals, kRefusedValueKinds> refusals_{};
};

} // namespace mesh
