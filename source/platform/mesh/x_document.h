#pragma once
// What a ".x" text file holds, as read and checked, before the engine's meshes and frames are made
// from it: materials, frames in file order with their parents, meshes, and animation sets.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/gfx/math_types.h"
#include "platform/mesh/animation_set.h"
#include "platform/mesh/x_file.h"

namespace mesh {

struct XMeshData {
    std::vector<gfx::Vector3> positions;
    // Face f's corners are cornerPositions[faceStart[f] .. faceStart[f + 1]).
    std::vector<uint32_t> faceStart{0};
    std::vector<uint32_t> cornerPositions;
    // Per corner, like cornerPositions; empty without "MeshNormals".
    std::vector<gfx::Vector3> normals;
    std::vector<uint32_t> cornerNormals;
    // Per position; a set is empty when the file gives none.
    std::vector<gfx::Vector2> textureCoordinates[2];
    // Per face, an index into materials; empty without a "MeshMaterialList".
    std::vector<uint32_t> faceMaterials;
    // Indices into the file's material list.
    std::vector<uint32_t> materials;
    // Its "SkinWeights" blocks as read: each block's vertices index positions.
    std::vector<XBone> skin;
    uint32_t faceCount() const { return uint32_t(faceStart.size() - 1); }
};

struct XFrameData {
    std::string name;
    gfx::Matrix transform;
    // An earlier frame, or -1 for a top-level one.
    int32_t parent = -1;
    std::vector<uint32_t> meshes;
};

struct XAnimationSetData {
    std::string name;
    std::vector<FrameAnimation> animations;
    double lastKeyTime = 0.0;
};

struct XDocument {
    // Top-level materials first, then each mesh's own, in file order.
    std::vector<XMaterial> materials;
    std::vector<XMeshData> meshes;
    // In file order, so each frame's parent comes before it.
    std::vector<XFrameData> frames;
    // Meshes outside every frame.
    std::vector<uint32_t> topLevelMeshes;
    // A deque: a file of hundreds of thousands of sets grows it without moving every set read
    // so far again (touching twice their memory each time).
    std::deque<XAnimationSetData> animationSets;
    // 0 when the file gives none.
    double ticksPerSecond = 0.0;
};

} // namespace mesh
