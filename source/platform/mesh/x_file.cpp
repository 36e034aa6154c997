#include "platform/mesh/x_file.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>
#include <utility>

#include "platform/file_io.h"
#include "platform/gfx/math_matrix.h"
#include "platform/gfx/math_vector.h"
#include "platform/mesh/mesh.h"
#include "platform/mesh/x_document.h"
#include "platform/mesh/x_file_animation.h"
#include "platform/mesh/x_file_parser.h"
#include "platform/mesh/x_text_scanner.h"
#include "platform/paths.h"

namespace mesh {
namespace {

// A load that passed its memory budget while building: caught where the load reports.
struct OverBudget {};

void charge(XMemoryBudget& budget, uint64_t bytes) {
    if (!budget.charge(bytes)) throw OverBudget{};
}

// What a mesh without a material list draws with when the file has no material at all.
XMaterial defaultMaterial() {
    XMaterial out;
    out.diffuse = {0.5f, 0.5f, 0.5f, 1.0f};
    out.power = 1.0f;
    return out;
}

// One vertex as the mesh will hold it, plus the skin it carries: two corners become one vertex
// only when all of it is equal.
struct VertexKey {
    gfx::Vector3 position;
    gfx::Vector3 normal;
    gfx::Vector2 uv[2];
    uint32_t skin = 0;
    bool operator==(const VertexKey& other) const { return std::memcmp(this, &other, sizeof(VertexKey)) == 0; }
};
static_assert(sizeof(VertexKey) == 44, "no padding: keys compare by their bytes");

// What the build takes beyond the document, allocator overhead included: a vertex joined from
// corners (the corner it was made from, room made once for the most a piece can have), a
// triangle in its piece (room made once for all of them) and in the mesh's face list, a mesh made,
// a frame and its container.
constexpr uint64_t kJoinedVertexBytes = sizeof(uint32_t);
constexpr uint64_t kPieceTriangleBytes = 3 * sizeof(uint32_t) + sizeof(uint32_t);
constexpr uint64_t kMeshBytes = 1024;
constexpr uint64_t kFrameBytes = 384;
constexpr uint64_t kContainerBytes = 256;

// The key's eleven words folded into one number, a multiply per eight bytes: its low bits pick
// the slot, so the last steps spread the high bits down.
uint64_t hashOf(const VertexKey& key) {
    uint64_t words[6] = {};
    std::memcpy(words, &key, sizeof key);
    uint64_t hash = 0x243F6A8885A308D3ull;
    for (uint64_t word : words) hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
    hash ^= hash >> 31;
    hash *= 0xBF58476D1CE4E5B9ull;
    return hash ^ (hash >> 29);
}

// The vertices of one piece by their keys' hashes: an open-addressed table, made once for the
// most vertices the piece can have, at most half full. A slot holds a vertex number and the high
// half of its key's hash, so that a slot of another key is passed over without building its key.
class WeldTable {
public:
    // The table's bytes for at most vertices vertices.
    static uint64_t bytesFor(std::size_t vertices) { return uint64_t(slotsFor(vertices)) * sizeof(uint64_t); }

    explicit WeldTable(std::size_t vertices) : slots_(slotsFor(vertices), kEmpty), mask_(slots_.size() - 1) {}

    // Starts bringing hash's first slot into the cache, for a find a few faces later: the table is
    // larger than the cache for a large mesh, and a find that waits for memory costs more than
    // the rest of a corner's work.
    void prefetch(uint64_t hash) const { __builtin_prefetch(&slots_[hash & mask_]); }

    // The vertex whose key has this hash and is the one looked for (isKeyOf tells for a vertex
    // number), or newVertex, noted as the key's, when there is none.
    template <class IsKeyOf>
    uint32_t findOrAdd(uint64_t hash, uint32_t newVertex, IsKeyOf&& isKeyOf) {
        const uint64_t tag = hash & ~uint64_t(0xFFFFFFFF);
        for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
            uint64_t& slot = slots_[at];
            if (slot == kEmpty) {
                slot = tag | newVertex;
                return newVertex;
            }
            if ((slot & ~uint64_t(0xFFFFFFFF)) == tag && isKeyOf(uint32_t(slot))) return uint32_t(slot);
        }
    }

private:
    // No vertex number is all ones: a file holds far fewer corners.
    static constexpr uint64_t kEmpty = ~uint64_t(0);

