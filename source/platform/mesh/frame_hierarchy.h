#pragma once
// Walking a frame tree: finding a frame by name, indexing them by name, and working out every
// frame's combined matrix. The walks keep their own stack, so a deep tree costs no call depth.
#include <string>
#include <unordered_map>

#include "platform/gfx/math_types.h"

namespace mesh {

struct XFrame;

// The first frame of that exact name, depth first from root itself; null when none has it.
XFrame* findFrame(XFrame& root, const std::string& name);

// Every name of the tree with the frame findFrame would give for it, made in one walk.
std::unordered_map<std::string, XFrame*> frameIndex(XFrame& root);

// Each frame's combined matrix = its own matrix * its parent's combined matrix, starting from
// parent for root.
void updateCombinedMatrices(XFrame& root, const gfx::Matrix& parent);

} // namespace mesh
