// Fuzz target: ".x" mesh files as the mesh assets meet them: the merged mesh with its materials,
// and the frame hierarchy with its skin and animation, then what the assets build from them: the
// mesh in the engine's vertex layout with normals and tangents made again, optimised; the first
// mesh of every frame blended by its bones, the frames indexed by name, and one advance of the
// animation with callback keys, forwards, backwards and by a step that is not a number. Where a
// plain second reading of the text (x_reference.h) can say, the materials, the meshes' positions,
// the bones' weights and the animation keys read must be the file's.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <memory>
#include <vector>

#include "fuzz_files.h"
#include "x_reference.h"
#include "platform/gfx/math_matrix.h"
#include "platform/mesh/animation_controller.h"
#include "platform/mesh/frame_hierarchy.h"
#include "platform/mesh/mesh.h"
#include "platform/mesh/mesh_geometry.h"
#include "platform/mesh/skin_info.h"
#include "platform/mesh/x_file.h"

namespace {

// The lightmapped vertex of the static meshes: position, normal, tangent and two coordinate sets.
const std::vector<gfx::VertexElement> kLayout = {
    {0, 0, gfx::DeclType::Float3, 0, gfx::DeclUsage::Position, 0},
    {0, 12, gfx::DeclType::Float3, 0, gfx::DeclUsage::Normal, 0},
    {0, 24, gfx::DeclType::Float3, 0, gfx::DeclUsage::Tangent, 0},
    {0, 36, gfx::DeclType::Float2, 0, gfx::DeclUsage::TexCoord, 0},
    {0, 44, gfx::DeclType::Float2, 0, gfx::DeclUsage::TexCoord, 1},
};

// The mesh in the engine's layout, normals and tangents made again, blended when skin is given,
// and optimised as the assets do.
void prepare(const mesh::Mesh& source, const mesh::SkinInfo* skin) {
    mesh::Mesh* clone = nullptr;
    gfx::Result result = source.cloneMesh(mesh::Options::SystemMemory, kLayout, nullptr, &clone);
    if (gfx::succeeded(result)) result = mesh::computeNormals(clone);
    if (gfx::succeeded(result)) result = mesh::computeTangents(clone, 0);
    mesh::Mesh* blended = nullptr;
    std::uint32_t influences = 0;
    if (gfx::succeeded(result) && skin)
        result = skin->convertToBlendedMesh(*clone, mesh::Options::SystemMemory, nullptr, &blended, &influences);
    if (influences > mesh::SkinInfo::kMaxInfluences) std::abort();
    mesh::Mesh* optimised = nullptr;
    if (gfx::succeeded(result))
        (blended ? blended : clone)
            ->optimize(mesh::Optimize::Compact | mesh::Optimize::AttributeSort | mesh::Optimize::VertexCache |
                           mesh::Options::SystemMemory,
                       &optimised);
    gfx::safeRelease(optimised);
    gfx::safeRelease(blended);
    gfx::safeRelease(clone);
}

[[noreturn]] void fail(const std::string& what) {
    std::printf("mesh: %s\n", what.c_str());
    std::fflush(stdout);
    std::abort();
}

void requireMaterials(const fuzz::XReference& reference, const std::vector<mesh::XMaterial>& materials) {
    // A file without materials gets the grey default.
    if (reference.materials.empty() && materials.size() <= 1) return;
    if (materials.size() != reference.materials.size())
        fail("read " + std::to_string(materials.size()) + " materials, the file holds " +
             std::to_string(reference.materials.size()));
    for (std::size_t i = 0; i < materials.size(); ++i) {
        const mesh::XMaterial& m = materials[i];
        const fuzz::XReferenceMaterial read{{m.diffuse.x, m.diffuse.y, m.diffuse.z, m.diffuse.w, m.power, m.specular.x,
                                             m.specular.y, m.specular.z, m.emissive.x, m.emissive.y, m.emissive.z},
                                            m.textureFilename};
        if (!(read == reference.materials[i])) fail("material " + std::to_string(i) + " differs from the file's");
    }
}

// Every position of the frames' meshes, and each bone's weight by the position it moves.
void collect(const mesh::XFrame& frame, std::set<fuzz::XPosition>& positions,
             std::set<std::tuple<std::string, fuzz::XPosition, float>>& weights) {
    for (const auto& container : frame.meshes) {
        if (!container->mesh) continue;
        mesh::Mesh& m = *container->mesh;
        std::uint32_t offset = 0;
        for (const gfx::VertexElement& e : m.declaration())
            if (e.usage == gfx::DeclUsage::Position && e.usageIndex == 0) offset = e.offset;
        void* data = nullptr;
        if (gfx::failed(m.lockVertexBuffer(0, &data))) std::abort();
        std::vector<fuzz::XPosition> vertices(m.numVertices());
        for (std::uint32_t v = 0; v < m.numVertices(); ++v)
            std::memcpy(vertices[v].data(), static_cast<const char*>(data) + v * m.numBytesPerVertex() + offset, 12);
        m.unlockVertexBuffer();
        positions.insert(vertices.begin(), vertices.end());
        for (const mesh::XBone& bone : container->bones)
            for (std::size_t i = 0; i < bone.vertices.size() && i < bone.weights.size(); ++i)
                if (bone.vertices[i] < vertices.size()) weights.emplace(bone.name, vertices[bone.vertices[i]], bone.weights[i]);
    }
    for (const auto& child : frame.children) collect(*child, positions, weights);
}

template <class Key>
void requireKeys(const std::vector<fuzz::XReferenceKey>& file, const std::vector<Key>& read, int size, const std::string& what) {
    // The set holds each kind of key in time order, keys of one time in the file's order.
    std::vector<fuzz::XReferenceKey> sorted = file;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    if (sorted.size() != read.size()) fail(what + ": " + std::to_string(read.size()) + " keys read, the file holds " + std::to_string(sorted.size()));
    for (std::size_t k = 0; k < read.size(); ++k) {
        const float* value = &read[k].value.x;
        bool same = read[k].time == sorted[k].time;
        for (int i = 0; i < size; ++i) same = same && value[i] == sorted[k].value[i];
        if (!same) fail(what + ": key " + std::to_string(k) + " differs from the file's");
    }
}

void requireAnimations(const fuzz::XReference& reference, const mesh::AnimationController& controller) {
    // Sets and animations of frames the tree lacks are left out; only a file where none is can be
    // matched one to one.
    if (controller.numAnimationSets() != reference.animationSets.size()) return;
    for (std::uint32_t s = 0; s < controller.numAnimationSets(); ++s) {
        std::vector<const fuzz::XReferenceAnimation*> wanted;
        for (const fuzz::XReferenceAnimation& a : reference.animationSets[s])
            if (reference.frames.count(a.frame)) wanted.push_back(&a);
        const auto& read = controller.animationSet(s)->animations();
        if (read.size() != wanted.size()) return;
        for (std::size_t a = 0; a < read.size(); ++a) {
            const std::string what = "set " + std::to_string(s) + ", animation " + std::to_string(a);
            if (read[a].frameName != wanted[a]->frame) fail(what + " animates another frame than the file's");
            if (!wanted[a]->plainKeys) continue;
            requireKeys(wanted[a]->keys[0], read[a].rotationKeys, 4, what + " rotation");
            requireKeys(wanted[a]->keys[1], read[a].scaleKeys, 3, what + " scale");
            requireKeys(wanted[a]->keys[2], read[a].translationKeys, 3, what + " translation");
        }
    }
}

struct Counter : mesh::AnimationCallbackHandler {
    void handleCallback(std::uint32_t, void*) override { ++calls; }
    std::size_t calls = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::scratchFolder() + "input.x";
    fuzz::writeInput(path, data, size);
    // What a plain reading of the same text gives, where it can say.
    const std::optional<fuzz::XReference> reference =
        fuzz::readXReference(std::string_view(reinterpret_cast<const char*>(data), size));
    std::vector<mesh::XMaterial> materials;
    mesh::Mesh* merged = nullptr;
    if (gfx::succeeded(mesh::loadMeshFromX(path, mesh::Options::SystemMemory, nullptr, materials, &merged))) {
        if (reference) requireMaterials(*reference, materials);
        prepare(*merged, nullptr);
        merged->release();
    }

