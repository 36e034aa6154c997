/*
 * Turns a mesh name into a drawable mesh in two stages. readMeshFile runs on a loader worker. It
 * clones the ".x" file into the engine's vertex layout, recomputes normals and tangents, optimises
 * it in system memory, and collects materials and texture names. moveMeshToManagedPool then copies
 * the result into a managed mesh, and moveMeshToDevice also pushes every byte to GL. loadMeshFile
 * chains both stages. Each stage releases and clears MeshFile::mesh on failure, so a null mesh
 * always means an absent asset. The naming helpers fix how names are cut and how a requested name
 * settles to one file on disk.
 */
#include "scene/mesh_file.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "app/directory_lister.h"
#include "app/log.h"
#include "platform/paths.h"
#include "platform/gfx/device.h"
#include "platform/mesh/mesh.h"
#include "platform/mesh/mesh_geometry.h"
#include "platform/mesh/x_file.h"
#include "render/loader_worker.h"
#include "scene/mesh_upload.h"

std::vector<std::string> meshFileNames(const std::string& folder) {
    std::vector<FileEntry> files;
    listFolderEntries(folder, "x", files, false, false);
    std::vector<std::string> names;
    for (const FileEntry& file : files) names.push_back(file.name);
    return names;
}

std::string meshAssetName(const std::string& prefix, const std::string& baseName) { return prefix + baseName; }

// find returns npos when there is no ".", and substr(0, npos) keeps the whole name: "crate" stays
// "crate".
std::string baseNameOfFile(const std::string& fileName) { return fileName.substr(0, fileName.find('.')); }

SettledMeshFile settleMeshFile(const std::string& folder, const std::string& fileName) {
    const std::string asked = baseNameOfFile(fileName);
    const std::string resolved = platform::resolvePath(folder + asked + ".x");
    // With no "/" rfind gives npos, and npos + 1 wraps to 0, so the whole path is kept.
    const std::string onDisk = resolved.substr(resolved.rfind('/') + 1);
    SettledMeshFile settled;
    // The lookup matches letters case-blind only, so the name found differs from the one asked
    // for in case alone.
    settled.baseName = onDisk.size() == asked.size() + 2 ? onDisk.substr(0, asked.size()) : asked;
    // exists is whatever fileIdentity reports; a missing file then compares by the normalised
    // path.
    settled.key.exists = platform::fileIdentity(resolved, settled.key.identity);
    settled.key.path = platform::lexicallyNormal(resolved);
    return settled;
}

std::string textureBaseName(const std::string& textureFile) { return textureFile.substr(0, textureFile.find('.')); }

MeshFile::~MeshFile() { gfx::safeRelease(mesh); }

MeshMaterial meshMaterialOf(const mesh::XMaterial& material) {
    const gfx::Vector4& d = material.diffuse;
    const gfx::Vector3& s = material.specular;
    // The diffuse colour fills both the diffuse and ambient slots; the specular alpha is fixed at
    // 1.
    return MeshMaterial{{d.x, d.y, d.z, d.w}, {d.x, d.y, d.z, d.w}, {s.x, s.y, s.z, 1.0f}, material.power};
}

namespace {

bool hasSecondCoordinates(const mesh::Mesh& loaded) {
    // Only a two-float TEXCOORD1 counts as lightmap coordinates; another type at index 1 does not.
    for (const gfx::VertexElement& element : loaded.declaration())
        if (element.usage == gfx::DeclUsage::TexCoord && element.usageIndex == 1 &&
            element.type == gfx::DeclType::Float2)
            return true;
    return false;
}

} // namespace

