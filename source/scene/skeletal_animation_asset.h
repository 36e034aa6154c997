#pragma once
// A skinned mesh's animation: its sets rewritten to raise "animHalf", "animApex" and "animEnd"
// each time a track crosses them, and each update the frames posed (or bones taken from outside)
// and the final bone matrices made.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/math_types.h"
#include "platform/mesh/animation_controller.h"
#include "render/animation_asset.h"

namespace mesh {
class SkinInfo;
struct XFrame;
} // namespace mesh

// The data of every key event: which set raised it, and which event it is.
struct AnimationKeyEvent {
    std::string setName;
    std::string eventName;
};

// For each bone of the skin, the combined matrix of the frame of its name; null when no frame
// has it.
std::vector<const gfx::Matrix*> bindBoneMatrices(mesh::XFrame& root, const mesh::SkinInfo& skin);

class Skeletal3DAnimationAsset : public AnimationAsset {
public:
    // The frames and skin stay the caller's; the controller is shared with the mesh asset (an
    // empty one is made when there is none). boneMatrices holds one entry per bone.
    Skeletal3DAnimationAsset(std::string name, mesh::XFrame* root, std::shared_ptr<mesh::AnimationController> controller,
                             uint32_t boneCount, const mesh::SkinInfo* skin,
                             std::vector<const gfx::Matrix*> boneMatrices, void* owner);

    // A frame time that, times the state's speed, is not a finite number is refused (logged once
    // per asset): the tracks, the fade and the bones stay as the last good update left them.
    // Whatever the controller refused since (a step that would carry a track out of its range,
    // a track's weight, speed or position) is logged too, once per asset for each kind, with the
    // value.
    // The fade runs forwards only (a negative frame time leaves it where it was) and keeps its
    // progress, and so the two tracks' weights, between 0 and 1.
    void update(AnimationState& state, float seconds) override;

    uint32_t boneCount() const { return boneCount_; }
    // The skin's bone names in bone order (empty for a bone past the skin's list).
    std::vector<std::string> boneNames() const;
    const std::shared_ptr<mesh::AnimationController>& controller() const { return controller_; }
    // Three per set, in set order: "animHalf", "animApex", "animEnd".
    const std::vector<std::unique_ptr<AnimationKeyEvent>>& keyEvents() const { return keyEvents_; }
    void* owner() const { return owner_; }

private:
    void rewriteAnimationSets();
    void fade(AnimationState& state, float seconds);
    void writeBones(AnimationState& state, bool fromOutside);
    // Logs the first refusal of each kind the controller made, with the frame time and speed of
    // this update when its own step was refused (stepRefused).
    void logRefusals(float seconds, float speed, bool stepRefused);

    mesh::XFrame* root_;
    std::shared_ptr<mesh::AnimationController> controller_;
    const mesh::SkinInfo* skin_;
    std::vector<const gfx::Matrix*> boneMatrices_;
    uint32_t boneCount_;
    void* owner_;
    std::vector<std::unique_ptr<AnimationKeyEvent>> keyEvents_;
    bool refusedTimeLogged_ = false;
    std::array<bool, mesh::kRefusedValueKinds> refusalLogged_{};
};
