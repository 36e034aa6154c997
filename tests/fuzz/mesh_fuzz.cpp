// Fuzz target: ".x" mesh files as the mesh assets meet them: the merged mesh with its materials,
// and the frame hierarchy with its skin and animation, then what the assets build from them: the
// mesh in the engine's vertex layout with normals and tangents made again, optimised; the first
// mesh of every frame blended by its bones, the frames indexed by name, and one advance of the
// animation with callback keys, forwards, backwards and by a step that is not a number.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

#include "fuzz_files.h"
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

struct Counter : mesh::AnimationCallbackHandler {
    void handleCallback(std::uint32_t, void*) override { ++calls; }
    std::size_t calls = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::scratchFolder() + "input.x";
    fuzz::writeInput(path, data, size);
    std::vector<mesh::XMaterial> materials;
    mesh::Mesh* merged = nullptr;
    if (gfx::succeeded(mesh::loadMeshFromX(path, mesh::Options::SystemMemory, nullptr, materials, &merged))) {
        prepare(*merged, nullptr);
        merged->release();
    }

    std::unique_ptr<mesh::XFrame> root;
    mesh::AnimationController controller;
    if (gfx::failed(mesh::loadFrameHierarchyFromXInMemory(data, size, "input.x", mesh::Options::SystemMemory, nullptr,
                                                          root, nullptr, &controller)))
        return 0;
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
