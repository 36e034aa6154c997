/*
 * Draws the hex grid's cells, either one draw per cell or, when instanced, many cells per draw
 * from copies of one hexagon. hexVertices and hexIndices give the single hexagon both paths use.
 * loadStage2 turns it into buffers, loads the cell texture, builds the copies when instanced, and
 * then fetches the effect handles, which also binds the texture. In the colour pass beginRender
 * enables premultiplied blending and binds either the copies or the single hexagon. renderInstance
 * then draws one cell with its highlight colour, or prepareInstancedArrays and drawInstanced fill
 * and upload per-cell translations and colours.
 */
#include "scene/hex_grid.h"

#include <algorithm>

#include "app/log.h"
#include "platform/gfx/buffers.h"
#include "platform/gfx/device.h"
#include "platform/gfx/math_matrix.h"
#include "platform/gfx/texture.h"
#include "platform/gfx/texture_file.h"
#include "render/device_global.h"
#include "render/renderable_instance.h"
#include "scene/filled_buffers.h"
#include "scene/premultiplied_blending.h"

namespace {

// The square root of 3, so the corners at (±1, ±kRoot3) lie at distance 2 from the centre, like
// (±2, 0).
constexpr float kRoot3 = 1.7320508f;

} // namespace

const std::vector<HexVertex>& hexVertices() {
    // Built once on the first call and shared after that; a function-local static is initialised
    // once even if first calls run concurrently.
    static const std::vector<HexVertex> vertices = [] {
        // Each row is x, z, u, v for one corner, going round a hexagon of radius 2 and edge length
        // 2. The cell is 4 wide corner to corner and about 3.46 (2·√3) across flat sides.
        const float corners[6][4] = {{1, kRoot3, 0.273f, 0.015f},   {-1, kRoot3, 0.727f, 0.015f}, {-2, 0, 0.985f, 0.5f},
                                     {-1, -kRoot3, 0.727f, 0.985f}, {1, -kRoot3, 0.273f, 0.985f}, {2, 0, 0.015f, 0.5f}};
        std::vector<HexVertex> made;
        // Every corner lies at y 0, with normal (0,1,0) and a third vector of (0,0,-1).
        for (const auto& c : corners) made.push_back({{c[0], 0, c[1]}, {0, 1, 0}, {0, 0, -1}, {c[2], c[3]}});
        return made;
    }();
    return vertices;
}

const std::vector<std::uint16_t>& hexIndices() {
    // Four triangles in 12 indices cover the six corners: two share corner 0 (with 5-4 and 4-3),
    // and two share corner 1 (with 0-3 and 3-2).
    static const std::vector<std::uint16_t> indices{0, 5, 4, 0, 4, 3, 1, 0, 3, 1, 3, 2};
    return indices;
}

HexGridRenderableAsset::HexGridRenderableAsset(ThreadResourcePool* renderContext, BaseRenderable* owner)
    : ConstantArrayAsset(kHexCellType, renderContext, owner, false) {
    initBoundingBoxes(bounds_);
    bounds_.local = {{-1.0f, -0.70710677f, -1.0f}, {1.0f, 0.70710677f, 1.0f}};
}

HexGridRenderableAsset::~HexGridRenderableAsset() { unload(); }

void HexGridRenderableAsset::loadStage2() {
    // Releasing first keeps a reload from leaking and makes each early return leave the asset
    // empty.
    unload();
    if (!deviceGlobal) return;
    const std::vector<HexVertex>& hex = hexVertices();
    const std::vector<std::uint16_t>& order = hexIndices();
    // If either buffer fails, whatever was made is released again, and effect handles are not
    // refreshed.
    if (!makeFilledVertexBuffer(*deviceGlobal, hex, &vertices_) || !makeFilledIndexBuffer(*deviceGlobal, order, &indices_))
        return unload();
    // A missing texture only logs; the asset still loads without it.
    if (gfx::failed(gfx::createTextureFromFile(deviceGlobal, "Data/graphics/3d/global/hex.tga", &texture_)))
        LOG_MESSAGE("Hex grid: unable to load the texture %s", "Data/graphics/3d/global/hex.tga");
    // Each of the kCellsPerDraw copies repeats the six corners with the copy index in position's
    // w. For example, copy 3 of corner 5 becomes (2, 0, 0, 3) with uv (0.015, 0.5).
    if (instanced())
        copies_.buildFromTable<InstanceCopyVertex>(*deviceGlobal, hex, order, kCellsPerDraw,
                                                   [](std::uint32_t copy, const HexVertex& v) {
                                                       return InstanceCopyVertex{
                                                           {v.position[0], v.position[1], v.position[2], float(copy)},
                                                           {v.uv[0], v.uv[1]}};
                                                   });
    // Must come after the texture load, because refreshEffectHandles binds texture_ to "gTex".
    refreshEffectHandles();
}

