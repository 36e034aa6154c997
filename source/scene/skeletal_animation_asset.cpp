/*
 * Animates a skinned mesh's frame hierarchy through a shared animation controller. At
 * construction, every animation set is rebuilt with three callback keys whose data this asset
 * owns. On each update, the cross-fade between two tracks is stepped, the controller is advanced,
 * the frames' combined matrices are recomputed, and bone matrices are written into the
 * AnimationState. Alternatively, poses supplied from outside are taken as they are and only have
 * the skin's offsets applied. Values the controller refuses are logged once per kind for each
 * asset.
 */
#include "scene/skeletal_animation_asset.h"

#include <algorithm>
#include <cmath>

#include "app/log.h"

#include "platform/gfx/math_matrix.h"
#include "platform/mesh/animation_controller.h"
#include "platform/mesh/frame_hierarchy.h"
#include "platform/mesh/skin_info.h"
#include "platform/mesh/x_file.h"
#include "render/animation_state.h"

// Frames are indexed by name once, so each bone costs one lookup. The result points at the frames'
// combined matrices: they show every later updateCombinedMatrices call and stay valid only while
// the frame tree lives.
std::vector<const gfx::Matrix*> bindBoneMatrices(mesh::XFrame& root, const mesh::SkinInfo& skin) {
    std::vector<const gfx::Matrix*> out(skin.numBones(), nullptr);
    const std::unordered_map<std::string, mesh::XFrame*> frames = mesh::frameIndex(root);
    for (uint32_t b = 0; b < skin.numBones(); ++b)
        if (const auto found = frames.find(skin.boneName(b)); found != frames.end()) out[b] = &found->second->combined;
    return out;
}

Skeletal3DAnimationAsset::Skeletal3DAnimationAsset(std::string name, mesh::XFrame* root,
                                                   std::shared_ptr<mesh::AnimationController> controller,
                                                   uint32_t boneCount, const mesh::SkinInfo* skin,
                                                   std::vector<const gfx::Matrix*> boneMatrices, void* owner)
    : AnimationAsset(std::move(name)), root_(root),
      controller_(controller ? std::move(controller) : std::make_shared<mesh::AnimationController>()), skin_(skin),
      boneMatrices_(std::move(boneMatrices)), boneCount_(boneCount), owner_(owner) {
    // The vector is padded with nulls, or cut, to exactly boneCount_ entries. writeBones relies on
    // this and indexes it without a size check.
    boneMatrices_.resize(boneCount_, nullptr);
    rewriteAnimationSets();
}

std::vector<std::string> Skeletal3DAnimationAsset::boneNames() const {
    std::vector<std::string> names(boneCount_);
    // The loop stops at boneCount_ or the skin's bone count, whichever is smaller. With no skin,
    // every name stays empty.
    for (uint32_t b = 0; skin_ && b < boneCount_ && b < skin_->numBones(); ++b) names[b] = skin_->boneName(b);
    return names;
}

void Skeletal3DAnimationAsset::rewriteAnimationSets() {
    static const char* const kEvents[3] = {"animHalf", "animApex", "animEnd"};
    // The apex sits at three fifths of the cycle, taken as a single-precision fraction.
    static const double kFractions[3] = {0.5, double(0.6f), 1.0};
    // For example, a set with a period of 2 s at 4800 ticks per second gets its keys at 4800,
    // about 5760 (0.6f is slightly above 0.6) and 9600 ticks.
    for (uint32_t i = 0; i < controller_->numAnimationSets(); ++i) {
        const mesh::AnimationSet& set = *controller_->animationSet(i);
        std::vector<mesh::CallbackKey> keys;
        for (int e = 0; e < 3; ++e) {
            // Each event is held by a unique_ptr, so its address stays fixed when keyEvents_
            // grows. The callback keys keep that raw address for as long as the controller uses
            // the set.
            keyEvents_.push_back(std::make_unique<AnimationKeyEvent>(AnimationKeyEvent{set.name(), kEvents[e]}));
            keys.push_back({set.period() * kFractions[e] * set.sourceTicksPerSecond(), keyEvents_.back().get()});
        }
        // The set is replaced by a compressed copy that carries the three keys. Rewriting twice
        // would add a second set of keys, which is why this runs only from the constructor.
        controller_->replaceAnimationSet(i, set.compressed(std::move(keys)));
    }
}

void Skeletal3DAnimationAsset::fade(AnimationState& state, float seconds) {
    const uint32_t tracks = controller_->numTracks();
    // Once the fade is finished, every later update disables the fade-out track again and changes
    // no weights.
    if (state.fadeProgress >= 1.0f) {
        // A track index at or past the controller's track count is skipped rather than passed on
        // to the controller.
        if (state.fadeOutTrack < tracks) controller_->setTrackEnable(state.fadeOutTrack, false);
        return;
    }
    // The fade runs forwards only, whatever the frame time's sign (a negative speed plays the
    // tracks backwards, never the fade), and its weights stay between 0 and 1.
    const float progress = state.fadeDuration > 0.0f
                               ? std::max(0.0f, state.fadeProgress) + std::max(0.0f, seconds) / state.fadeDuration
                               : 1.0f;
    // For example, with progress 0.25, a 0.1 s step and a 0.4 s duration, the progress becomes 0.5
    // and both tracks weigh 0.5. A zero or negative duration jumps straight to 1.
    state.fadeProgress = progress < 1.0f ? progress : 1.0f;
    if (state.fadeOutTrack < tracks) controller_->setTrackWeight(state.fadeOutTrack, 1.0f - state.fadeProgress);
    if (state.fadeInTrack < tracks) controller_->setTrackWeight(state.fadeInTrack, state.fadeProgress);
}

