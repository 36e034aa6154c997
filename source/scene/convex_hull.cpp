/*
 * Turns an instance's "verts" points and nested "indicies" lists into a device vertex buffer and a
 * 16- or 32-bit index buffer, then draws them as a triangle list with one world-view-projection
 * matrix in the colour pass, between premultiplied blend calls. build starts by unloading, so the
 * asset holds a single mesh: the one from the last instance whose parameters changed. The
 * renderable makes one such asset and hands only its first visible instance to renderInstance.
 */
#include "scene/convex_hull.h"

#include <cstring>

#include "platform/gfx/buffers.h"
#include "platform/gfx/device.h"
#include "platform/gfx/math_matrix.h"
#include "render/device_global.h"
#include "render/renderable_instance.h"
#include "scene/textured_mesh.h"

// Joins the inner lists into one sequence and reads it three entries at a time, so a triangle may
// span two lists and one or two trailing entries are ignored. A triple is kept only if each index
// is non-negative and below vertexCount. Example: lists {0,1} and {2,3,4,5} with vertexCount 5
// give triples (0,1,2) and (3,4,5); the second is dropped because 5 is not below 5, leaving
// {0,1,2}.
std::vector<std::uint32_t> hullTriangles(const IntVecArrayValue& indices, std::size_t vertexCount) {
    std::vector<std::int64_t> flat;
    for (const std::vector<std::int32_t>& list : indices) flat.insert(flat.end(), list.begin(), list.end());
    std::vector<std::uint32_t> kept;
    for (std::size_t t = 0; t + 2 < flat.size(); t += 3) {
        const bool inside = flat[t] >= 0 && flat[t + 1] >= 0 && flat[t + 2] >= 0 &&
                            std::size_t(flat[t]) < vertexCount && std::size_t(flat[t + 1]) < vertexCount &&
                            std::size_t(flat[t + 2]) < vertexCount;
        if (inside) kept.insert(kept.end(), {std::uint32_t(flat[t]), std::uint32_t(flat[t + 1]), std::uint32_t(flat[t + 2])});
    }
    return kept;
}

FlexibleConvexHullRenderableAsset::FlexibleConvexHullRenderableAsset(ThreadResourcePool* renderContext,
                                                                     BaseRenderable* owner)
    : SimpleEffectAsset(kConvexHullType, renderContext, owner, false) {
    initBoundingBoxes(bounds_);
    // The local box is a fixed cube from -1000 to 1000 on each axis and does not follow the
    // vertices, so build never changes it.
    bounds_.local = {{-1000.0f, -1000.0f, -1000.0f}, {1000.0f, 1000.0f, 1000.0f}};
}

FlexibleConvexHullRenderableAsset::~FlexibleConvexHullRenderableAsset() { unload(); }

void FlexibleConvexHullRenderableAsset::refreshEffectHandles() { wvp_ = effect_ ? effect_->getParameterByName("gWVP") : 0; }

void FlexibleConvexHullRenderableAsset::unload() {
    gfx::safeRelease(vertices_);
    gfx::safeRelease(indices_);
    vertexCount_ = indexCount_ = 0;
}

void FlexibleConvexHullRenderableAsset::build(const PointPathValue& points, const IntVecArrayValue& indices) {
    unload();
    // With no points or no device the asset stays empty, so built() is false and nothing draws.
    if (points.empty() || !deviceGlobal) return;
    const std::vector<std::uint32_t> triangles = hullTriangles(indices, points.size());
    std::vector<PositionTexVertex> vertices;
    vertices.reserve(points.size());
    for (const Vector3Value& p : points) vertices.push_back({{p[0], p[1], p[2]}, {0.0f, 0.0f}});
    // Above 65536 vertices the top index no longer fits 16 bits, so the index buffer switches to
    // 32-bit entries; at exactly 65536 vertices the top index is 65535, which still fits.
    wide_ = points.size() > 65536;
    void* data = nullptr;
    const auto vertexBytes = std::uint32_t(vertices.size() * sizeof(PositionTexVertex));
    // A failed create or lock goes through unload, which releases whichever buffer was made and
    // zeroes the counts.
    if (gfx::failed(deviceGlobal->createVertexBuffer(vertexBytes, 0, gfx::Pool::Managed, &vertices_)) ||
        gfx::failed(vertices_->lock(0, 0, &data, 0)))
        return unload();
    std::memcpy(data, vertices.data(), vertexBytes);
    vertices_->unlock();
    vertexCount_ = std::uint32_t(points.size());
    // With no kept triangles the vertex buffer stays but no index buffer is made; built() needs
    // both, so such a mesh does not draw.
    if (triangles.empty()) return;
    const auto indexBytes = std::uint32_t(triangles.size() * (wide_ ? 4 : 2));
    if (gfx::failed(deviceGlobal->createIndexBuffer(indexBytes, gfx::Usage::WriteOnly,
                                                    wide_ ? gfx::Format::Index32 : gfx::Format::Index16,
                                                    gfx::Pool::Managed, &indices_)) ||
        gfx::failed(indices_->lock(0, 0, &data, 0)))
        return unload();
    if (wide_) {
        std::memcpy(data, triangles.data(), indexBytes);
    } else {
        auto* narrow = static_cast<std::uint16_t*>(data);
        // Each kept index is below vertexCount, at most 65536 here, so truncating to 16 bits loses
        // nothing.
        for (std::size_t k = 0; k < triangles.size(); ++k) narrow[k] = std::uint16_t(triangles[k]);
    }
    indices_->unlock();
    indexCount_ = std::uint32_t(triangles.size());
}

