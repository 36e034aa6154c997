/*
 * Implements the frame-tree walks with explicit stacks. walk drives findFrame and frameIndex in
 * preorder with an early stop, and updateCombinedMatrices does its own pass because it needs each
 * child's parent at hand.
 */
#include "platform/mesh/frame_hierarchy.h"

#include <vector>

#include "platform/gfx/math_matrix.h"
#include "platform/mesh/x_file.h"

namespace mesh {
namespace {

// Calls visit on every frame depth first, children in order, until it returns false.
template <class Visit>
void walk(XFrame& root, Visit visit) {
    std::vector<XFrame*> stack{&root};
    while (!stack.empty()) {
        XFrame* frame = stack.back();
        stack.pop_back();
        if (!visit(*frame)) return;
        // Children are pushed in reverse so the first child is popped, and visited, first.
        for (auto child = frame->children.rbegin(); child != frame->children.rend(); ++child)
            stack.push_back(child->get());
    }
}

} // namespace

XFrame* findFrame(XFrame& root, const std::string& name) {
    XFrame* found = nullptr;
    walk(root, [&](XFrame& frame) {
        if (frame.name == name) found = &frame;
        // Returning false on the first match stops the walk, so the earliest frame in preorder
        // wins.
        return !found;
    });
    return found;
}

std::unordered_map<std::string, XFrame*> frameIndex(XFrame& root) {
    std::unordered_map<std::string, XFrame*> index;
    walk(root, [&](XFrame& frame) {
        // emplace keeps the first frame seen for a repeated name, which is the one findFrame
        // returns.
        index.emplace(frame.name, &frame);
        return true;
    });
    return index;
}

void updateCombinedMatrices(XFrame& root, const gfx::Matrix& parent) {
    root.combined = root.transform * parent;
    // Parents are combined before their children are pushed.
    std::vector<XFrame*> stack{&root};
    while (!stack.empty()) {
        XFrame* frame = stack.back();
        stack.pop_back();
        for (const auto& child : frame->children) {
            child->combined = child->transform * frame->combined;
            stack.push_back(child.get());
        }
    }
}

} // namespace mesh
