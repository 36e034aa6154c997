#include "platform/mesh/x_file_parser.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "platform/gfx/math_matrix.h"
#include "platform/mesh/name_index.h"
#include "platform/mesh/x_text_scanner.h"

namespace mesh {
namespace {

// The fewest bytes each kind of item takes in a file: a digit and a separator per number.
constexpr std::size_t kVectorBytes = 6;
constexpr std::size_t kPairBytes = 4;
constexpr std::size_t kNumberBytes = 2;

bool is(std::string_view word, const char* kind) {
    return word.size() == std::strlen(kind) && strncasecmp(word.data(), kind, word.size()) == 0;
}

// Memory is charged for each part of the document, allocator overhead included (a vector that
// grows by doubling holds up to twice its items while it grows), and for what the controller
// makes of an animation set: the set and its place in the list,
constexpr uint64_t kAnimationSetBytes = 192;
// and an animated frame's output (its bind pose, name and index entry) and share of a track.
constexpr uint64_t kOutputBytes = 256;

class Parser {
public:
    Parser(XTextScanner& scanner, XDocument& document, XMemoryBudget& budget)
        : s_(scanner), doc_(document), budget_(budget) {}

    void run() {
        s_.readHeader();
        for (;;) {
            const char next = s_.peekPastSeparators();
            if (next == '\0') {
                if (!open_.empty()) s_.fail("the file ends too soon");
                return;
            }
            if (next == '}') {
                if (open_.empty()) s_.fail("'}' closes nothing");
                s_.take('}');
                open_.pop_back();
                continue;
            }
            if (next == '{') {
                s_.reference();
                continue;
            }
            const std::string_view kind = s_.word();
            const std::string name = objectName();
            if (is(kind, "Frame")) {
                openFrame(name);
            } else if (is(kind, "FrameTransformMatrix") && !open_.empty()) {
                doc_.frames[open_.back()].transform = readMatrix();
                closeObject();
            } else if (is(kind, "Mesh")) {
                readMesh();
                (open_.empty() ? doc_.topLevelMeshes : doc_.frames[open_.back()].meshes)
                    .push_back(uint32_t(doc_.meshes.size() - 1));
            } else if (is(kind, "Material")) {
                readMaterial(name);
            } else if (is(kind, "AnimTicksPerSecond")) {
                doc_.ticksPerSecond = s_.readCount();
                closeObject();
            } else if (is(kind, "AnimationSet")) {
                readAnimationSet(name);
            } else {
                s_.skipObjectBody();
            }
        }
    }

private:
    // Counts memory the load is about to take; refuses the file when it would pass the budget.
    void charge(uint64_t bytes) {
        if (!budget_.charge(bytes)) s_.fail(budget_.refusal());
    }

    // An object's optional name, up to and including its opening brace.
    std::string objectName() {
        std::string name;
        if (s_.peek() != '{') name = s_.word();
        s_.expect('{');
        return name;
    }

    // Walks the children left in an object and its closing brace: each reference goes to
    // onReference, each object to onChild with its kind and name; an object onChild does not
    // read (it returns false) is skipped.
    template <class OnChild, class OnReference>
    void readChildren(OnChild onChild, OnReference onReference) {
        for (;;) {
            const char next = s_.peekPastSeparators();
            if (next == '}') {
                s_.take('}');
                return;
            }
            if (next == '{') {
                onReference(s_.reference());
                continue;
            }
            const std::string_view kind = s_.word();
            const std::string name = objectName();
            if (!onChild(kind, name)) s_.skipObjectBody();
        }
    }

    template <class OnChild>
    void readChildren(OnChild onChild) {
        readChildren(onChild, [](std::string_view) {});
    }

    // The children left in an object, skipped, and its closing brace.
    void closeObject() {
        readChildren([](std::string_view, const std::string&) { return false; });
    }

    void openFrame(const std::string& name) {
        if (open_.size() >= kMaxFrameDepth)
            s_.fail("frames nest more than " + std::to_string(kMaxFrameDepth) + " deep");
        if (doc_.frames.size() >= kMaxFrames) s_.fail("more than " + std::to_string(kMaxFrames) + " frames");
        charge(2 * sizeof(XFrameData) + name.size() + kNodeBytes);
        XFrameData frame;
        frame.name = name;
        frame.parent = open_.empty() ? -1 : int32_t(open_.back());
        doc_.frames.push_back(std::move(frame));
        open_.push_back(uint32_t(doc_.frames.size() - 1));
    }

