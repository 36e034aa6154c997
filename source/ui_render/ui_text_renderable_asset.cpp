/*
 * Keeps the glyph atlas, its texture and the run atlas for text boxes, lays each text box's
 * parameters out into a TextBlock stored as its record's instance data, and writes those quads
 * into the UI batch. load builds the atlas, loads the effect, uploads the texture and then makes
 * the run atlas, which needs both the texture and the run technique; a device reset repeats the
 * atlas steps for the new screen size. Any step that moves run placements drops every block and
 * sets firstUpdate, so updateInstanceData lays each text out again. renderInstance draws from the
 * run atlas when a block was laid out by runs, otherwise glyph by glyph from the atlas texture,
 * while drawAtlasViews shows the whole atlas in the rectangles of a layer's FontTexture objects.
 */
#include "ui_render/ui_text_renderable_asset.h"

#include <algorithm>
#include <cmath>

#include "app/log.h"
#include "app/simple_parameter_group.h"
#include "render/device_global.h"
#include "render/font_preload.h"
#include "render/ui_pixel_snap.h"
#include "ui_render/glyph_atlas_texture.h"
#include "ui_render/text_layout.h"
#include "ui_render/text_runs.h"
#include "ui_render/ui_batch_writer.h"
#include "ui_render/ui_effect.h"
#include "ui_render/ui_parameters.h"
#include "ui_render/ui_text_parameters.h"

namespace {

TextColour colourOf(const Vector4Value& value) { return {value[0], value[1], value[2], value[3]}; }

// Null until updateInstanceData lays the text out, and null again after destroyInstanceData.
TextBlock* blockOfRecord(const UIRenderableInstance& record) { return static_cast<TextBlock*>(record.instanceData); }

} // namespace

UITextRenderableAsset::UITextRenderableAsset(const std::string& folder, std::vector<FontListEntry> fonts,
                                             const ColourIdTable* colourIds, RenderInterface* renderInterface)
    : UIRenderableAsset("TextBox"), folder_(folder), fonts_(std::move(fonts)), colourIds_(colourIds),
      renderInterface_(renderInterface) {}

// unload releases the device resources and frees every block first, so clearInstances then runs on
// records that no longer hold a block.
UITextRenderableAsset::~UITextRenderableAsset() {
    unload();
    clearInstances();
}

// Linear search over the main list only, so a pair whose record is secondary or absent gives null,
// as does a text not yet laid out.
const TextBlock* UITextRenderableAsset::blockOf(const ParameterManager::ParameterGroupPair* pair) const {
    for (const UIRenderableInstance* record : mainList()) {
        if (record->pair == pair) return blockOfRecord(*record);
    }
    return nullptr;
}

void UITextRenderableAsset::destroyInstanceData(UIRenderableInstance& record) {
    TextBlock* block = blockOfRecord(record);
    // The runs leave the run atlas before the block they belong to is deleted; a record that was
    // never laid out is only cleared.
    if (block) detachTextRuns(*block, runAtlas_);
    delete block;
    record.instanceData = nullptr;
}

void UITextRenderableAsset::dropBlocks() {
    for (UIRenderableInstance* record : mainList()) {
        destroyInstanceData(*record);
        // firstUpdate makes updateInstanceData lay the text out even when none of its parameters
        // changed.
        record->firstUpdate = 1;
    }
}

void UITextRenderableAsset::buildAtlas() {
    // The screen size is kept because fonts are sized in pixels, and later layouts, run placement
    // and atlas views all read it.
    const RenderSettings& settings = renderInterface_->renderSettings();
    screenWidth_ = settings.width;
    screenHeight_ = settings.height;
    const FontSource source{folder_, renderInterface_->glyphCharacterSet(), screenWidth_, screenHeight_};
    // A preloaded atlas for the same folder, glyph set and screen size is taken whole; otherwise
    // the existing atlas object is rebuilt in place.
    if (std::unique_ptr<GlyphAtlas> preloaded = renderInterface_->takePreloadedGlyphAtlas(source, fonts_)) {
        atlas_ = std::move(preloaded);
    } else {
        atlas_->build(folder_, fonts_, source.glyphSet, screenWidth_, screenHeight_);
    }
    // Every font's key and line height go to the render interface after each build, rebuilds on
    // reset included.
    for (const FontRecord& font : atlas_->fonts()) renderInterface_->registerFontName(font.key, font.lineHeight);
}

