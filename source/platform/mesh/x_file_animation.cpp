#include "platform/mesh/x_file_animation.h"

#include <unordered_set>

#include "platform/mesh/animation_controller.h"
#include "platform/mesh/frame_hierarchy.h"
#include "platform/mesh/x_document.h"

namespace mesh {

void readAnimationSets(XDocument& document, XFrame& root, AnimationController& controller) {
    if (document.animationSets.empty()) return;
    const std::unordered_map<std::string, XFrame*> frames = frameIndex(root);
    std::unordered_set<std::string> registered;
    // Each set leaves the document once the controller has it, so that the memory the file's sets
    // take as read is used again for them as the controller holds them.
    for (; !document.animationSets.empty(); document.animationSets.pop_front()) {
        XAnimationSetData& set = document.animationSets.front();
        std::vector<FrameAnimation> channels;
        for (FrameAnimation& animation : set.animations) {
            const auto found = frames.find(animation.frameName);
            if (found == frames.end()) continue;
            if (registered.insert(animation.frameName).second)
                controller.registerOutput(animation.frameName, &found->second->transform);
            channels.push_back(std::move(animation));
        }
        controller.registerAnimationSet(std::make_shared<AnimationSet>(std::move(set.name), document.ticksPerSecond,
                                                                       set.lastKeyTime, std::move(channels)));
    }
}

} // namespace mesh