    gfx::Vector3 readVector() {
        const float x = s_.readFloat(), y = s_.readFloat();
        return {x, y, s_.readFloat()};
    }

    // Sixteen numbers row by row: the file's rows are the engine's (row vectors, translation in
    // the fourth row).
    gfx::Matrix readMatrix() {
        gfx::Matrix m;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) m.m[r][c] = s_.readFloat();
        return m;
    }

    uint32_t readIndex(uint32_t size, const char* what) {
        const uint32_t index = s_.readCount();
        if (index >= size) s_.fail(std::string(what) + " index " + std::to_string(index) + " past " + std::to_string(size));
        return index;
    }

    void readMaterial(const std::string& name) {
        // The material, its place in the list and the name index, and its copy in the loaded
        // file's list.
        charge(3 * sizeof(XMaterial) + 2 * name.size() + 2 * kNodeBytes);
        XMaterial material;
        const float r = s_.readFloat(), g = s_.readFloat(), b = s_.readFloat();
        material.diffuse = {r, g, b, s_.readFloat()};
        material.power = s_.readFloat();
        material.specular = readVector();
        material.emissive = readVector();
        readChildren([&](std::string_view kind, const std::string&) {
            if (!is(kind, "TextureFilename")) return false;
            material.textureFilename = s_.readString();
            charge(2 * material.textureFilename.size());
            closeObject();
            return true;
        });
        doc_.materials.push_back(std::move(material));
        // A name given twice is found as its first material, as references look them up.
        if (!name.empty()) materialsByName_.insert(name, uint32_t(doc_.materials.size() - 1));
    }

    void readMesh() {
        charge(2 * sizeof(XMeshData) + 8 * kNodeBytes);
        XMeshData mesh;
        const uint32_t vertexCount = s_.readCount();
        s_.checkCount(vertexCount, kVectorBytes, "vertices");
        charge(uint64_t(vertexCount) * sizeof(gfx::Vector3));
        mesh.positions.reserve(vertexCount);
        for (uint32_t v = 0; v < vertexCount; ++v) mesh.positions.push_back(readVector());
        const uint32_t faceCount = s_.readCount();
        s_.checkCount(faceCount, kNumberBytes, "faces");
        // Room for a triangle per face, what exporters mostly write, made once: the corners of
        // larger faces are charged as read, with room to grow past it.
        charge(uint64_t(faceCount) * (1 + 3) * sizeof(uint32_t));
        mesh.faceStart.reserve(size_t(faceCount) + 1);
        mesh.cornerPositions.reserve(size_t(faceCount) * 3);
        for (uint32_t f = 0; f < faceCount; ++f) {
            const uint32_t corners = s_.readCount();
            s_.checkCount(corners, kNumberBytes, "face corners");
            charge(uint64_t(corners) * 3 * sizeof(uint32_t));
            for (uint32_t k = 0; k < corners; ++k) mesh.cornerPositions.push_back(readIndex(vertexCount, "vertex"));
            mesh.faceStart.push_back(uint32_t(mesh.cornerPositions.size()));
        }
        readChildren([&](std::string_view kind, const std::string&) {
            if (is(kind, "MeshNormals")) {
                readNormals(mesh);
            } else if (is(kind, "MeshTextureCoords")) {
                readTextureCoordinates(mesh);
            } else if (is(kind, "MeshMaterialList")) {
                readMaterialList(mesh);
            } else if (is(kind, "SkinWeights")) {
                readSkinWeights(mesh);
            } else if (is(kind, "DeclData")) {
                readDeclData(mesh);
            } else if (is(kind, "FVFData")) {
                readFvfData(mesh);
            } else {
                return false;
            }
            return true;
        });
        doc_.meshes.push_back(std::move(mesh));
    }