    static std::size_t slotsFor(std::size_t vertices) {
        std::size_t slots = 8;
        while (slots < 2 * vertices) slots *= 2;
        return slots;
    }

    std::vector<uint64_t> slots_;
    std::size_t mask_;
};

// A mesh's skin per position: (skin block, weight) pairs, and a number equal for positions whose
// pairs are equal. Both are empty for a mesh without skin, whose positions are all of kind 0.
struct PositionSkin {
    std::vector<std::vector<std::pair<uint32_t, float>>> influences;
    std::vector<uint32_t> kind;

    uint32_t kindOf(uint32_t position) const { return kind.empty() ? 0 : kind[position]; }
};

PositionSkin skinOf(const XMeshData& mesh, XMemoryBudget& budget) {
    PositionSkin out;
    if (mesh.skin.empty()) return out;
    // Each position's kind, its list of influences, and its entry among the distinct lists (the
    // weights themselves were charged as they were read).
    charge(budget, mesh.positions.size() * (sizeof(uint32_t) + sizeof(out.influences[0]) + 2 * kNodeBytes));
    out.kind.assign(mesh.positions.size(), 0);
    out.influences.resize(mesh.positions.size());
    for (uint32_t block = 0; block < mesh.skin.size(); ++block)
        for (std::size_t w = 0; w < mesh.skin[block].vertices.size(); ++w)
            out.influences[mesh.skin[block].vertices[w]].push_back({block, mesh.skin[block].weights[w]});
    std::map<std::vector<std::pair<uint32_t, float>>, uint32_t> kinds;
    for (std::size_t p = 0; p < mesh.positions.size(); ++p) {
        std::vector<std::pair<uint32_t, float>> sorted = out.influences[p];
        std::sort(sorted.begin(), sorted.end());
        out.kind[p] = kinds.emplace(std::move(sorted), uint32_t(kinds.size())).first->second;
    }
    return out;
}

// The faces of one material of one file mesh, their corners joined into vertices.
struct Piece {
    const XMeshData* mesh = nullptr;
    const PositionSkin* skin = nullptr;
    uint32_t material = 0;
    // Where the merged mesh places it; null for a piece kept where the file has it.
    const gfx::Matrix* placement = nullptr;
    // Per vertex, the file corner it was made from: its position, normal, coordinates and skin
    // are that corner's.
    std::vector<uint32_t> corners;
    std::vector<uint32_t> triangles;
    uint32_t firstVertex = 0;
};

// The vertex each file position last gave, and the piece it gave it to: the corners of
// neighbouring faces mostly share positions, and a vertex found here needs no look-up in the table.
struct LastVertex {
    uint32_t piece = ~0u;
    uint32_t vertex = 0;
};

// The key of corner c of mesh: what a vertex made from it holds.
VertexKey keyOf(const XMeshData& mesh, const PositionSkin& skin, uint32_t c) {
    const uint32_t p = mesh.cornerPositions[c];
    VertexKey key;
    key.position = mesh.positions[p];
    if (!mesh.cornerNormals.empty()) key.normal = mesh.normals[mesh.cornerNormals[c]];
    for (uint32_t set = 0; set < 2; ++set)
        if (!mesh.textureCoordinates[set].empty()) key.uv[set] = mesh.textureCoordinates[set][p];
    key.skin = skin.kindOf(p);
    return key;
}

// The given faces of mesh, as triangles fanned from each face's first corner. pieceNumber tells
// this piece's entries in lastVertex (one per position of mesh) from earlier pieces'.
Piece makePiece(const XMeshData& mesh, const PositionSkin& skin, const uint32_t* faces, std::size_t faceCount,
                uint32_t material, std::vector<LastVertex>& lastVertex, uint32_t pieceNumber, XMemoryBudget& budget) {
    Piece piece;
    piece.mesh = &mesh;
    piece.skin = &skin;
    piece.material = material;
    std::size_t cornerCount = 0, triangleCount = 0;
    for (std::size_t i = 0; i < faceCount; ++i) {
        const uint32_t corners = mesh.faceStart[faces[i] + 1] - mesh.faceStart[faces[i]];
        if (corners < 3) continue;
        cornerCount += corners;
        triangleCount += corners - 2;
    }
    // Without normals per corner a vertex is all its position's: no more vertices than positions.
    const std::size_t mostVertices = mesh.cornerNormals.empty() ? std::min(cornerCount, mesh.positions.size()) : cornerCount;
    // The piece's arrays are made once, at the most they can hold, so they are never copied as
    // they grow.
    charge(budget, mostVertices * kJoinedVertexBytes + triangleCount * kPieceTriangleBytes);
    piece.corners.reserve(mostVertices);
    piece.triangles.reserve(3 * triangleCount);
    const uint64_t tableBytes = WeldTable::bytesFor(mostVertices);
    charge(budget, tableBytes);
    WeldTable joined(mostVertices);
    // Two corners at one position hold the same vertex when their normals agree: position,
    // coordinates and skin are the position's.
    const auto sameNormal = [&](uint32_t c, uint32_t other) {
        return mesh.cornerNormals.empty() ||
               std::memcmp(&mesh.normals[mesh.cornerNormals[c]], &mesh.normals[mesh.cornerNormals[other]],
                           sizeof(gfx::Vector3)) == 0;
    };
    constexpr std::size_t kFacesAhead = 8;
    std::vector<uint32_t> corners;
    for (std::size_t i = 0; i < faceCount; ++i) {
        if (i + kFacesAhead < faceCount) {
            const uint32_t ahead = faces[i + kFacesAhead];
            for (uint32_t c = mesh.faceStart[ahead]; c < mesh.faceStart[ahead + 1]; ++c)
                if (lastVertex[mesh.cornerPositions[c]].piece != pieceNumber)
                    joined.prefetch(hashOf(keyOf(mesh, skin, c)));
        }
        const uint32_t f = faces[i];
        const uint32_t first = mesh.faceStart[f], end = mesh.faceStart[f + 1];
        if (end - first < 3) continue;
        corners.clear();
        for (uint32_t c = first; c < end; ++c) {
            LastVertex& last = lastVertex[mesh.cornerPositions[c]];
            if (last.piece != pieceNumber || !sameNormal(c, piece.corners[last.vertex])) {
                const VertexKey key = keyOf(mesh, skin, c);
                const uint32_t made = uint32_t(piece.corners.size());
                const uint32_t vertex = joined.findOrAdd(hashOf(key), made, [&](uint32_t v) {
                    return keyOf(mesh, skin, piece.corners[v]) == key;
                });
                if (vertex == made) piece.corners.push_back(c);
                last = {pieceNumber, vertex};
            }
            corners.push_back(last.vertex);
        }
        for (std::size_t k = 1; k + 1 < corners.size(); ++k)
            piece.triangles.insert(piece.triangles.end(), {corners[0], corners[k], corners[k + 1]});
    }
    budget.refund(tableBytes);
    return piece;
}

// The most pieces mesh makes: one per material slot.
std::size_t slotsOf(const XMeshData& mesh) { return mesh.faceMaterials.empty() ? 1 : mesh.materials.size(); }

// Room made once for slots pieces: pieces are large, and a list that grows moves them all each
// time it does.
void reservePieces(std::vector<Piece>& pieces, std::size_t slots, XMemoryBudget& budget) {
    charge(budget, slots * sizeof(Piece));
    pieces.reserve(slots);
}

// One piece per material slot that has faces (a mesh without a list is one piece of material 0),
// in slot order; the faces are sorted into their slots in one pass.
void addPieces(const XMeshData& mesh, const PositionSkin& skin, const gfx::Matrix* placement,
               std::vector<Piece>& pieces, XMemoryBudget& budget) {
    const std::size_t slots = slotsOf(mesh);
    charge(budget, (slots + 1) * 2 * sizeof(uint32_t) + uint64_t(mesh.faceCount()) * sizeof(uint32_t) +
                       slots * kNodeBytes);
    std::vector<uint32_t> slotStart(slots + 1, 0);
    for (uint32_t f = 0; f < mesh.faceCount(); ++f) ++slotStart[(mesh.faceMaterials.empty() ? 0 : mesh.faceMaterials[f]) + 1];
    for (std::size_t slot = 0; slot < slots; ++slot) slotStart[slot + 1] += slotStart[slot];
    std::vector<uint32_t> faces(mesh.faceCount());
    std::vector<uint32_t> next(slotStart.begin(), slotStart.end() - 1);
    for (uint32_t f = 0; f < mesh.faceCount(); ++f) faces[next[mesh.faceMaterials.empty() ? 0 : mesh.faceMaterials[f]]++] = f;
    const uint64_t lastVertexBytes = mesh.positions.size() * sizeof(LastVertex);
    charge(budget, lastVertexBytes);
    std::vector<LastVertex> lastVertex(mesh.positions.size());
    for (std::size_t slot = 0; slot < slots; ++slot) {
        if (slotStart[slot] == slotStart[slot + 1]) continue;
        Piece piece = makePiece(mesh, skin, faces.data() + slotStart[slot], slotStart[slot + 1] - slotStart[slot],
                                mesh.faceMaterials.empty() ? 0 : mesh.materials[slot], lastVertex, uint32_t(slot),
                                budget);
        if (piece.triangles.empty()) continue;
        piece.placement = placement;
        pieces.push_back(std::move(piece));
    }
    budget.refund(lastVertexBytes);
}

// The pieces in material order, those of one material in the order they came. A sort would move
// each piece once per level; the materials and places are sorted instead, eight bytes each, and
// each piece is moved once.
void orderByMaterial(std::vector<Piece>& pieces, XMemoryBudget& budget) {
    if (std::is_sorted(pieces.begin(), pieces.end(),
                       [](const Piece& a, const Piece& b) { return a.material < b.material; }))
        return;
    charge(budget, pieces.size() * (sizeof(std::pair<uint32_t, uint32_t>) + sizeof(Piece)));
    std::vector<std::pair<uint32_t, uint32_t>> order(pieces.size());
    for (uint32_t p = 0; p < pieces.size(); ++p) order[p] = {pieces[p].material, p};
    std::sort(order.begin(), order.end());
    std::vector<Piece> ordered;
    ordered.reserve(pieces.size());
    for (const auto& [material, p] : order) ordered.push_back(std::move(pieces[p]));
    pieces = std::move(ordered);
}

// The pieces merged into one mesh, faces grouped by material in material order. Each piece's
// firstVertex is set to where its vertices landed. On failure, why is said in reason.
gfx::Result mergePieces(std::vector<Piece>& pieces, uint32_t options, gfx::Device* device, Mesh** out,
                        std::string& reason, XMemoryBudget& budget) {
    orderByMaterial(pieces, budget);
    bool normals = false, uv0 = false, uv1 = false;
    uint32_t vertexCount = 0, faceCount = 0;
    for (Piece& piece : pieces) {
        normals = normals || !piece.mesh->cornerNormals.empty();
        uv0 = uv0 || !piece.mesh->textureCoordinates[0].empty();
        uv1 = uv1 || !piece.mesh->textureCoordinates[1].empty();
        piece.firstVertex = vertexCount;
        vertexCount += uint32_t(piece.corners.size());
        faceCount += uint32_t(piece.triangles.size() / 3);
    }
    std::vector<gfx::VertexElement> layout{{0, 0, gfx::DeclType::Float3, 0, gfx::DeclUsage::Position, 0}};
    const uint16_t normalOffset = 12, uv0Offset = uint16_t(normalOffset + (normals ? 12 : 0)),
                   uv1Offset = uint16_t(uv0Offset + (uv0 ? 8 : 0));
    if (normals) layout.push_back({0, normalOffset, gfx::DeclType::Float3, 0, gfx::DeclUsage::Normal, 0});
    if (uv0) layout.push_back({0, uv0Offset, gfx::DeclType::Float2, 0, gfx::DeclUsage::TexCoord, 0});
    if (uv1) layout.push_back({0, uv1Offset, gfx::DeclType::Float2, 0, gfx::DeclUsage::TexCoord, 1});

    if (!(options & Options::Use32BitIndices) && vertexCount > kMax16BitVertices) {
        reason = "the mesh has " + std::to_string(vertexCount) + " vertices, too many for 16-bit indices (at most " +
                 std::to_string(kMax16BitVertices) + ")";
        return gfx::Result::InvalidCall;
    }
    // The mesh: its vertices, its indices and attribute per face, its attribute table.
    charge(budget, kMeshBytes + uint64_t(vertexCount) * (uv1Offset + (uv1 ? 8 : 0)) +
                       uint64_t(faceCount) * (3 * ((options & Options::Use32BitIndices) ? 4 : 2) + 4) +
                       pieces.size() * sizeof(AttributeRange));
    Mesh* result = nullptr;
    const gfx::Result made = Mesh::create(faceCount, vertexCount, options, layout, device, &result);
    if (gfx::failed(made)) {
        reason = "a mesh cannot be made with these options";
        return made;
    }
    const uint32_t stride = result->numBytesPerVertex();
    void* vertexData = nullptr;
    void* indexData = nullptr;
    result->lockVertexBuffer(0, &vertexData);
    result->lockIndexBuffer(0, &indexData);
    auto* vertices = static_cast<uint8_t*>(vertexData);
    const bool wide = result->options() & Options::Use32BitIndices;
    std::vector<AttributeRange> table;
    uint32_t face = 0;
    for (const Piece& piece : pieces) {
        for (std::size_t v = 0; v < piece.corners.size(); ++v) {
            const VertexKey source = keyOf(*piece.mesh, *piece.skin, piece.corners[v]);
            uint8_t* vertex = vertices + (piece.firstVertex + v) * stride;
            gfx::Vector3 position = source.position;
            if (piece.placement) position = gfx::transformCoord(position, *piece.placement);
            std::memcpy(vertex, &position, 12);
            if (normals) {
                gfx::Vector3 normal = source.normal;
                if (piece.placement) normal = gfx::normalize(gfx::transformNormal(normal, *piece.placement));
                std::memcpy(vertex + normalOffset, &normal, 12);
            }
            if (uv0) std::memcpy(vertex + uv0Offset, &source.uv[0], 8);
            if (uv1) std::memcpy(vertex + uv1Offset, &source.uv[1], 8);
        }
        const uint32_t firstFace = face;
        for (std::size_t t = 0; t < piece.triangles.size(); t += 3) {
            for (uint32_t k = 0; k < 3; ++k) {
                const uint32_t index = piece.firstVertex + piece.triangles[t + k];
                if (wide)
                    static_cast<uint32_t*>(indexData)[face * 3 + k] = index;
                else
                    static_cast<uint16_t*>(indexData)[face * 3 + k] = uint16_t(index);
            }
            result->attributes()[face] = piece.material;
            ++face;
        }
        const uint32_t pieceVertices = uint32_t(piece.corners.size());
        if (!table.empty() && table.back().attributeId == piece.material) {
            table.back().faceCount += face - firstFace;
            table.back().vertexCount += pieceVertices;
        } else {
            table.push_back({piece.material, firstFace, face - firstFace, piece.firstVertex, pieceVertices});
        }
    }
    result->unlockIndexBuffer();
    result->unlockVertexBuffer();
    result->setAttributeTable(table);
    *out = result;
    return gfx::Result::Ok;
}

// The bones of merged pieces, one per frame name in the order the pieces first use them, each
// with the merged mesh's vertex numbers.
std::vector<XBone> bonesOf(const std::vector<Piece>& pieces) {
    std::vector<XBone> bones;
    std::unordered_map<std::string, std::size_t> byName;
    struct Weight {
        uint32_t block, vertex;
        float weight;
    };
    // Only the blocks a piece's vertices use are visited, in file order.
    std::vector<Weight> weights;
    for (const Piece& piece : pieces) {
        const XMeshData& mesh = *piece.mesh;
        if (mesh.skin.empty()) continue;
        weights.clear();
        for (std::size_t v = 0; v < piece.corners.size(); ++v)
            for (const auto& [block, weight] : piece.skin->influences[mesh.cornerPositions[piece.corners[v]]])
                weights.push_back({block, uint32_t(piece.firstVertex + v), weight});
        std::stable_sort(weights.begin(), weights.end(), [](const Weight& a, const Weight& b) { return a.block < b.block; });
        for (std::size_t w = 0; w < weights.size();) {
            const uint32_t block = weights[w].block;
            const XBone& skin = mesh.skin[block];
            const auto [at, added] = byName.emplace(skin.name, bones.size());
            if (added) bones.push_back({skin.name, skin.offset, {}, {}});
            XBone& bone = bones[at->second];
            for (; w < weights.size() && weights[w].block == block; ++w) {
                bone.vertices.push_back(weights[w].vertex);
                bone.weights.push_back(weights[w].weight);
            }
        }
    }
    return bones;
}

struct ReadFile {
    XDocument document;
    std::vector<PositionSkin> skins;
    // Bound by the file's size once it is known; the build goes on charging it.
    XMemoryBudget budget{0};
};

bool parse(const void* data, std::size_t size, const std::string& source, ReadFile& out, std::string* error) {
    if (size == 0 || size > kMaxXFileBytes) {
        if (error) *error = source + ": " + (size ? "larger than " + std::to_string(kMaxXFileBytes) + " bytes" : "no bytes");
        return false;
    }
    out.budget = XMemoryBudget(size);
    try {
        out.document = parseXText(std::string_view(static_cast<const char*>(data), size), out.budget);
    } catch (const XReadError& failure) {
        if (error) *error = source + ": " + failure.what();
        return false;
    }
    XDocument& document = out.document;
    const bool listless = std::any_of(document.meshes.begin(), document.meshes.end(),
                                      [](const XMeshData& mesh) { return mesh.faceMaterials.empty(); });
    if (listless && document.materials.empty()) document.materials.push_back(defaultMaterial());
    try {
        charge(out.budget, document.meshes.size() * sizeof(PositionSkin));
        out.skins.reserve(document.meshes.size());
        for (const XMeshData& mesh : document.meshes) out.skins.push_back(skinOf(mesh, out.budget));
    } catch (const OverBudget&) {
        if (error) *error = source + ": " + out.budget.refusal();
        return false;
    }
    return true;
}

bool readFile(const std::string& path, ReadFile& out, std::string* error) {
    std::string bytes;
    if (!platform::readWholeFile(platform::resolvePath(path), bytes, kMaxXFileBytes)) {
        if (error) *error = "cannot read " + path;
        return false;
    }
    return parse(bytes.data(), bytes.size(), path, out, error);
}

// The frame tree's shape: one top-level frame is the root; otherwise an unnamed root holds the
// top-level frames. Meshes outside every frame belong to the root.
struct Tree {
    // Document frame of each tree frame but the made-up root (-1).
    std::vector<int32_t> frames;
    std::vector<int32_t> parents;
};

Tree treeOf(const XDocument& document) {
    Tree tree;
    const auto topLevel = std::count_if(document.frames.begin(), document.frames.end(),
                                        [](const XFrameData& frame) { return frame.parent < 0; });
    const bool madeRoot = topLevel != 1;
    if (madeRoot) {
        tree.frames.push_back(-1);
        tree.parents.push_back(-1);
    }
    for (std::size_t f = 0; f < document.frames.size(); ++f) {
        const int32_t parent = document.frames[f].parent;
        tree.frames.push_back(int32_t(f));
        tree.parents.push_back(parent >= 0 ? parent + (madeRoot ? 1 : 0) : (madeRoot ? 0 : -1));
    }
    return tree;
}

std::vector<uint32_t> meshesOf(const XDocument& document, const Tree& tree, std::size_t node) {
    std::vector<uint32_t> meshes;
    if (tree.frames[node] >= 0) meshes = document.frames[std::size_t(tree.frames[node])].meshes;
    if (node == 0) meshes.insert(meshes.end(), document.topLevelMeshes.begin(), document.topLevelMeshes.end());
    return meshes;
}

gfx::Matrix transformOf(const XDocument& document, const Tree& tree, std::size_t node) {
    return tree.frames[node] >= 0 ? document.frames[std::size_t(tree.frames[node])].transform : gfx::identityMatrix();
}

gfx::Result buildFrames(ReadFile& file, const std::string& source, uint32_t options, gfx::Device* device,
                        std::unique_ptr<XFrame>& root, std::string* error, AnimationController* animation) {
    XDocument& document = file.document;
    XMemoryBudget& budget = file.budget;
    const Tree tree = treeOf(document);
    const auto materials = std::make_shared<const std::vector<XMaterial>>(document.materials);
    std::vector<XFrame*> made(tree.frames.size(), nullptr);
    for (std::size_t node = 0; node < tree.frames.size(); ++node) {
        const std::string* name =
            tree.frames[node] >= 0 ? &document.frames[std::size_t(tree.frames[node])].name : nullptr;
        charge(budget, kFrameBytes + (name ? name->size() : 0));
        auto frame = std::make_unique<XFrame>();
        if (name && !name->empty()) frame->name = *name;
        frame->transform = transformOf(document, tree, node);
        // The pieces are freed once merged: what they took is given back then.
        const uint64_t beforePieces = budget.used();
        const std::vector<uint32_t> meshes = meshesOf(document, tree, node);
        std::size_t slots = 0;
        for (uint32_t m : meshes) slots += slotsOf(document.meshes[m]);
        std::vector<Piece> pieces;
        reservePieces(pieces, slots, budget);
        for (uint32_t m : meshes) addPieces(document.meshes[m], file.skins[m], nullptr, pieces, budget);
        const uint64_t piecesBytes = budget.used() - beforePieces;
        if (!pieces.empty()) {
            charge(budget, kContainerBytes);
            auto container = std::make_unique<XMeshContainer>();
            std::string reason;
            const gfx::Result merged = mergePieces(pieces, options, device, &container->mesh, reason, budget);
            if (gfx::failed(merged)) {
                root.reset();
                if (error) *error = source + ": " + reason;
                return merged;
            }
            container->materials = materials;
            container->bones = bonesOf(pieces);
            frame->meshes.push_back(std::move(container));
        }
        pieces.clear();
        budget.refund(piecesBytes);
        made[node] = frame.get();
        if (node == 0)
            root = std::move(frame);
        else
            made[std::size_t(tree.parents[node])]->children.push_back(std::move(frame));
    }
    if (animation) readAnimationSets(document, *root, *animation);
    return gfx::Result::Ok;
}

gfx::Result buildHierarchy(ReadFile& file, const std::string& source, uint32_t options, gfx::Device* device,
                           std::unique_ptr<XFrame>& root, std::string* error, AnimationController* animation) {
    try {
        return buildFrames(file, source, options, device, root, error, animation);
    } catch (const OverBudget&) {
        root.reset();
        if (error) *error = source + ": " + file.budget.refusal();
        return gfx::Result::Fail;
    }
}

} // namespace

