// The render interface's fonts, colour ids, line-height registry and text measuring.
#include <algorithm>

#include "render/font_list.h"
#include "render/font_preload.h"
#include "render/font_store.h"
#include "render/glyph_atlas.h"
#include "render/hand_off_task.h"
#include "render/render_interface.h"
#include "render/text_colour_ids.h"
#include "render/text_measuring.h"

namespace {

// Read by loadColourIdDatabase into the render thread's table; the update thread's table is then
// copied from it, so the file is parsed once.
const char* const colourIdDatabasePath = "Data/colours/colour_id_database.xml";

} // namespace

// Rebuilds the update side's font metrics at the hand-off after its screen size changed, while
// the update thread is parked.
class RenderInterface::FontMetricsRefresh : public HandOffTask {
public:
    // Keeps a reference, not a copy, so each check sees the update settings as they are at that
    // swap.
    explicit FontMetricsRefresh(RenderInterface& owner) : owner_(owner) {}
    // Zero width or height means the update side has no size yet, so nothing runs; otherwise it
    // runs whenever the store was built for a size other than the update side's current one.
    bool wantsToRun() override {
        const RenderSettings& settings = owner_.updateSettings();
        if (settings.width == 0 || settings.height == 0) return false;
        return settings.width != owner_.fontStore_->screenWidth() || settings.height != owner_.fontStore_->screenHeight();
    }
    // After the rebuild the store's size equals the update settings, so wantsToRun returns false
    // at the next swap until the size changes again.
    void run() override {
        const RenderSettings& settings = owner_.updateSettings();
        owner_.fontStore_->rebuild(settings.width, settings.height);
    }

private:
    RenderInterface& owner_;
};

// The refresh task is created and registered only on the first call, so calling again does not
// queue a second one.
void RenderInterface::loadFontList() {
    if (!fontMetricsRefresh_) {
        fontMetricsRefresh_ = new FontMetricsRefresh(*this);
        addHandOffTask(fontMetricsRefresh_);
    }
    const FontSource source = fontSource(updateSettings_.width, updateSettings_.height);
    // A preloaded store built for this source replaces any store already held; if nothing was
    // preloaded for this size, the list is loaded below instead.
    if (std::unique_ptr<FontStore> preloaded = fontPreload_ ? fontPreload_->takeMeasuringFonts(source) : nullptr) {
        delete fontStore_;
        fontStore_ = preloaded.release();
        return;
    }
    // An existing store is reused and reloaded in place rather than replaced.
    if (!fontStore_) fontStore_ = new FontStore();
    fontStore_->loadFontList(source.folder, source.glyphSet, source.screenWidth, source.screenHeight);
}

// Does nothing without a preload, and nothing once a store exists, so it cannot undo an earlier
// loadFontList.
void RenderInterface::takePreloadedMeasuringFonts() {
    if (fontPreload_ && !fontStore_) loadFontList();
}

std::unique_ptr<GlyphAtlas> RenderInterface::takePreloadedGlyphAtlas(const FontSource& source,
                                                                     const std::vector<FontListEntry>& entries) {
    // Without a preload the caller gets null and must build its own atlas.
    return fontPreload_ ? fontPreload_->takeGlyphAtlas(source, entries) : nullptr;
}

void RenderInterface::loadFont(std::uint32_t size, std::uint32_t pixelSize, const std::string& name) {
    // Without a store the request is dropped.
    if (fontStore_) fontStore_->loadFont(size, pixelSize, name);
}

// Both tables are remade, so calling again discards earlier ids.
void RenderInterface::loadColourIdDatabase() {
    delete renderColourIds_;
    delete updateColourIds_;
    renderColourIds_ = new ColourIdTable();
    updateColourIds_ = new ColourIdTable();
    readColourIdDatabase(colourIdDatabasePath, *renderColourIds_);
    *updateColourIds_ = *renderColourIds_;
}