void FlexibleConvexHullRenderableAsset::updateInstanceData(RenderableInstance* instance, float) {
    SimpleParameterGroup* group = instance && instance->pair() ? instance->pair()->renderGroup() : nullptr;
    if (!group) return;
    // The one-shot flag is read and cleared on every call and forces one rebuild even when no
    // parameter reports a change.
    bool changed = instance->oneShotUpdate != 0;
    instance->oneShotUpdate = 0;
    // The query sits before || changed so both parameters are checked on every call, even once
    // changed is already true.
    changed = group->hasParameterChanged(ConvexHullParameters::verts.name) || changed;
    changed = group->hasParameterChanged(ConvexHullParameters::indicies.name) || changed;
    const bool moved = group->hasParameterChanged("matrix");
    // Placement follows the matrix even when the geometry is unchanged.
    if (moved) instance->update();
    if (!changed) return;
    const PointPathParameter* points = declared::find(group, ConvexHullParameters::verts);
    // Without a verts parameter the current buffers are kept.
    if (!points) return;
    build(points->value, declared::read(group, ConvexHullParameters::indicies));
}

void FlexibleConvexHullRenderableAsset::beginRender(DrawPass pass, const PassContext&, const ViewBlock&) {
    if (pass == DrawPass::Colour && built()) beginPremultipliedBlend();
}

void FlexibleConvexHullRenderableAsset::renderInstance(RenderableInstance* instance, const ViewBlock& view,
                                                       const PassContext&, DrawPass pass) {
    if (pass != DrawPass::Colour || !instance || !effect_ || !built()) return;
    // Row-vector order: the instance's world matrix first, then the view's view-projection.
    effect_->setMatrix(wvp_, instance->worldMatrix() * view.viewProjection);
    effect_->commitChanges();
    deviceGlobal->setStreamSource(0, vertices_, 0, sizeof(PositionTexVertex));
    deviceGlobal->setIndices(indices_);
    // indexCount_ is a multiple of three, so this draws every kept triangle; draws_ counts the
    // calls.
    deviceGlobal->drawIndexedPrimitive(gfx::PrimitiveType::TriangleList, 0, 0, vertexCount_, 0, indexCount_ / 3);
    ++draws_;
}

void FlexibleConvexHullRenderableAsset::endRender(DrawPass pass, const PassContext&, const ViewBlock&) {
    if (pass == DrawPass::Colour) endPremultipliedBlend();
}

FlexibleConvexHullRenderable::FlexibleConvexHullRenderable(ThreadResourcePool* renderContext,
                                                           RenderInterface* renderInterface, RenderableManager* manager)
    : SimpleEffectRenderable(renderContext, "FlexibleConvexHullRenderable", manager, renderInterface,
                             "Data/graphics/3d/effects/ConvexHullShader.fx", "Convex Hull Renderable") {
    drawOrder = 6;
}

void FlexibleConvexHullRenderable::makeAssets() { addAsset(new FlexibleConvexHullRenderableAsset(renderContext(), this)); }

void FlexibleConvexHullRenderable::setUpParamDescriptions(ParameterDescriptionRegistry& registry) {
    describe(registry, kConvexHullType, ConvexHullParameters::verts, ConvexHullParameters::indicies);
}

void FlexibleConvexHullRenderable::drawInstances(RenderableAsset& asset, const ViewBlock& view,
                                                 const PassContext& context) {
    // Only the front instance draws; the other visible instances of the asset are skipped.
    if (!asset.visibleInstances.empty())
        asset.renderInstance(asset.visibleInstances.front(), view, context, DrawPass::Colour);
}
