/*
 * Keeps the instances of one tree cell and one texture sharing group, grouped by asset, and turns
 * them into baked, world-space geometry and a lightmap. Additions take effect at once. Removals
 * only leave the member set and the count, and wait in leaving_ until dropLeaving purges them at
 * the next bake or build. Each change calls the owner's addToBatch, and the owner then calls
 * bakeLightmap before buildChunks. buildChunks splits the instances into chunks with 16-bit
 * indices and writes each vertex in one of three layouts, whose strides and declarations are
 * defined here. draw then issues one indexed triangle-list call per chunk.
 */
#include "scene/static_renderable_batch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gfx/buffers.h"
#include "platform/gfx/effect.h"
#include "platform/gfx/texture.h"
#include "platform/gfx/vertex_declaration.h"
#include "render/base_renderable.h"
#include "render/device_global.h"
#include "platform/gfx/math_half.h"
#include "platform/gfx/math_vector.h"
#include "platform/mesh/mesh.h"
#include "render/renderable_instance.h"
#include "render/renderable_light.h"
#include "scene/batch_chunks.h"
#include "scene/mesh_atlas_group.h"
#include "scene/static_mesh_asset.h"

namespace {

// The largest texture the device makes; the lightmap atlas never passes it.
std::uint32_t largestTexture() {
    // The atlas limit is the smaller of the maximum width and height, with a zero height treated
    // as equal to the width. For example, 4096 by 2048 gives 2048. With no device, a failed query
    // or a zero width, the limit is 2048.
    gfx::Caps caps;
    if (deviceGlobal && gfx::succeeded(deviceGlobal->getDeviceCaps(caps)) && caps.maxTextureWidth > 0)
        return std::min(caps.maxTextureWidth, caps.maxTextureHeight ? caps.maxTextureHeight : caps.maxTextureWidth);
    return 2048;
}

} // namespace

// The lightmap is sized to the device limit. The lightmap texture handle is fetched once here for
// draw-time binding, and the batch registers itself with its owner as it is constructed.
StaticRenderableBatch::StaticRenderableBatch(QuadTreeNode* cell, std::uint32_t batchValue, BaseRenderable* owner,
                                             TextureSharingGroupInterface* group, gfx::Effect* effect)
    : cell_(cell), batchValue_(batchValue), owner_(owner), group_(group), effect_(effect), lightmap_(largestTexture()) {
    if (effect_) lightMapHandle_ = effect_->getParameterByName("gLightMapTex");
    if (owner_) owner_->registerBatch(this);
}

StaticRenderableBatch::~StaticRenderableBatch() {
    releaseBuffers();
    gfx::safeRelease(declaration_);
}

void StaticRenderableBatch::addInstance(RenderableInstance* instance) {
    // Null instances are ignored.
    if (!instance) return;
    // An address that left since the last pass may come back as a new instance: the departures
    // are settled first, so that the pass cannot take the newcomer.
    if (leaving_.count(instance)) dropLeaving();
    // The set makes a repeated add of a member a no-op, so neither the lists nor count_ double.
    if (!members_.insert(instance).second) return;
    RenderableAsset* asset = instance->asset();
    // Instances of the same asset share one group, and groups keep the order in which their assets
    // first appeared.
    auto group = std::find_if(instanceGroups_.begin(), instanceGroups_.end(),
                              [&](const InstanceGroup& known) { return known.asset == asset; });
    if (group == instanceGroups_.end()) {
        instanceGroups_.push_back({asset, {}});
        group = instanceGroups_.end() - 1;
    }
    group->instances.push_back(instance);
    lightmapInstances_.push_back(instance);
    ++count_;
    if (owner_) owner_->addToBatch(this);
}

void StaticRenderableBatch::removeInstance(RenderableInstance* instance) {
    // Non-members are ignored. The instance stays in the lists until dropLeaving, but count_ drops
    // at once, so a batch whose last instance left builds nothing.
    if (!members_.erase(instance)) return;
    leaving_.insert(instance);
    --count_;
    if (owner_) owner_->addToBatch(this);
}