// Each pointer is nulled after its delete, so a second call deletes nothing twice.
void RenderInterface::releaseFonts() {
    delete fontStore_;
    fontStore_ = nullptr;
    delete fontMetricsRefresh_;
    fontMetricsRefresh_ = nullptr;
    delete renderColourIds_;
    renderColourIds_ = nullptr;
    delete updateColourIds_;
    updateColourIds_ = nullptr;
}

const FontRecord* RenderInterface::findFontRecord(const std::string& fontKey) const {
    return fontStore_ ? fontStore_->find(fontKey) : nullptr;
}

// Finds the key's own entry, then gathers every size number of the same font name larger than its
// own. Example: entries of one name at sizes 20, 30, 30 and 40 with key at 20 give the keys for 30
// and 40. An unknown key or no store gives an empty list.
std::vector<std::string> RenderInterface::smallerSizesOfFont(const std::string& key) const {
    std::vector<std::string> keys;
    if (!fontStore_) return keys;
    const std::vector<FontListEntry>& entries = fontStore_->entries();
    auto own = std::find_if(entries.begin(), entries.end(),
                            [&](const FontListEntry& entry) { return key == fontKey(entry.name, entry.size); });
    if (own == entries.end()) return keys;
    // A larger size number divides the screen into a smaller pixel height.
    std::vector<std::uint32_t> sizes;
    for (const FontListEntry& entry : entries) {
        if (entry.name == own->name && entry.size > own->size) sizes.push_back(entry.size);
    }
    std::sort(sizes.begin(), sizes.end());
    // The list may hold one size more than once; only one key per size is kept.
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    for (std::uint32_t size : sizes) keys.push_back(fontKey(own->name, size));
    return keys;
}

// The index points into fontMetrics_, a std::list, whose elements keep their addresses as more are
// appended, so the stored pointers stay valid.
void RenderInterface::registerFontName(const std::string& name, float value) {
    std::lock_guard<std::mutex> lock(textSharedMutex_);
    auto found = fontMetricIndex_.find(name);
    if (found != fontMetricIndex_.end()) {
        found->second->value = value;
        return;
    }
    fontMetrics_.push_back({name, value});
    fontMetricIndex_[name] = &fontMetrics_.back();
}

// The -1 is below zero on purpose: measureFont treats any value at or below zero as unregistered.
float RenderInterface::registeredLineHeight(const std::string& name) const {
    std::lock_guard<std::mutex> lock(textSharedMutex_);
    auto found = fontMetricIndex_.find(name);
    return found == fontMetricIndex_.end() ? -1.0f : found->second->value;
}

namespace {

// Until the render thread has built a font's atlas its line height is not registered; sizes must
// not come out negative meanwhile.
constexpr float minimumLineHeight = 0.01f;

// Text in the main font at some size draws its bold spans in the bold font at the same size, as
// text boxes and push buttons are given them; any other font draws its bold spans in itself.
const FontRecord* boldPartner(const RenderInterface& renderInterface, const FontStore& store, const std::string& key) {
    // Looks up three entries by key: the text's own, the main font's and the bold font's.
    const std::vector<FontListEntry>& entries = store.entries();
    auto keyed = [&](const std::string& wanted) {
        return std::find_if(entries.begin(), entries.end(),
                            [&](const FontListEntry& entry) { return wanted == fontKey(entry.name, entry.size); });
    };
    auto own = keyed(key);
    auto main = keyed(renderInterface.mainFontName());
    auto bold = keyed(renderInterface.boldFontName());
    // Only the name of the main font's entry is compared, so every size of the main font
    // qualifies; if any of the three keys is missing from the list there is no bold partner.
    if (own == entries.end() || main == entries.end() || bold == entries.end() || own->name != main->name) return nullptr;
    return store.find(fontKey(bold->name, own->size));
}

// The line height comes from the registry first, then from the font record's own value, then from
// minimumLineHeight. With no store, or a store of zero size, only the minimum line height is set
// and no font is found.
TextMeasureFont measureFont(const RenderInterface& renderInterface, const FontStore* store, const std::string& key) {
    TextMeasureFont font;
    font.lineHeight = minimumLineHeight;
    if (!store || store->screenWidth() == 0 || store->screenHeight() == 0) return font;
    font.font = store->find(key);
    font.bold = boldPartner(renderInterface, *store, key);
    font.lineHeight = renderInterface.registeredLineHeight(key);
    if (font.lineHeight <= 0.0f) font.lineHeight = font.font && font.font->lineHeight > 0.0f ? font.font->lineHeight : minimumLineHeight;
    // Clip space spans 2 units across the screen, so one pixel is 2 divided by the size: at width
    // 1280, px is 2 / 1280 = 0.0015625.
    font.px = 2.0f / static_cast<float>(store->screenWidth());
    font.py = 2.0f / static_cast<float>(store->screenHeight());
    return font;
}

} // namespace