    void readNormals(XMeshData& mesh) {
        const uint32_t count = s_.readCount();
        s_.checkCount(count, kVectorBytes, "normals");
        charge(uint64_t(count) * sizeof(gfx::Vector3) + uint64_t(mesh.cornerPositions.size()) * sizeof(uint32_t));
        mesh.normals.clear();
        mesh.normals.reserve(count);
        for (uint32_t n = 0; n < count; ++n) mesh.normals.push_back(readVector());
        const uint32_t faces = s_.readCount();
        if (faces != mesh.faceCount())
            s_.fail("\"MeshNormals\" has " + std::to_string(faces) + " faces for the mesh's " +
                    std::to_string(mesh.faceCount()));
        mesh.cornerNormals.clear();
        mesh.cornerNormals.reserve(mesh.cornerPositions.size());
        for (uint32_t f = 0; f < faces; ++f) {
            const uint32_t corners = s_.readCount();
            if (corners != mesh.faceStart[f + 1] - mesh.faceStart[f])
                s_.fail("a \"MeshNormals\" face has " + std::to_string(corners) + " corners for the mesh face's " +
                        std::to_string(mesh.faceStart[f + 1] - mesh.faceStart[f]));
            for (uint32_t k = 0; k < corners; ++k) mesh.cornerNormals.push_back(readIndex(count, "normal"));
        }
        closeObject();
    }

    // The first block is set 0, the second (the lightmap's) set 1; later ones are not used.
    std::vector<gfx::Vector2>* freeTextureSet(XMeshData& mesh, uint32_t wanted) {
        for (uint32_t set = 0; set < 2; ++set)
            if (mesh.textureCoordinates[set].empty() && (wanted == set || wanted > 1))
                return &mesh.textureCoordinates[set];
        return nullptr;
    }

    void readTextureCoordinates(XMeshData& mesh) {
        const uint32_t count = s_.readCount();
        s_.checkCount(count, kPairBytes, "texture coordinates");
        charge(uint64_t(count) * sizeof(gfx::Vector2) + mesh.positions.size() * sizeof(gfx::Vector2));
        if (count < mesh.positions.size())
            s_.fail(std::to_string(count) + " texture coordinates for " + std::to_string(mesh.positions.size()) +
                    " vertices");
        std::vector<gfx::Vector2> coordinates;
        coordinates.reserve(count);
        for (uint32_t v = 0; v < count; ++v) {
            const float u = s_.readFloat();
            coordinates.push_back({u, s_.readFloat()});
        }
        coordinates.resize(mesh.positions.size());
        if (std::vector<gfx::Vector2>* set = freeTextureSet(mesh, 2)) *set = std::move(coordinates);
        closeObject();
    }

    void readMaterialList(XMeshData& mesh) {
        const uint32_t declared = s_.readCount();
        const uint32_t indices = s_.readCount();
        if (indices > mesh.faceCount())
            s_.fail(std::to_string(indices) + " material indices for " + std::to_string(mesh.faceCount()) + " faces");
        charge(uint64_t(mesh.faceCount()) * sizeof(uint32_t));
        mesh.faceMaterials.clear();
        mesh.faceMaterials.reserve(mesh.faceCount());
        for (uint32_t f = 0; f < indices; ++f) mesh.faceMaterials.push_back(readIndex(declared, "material"));
        // Faces past the list take its last material.
        mesh.faceMaterials.resize(mesh.faceCount(), indices ? mesh.faceMaterials.back() : 0);
        mesh.materials.clear();
        const auto room = [&] {
            if (mesh.materials.size() >= declared)
                s_.fail("a material list that declares " + std::to_string(declared) + " materials holds more");
        };
        readChildren(
            [&](std::string_view kind, const std::string& name) {
                if (!is(kind, "Material")) return false;
                room();
                readMaterial(name);
                mesh.materials.push_back(uint32_t(doc_.materials.size() - 1));
                return true;
            },
            [&](std::string_view name) {
                room();
                charge(2 * sizeof(uint32_t));
                const uint32_t found = materialsByName_.find(name);
                if (found == NameIndex::kNone) s_.fail("no material \"" + std::string(name) + "\"");
                mesh.materials.push_back(found);
            });
        for (uint32_t material : mesh.faceMaterials)
            if (material >= mesh.materials.size())
                s_.fail("a face uses material " + std::to_string(material) + " of a list that holds " +
                        std::to_string(mesh.materials.size()));
    }