XMeshContainer::~XMeshContainer() { gfx::safeRelease(mesh); }

gfx::Result loadMeshFromX(const std::string& path, uint32_t options, gfx::Device* device,
                          std::vector<XMaterial>& materials, Mesh** out, std::string* error) {
    if (!out) return gfx::Result::InvalidCall;
    *out = nullptr;
    ReadFile file;
    if (!readFile(path, file, error)) return gfx::Result::Fail;
    const XDocument& document = file.document;
    const Tree tree = treeOf(document);
    // Each frame placed by its parents, which come before it.
    std::vector<gfx::Matrix> world(tree.frames.size());
    std::vector<Piece> pieces;
    std::string reason;
    gfx::Result merged = gfx::Result::Fail;
    try {
        charge(file.budget, tree.frames.size() * kFrameBytes);
        std::size_t slots = 0;
        for (const XMeshData& mesh : document.meshes) slots += slotsOf(mesh);
        reservePieces(pieces, slots, file.budget);
        for (std::size_t node = 0; node < tree.frames.size(); ++node) {
            world[node] = transformOf(document, tree, node);
            if (tree.parents[node] >= 0) world[node] = world[node] * world[std::size_t(tree.parents[node])];
            for (uint32_t m : meshesOf(document, tree, node))
                addPieces(document.meshes[m], file.skins[m], &world[node], pieces, file.budget);
        }
        if (pieces.empty()) {
            if (error) *error = path + ": no mesh";
            return gfx::Result::Fail;
        }
        merged = mergePieces(pieces, options, device, out, reason, file.budget);
    } catch (const OverBudget&) {
        if (error) *error = path + ": " + file.budget.refusal();
        return gfx::Result::Fail;
    }
    if (gfx::failed(merged)) {
        if (error) *error = path + ": " + reason;
        return merged;
    }
    materials = document.materials;
    return gfx::Result::Ok;
}

gfx::Result loadFrameHierarchyFromX(const std::string& path, uint32_t options, gfx::Device* device,
                                    std::unique_ptr<XFrame>& root, std::string* error,
                                    AnimationController* animation) {
    root.reset();
    ReadFile file;
    if (!readFile(path, file, error)) return gfx::Result::Fail;
    return buildHierarchy(file, path, options, device, root, error, animation);
}

gfx::Result loadFrameHierarchyFromXInMemory(const void* data, std::size_t size, const std::string& source,
                                            uint32_t options, gfx::Device* device, std::unique_ptr<XFrame>& root,
                                            std::string* error, AnimationController* animation) {
    root.reset();
    ReadFile file;
    if (!parse(data, size, source, file, error)) return gfx::Result::Fail;
    return buildHierarchy(file, source, options, device, root, error, animation);
}

} // namespace mesh