void Skeletal3DAnimationAsset::writeBones(AnimationState& state, bool fromOutside) {
    state.finalBones.resize(boneCount_);
    state.bonePoses.resize(boneCount_);
    // Outside poses are used only when the caller asks for them. Bones past the end of the outside
    // list fall back to the frames' matrices.
    const std::vector<gfx::Matrix>* outside = fromOutside ? state.externalBones : nullptr;
    for (uint32_t b = 0; b < boneCount_; ++b) {
        // A bone no frame carries stays still rather than being pulled into its own space.
        gfx::Matrix pose;
        if (outside && b < outside->size())
            pose = (*outside)[b];
        else if (boneMatrices_[b])
            pose = *boneMatrices_[b];
        // A bone with neither an outside pose nor a frame keeps the default matrix, without the
        // skin's offset.
        const bool bound = (outside && b < outside->size()) || boneMatrices_[b];
        const bool hasOffset = skin_ && b < skin_->numBones();
        // The skin's offset is applied on the left of the pose, and only for bones the skin lists.
        state.finalBones[b] = bound && hasOffset ? skin_->boneOffsetMatrix(b) * pose : pose;
        state.bonePoses[b] = pose;
    }
    state.usingPremultipliedAnims = fromOutside;
}

void Skeletal3DAnimationAsset::update(AnimationState& state, float seconds) {
    // A stopped state leaves finalBones and bonePoses exactly as they were.
    if (state.stopped) return;
    bool stepRefused = false;
    // The product is computed in double, where two finite floats cannot overflow. So only a frame
    // time or speed that is already NaN or infinite is refused.
    if (!state.external && !std::isfinite(double(state.speed) * double(seconds))) {
        // A frame time or speed that is not a number would leave the fade and the tracks without
        // one for good: the pose stays the last good one.
        if (!refusedTimeLogged_)
            LOG_MESSAGE("Animation %s: a frame time of %g s at speed %g is not a finite step; the animation stays "
                        "where it was",
                        name().c_str(), double(seconds), double(state.speed));
        // The flag is set after the first log, so a run of bad frame times produces one message
        // per asset.
        refusedTimeLogged_ = true;
    } else if (!state.external) {
        fade(state, seconds);
        // The counts taken before and after the advance show whether this call's own step was the
        // one refused, as opposed to a refusal that another caller of the shared controller caused
        // earlier.
        const uint64_t trackStepsRefused = controller_->refusals(mesh::RefusedValue::TrackStep).count;
        controller_->advanceTime(double(state.speed) * double(seconds), state.callbackHandler);
        stepRefused = controller_->refusals(mesh::RefusedValue::TrackStep).count != trackStepsRefused;
        // The frames are recomputed from an identity root, so the pointers in boneMatrices_ show
        // the new pose when writeBones reads them.
        if (root_) mesh::updateCombinedMatrices(*root_, gfx::identityMatrix());
    }
    if (controller_->refusedValues() != 0) logRefusals(seconds, state.speed, stepRefused);
    // Bones are written even after a refused step, from the last combined matrices, so the state
    // always holds boneCount_ matrices.
    writeBones(state, state.external);
}

void Skeletal3DAnimationAsset::logRefusals(float seconds, float speed, bool stepRefused) {
    using mesh::RefusedValue;
    for (std::size_t kind = 0; kind < mesh::kRefusedValueKinds; ++kind) {
        const mesh::Refusals& refused = controller_->refusals(RefusedValue(kind));
        // Each kind is logged at most once per asset, with the values recorded at its first
        // refusal.
        if (refused.count == 0 || refusalLogged_[kind]) continue;
        refusalLogged_[kind] = true;
        const char* what = name().c_str();
        switch (RefusedValue(kind)) {
        case RefusedValue::Step:
            LOG_MESSAGE("Animation %s: an advance of %g s is not a finite step; nothing moved", what, refused.value);
            break;
        case RefusedValue::TrackStep:
            // This update's step, or one the controller was given by another caller.
            if (stepRefused)
                LOG_MESSAGE("Animation %s: track %u at %g s refused a step of %g s (a frame time of %g s at speed %g): "
                            "it would end past %g s; the track stays where it was",
                            what, refused.track, refused.from, refused.value, double(seconds), double(speed),
                            mesh::AnimationController::kMaxTrackSeconds);
            else
                LOG_MESSAGE("Animation %s: track %u at %g s refused a step of %g s: it would end past %g s; the track "
                            "stays where it was",
                            what, refused.track, refused.from, refused.value,
                            mesh::AnimationController::kMaxTrackSeconds);
            break;
        case RefusedValue::Weight:
            LOG_MESSAGE("Animation %s: track %u refused a weight of %g (at most %g either way); it keeps its own", what,
                        refused.track, refused.value, double(mesh::AnimationController::kMaxTrackWeight));
            break;
        case RefusedValue::Speed:
            LOG_MESSAGE("Animation %s: track %u refused a speed of %g; it keeps its own", what, refused.track,
                        refused.value);
            break;
        case RefusedValue::Position:
            LOG_MESSAGE("Animation %s: track %u refused a position of %g s (at most %g s either way); it stays where "
                        "it was",
                        what, refused.track, refused.value, mesh::AnimationController::kMaxTrackSeconds);
            break;
        }
    }
}