    void readSkinWeights(XMeshData& mesh) {
        XBone skin;
        skin.name = s_.readString();
        const uint32_t count = s_.readCount();
        s_.checkCount(count, kPairBytes, "skin weights");
        // The block, and each weight as read and as the vertex's influence (with the vertex's
        // list of them).
        charge(2 * sizeof(XBone) + skin.name.size() + kNodeBytes + uint64_t(count) * 64);
        skin.vertices.reserve(count);
        for (uint32_t w = 0; w < count; ++w)
            skin.vertices.push_back(readIndex(uint32_t(mesh.positions.size()), "skin vertex"));
        skin.weights.reserve(count);
        for (uint32_t w = 0; w < count; ++w) skin.weights.push_back(s_.readFloat());
        skin.offset = readMatrix();
        mesh.skin.push_back(std::move(skin));
        closeObject();
    }

    // Vertex data as a list of elements and the whole as 32-bit words; texture coordinates of two
    // floats fill the sets the "MeshTextureCoords" blocks left empty.
    void readDeclData(XMeshData& mesh) {
        const uint32_t elements = s_.readCount();
        s_.checkCount(elements, 4 * kNumberBytes, "vertex elements");
        charge(uint64_t(elements) * 2 * 16);
        struct Element {
            uint32_t type, usage, usageIndex, offset;
        };
        // Words per element type, in the order the type numbers run.
        static constexpr uint8_t kWords[] = {1, 2, 3, 4, 1, 1, 1, 2, 1, 1, 2, 1, 2, 1, 1, 1, 2};
        std::vector<Element> layout;
        uint32_t stride = 0;
        for (uint32_t e = 0; e < elements; ++e) {
            const uint32_t type = s_.readCount();
            s_.readCount(); // the tessellation method
            const uint32_t usage = s_.readCount(), usageIndex = s_.readCount();
            if (type >= sizeof kWords) s_.fail("an unknown vertex element type " + std::to_string(type));
            layout.push_back({type, usage, usageIndex, stride});
            stride += kWords[type];
        }
        const uint32_t words = s_.readCount();
        if (uint64_t(stride) * mesh.positions.size() != words)
            s_.fail(std::to_string(words) + " words of vertex data for " + std::to_string(mesh.positions.size()) +
                    " vertices of " + std::to_string(stride));
        s_.checkCount(words, kNumberBytes, "words of vertex data");
        charge(uint64_t(words) * sizeof(uint32_t) + 2 * mesh.positions.size() * sizeof(gfx::Vector2));
        std::vector<uint32_t> data;
        data.reserve(words);
        for (uint32_t w = 0; w < words; ++w) data.push_back(s_.readCount());
        constexpr uint32_t kFloat2 = 1, kTextureCoordinates = 5;
        for (const Element& element : layout) {
            if (element.type != kFloat2 || element.usage != kTextureCoordinates || element.usageIndex > 1) continue;
            std::vector<gfx::Vector2>* set = freeTextureSet(mesh, element.usageIndex);
            if (set) fillTextureSet(*set, data, stride, element.offset, mesh.positions.size());
        }
        closeObject();
    }

    // Extra vertex data by a vertex format code: its texture coordinate sets of two floats each,
    // for every vertex, fill the sets the "MeshTextureCoords" blocks left empty.
    void readFvfData(XMeshData& mesh) {
        const uint32_t format = s_.readCount();
        const uint32_t words = s_.readCount();
        s_.checkCount(words, kNumberBytes, "words of vertex data");
        charge(uint64_t(words) * sizeof(uint32_t) + 2 * mesh.positions.size() * sizeof(gfx::Vector2));
        std::vector<uint32_t> data;
        data.reserve(words);
        for (uint32_t w = 0; w < words; ++w) data.push_back(s_.readCount());
        const uint32_t sets = (format >> 8) & 0xF;
        // Only sets of two floats each (their size bits zero) are read.
        const bool twoFloats = (format >> 16) == 0;
        if (twoFloats && sets > 0 && uint64_t(sets) * 2 * mesh.positions.size() == words)
            for (uint32_t set = 0; set < std::min(sets, 2u); ++set)
                if (std::vector<gfx::Vector2>* target = freeTextureSet(mesh, set))
                    fillTextureSet(*target, data, sets * 2, set * 2, mesh.positions.size());
        closeObject();
    }