void UITextRenderableAsset::uploadAtlas() {
    // The previous texture is released first, so an upload after a reset never holds two.
    gfx::safeRelease(atlasTexture_);
    atlasTexture_ = createGlyphAtlasTexture(deviceGlobal, *atlas_);
    if (!atlasTexture_) {
        LOG_MESSAGE("Failed to create font image texture");
        // Without the texture no glyph can be drawn: no font records, so texts have no blocks.
        atlas_->clear();
    }
}

void UITextRenderableAsset::createRunAtlas() {
    // A size given to setRunAtlasSize wins over the one derived from the screen.
    const std::uint32_t size = runAtlasSize_.value_or(TextRunAtlas::sizeForScreen(screenWidth_, screenHeight_));
    // Without the glyph atlas or the effect's run technique, every text draws glyph by glyph.
    if (!atlasTexture_ || !runTechnique_ || !runAtlas_.create(deviceGlobal, size)) runAtlas_.release();
}

void UITextRenderableAsset::setRunAtlasSize(std::uint32_t size) {
    runAtlasSize_ = size;
    // Blocks go first because their runs point into the run atlas that is about to be remade.
    dropBlocks();
    createRunAtlas();
}

bool UITextRenderableAsset::load() {
    buildAtlas();
    effect_ = loadUIEffect("text.fx", true);
    if (effect_) {
        simpleTechnique_ = effect_->getTechniqueByName("SimpleTech");
        anisoTechnique_ = effect_->getTechniqueByName("AnisoTech");
        atlasViewTechnique_ = effect_->getTechniqueByName("AtlasViewTech");
        atlasViewPointTechnique_ = effect_->getTechniqueByName("AtlasViewPointTech");
        runTechnique_ = effect_->getTechniqueByName("RunTech");
        fontTexture_ = effect_->getParameterByName("gFontTexture");
        runTexture_ = effect_->getParameterByName("gRunTexture");
    }
    // The upload comes before createRunAtlas, which checks atlasTexture_; both run even when the
    // effect failed to load, but load then reports failure.
    uploadAtlas();
    createRunAtlas();
    return effect_ != nullptr;
}

void UITextRenderableAsset::unload() {
    // onLostDevice drops every block and releases both textures; the steps after it release the
    // effect and empty the atlas.
    onLostDevice();
    gfx::safeRelease(effect_);
    gfx::safeRelease(atlasTexture_);
    for (UIRenderableInstance* record : mainList()) destroyInstanceData(*record);
    runAtlas_.release();
    // The atlas object itself stays, emptied, so a later load rebuilds it in place.
    atlas_->clear();
}

void UITextRenderableAsset::onLostDevice() {
    if (effect_) effect_->onLostDevice();
    // Both atlases' textures keep no copy to outlive the device: texts let go of their runs,
    // and the reset makes the atlases again.
    dropBlocks();
    runAtlas_.release();
    gfx::safeRelease(atlasTexture_);
}

void UITextRenderableAsset::onResetDevice() {
    if (effect_) effect_->onResetDevice();
    // Blocks are dropped before the rebuild so none keeps quads or runs made for the old sizes.
    dropBlocks();
    // A new screen size gives every font new pixel sizes.
    buildAtlas();
    uploadAtlas();
    createRunAtlas();
}

