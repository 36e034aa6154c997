#pragma once
// Reads the parts of a ".x" text file the engine uses (frames, meshes with their normals, texture
// coordinates, materials and skin, animation sets) into an XDocument, skipping templates and
// objects it does not use. Every count is checked against the bytes left before room is made for
// it, every index against what it indexes; frames nest at most kMaxFrameDepth deep, and nothing
// recurses per frame. The memory the document takes is charged to the budget as it is read.
#include <cstddef>
#include <string_view>

#include "platform/mesh/x_document.h"
#include "platform/mesh/x_memory_budget.h"

namespace mesh {

inline constexpr std::size_t kMaxFrameDepth = 256;
inline constexpr std::size_t kMaxFrames = 65536;

// Throws XReadError (with the line where reading stopped) for a file it cannot read, or one that
// would pass its memory budget.
XDocument parseXText(std::string_view text, XMemoryBudget& budget);

} // namespace mesh
