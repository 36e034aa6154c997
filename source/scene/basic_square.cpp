/*
 * Draws flat debug squares, either one draw per instance or many per draw through copies of the
 * quad. The asset builds a quad with an upward normal from four corners at height 1. When built
 * for instancing, it also builds kSquaresPerDraw copies whose vertices carry their copy index in
 * the position's w, so the shader can pick each square's world matrix from a constant array. Each
 * frame prepareInstancedArrays gathers the visible world matrices, and drawInstanced uploads them
 * in batches. The renderable supplies the effect file and registers the squares' parameters.
 */
#include "scene/basic_square.h"

#include <algorithm>
#include <iterator>

#include "app/log.h"
#include "platform/gfx/buffers.h"
#include "platform/gfx/device.h"
#include "platform/gfx/math_matrix.h"
#include "render/device_global.h"
#include "render/renderable_instance.h"
#include "scene/filled_buffers.h"

namespace {

// Position with a w component, which is the copy index in the instanced copies and 1 in the single
// quad, followed by a normal. The 28-byte stride is passed to setStreamSource.
struct SquareVertex {
    float position[4];
    float normal[3];
};
static_assert(sizeof(SquareVertex) == 28);

// The corners run around the square in order, so indices 0, 1, 2 and 2, 3, 0 make its two
// triangles, which share the diagonal from corner 0 to corner 2.
constexpr float kCorners[4][3] = {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}};
constexpr std::uint16_t kIndices[6] = {0, 1, 2, 2, 3, 0};

} // namespace

BasicSquareRenderableAsset::BasicSquareRenderableAsset(ThreadResourcePool* renderContext, BaseRenderable* owner)
    : ConstantArrayAsset(kBasicSquareType, renderContext, owner, false) {
    initBoundingBoxes(bounds_);
    bounds_.local = {{-1.0f, -0.70710677f, -1.0f}, {1.0f, 0.70710677f, 1.0f}};
}

BasicSquareRenderableAsset::~BasicSquareRenderableAsset() { unload(); }

void BasicSquareRenderableAsset::loadStage2() {
    // Unloads before checking for a device, so without one the asset ends up with no buffers at
    // all.
    unload();
    if (!deviceGlobal) return;
    std::vector<SquareVertex> square;
    for (const auto& c : kCorners) square.push_back({{c[0], c[1], c[2], 1.0f}, {0, 1, 0}});
    const std::vector<std::uint16_t> indices(std::begin(kIndices), std::end(kIndices));
    if (!makeFilledVertexBuffer(*deviceGlobal, square, &vertices_) || !makeFilledIndexBuffer(*deviceGlobal, indices, &indices_))
        return unload();
    // The lambda takes each vertex by value and stamps its copy number into w; for example, copy
    // 5's four vertices get w = 5.0.
    if (instanced())
        copies_.buildFromTable<SquareVertex>(*deviceGlobal, square, indices, kSquaresPerDraw,
                                             [](std::uint32_t copy, SquareVertex vertex) {
                                                 vertex.position[3] = float(copy);
                                                 return vertex;
                                             });
    // Handles are looked up again after every rebuild, including the rebuild that drawPass starts
    // when the instancing switch changes.
    refreshEffectHandles();
}

void BasicSquareRenderableAsset::refreshEffectHandles() {
    wvp_ = viewProjection_ = matrixArray_ = 0;
    if (!effect_) return;
    wvp_ = effect_->getParameterByName("gWVP");
    viewProjection_ = effect_->getParameterByName("gViewProj");
    // The matrix array is found by its semantic rather than by its name.
    matrixArray_ = effect_->getParameterBySemantic("INSTANCE_WORLDMATRIX_ARRAY");
}

void BasicSquareRenderableAsset::unload() {
    gfx::safeRelease(vertices_);
    gfx::safeRelease(indices_);
    // The copies are released as well, so an unload that follows an instanced build leaves nothing
    // built.
    copies_.release();
}

void BasicSquareRenderableAsset::beginRender(DrawPass pass, const PassContext&, const ViewBlock& view) {
    if (pass != DrawPass::Colour || !deviceGlobal) return;
    // In instanced mode the view-projection is set once and each square's world matrix comes from
    // the array. Otherwise the single quad is bound and renderInstance sets the full matrix for
    // each square.
    if (instanced()) {
        bindCopies(vdPosition4Normal);
        if (effect_) effect_->setMatrix(viewProjection_, view.viewProjection);
    } else {
        deviceGlobal->setVertexDeclaration(vdPosition4Normal);
        deviceGlobal->setStreamSource(0, vertices_, 0, sizeof(SquareVertex));
        deviceGlobal->setIndices(indices_);
    }
}

void BasicSquareRenderableAsset::renderInstance(RenderableInstance* instance, const ViewBlock& view, const PassContext&,
                                                DrawPass pass) {
    if (pass != DrawPass::Colour || !instance || !effect_ || !vertices_ || !indices_) return;
    effect_->setMatrix(wvp_, instance->worldMatrix() * view.viewProjection);
    effect_->commitChanges();
    // Draws 4 vertices and 2 triangles, and records one instance for this draw in drawn_.
    deviceGlobal->drawIndexedPrimitive(gfx::PrimitiveType::TriangleList, 0, 0, 4, 0, 2);
    drawn_.push_back(1);
}

void BasicSquareRenderableAsset::prepareInstancedArrays() {
    // Rebuilt every frame from the visible list. With 130 squares visible, the first 128 are kept
    // and the clamp message is logged once for the asset's lifetime.
    matrices_.clear();
    for (RenderableInstance* instance : visibleInstances) {
        if (!roomForInstance(matrices_.size(), kMaxSquares, "Basic squares: more than %u visible; the rest are not drawn"))
            break;
        matrices_.push_back(instance->worldMatrix());
    }
}

void BasicSquareRenderableAsset::drawInstanced() {
    drawPrepared(matrices_.size(), [&](std::uint32_t done, std::uint32_t m) {
        // Sets m world matrices starting at matrices_[done] into the effect's array.
        effect_->setMatrixArray(matrixArray_, &matrices_[done], m);
    });
}

BasicSquareRenderable::BasicSquareRenderable(ThreadResourcePool* renderContext, RenderInterface* renderInterface,
                                             RenderableManager* manager)
    : ConstantArrayRenderable(renderContext, "BasicSquareRenderable", manager, renderInterface,
                              "Data/graphics/3d/effects/BasicSquareShader.fx", "Basic Square Renderable") {
    drawOrder = 2;
}

// addArrayAsset marks the asset with the instancing switch read when loading began.
void BasicSquareRenderable::makeAssets() { addArrayAsset(new BasicSquareRenderableAsset(renderContext(), this)); }

void BasicSquareRenderable::setUpParamDescriptions(ParameterDescriptionRegistry& registry) {
    // Registers the five parameters for the squares' type; drawing reads none of them.
    describe(registry, kBasicSquareType, BasicSquareParameters::highlighted, BasicSquareParameters::select,
             BasicSquareParameters::impassable, BasicSquareParameters::occupied, BasicSquareParameters::highlightColour);
}