    static void fillTextureSet(std::vector<gfx::Vector2>& set, const std::vector<uint32_t>& data, uint32_t stride,
                               uint32_t offset, std::size_t vertices) {
        set.resize(vertices);
        for (std::size_t v = 0; v < vertices; ++v) {
            std::memcpy(&set[v].x, &data[v * stride + offset], 4);
            std::memcpy(&set[v].y, &data[v * stride + offset + 1], 4);
        }
    }

    void readAnimationSet(const std::string& name) {
        // The set as read and as the controller holds it.
        charge(2 * sizeof(XAnimationSetData) + 2 * name.size() + kAnimationSetBytes);
        XAnimationSetData set;
        set.name = name;
        readChildren([&](std::string_view kind, const std::string&) {
            if (!is(kind, "Animation")) return false;
            readAnimation(set);
            return true;
        });
        doc_.animationSets.push_back(std::move(set));
    }

    void readAnimation(XAnimationSetData& set) {
        // The animation as read and as its set holds it, with the set's and the controller's
        // index entries for its frame.
        charge(4 * sizeof(FrameAnimation) + 4 * kNodeBytes + kOutputBytes);
        FrameAnimation animation;
        readChildren(
            [&](std::string_view kind, const std::string&) {
                if (!is(kind, "AnimationKey")) return false;
                readKeys(animation, set.lastKeyTime);
                return true;
            },
            [&](std::string_view name) {
                charge(4 * name.size());
                animation.frameName = name;
            });
        // An animation naming no frame moves nothing.
        if (!animation.frameName.empty()) set.animations.push_back(std::move(animation));
    }

    void readKeys(FrameAnimation& animation, double& lastKeyTime) {
        enum : uint32_t { kRotation = 0, kScale = 1, kPosition = 2, kMatrix = 4 };
        const uint32_t type = s_.readCount();
        if (type != kRotation && type != kScale && type != kPosition && type != kMatrix)
            s_.fail("an unknown animation key type " + std::to_string(type));
        const uint32_t size = type == kRotation ? 4 : type == kMatrix ? 16 : 3;
        const uint32_t count = s_.readCount();
        s_.checkCount(count, (size + 2) * kNumberBytes, "animation keys");
        // Each key as read and as its set holds it, in vectors that grow.
        charge(uint64_t(count) * (type == kMatrix ? 3 : 1) * 2 * 2 * sizeof(RotationKey));
        for (uint32_t k = 0; k < count; ++k) {
            const double time = s_.readCount();
            lastKeyTime = std::max(lastKeyTime, time);
            if (s_.readCount() != size) s_.fail("an animation key of type " + std::to_string(type) + " needs " +
                                                std::to_string(size) + " numbers");
            if (type == kRotation) {
                // Written w first; the engine's quaternions hold w last.
                const float w = s_.readFloat();
                const gfx::Vector3 axis = readVector();
                animation.rotationKeys.push_back({time, {axis.x, axis.y, axis.z, w}});
            } else if (type == kScale) {
                animation.scaleKeys.push_back({time, readVector()});
            } else if (type == kPosition) {
                animation.translationKeys.push_back({time, readVector()});
            } else {
                FramePose pose;
                if (!gfx::decompose(readMatrix(), pose.scale, pose.rotation, pose.translation)) pose = FramePose{};
                animation.scaleKeys.push_back({time, pose.scale});
                animation.rotationKeys.push_back({time, pose.rotation});
                animation.translationKeys.push_back({time, pose.translation});
            }
        }
        closeObject();
    }

    XTextScanner& s_;
    XDocument& doc_;
    XMemoryBudget& budget_;
    // Each material name read so far and the first material of that name.
    NameIndex materialsByName_;
    // The frames open around the place being read, innermost last.
    std::vector<uint32_t> open_;
};

} // namespace

XDocument parseXText(std::string_view text, XMemoryBudget& budget) {
    XDocument document;
    XTextScanner scanner(text);
    Parser(scanner, document, budget).run();
    return document;
}

} // namespace mesh