bool loadMeshFile(const std::string& folder, const std::string& baseName, const gfx::VertexDeclaration* layout,
                  gfx::Device* device, LightmapCoordinates lightmap, MeshFile& out) {
    // Without a device nothing is read, so the materials and texture names from an earlier load
    // stay in out.
    if (!device) {
        gfx::safeRelease(out.mesh);
        out.path = folder + baseName + ".x";
        LOG_MESSAGE("Unable to load the mesh %s: no device or vertex layout", out.path.c_str());
        return false;
    }
    // Short-circuit: the device half runs only after a successful read.
    return readMeshFile(folder, baseName, layout, lightmap, out) && moveMeshToDevice(device, out);
}

bool readMeshFile(const std::string& folder, const std::string& baseName, const gfx::VertexDeclaration* layout,
                  LightmapCoordinates lightmap, MeshFile& out) {
    // Every output is cleared first, so a failed read never leaves data from an earlier load
    // behind.
    gfx::safeRelease(out.mesh);
    out.materials.clear();
    out.textureNames.clear();
    out.normalTextureNames.clear();
    out.path = folder + baseName + ".x";
    if (!layout) {
        LOG_MESSAGE("Unable to load the mesh %s: no device or vertex layout", out.path.c_str());
        return false;
    }
    // The layout is the device's: a worker let go during the read below must not reach it after.
    std::vector<gfx::VertexElement> elements;
    {
        // Without a claim the read gives up silently, with no log, since the device may be gone.
        const LoaderWorker::Claim claim;
        if (!claim) return false;
        // The elements are copied while the claim is held; the long file read below then needs no
        // device object.
        elements = layout->elements();
    }
    std::vector<mesh::XMaterial> materials;
    std::string error;
    mesh::Mesh* loaded = nullptr;
    if (gfx::failed(mesh::loadMeshFromX(out.path, mesh::Options::SystemMemory, nullptr, materials, &loaded, &error))) {
        // A read that failed because of a stop request is not logged.
        if (!LoaderWorker::cancelRequested())
            LOG_MESSAGE("Unable to load the mesh %s: %s", out.path.c_str(), error.c_str());
        return false;
    }
    out.hasLightmapCoordinates = hasSecondCoordinates(*loaded);
    if (lightmap == LightmapCoordinates::Needed && !out.hasLightmapCoordinates)
        LOG_MESSAGE("Need to add light map UVs for: %s ", out.path.c_str());

    // A worker asked to stop gives up between the steps, each of which may take a while.
    bool stopped = false;
    // stopped latches: once a cancel is seen, every later step is skipped even if the request
    // clears.
    const auto goOn = [&stopped](gfx::Result result) {
        stopped = stopped || LoaderWorker::cancelRequested();
        return gfx::succeeded(result) && !stopped;
    };
    mesh::Mesh* clone = nullptr;
    gfx::Result result = gfx::Result::Ok;
    // result starts Ok, so the first check asks only whether to stop.
    if (goOn(result)) result = loaded->cloneMesh(mesh::Options::SystemMemory, elements, nullptr, &clone);
    // The file mesh is released whether or not the clone was made.
    loaded->release();
    if (goOn(result)) result = mesh::computeNormals(clone);
    if (goOn(result)) result = mesh::computeTangents(clone, 0);
    if (goOn(result))
        result = clone->optimize(mesh::Optimize::Compact | mesh::Optimize::AttributeSort | mesh::Optimize::VertexCache |
                                     mesh::Options::SystemMemory,
                                 &out.mesh);
    // The clone is not needed once optimise has written its own copy into out.mesh.
    gfx::safeRelease(clone);
    // Checked once more after the last step, so a stop during optimise still discards the result.
    if (stopped || LoaderWorker::cancelRequested()) {
        gfx::safeRelease(out.mesh);
        return false;
    }
    // Any failed step, not just a layout mismatch, ends up with this message.
    if (gfx::failed(result)) {
        LOG_MESSAGE("Unable to load the mesh %s: it does not fit the vertex layout", out.path.c_str());
        return false;
    }
    // Each of the three vectors gets one entry per material: "wood.png" gives "wood" and
    // "wood_normal", and an untextured material gives two empty names.
    for (const mesh::XMaterial& material : materials) {
        out.materials.push_back(meshMaterialOf(material));
        const bool textured = !material.textureFilename.empty();
        const std::string base = textured ? textureBaseName(material.textureFilename) : std::string();
        out.textureNames.push_back(base);
        out.normalTextureNames.push_back(textured ? base + "_normal" : std::string());
    }
    return true;
}