// Purges the departed instances from the lightmap list and the asset groups, then drops any group
// left empty. An asset whose only instance left therefore yields no entries at the next build.
void StaticRenderableBatch::dropLeaving() {
    if (leaving_.empty()) return;
    const auto left = [this](const RenderableInstance* instance) { return leaving_.count(instance) != 0; };
    std::erase_if(lightmapInstances_, left);
    for (InstanceGroup& group : instanceGroups_) std::erase_if(group.instances, left);
    std::erase_if(instanceGroups_, [](const InstanceGroup& group) { return group.instances.empty(); });
    leaving_.clear();
}

// The batch only hands itself back to its owner.
void StaticRenderableBatch::unload() {
    if (owner_) owner_->unloadBatch(this);
}

void StaticRenderableBatch::releaseBuffers() {
    gfx::safeRelease(lightmapTexture_);
    releaseChunks();
}

void StaticRenderableBatch::releaseChunks() {
    for (Chunk& chunk : chunks_) {
        gfx::safeRelease(chunk.vertices);
        gfx::safeRelease(chunk.indices);
    }
    chunks_.clear();
}

// Creates a one-level A8R8G8B8 managed texture of the current lightmap size. On failure the
// pointer is null and false is returned.
bool StaticRenderableBatch::uploadNewTexture() {
    gfx::safeRelease(lightmapTexture_);
    if (!deviceGlobal ||
        gfx::failed(deviceGlobal->createTexture(lightmapWidth_, lightmapHeight_, 1, 0, gfx::Format::A8R8G8B8,
                                                gfx::Pool::Managed, &lightmapTexture_))) {
        lightmapTexture_ = nullptr;
        return false;
    }
    return true;
}

void StaticRenderableBatch::bakeLightmap(const std::vector<RenderablePointLight*>& pointLights) {
    // Departures are purged first, so the texel layout covers only the instances still in the
    // batch.
    dropLeaving();
    lightmap_.buildLightmapTexels(lightmapWidth_, lightmapHeight_, lightmapInstances_, pointLights);
    // A zero width or height after the texel build, or a failed texture creation, leaves the batch
    // without a lightmap.
    if (!lightmapWidth_ || !lightmapHeight_ || !uploadNewTexture()) return;
    lightmap_.lightLightmapTexels(lightmapWidth_, lightmapHeight_);
    lightmap_.dilateLightmap(lightmapWidth_, lightmapHeight_);
    lightmap_.uploadLightmap(lightmapWidth_, lightmapHeight_, lightmapTexture_);
}

// Keeps the existing charts and size and only clears the colours and relights them. Instance
// changes since the last bake are therefore not picked up here.
void StaticRenderableBatch::rebuildLightmap() {
    gfx::safeRelease(lightmapTexture_);
    if (!lightmapWidth_ || !lightmapHeight_ || !uploadNewTexture()) return;
    lightmap_.clearLightmapColours(lightmapWidth_, lightmapHeight_);
    lightmap_.lightLightmapTexels(lightmapWidth_, lightmapHeight_);
    lightmap_.dilateLightmap(lightmapWidth_, lightmapHeight_);
    lightmap_.uploadLightmap(lightmapWidth_, lightmapHeight_, lightmapTexture_);
}

// Strides match batchVertexElements. Lightmapped is 13 floats: position, normal, tangent, uv and
// lightmap uv. VertexLit is 15 floats, with a colour of four in place of the lightmap uv. Compact
// is eight 16-bit halves.
std::uint32_t batchVertexStride(BatchVertexLayout layout) {
    switch (layout) {
    case BatchVertexLayout::Lightmapped: return 52;
    case BatchVertexLayout::VertexLit: return 60;
    case BatchVertexLayout::Compact: return 16;
    }
    return 52;
}

