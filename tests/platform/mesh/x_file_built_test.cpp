// What the engine builds from every shipped ".x" file and every test mesh, held against recorded
// values: the merged mesh (layout, vertices, indices, attributes, table, materials), the frame tree
// with its matrices, mesh containers and bones, and the animation played at a few times. A change
// of reader must leave all of it as it was; a file that differs writes what it got into the test
// temporary folder ("<name>.built.txt") for comparing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_io.h"
#include "platform/mesh/animation_controller.h"
#include "platform/mesh/frame_hierarchy.h"
#include "platform/mesh/mesh.h"
#include "platform/mesh/x_file.h"

namespace {

// Both roots come from the build. Each entry of kFiles is read below kSource, and its recorded
// text lies in kExpected under the same path with '/' turned into '_' plus ".txt". For example,
// "Data/graphics/3d/fog/fog.x" is held against "Data_graphics_3d_fog_fog.x.txt".
const std::string kSource = ZODERUD_SOURCE_DIR;
const std::string kExpected = std::string(ZODERUD_TEST_DATA_DIR) + "/mesh/built/";

const char* const kFiles[] = {
    "Data/graphics/3d/bones/bone.x",
    "Data/graphics/3d/fog/fog.x",
    "Data/graphics/3d/meshes/dynamic/crate.x",
    "Data/graphics/3d/meshes/dynamic/plinth.x",
    "Data/graphics/3d/meshes/skinned/strip.x",
    "Data/graphics/3d/meshes/static/ground_slab.x",
    "Data/graphics/3d/meshes/static/low_wall.x",
    "Data/graphics/3d/meshes/static/pillar.x",
    "Data/graphics/3d/terrain/tile.x",
    "tests/platform/data/mesh/no_material_list.x",
    "tests/platform/data/mesh/skinned_frames.x",
    "tests/platform/data/mesh/still_skin.x",
    "tests/platform/data/mesh/strip_turn_key.x",
    "tests/platform/data/mesh/two_bone_strip.x",
    "tests/platform/data/mesh/unused_first_material.x",
    "tests/platform/data/mesh/wrong_normals.x",
    "tests/scene/data/long_rod.x",
};

// Six significant digits, and any magnitude below 1e-7 prints as 0. This way -0 and rounding noise
// write the same word: -3e-9 gives "0", and 0.1234567 gives "0.123457".
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", std::fabs(value) < 1e-7 ? 0.0 : value);
    return text;
}

// Row by row, all sixteen numbers on one line, each after a space.
void writeMatrix(std::ostream& out, const gfx::Matrix& m) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out << ' ' << number(m.m[r][c]);
    out << '\n';
}

// Writes the counts, then each declaration element as usage.usageIndex@offset, then every vertex
// read as consecutive 4-byte floats, then every face as its attribute id and three indices, then
// the attribute table. The vertex walk stops at the last whole float in the stride, and elements
// that are not floats print as their bits taken as floats.
void writeMesh(std::ostream& out, mesh::Mesh& m) {
    out << "vertices " << m.numVertices() << " faces " << m.numFaces() << " stride " << m.numBytesPerVertex()
        << "\nlayout";
    for (const gfx::VertexElement& element : m.declaration())
        out << ' ' << int(element.usage) << '.' << int(element.usageIndex) << '@' << element.offset;
    out << '\n';
    // Both buffers are locked read-only, and each lock is closed before the next one opens.
    void* data = nullptr;
    m.lockVertexBuffer(gfx::Lock::ReadOnly, &data);
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (uint32_t v = 0; v < m.numVertices(); ++v) {
        out << 'v';
        for (uint32_t at = 0; at + 4 <= m.numBytesPerVertex(); at += 4) {
            float value;
            std::memcpy(&value, bytes + size_t(v) * m.numBytesPerVertex() + at, 4);
            out << ' ' << number(value);
        }
        out << '\n';
    }
    m.unlockVertexBuffer();
    m.lockIndexBuffer(gfx::Lock::ReadOnly, &data);
    // The index width follows the mesh's own options: with Use32BitIndices the index buffer is
    // read as uint32_t, otherwise as uint16_t, always at f * 3 + k.
    const bool wide = m.options() & mesh::Options::Use32BitIndices;
    for (uint32_t f = 0; f < m.numFaces(); ++f) {
        // attributeIds is indexed per face, so it must hold at least numFaces entries.
        out << "f " << m.attributeIds()[f];
        for (uint32_t k = 0; k < 3; ++k)
            out << ' '
                << (wide ? static_cast<const uint32_t*>(data)[f * 3 + k] : static_cast<const uint16_t*>(data)[f * 3 + k]);
        out << '\n';
    }
    m.unlockIndexBuffer();
    for (const mesh::AttributeRange& range : m.attributeTable())
        out << "range " << range.attributeId << ' ' << range.faceStart << ' ' << range.faceCount << ' '
            << range.vertexStart << ' ' << range.vertexCount << '\n';
}