void HexGridRenderableAsset::refreshEffectHandles() {
    // Zeroing first leaves every handle 0 when there is no effect.
    wvp_ = viewProjection_ = textureHandle_ = colour_ = translationArray_ = colourArray_ = 0;
    if (!effect_) return;
    wvp_ = effect_->getParameterByName("gWVP");
    viewProjection_ = effect_->getParameterByName("gViewProj");
    textureHandle_ = effect_->getParameterByName("gTex");
    colour_ = effect_->getParameterByName("gColour");
    translationArray_ = effect_->getParameterBySemantic("INSTANCE_WORLDMATRIX_ARRAY");
    colourArray_ = effect_->getParameterBySemantic("INSTANCE_COLOURTINT_ARRAY");
    // The texture is bound here rather than per draw, so it is rebound whenever the handles are
    // refreshed.
    effect_->setTexture(textureHandle_, texture_);
}

void HexGridRenderableAsset::unload() {
    gfx::safeRelease(vertices_);
    gfx::safeRelease(indices_);
    copies_.release();
    gfx::safeRelease(texture_);
}

void HexGridRenderableAsset::beginRender(DrawPass pass, const PassContext&, const ViewBlock& view) {
    if (pass != DrawPass::Colour || !deviceGlobal) return;
    gfx::Device* device = deviceGlobal;
    enablePremultipliedBlending(*device);
    if (instanced()) {
        // Instanced: the copies plus one view-projection; each cell's offset comes from the
        // translation array.
        bindCopies(vdPosition4Tex);
        if (effect_) effect_->setMatrix(viewProjection_, view.viewProjection);
    } else {
        // Otherwise the single hexagon is bound, with the mesh declaration and HexVertex stride,
        // for renderInstance.
        device->setVertexDeclaration(vdMesh);
        device->setStreamSource(0, vertices_, 0, sizeof(HexVertex));
        device->setIndices(indices_);
    }
}

void HexGridRenderableAsset::renderInstance(RenderableInstance* instance, const ViewBlock& view, const PassContext&,
                                            DrawPass pass) {
    // Only the per-cell path draws here, and nothing is drawn without both buffers.
    if (pass != DrawPass::Colour || !instance || !effect_ || !vertices_ || !indices_) return;
    const Vector4Value tint = declared::read(instance->pair() ? instance->pair()->renderGroup() : nullptr,
                                             HexCellParameters::highlightColour);
    effect_->setMatrix(wvp_, instance->worldMatrix() * view.viewProjection);
    effect_->setVector(colour_, tint.data());
    // Commits the matrix and colour before the draw, so this cell's values are used rather than
    // the previous cell's.
    effect_->commitChanges();
    // 6 vertices from index 0 and 4 triangles: the whole 12-index list.
    deviceGlobal->drawIndexedPrimitive(gfx::PrimitiveType::TriangleList, 0, 0, 6, 0, 4);
    drawn_.push_back(1);
}

void HexGridRenderableAsset::endRender(DrawPass pass, const PassContext&, const ViewBlock&) {
    // Turns blending back off after the colour pass.
    if (pass == DrawPass::Colour && deviceGlobal) deviceGlobal->setRenderState(gfx::RenderState::AlphaBlendEnable, 0);
}

void HexGridRenderableAsset::prepareInstancedArrays() {
    translations_.clear();
    colours_.clear();
    for (RenderableInstance* instance : visibleInstances) {
        // Stops at kMaxCells and skips the rest of visibleInstances for this frame.
        if (!roomForInstance(translations_.size(), kMaxCells, "Hex grid: more than %u visible cells; the rest are not drawn"))
            break;
        const gfx::Matrix& world = instance->worldMatrix();
        // Only the translation row is kept, with w 0; the cell matrix's rotation and scale play no
        // part in instanced drawing.
        translations_.push_back({world.m[3][0], world.m[3][1], world.m[3][2], 0.0f});
        const Vector4Value tint = declared::read(instance->pair() ? instance->pair()->renderGroup() : nullptr,
                                                 HexCellParameters::highlightColour);
        // The tint is copied component by component into a Vector4 for the colour array.
        colours_.push_back({tint[0], tint[1], tint[2], tint[3]});
    }
}

void HexGridRenderableAsset::drawInstanced() {
    // Both arrays are sliced at the same offset and count. This holds because each iteration of
    // prepareInstancedArrays pushes to both.
    drawPrepared(translations_.size(), [&](std::uint32_t done, std::uint32_t m) {
        effect_->setVectorArray(translationArray_, &translations_[done], m);
        effect_->setVectorArray(colourArray_, &colours_[done], m);
    });
}

HexGridRenderable::HexGridRenderable(ThreadResourcePool* renderContext, RenderInterface* renderInterface,
                                     RenderableManager* manager)
    : ConstantArrayRenderable(renderContext, "HexGridRenderable", manager, renderInterface,
                              "Data/graphics/3d/effects/HexGridShader.fx", "Hex Grid Renderable") {
    // Draw order 2, the lowest of these grid renderables (arrows 3, fog 5).
    drawOrder = 2;
}

void HexGridRenderable::makeAssets() { addArrayAsset(new HexGridRenderableAsset(renderContext(), this)); }

void HexGridRenderable::setUpParamDescriptions(ParameterDescriptionRegistry& registry) {
    // Five cell parameters are described, while this file reads only highlightColour.
    describe(registry, kHexCellType, HexCellParameters::highlighted, HexCellParameters::select,
             HexCellParameters::impassable, HexCellParameters::occupied, HexCellParameters::highlightColour);
}