bool moveMeshToDevice(gfx::Device* device, MeshFile& out) {
    if (!moveMeshToManagedPool(device, out)) return false;
    // With an unlimited budget each call fills one whole store: the vertices give Sent, then the
    // indices give Sent, then the third call returns Whole.
    MeshSlice slice = MeshSlice::Sent;
    while (slice == MeshSlice::Sent) slice = sendMeshSlice(*out.mesh, std::numeric_limits<std::size_t>::max());
    // Failed is the only other outcome here, and the mesh is released.
    if (slice == MeshSlice::Whole) return true;
    LOG_MESSAGE("Unable to load the mesh %s: it does not fit on the device", out.path.c_str());
    gfx::safeRelease(out.mesh);
    return false;
}

bool moveMeshToManagedPool(gfx::Device* device, MeshFile& out) {
    // out.mesh is taken at once, so it ends up non-null only on the success branch.
    mesh::Mesh* read = out.mesh;
    out.mesh = nullptr;
    if (!read) return false;
    // Only the 32-bit index flag carries over; the system-memory option becomes Managed.
    const std::uint32_t options = (read->options() & mesh::Options::Use32BitIndices) | mesh::Options::Managed;
    mesh::Mesh* managed = nullptr;
    gfx::Result result =
        mesh::Mesh::create(read->numFaces(), read->numVertices(), options, read->declaration(), device, &managed);
    // Does nothing once result has failed. A failed target lock still unlocks the source, and
    // result keeps the first lock failure.
    const auto copy = [&result](auto lockFrom, auto lockTo, auto unlockFrom, auto unlockTo, std::size_t bytes) {
        void* from = nullptr;
        void* to = nullptr;
        if (gfx::failed(result) || gfx::failed(result = lockFrom(&from))) return;
        if (gfx::succeeded(result = lockTo(&to))) {
            std::memcpy(to, from, bytes);
            unlockTo();
        }
        unlockFrom();
    };
    if (gfx::succeeded(result)) {
        // Three indices per face at 4 or 2 bytes: 100 faces with 16-bit indices take 600 bytes.
        const std::size_t indexBytes = std::size_t(read->numFaces()) * 3 *
                                       ((options & mesh::Options::Use32BitIndices) ? 4 : 2);
        copy([read](void** data) { return read->lockVertexBuffer(gfx::Lock::ReadOnly, data); },
             [managed](void** data) { return managed->lockVertexBuffer(0, data); },
             [read] { read->unlockVertexBuffer(); }, [managed] { managed->unlockVertexBuffer(); },
             std::size_t(read->numVertices()) * read->numBytesPerVertex());
        copy([read](void** data) { return read->lockIndexBuffer(gfx::Lock::ReadOnly, data); },
             [managed](void** data) { return managed->lockIndexBuffer(0, data); },
             [read] { read->unlockIndexBuffer(); }, [managed] { managed->unlockIndexBuffer(); }, indexBytes);
    }
    if (gfx::succeeded(result)) {
        // The per-face attribute ids and the attribute table are copied so subsets draw the same
        // materials.
        std::copy(read->attributeIds().begin(), read->attributeIds().end(), managed->attributes());
        managed->setAttributeTable(read->attributeTable());
        out.mesh = managed;
    } else {
        gfx::safeRelease(managed);
        LOG_MESSAGE("Unable to load the mesh %s: it does not fit on the device", out.path.c_str());
    }
    // The system-memory mesh is released on both branches; the result is whether out.mesh was set.
    read->release();
    return out.mesh != nullptr;
}