void RenderInterface::measureText(TextMeasure& out, const std::string& fontKey, const std::string& text,
                                  bool singleLine, float maxWidth) const {
    // The font is assembled afresh on each call, so a line height registered since the last call
    // applies at once.
    out = measureTextWithFont(measureFont(*this, fontStore_, fontKey), text, singleLine, maxWidth);
}

void RenderInterface::measureWrappedLines(TextMeasure& out, std::vector<std::uint32_t>& lineStarts,
                                          const std::string& fontKey, std::string_view text, float maxWidth) const {
    out = measureWrappedLinesWithFont(measureFont(*this, fontStore_, fontKey), text, maxWidth, lineStarts);
}

std::uint32_t RenderInterface::countFittingCharacters(const std::string& text, const std::string& fontKey,
                                                      float maxWidth) const {
    TextMeasure measure;
    // A single-line measurement within maxWidth; its fitCount is the number of characters that
    // fit.
    measureText(measure, fontKey, text, true, maxWidth);
    return measure.fitCount;
}

std::uint32_t RenderInterface::letterIndexAtPoint(const std::string& text, const std::string& fontKey,
                                                  const float topLeft[2], float boxWidth, float x, float y) const {
    return letterIndexAtPointWithFont(measureFont(*this, fontStore_, fontKey), text, topLeft, boxWidth, x, y);
}

void RenderInterface::layoutWrappedText(float out[2], const std::string& text, const std::string& fontKey,
                                        const float topLeft[2], float boxWidth, std::uint32_t letterIndex) const {
    layoutWrappedTextWithFont(out, measureFont(*this, fontStore_, fontKey), text, topLeft, boxWidth, letterIndex);
}

std::uint32_t RenderInterface::letterIndexAtPointWrapped(const std::string& text, const std::string& fontKey,
                                                         const float topLeft[2], float boxWidth,
                                                         std::uint32_t letterIndex, std::int32_t lineDelta) const {
    // The same font serves both the layout and the hit test, so both see one line height.
    const TextMeasureFont font = measureFont(*this, fontStore_, fontKey);
    float pen[2];
    layoutWrappedTextWithFont(pen, font, text, topLeft, boxWidth, letterIndex);
    // The pen stands on its line's baseline; half a line up is inside the line whatever rounding does.
    float y = pen[1] + (static_cast<float>(lineDelta) + 0.5f) * font.lineHeight;
    // Clip y grows upward, so the smaller value caps the point at the box's top. Example: with
    // line height 0.1 and the pen at -0.35, a delta of 1 gives -0.2; with the top at -0.3 it
    // becomes -0.3, which lands on the first line.
    y = std::min(y, topLeft[1]);
    return letterIndexAtPointWithFont(font, text, topLeft, boxWidth, pen[0], y);
}

// The same mutex guards the line-height registry, as both are touched outside the hand-off.
void RenderInterface::setEditCursorPosition(float x, float y) {
    std::lock_guard<std::mutex> lock(textSharedMutex_);
    editCursorPosition_[0] = x;
    editCursorPosition_[1] = y;
}

// Both coordinates are read under one lock, so the update thread never gets an x from one write
// and a y from another.
void RenderInterface::editCursorPosition(float out[2]) const {
    std::lock_guard<std::mutex> lock(textSharedMutex_);
    out[0] = editCursorPosition_[0];
    out[1] = editCursorPosition_[1];
}