void UITextRenderableAsset::updateInstanceData(UIRenderableInstance& record) {
    // Secondary records are the FontTexture objects, drawn by drawAtlasViews; a record without a
    // pair has no parameters to lay out.
    if (record.secondary || !record.pair) return;
    SimpleParameterGroup* group = record.pair->renderGroup();
    if (!group) return;
    const bool changed = group->takeChanged();
    // Layout is redone only when the group reports a change or the record awaits its first update,
    // which dropBlocks sets again.
    if (!changed && !record.firstUpdate) return;
    // Checked on its own so clickPending is true only on updates where the click position itself
    // changed, not on every text change.
    const bool clickChanged = group->hasParameterChanged(TextBoxParameters::cursorMouseClickPosition.name);
    group->hasParameterChanged(TextBoxParameters::cursorLetterPosition.name);

    TextLayoutRequest request;
    request.text = uiparam::read(group, TextBoxParameters::string);
    request.regular = atlas_->find(uiparam::read(group, TextBoxParameters::font));
    // Without the regular font or the atlas texture nothing can be drawn, so any earlier block is
    // freed as well; a missing bold font is passed on as null.
    if (!request.regular || !atlasTexture_) {
        destroyInstanceData(record);
        return;
    }
    request.bold = atlas_->find(uiparam::read(group, TextBoxParameters::boldFont));
    request.colourIds = colourIds_;
    request.colour = colourOf(uiparam::read(group, TextBoxParameters::colour));
    request.colour2 = colourOf(uiparam::read(group, TextBoxParameters::colour2));
    const Vector2Value topLeft = uiparam::read(group, TextBoxParameters::topLeft);
    const Vector2Value bottomRight = uiparam::read(group, TextBoxParameters::bottomRight);
    request.topLeft[0] = topLeft[0];
    request.topLeft[1] = topLeft[1];
    request.bottomRight[0] = bottomRight[0];
    request.bottomRight[1] = bottomRight[1];
    request.horizAlignment = uiparam::read(group, TextBoxParameters::horizAlignment);
    request.vertAlignment = uiparam::read(group, TextBoxParameters::vertAlignment);
    request.snapToVertPixels = uiparam::read(group, TextBoxParameters::shouldSnapToVertPixels);
    request.clip = uiparam::read(group, TextBoxParameters::shouldClipToRectangle);
    const Vector2Value clipTopLeft = uiparam::read(group, TextBoxParameters::clipTopLeft);
    const Vector2Value clipBottomRight = uiparam::read(group, TextBoxParameters::clipBottomRight);
    request.clipTopLeft[0] = clipTopLeft[0];
    request.clipTopLeft[1] = clipTopLeft[1];
    request.clipBottomRight[0] = clipBottomRight[0];
    request.clipBottomRight[1] = clipBottomRight[1];
    request.cursor.hasEditCursor = uiparam::read(group, TextBoxParameters::hasEditCursor);
    if (request.cursor.hasEditCursor) {
        const Vector2Value click = uiparam::read(group, TextBoxParameters::cursorMouseClickPosition);
        request.cursor.clickPending = clickChanged;
        request.cursor.clickX = click[0];
        request.cursor.clickY = click[1];
        request.cursor.cursorLetterPosition = uiparam::read(group, TextBoxParameters::cursorLetterPosition);
    }
    request.screenWidth = screenWidth_;
    request.screenHeight = screenHeight_;

    TextBlock* block = blockOfRecord(record);
    // An existing block is reused rather than allocated anew.
    if (!block) {
        block = new TextBlock();
        record.instanceData = block;
    }
    // The quads are exactly those of this layout, however many the text and the cursor need.
    layoutTextQuads(*block, request, renderInterface_);
    block->text = request.text;
    block->fontKey = request.regular->key;
    block->bottomColour = request.colour;
    block->topColour = request.colour2;
    // A layout that produced no vertices frees the block, so renderInstance and blockOf see null.
    if (block->vertices.empty()) {
        destroyInstanceData(record);
        return;
    }
    // Read before attaching, so growth shows as a different side afterwards.
    const std::uint32_t runAtlasSide = runAtlas_.size();
    attachTextRuns(*block, runAtlas_, *atlas_, screenWidth_, screenHeight_);
    // A run that found no room made the atlas grow: every text's run quads, this one's included,
    // point into it anew.
    if (runAtlas_.size() != runAtlasSide) {
        for (UIRenderableInstance* other : mainList()) {
            if (TextBlock* runs = blockOfRecord(*other)) placeTextRuns(*runs, runAtlas_);
        }
    }
}