    std::unique_ptr<mesh::XFrame> root;
    mesh::AnimationController controller;
    if (gfx::failed(mesh::loadFrameHierarchyFromXInMemory(data, size, "input.x", mesh::Options::SystemMemory, nullptr,
                                                          root, nullptr, &controller)))
        return 0;
    if (reference) {
        std::set<fuzz::XPosition> positions;
        std::set<std::tuple<std::string, fuzz::XPosition, float>> weights;
        collect(*root, positions, weights);
        if (positions != reference->positions) fail("the meshes' positions are not the file's");
        if (weights != reference->weights) fail("the bones' weights are not the file's");
        requireAnimations(*reference, controller);
    }
    // The frames by name, as the skinned mesh binds its bones to them.
    for (const auto& [name, frame] : mesh::frameIndex(*root))
        for (const auto& container : frame->meshes) {
            if (!container->mesh) continue;
            const mesh::SkinInfo skin(container->bones);
            prepare(*container->mesh, &skin);
        }
    for (std::uint32_t s = 0; s < controller.numAnimationSets(); ++s) {
        const mesh::AnimationSet& set = *controller.animationSet(s);
        controller.replaceAnimationSet(s, set.compressed({{0.0, nullptr}, {set.durationTicks() / 2, nullptr}}));
    }
    // Every crossing of each key, up to the bound on cycles per advance, forwards and backwards.
    const std::size_t most = 2 * std::size_t(mesh::AnimationController::kMaxCyclesRaised) * controller.numTracks();
    Counter counter;
    controller.advanceTime(0.1, &counter);
    if (counter.calls > most) std::abort();
    if (controller.numTracks() > 0) controller.setTrackSpeed(0, -1.0f);
    counter.calls = 0;
    controller.advanceTime(0.25, &counter);
    if (counter.calls > most) std::abort();
    // A step that is not a number moves no track.
    std::vector<double> positions;
    for (std::uint32_t t = 0; t < controller.numTracks(); ++t) positions.push_back(controller.track(t).position);
    if (controller.advanceTime(std::numeric_limits<double>::quiet_NaN(), &counter)) std::abort();
    for (std::uint32_t t = 0; t < controller.numTracks(); ++t)
        if (!(controller.track(t).position == positions[t])) std::abort();
    mesh::updateCombinedMatrices(*root, gfx::identityMatrix());
    return 0;
}
