#pragma once
// A second, plain reading of a ".x" text file, written from the format alone and strict: it
// gives up (nullopt) on anything it is not sure how to read, so that where it does read a file
// what it read can be held against the mesh reader's result: the materials, every position a
// face uses, each bone's weights by position, and each animation's keys.
#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace fuzz {

struct XReferenceMaterial {
    std::array<float, 11> numbers{}; // diffuse (4), power, specular (3), emissive (3)
    std::string texture;
    bool operator==(const XReferenceMaterial&) const = default;
};

struct XReferenceKey {
    double time = 0.0;
    std::array<float, 4> value{}; // a rotation as x, y, z, w; a scale or translation in the first 3
};

struct XReferenceAnimation {
    std::string frame;
    // False when a key is a matrix, which the reader splits into its parts.
    bool plainKeys = true;
    std::vector<XReferenceKey> keys[3]; // rotation, scale, translation, each in the file's order
};

using XPosition = std::array<float, 3>;

struct XReference {
    // Top-level materials, then those of the meshes, in file order.
    std::vector<XReferenceMaterial> materials;
    std::set<std::string> frames;
    std::set<XPosition> positions;
    std::set<std::tuple<std::string, XPosition, float>> weights;
    std::vector<std::vector<XReferenceAnimation>> animationSets;
};

std::optional<XReference> readXReference(std::string_view text);

} // namespace fuzz