// Diffuse writes four numbers, specular and emissive three each, then power. The texture name sits
// in brackets, so an empty name still leaves the word "[]" and the word count stays fixed.
void writeMaterials(std::ostream& out, const std::vector<mesh::XMaterial>& materials) {
    for (const mesh::XMaterial& material : materials)
        out << "material " << number(material.diffuse.x) << ' ' << number(material.diffuse.y) << ' '
            << number(material.diffuse.z) << ' ' << number(material.diffuse.w) << ' ' << number(material.specular.x)
            << ' ' << number(material.specular.y) << ' ' << number(material.specular.z) << ' '
            << number(material.emissive.x) << ' ' << number(material.emissive.y) << ' '
            << number(material.emissive.z) << ' ' << number(material.power) << " [" << material.textureFilename
            << "]\n";
}

// Frames depth first, children in order, each with its depth.
void writeFrames(std::ostream& out, mesh::XFrame& frame, int depth) {
    out << "frame " << depth << " [" << frame.name << "]";
    writeMatrix(out, frame.transform);
    for (const auto& container : frame.meshes) {
        out << "container [" << container->name << "]\n";
        // A container may come without a mesh, but its material list is always dereferenced.
        if (container->mesh) writeMesh(out, *container->mesh);
        writeMaterials(out, *container->materials);
        for (const mesh::XBone& bone : container->bones) {
            out << "bone [" << bone.name << "]";
            writeMatrix(out, bone.offset);
            // The order of a bone's pairs is the reader's own.
            std::vector<std::pair<uint32_t, float>> pairs;
            for (size_t i = 0; i < bone.vertices.size(); ++i) pairs.emplace_back(bone.vertices[i], bone.weights[i]);
            // vertices and weights are parallel arrays. Sorting the pairs by vertex, then by
            // weight, makes the text independent of the reader's order.
            std::sort(pairs.begin(), pairs.end());
            for (const auto& [vertex, weight] : pairs) out << "weight " << vertex << ' ' << number(weight) << '\n';
        }
    }
    for (const auto& child : frame.children) writeFrames(out, *child, depth + 1);
}

// Only names and local matrices, depth first. Called after each advance to record the pose the
// controller wrote into the frames.
void writeTransforms(std::ostream& out, mesh::XFrame& frame) {
    out << "pose [" << frame.name << "]";
    writeMatrix(out, frame.transform);
    for (const auto& child : frame.children) writeTransforms(out, *child);
}