// Sums the instance's first three point lights, each scaled by N·L and by 1 - min(1, d²/r²). For
// example, d² = 25 and r² = 100 give 0.75, and a zero radius adds nothing. Each channel is then
// 3·sum + 0.5·(sum + k·h), with h = max(0, 0.5·ny - 0.5·nx) and k of 0.3, 0.4 and 0.45. An upward
// normal with no lights gives (0.075, 0.1, 0.1125).
gfx::Vector3 bakedVertexLight(const gfx::Vector3& position, const gfx::Vector3& normal,
                              const RenderableInstance& instance) {
    gfx::Vector3 sum;
    for (std::size_t i = 0; i < 3; ++i) {
        const RenderablePointLight* light = instance.getPointLight(i);
        if (!light) continue;
        const gfx::Vector3 toLight = light->position() - position;
        const float squaredDistance = gfx::dot(toLight, toLight);
        const float squaredRadius = light->squaredRadius();
        const float attenuation = squaredRadius > 0.0f ? 1.0f - std::min(1.0f, squaredDistance / squaredRadius) : 0.0f;
        const float nDotL = std::max(0.0f, gfx::dot(normal, gfx::normalize(toLight)));
        const PointLightRecord& record = light->record();
        sum = sum + gfx::Vector3{record.colour[0], record.colour[1], record.colour[2]} * (nDotL * attenuation);
    }
    const float h = std::max(0.0f, 0.5f * normal.y - 0.5f * normal.x);
    return {3.0f * sum.x + 0.5f * (sum.x + 0.3f * h), 3.0f * sum.y + 0.5f * (sum.y + 0.4f * h),
            3.0f * sum.z + 0.5f * (sum.z + 0.45f * h)};
}

namespace {

// A negative coordinate is first wrapped to 1 - |c|. For example, c = -0.25 with scale 0.5 and
// offset 0.25 gives 0.5·0.75 + 0.25 = 0.625.
float placed(float coordinate, float offset, float scale) {
    if (coordinate < 0.0f) coordinate = 1.0f - std::fabs(coordinate);
    return std::fabs(scale * coordinate + offset);
}

// One source vertex of an instance written in the layout.
void bakeVertex(BatchVertexLayout layout, const LightmappedMeshVertex& source, const gfx::Matrix& world,
                const AtlasPlacement& where, const LightmapChart* chart, const RenderableInstance& instance,
                std::uint8_t* out) {
    // The position gets the full world transform; the normal and tangent are transformed as
    // normals and not renormalized.
    const gfx::Vector3 position =
        gfx::transformCoord({source.position[0], source.position[1], source.position[2]}, world);
    const gfx::Vector3 normal = gfx::transformNormal({source.normal[0], source.normal[1], source.normal[2]}, world);
    const gfx::Vector3 tangent =
        gfx::transformNormal({source.tangent[0], source.tangent[1], source.tangent[2]}, world);
    const float u = placed(source.uv[0], where.offsetU, where.scaleU);
    const float v = placed(source.uv[1], where.offsetV, where.scaleV);
    if (layout == BatchVertexLayout::Compact) {
        const gfx::Vector3 light = bakedVertexLight(position, normal, instance);
        // The Compact order matches its declaration: x, y, z and u form the half4 position, and
        // the light followed by v forms the half4 colour.
        const float values[8] = {position.x, position.y, position.z, u, light.x, light.y, light.z, v};
        std::uint16_t halves[8];
        gfx::floatsToHalves(values, halves, 8);
        std::memcpy(out, halves, sizeof halves);
        return;
    }
    float values[15] = {position.x, position.y, position.z, normal.x, normal.y, normal.z,
                        tangent.x,  tangent.y,  tangent.z,  u,        v};
    if (layout == BatchVertexLayout::Lightmapped) {
        const float s = source.lightmapUv[0], t = source.lightmapUv[1];
        // The lightmap UV is mapped into the instance's chart rectangle. A chart spanning u 0.25
        // to 0.5 maps s = 0.5 to 0.375, and without a chart the raw UV is kept.
        values[11] = chart ? (chart->uMax - chart->uMin) * s + chart->uMin : s;
        values[12] = chart ? (chart->vMax - chart->vMin) * t + chart->vMin : t;
        // Only the first 13 floats are copied, matching the 52-byte stride.
        std::memcpy(out, values, 52);
        return;
    }
    const gfx::Vector3 light = bakedVertexLight(position, normal, instance);
    values[11] = light.x;
    values[12] = light.y;
    values[13] = light.z;
    // The vertex-lit colour's fourth component is fixed at 1.
    values[14] = 1.0f;
    std::memcpy(out, values, 60);
}

} // namespace