void UITextRenderableAsset::renderInstance(UIRenderableInstance& record, UIBatchWriter& writer) {
    const TextBlock* block = blockOfRecord(record);
    // Nothing is written without the effect or a non-empty block, so a failed load or an empty
    // text simply draws nothing.
    if (!effect_ || !block || block->vertices.empty()) return;
    // Texts drawn the same way (technique, texture and clip rectangle) one after another share a
    // draw.
    UIDrawKey key;
    key.effect = effect_;
    if (block->byRuns) {
        key.technique = runTechnique_;
        key.textureParameter = runTexture_;
        key.texture = runAtlas_.texture();
    } else {
        key.technique = block->snapToVertPixels ? simpleTechnique_ : anisoTechnique_;
        key.textureParameter = fontTexture_;
        key.texture = atlasTexture_;
    }
    key.scissorEnabled = block->clip;
    key.scissor = gfx::Rect{block->scissor.left, block->scissor.top, block->scissor.right, block->scissor.bottom};
    key.eventName = "UI Text Renderable";
    const std::vector<ColouredTexturedVertex>& source = block->byRuns ? block->runVertices : block->vertices;
    // Four vertices per quad: 12 vertices give 3 quads, reserved in one call.
    const auto quads = static_cast<std::uint32_t>(source.size() / 4);
    if (quads == 0) return;
    writer.setKey(key);
    // When addQuads returns null, this text is skipped.
    ColouredTexturedVertex* vertices = writer.addQuads(quads);
    if (vertices) std::copy(source.begin(), source.end(), vertices);
}

void UITextRenderableAsset::drawAtlasViews(std::uint32_t layer, UIBatchWriter& writer) {
    // A zero screen size would divide by zero below, so views wait until buildAtlas has set one.
    if (!effect_ || screenWidth_ == 0 || screenHeight_ == 0) return;
    // px and py are one pixel in the two-unit span of screen coordinates: on a 1280-wide screen px
    // is 2/1280 = 0.0015625; hx and hy are half of that.
    const float px = 2.0f / static_cast<float>(screenWidth_);
    const float py = 2.0f / static_cast<float>(screenHeight_);
    const float hx = 1.0f / static_cast<float>(screenWidth_);
    const float hy = 1.0f / static_cast<float>(screenHeight_);
    for (const UIRenderableInstance* record : layerList(layer, true)) {
        const SimpleParameterGroup* group = record->pair ? record->pair->renderGroup() : nullptr;
        // Only records currently on this layer draw, even when layerList returned others.
        if (!group || record->currentLayer != layer) continue;
        const Vector2Value topLeft = uiparam::read(group, FontTextureParameters::topLeft);
        const Vector2Value bottomRight = uiparam::read(group, FontTextureParameters::bottomRight);
        const bool point = uiparam::read(group, FontTextureParameters::usePointSampler);
        // Sizes are cut to whole pixels: a width of 0.501 on that screen is 320.64 pixels,
        // truncated to 320, giving 0.5; height subtracts bottom from top because y grows upward.
        const float width = std::trunc((bottomRight[0] - topLeft[0]) / px) * px;
        const float height = std::trunc((topLeft[1] - bottomRight[1]) / py) * py;
        const float left = snapCornerX(topLeft[0], px);
        const float top = snapCornerY(topLeft[1], py);
        UIDrawKey key;
        key.effect = effect_;
        key.technique = point ? atlasViewPointTechnique_ : atlasViewTechnique_;
        key.textureParameter = fontTexture_;
        key.texture = atlasTexture_;
        key.eventName = "UI Font Texture";
        writer.setKey(key);
        ColouredTexturedVertex* v = writer.addQuads(1);
        // A failed reservation skips this view only.
        if (!v) continue;
        // Corners run top-left, top-right, bottom-right, bottom-left over the whole atlas texture
        // in white, with texture coordinates shifted back by hx and hy.
        v[0] = ColouredTexturedVertex(left, top, -hx, -hy, 1.0f, 1.0f, 1.0f, 1.0f);
        v[1] = ColouredTexturedVertex(left + width, top, 1.0f - hx, -hy, 1.0f, 1.0f, 1.0f, 1.0f);
        v[2] = ColouredTexturedVertex(left + width, top - height, 1.0f - hx, 1.0f - hy, 1.0f, 1.0f, 1.0f, 1.0f);
        v[3] = ColouredTexturedVertex(left, top - height, -hx, 1.0f - hy, 1.0f, 1.0f, 1.0f, 1.0f);
    }
}