// The file is read twice: once merged into a single mesh with its material list, and once as a
// frame tree with an animation controller. A failure returns the text written so far plus the
// error. The recorded files therefore also fix which files fail and with what message.
std::string build(const std::string& file) {
    std::ostringstream out;
    std::vector<mesh::XMaterial> materials;
    mesh::Mesh* merged = nullptr;
    std::string error;
    if (gfx::failed(mesh::loadMeshFromX(kSource + "/" + file, mesh::Options::SystemMemory, nullptr, materials, &merged,
                                        &error)))
        return "merged mesh fails: " + error;
    out << "merged\n";
    writeMesh(out, *merged);
    writeMaterials(out, materials);
    merged->release();

    std::unique_ptr<mesh::XFrame> root;
    mesh::AnimationController controller;
    if (gfx::failed(mesh::loadFrameHierarchyFromX(kSource + "/" + file, mesh::Options::SystemMemory, nullptr, root,
                                                  &error, &controller)))
        return out.str() + "hierarchy fails: " + error;
    writeFrames(out, *root, 0);
    for (uint32_t s = 0; s < controller.numAnimationSets(); ++s) {
        const mesh::AnimationSet& set = *controller.animationSet(s);
        out << "set [" << set.name() << "] " << number(set.sourceTicksPerSecond()) << ' ' << number(set.durationTicks())
            << '\n';
    }
    // Each step goes to advanceTime in turn, and the time printed is the controller's own. How the
    // steps add up or wrap is therefore held by the recorded text, not by this loop.
    for (double step : {0.0, 0.3, 0.45, 0.8, 1.2}) {
        controller.advanceTime(step, nullptr);
        out << "time " << number(controller.time()) << '\n';
        writeTransforms(out, *root);
    }
    return out.str();
}

// Splitting on whitespace makes the comparison blind to spacing and line breaks.
std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

// Equal word for word, numbers within a small part of their size.
bool same(const std::string& actual, const std::string& expected, std::string& difference) {
    const std::vector<std::string> a = words(actual), e = words(expected);
    // Only the common prefix is compared here, so the first differing word is reported before any
    // difference in length.
    for (size_t i = 0; i < std::min(a.size(), e.size()); ++i) {
        if (a[i] == e[i]) continue;
        char* endA = nullptr;
        char* endE = nullptr;
        const double x = std::strtod(a[i].c_str(), &endA), y = std::strtod(e[i].c_str(), &endE);
        // Both end pointers must reach '\0', so only words that are wholly numbers get the
        // tolerance; "[stone.dds]" must match exactly. The allowance is 1e-4 times max(1,
        // |expected|): expected 0.5 allows 0.0001, and expected 250 allows 0.025.
        if (*endA == '\0' && *endE == '\0' && std::fabs(x - y) <= 1e-4 * std::max(1.0, std::fabs(y))) continue;
        difference = "word " + std::to_string(i) + ": " + a[i] + " instead of " + e[i];
        return false;
    }
    if (a.size() != e.size()) {
        difference = std::to_string(a.size()) + " words instead of " + std::to_string(e.size());
        return false;
    }
    return true;
}

TEST(XFileBuilt, EveryShippedAndTestMeshBuildsAsRecorded) {
    for (const char* file : kFiles) {
        std::string name = file;
        // Flattens the path into one file name, e.g. "tests/scene/data/long_rod.x" becomes
        // "tests_scene_data_long_rod.x".
        std::replace(name.begin(), name.end(), '/', '_');
        const std::string actual = build(file);
        std::string expected;
        // 4u << 20 caps the read at 4 MiB. A missing recording fails this check but still goes on
        // to compare against empty text. That mismatch writes the actual output, which can then be
        // recorded.
        EXPECT_TRUE(platform::readWholeFile(kExpected + name + ".txt", expected, 4u << 20)) << name;
        std::string difference;
        if (!same(actual, expected, difference)) {
            const std::string written = ::testing::TempDir() + name + ".built.txt";
            // The built text lands in the test temporary folder, so the recorded files are never
            // overwritten.
            std::ofstream(written) << actual;
            ADD_FAILURE() << file << ": " << difference << " (written to " << written << ")";
        }
    }
}

} // namespace