// Offsets follow the float layout in bakeVertex. The fifth element at byte 44 is a second texture
// coordinate for Lightmapped and a four-float colour for VertexLit.
std::vector<gfx::VertexElement> batchVertexElements(BatchVertexLayout layout) {
    using gfx::DeclType;
    using gfx::DeclUsage;
    if (layout == BatchVertexLayout::Compact)
        return {{0, 0, DeclType::Float16x4, 0, DeclUsage::Position, 0}, {0, 8, DeclType::Float16x4, 0, DeclUsage::Color, 0}};
    std::vector<gfx::VertexElement> elements = {{0, 0, DeclType::Float3, 0, DeclUsage::Position, 0},
                                                {0, 12, DeclType::Float3, 0, DeclUsage::Normal, 0},
                                                {0, 24, DeclType::Float3, 0, DeclUsage::Tangent, 0},
                                                {0, 36, DeclType::Float2, 0, DeclUsage::TexCoord, 0}};
    if (layout == BatchVertexLayout::Lightmapped)
        elements.push_back({0, 44, DeclType::Float2, 0, DeclUsage::TexCoord, 1});
    else
        elements.push_back({0, 44, DeclType::Float4, 0, DeclUsage::Color, 0});
    return elements;
}

void StaticRenderableBatch::draw(gfx::Effect* effect) {
    // Draws nothing without chunks, an effect, a declaration or a device.
    if (chunks_.empty() || !effect || !declaration_ || !deviceGlobal) return;
    const std::uint32_t stride = batchVertexStride(layout_);
    deviceGlobal->setVertexDeclaration(declaration_);
    for (Chunk& chunk : chunks_) {
        deviceGlobal->setStreamSource(0, chunk.vertices, 0, stride);
        deviceGlobal->setIndices(chunk.indices);
        // Committed per chunk so that parameters set after beginPass, such as the batch's lightmap
        // texture, reach the draw.
        effect->commitChanges();
        deviceGlobal->drawIndexedPrimitive(gfx::PrimitiveType::TriangleList, 0, 0, chunk.vertexCount, 0,
                                           chunk.indexCount / 3);
    }
}

// Rebuilds all chunks from scratch after purging departures. The declaration is recreated only
// when the layout changes or none exists yet. It returns false when the declaration, the plan, the
// device or a buffer fails.
bool StaticRenderableBatch::buildChunks(BatchVertexLayout layout, const MeshAtlasGroup& atlas) {
    releaseChunks();
    dropLeaving();
    if (layout != layout_ || !declaration_) {
        gfx::safeRelease(declaration_);
        layout_ = layout;
        if (gfx::failed(gfx::VertexDeclaration::create(batchVertexElements(layout), &declaration_))) return false;
    }
    struct Entry {
        StaticMeshRenderableAsset* asset;
        RenderableInstance* instance;
    };
    std::vector<Entry> entries;
    std::vector<InstanceCounts> counts;
    for (const InstanceGroup& group : instanceGroups_) {
        auto* asset = dynamic_cast<StaticMeshRenderableAsset*>(group.asset);
        // Assets that are not static mesh assets, or are absent, contribute no entries or counts,
        // so entries and counts stay index-aligned.
        if (!asset || asset->absent()) continue;
        const mesh::Mesh& loaded = *asset->file().mesh;
        for (RenderableInstance* instance : group.instances) {
            entries.push_back({asset, instance});
            counts.push_back({loaded.numVertices(), loaded.numFaces() * 3});
        }
    }
    // Each planned part names a run of consecutive entries plus its vertex and index totals; an
    // empty plan means nothing is built.
    const std::vector<BatchChunkPlan> plan = planBatchChunks(counts);
    if (plan.empty() || !deviceGlobal) return false;
    const std::uint32_t stride = batchVertexStride(layout);
    for (const BatchChunkPlan& part : plan) {
        Chunk chunk;
        chunk.vertexCount = part.vertexCount;
        chunk.indexCount = part.indexCount;
        if (gfx::failed(deviceGlobal->createVertexBuffer(part.vertexCount * stride, gfx::Usage::WriteOnly,
                                                         gfx::Pool::Managed, &chunk.vertices)) ||
            gfx::failed(deviceGlobal->createIndexBuffer(part.indexCount * 2, gfx::Usage::WriteOnly,
                                                        gfx::Format::Index16, gfx::Pool::Managed, &chunk.indices))) {
            // When either buffer fails, this chunk's vertex buffer and all chunks built so far are
            // released.
            gfx::safeRelease(chunk.vertices);
            releaseChunks();
            return false;
        }
        void* vertexTarget = nullptr;
        void* indexTarget = nullptr;
        chunk.vertices->lock(0, 0, &vertexTarget, 0);
        chunk.indices->lock(0, 0, &indexTarget, 0);
        auto* vertexOut = static_cast<std::uint8_t*>(vertexTarget);
        auto* indexOut = static_cast<std::uint16_t*>(indexTarget);
        // Vertex numbering restarts in every chunk. For example, when the first instance has 100
        // vertices, the second instance's index 5 is written as 105.
        std::uint32_t firstVertex = 0;
        for (std::uint32_t i = part.firstInstance; i < part.firstInstance + part.instanceCount; ++i) {
            mesh::Mesh& loaded = *entries[i].asset->file().mesh;
            const RenderableInstance& instance = *entries[i].instance;
            // An instance whose lightmapIndex is outside the charts gets no chart, and its
            // lightmap UVs stay raw.
            const LightmapChart* chart =
                instance.lightmapIndex < lightmap_.charts().size() ? &lightmap_.charts()[instance.lightmapIndex] : nullptr;
            void* vertexData = nullptr;
            void* indexData = nullptr;
            loaded.lockVertexBuffer(gfx::Lock::ReadOnly, &vertexData);
            loaded.lockIndexBuffer(gfx::Lock::ReadOnly, &indexData);
            const auto* source = static_cast<const LightmappedMeshVertex*>(vertexData);
            const auto* indices = static_cast<const std::uint16_t*>(indexData);
            for (std::uint32_t k = 0; k < loaded.numFaces() * 3; ++k) *indexOut++ = std::uint16_t(indices[k] + firstVertex);
            const std::vector<std::string>& names = entries[i].asset->file().textureNames;
            // A vertex shared by several attribute ranges is baked once, with the placement of the
            // first range that reaches it. Ranges are cut off at the mesh's vertex count.
            std::vector<bool> written(loaded.numVertices(), false);
            for (const mesh::AttributeRange& range : loaded.attributeTable()) {
                const AtlasPlacement& where =
                    atlas.placement(range.attributeId < names.size() ? names[range.attributeId] : std::string());
                for (std::uint32_t v = range.vertexStart;
                     v < range.vertexStart + range.vertexCount && v < loaded.numVertices(); ++v) {
                    if (written[v]) continue;
                    written[v] = true;
                    bakeVertex(layout, source[v], instance.worldMatrix(), where, chart, instance,
                               vertexOut + std::size_t(firstVertex + v) * stride);
                }
            }
            // Vertices outside every attribute range are still baked, using the atlas index's
            // default placement.
            for (std::uint32_t v = 0; v < loaded.numVertices(); ++v)
                if (!written[v])
                    bakeVertex(layout, source[v], instance.worldMatrix(), atlas.atlasIndex().defaultPlacement(), chart,
                               instance, vertexOut + std::size_t(firstVertex + v) * stride);
            loaded.unlockIndexBuffer();
            loaded.unlockVertexBuffer();
            // The next instance's vertices follow this one's in the same chunk.
            firstVertex += loaded.numVertices();
        }
        chunk.indices->unlock();
        chunk.vertices->unlock();
        chunks_.push_back(chunk);
    }
    return true;
}
