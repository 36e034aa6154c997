/*
 * Gathers a frame's UI quads into two vertex arrays, one per layout, plus a list of runs that each
 * tie a draw key to a span of one array. setKey picks the key. addQuads and addRectangleQuads
 * lengthen the last run or start a new one. beginSection stops new quads from joining earlier
 * runs. upload clips and compacts each array and writes it to its buffer; drawRuns then draws a
 * range of runs, cutting each into calls of at most maxQuadsPerCall quads. clear empties
 * everything before the next batch.
 */
#include "ui_render/ui_batch_writer.h"

#include <algorithm>
#include <cmath>

#include "render/device_global.h"
#include "ui_render/ui_quad_clip.h"

namespace {

// Clamps to [0, 1], then rounds to the nearest of 0..255; 0.5 gives 127.5, which lround rounds
// away from zero to 128.
std::uint32_t channel(float value) {
    const float clamped = std::clamp(value, 0.0f, 1.0f);
    return static_cast<std::uint32_t>(std::lround(clamped * 255.0f));
}

} // namespace

// The scissor rectangle is compared only when scissoring is on, so two unscissored keys with
// different leftover rectangles still merge; eventName is ignored.
bool UIDrawKey::sameDrawAs(const UIDrawKey& other) const {
    if (effect != other.effect || technique != other.technique || textureParameter != other.textureParameter ||
        texture != other.texture || scissorEnabled != other.scissorEnabled) {
        return false;
    }
    return !scissorEnabled || (scissor.left == other.scissor.left && scissor.top == other.scissor.top &&
                               scissor.right == other.scissor.right && scissor.bottom == other.scissor.bottom);
}

std::uint32_t packUIColour(float r, float g, float b, float a) {
    // Alpha goes in the top byte: (1, 0, 0, 1) packs to 0xFFFF0000.
    return channel(a) << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
}

void UIBatchWriter::setKey(const UIDrawKey& key) {
    // An equal key is not copied, so the run keeps the event name of the key that started it.
    if (haveKey_ && key_.sameDrawAs(key)) return;
    key_ = key;
    haveKey_ = true;
}

bool UIBatchWriter::extendRun(Layout layout, std::uint32_t firstVertex, std::uint32_t count) {
    // A null effect or a count of zero adds nothing, and the add calls then return null.
    if (!haveKey_ || !key_.effect || count == 0) return false;
    // A new run starts when the current section has no run yet, or when the layout or key differs.
    // Otherwise firstVertex can be ignored: the last run has this layout, so its vertices already
    // end its array.
    if (runs_.size() <= sectionStart_ || runs_.back().layout != layout || !runs_.back().key.sameDrawAs(key_)) {
        runs_.push_back({key_, layout, firstVertex, 0});
    }
    // Counted in vertices: three quads add 12.
    runs_.back().vertexCount += count * 4;
    return true;
}

ColouredTexturedVertex* UIBatchWriter::addQuads(std::uint32_t count) {
    const auto first = static_cast<std::uint32_t>(vertices_.size());
    if (!extendRun(Layout::ColouredTextured, first, count)) return nullptr;
    // Resizing may reallocate, so earlier pointers from addQuads lose validity.
    vertices_.resize(vertices_.size() + static_cast<std::size_t>(count) * 4);
    return vertices_.data() + first;
}

UIRectangleVertex* UIBatchWriter::addRectangleQuads(std::uint32_t count) {
    const auto first = static_cast<std::uint32_t>(rectangleVertices_.size());
    if (!extendRun(Layout::Rectangle, first, count)) return nullptr;
    rectangleVertices_.resize(rectangleVertices_.size() + static_cast<std::size_t>(count) * 4);
    return rectangleVertices_.data() + first;
}

void UIBatchWriter::addQuad(const float (&corners)[8], std::uint32_t colour) {
    ColouredTexturedVertex* vertex = addQuads(1);
    if (!vertex) return;
    for (int i = 0; i < 4; ++i) {
        vertex[i].x = corners[i * 2];
        vertex[i].y = corners[i * 2 + 1];
        vertex[i].z = 0.0f;
        vertex[i].colour = colour;
        vertex[i].u = 0.0f;
        vertex[i].v = 0.0f;
    }
}

void UIBatchWriter::addTexturedQuad(const float (&corners)[8], float uOffset, float vOffset) {
    ColouredTexturedVertex* vertex = addQuads(1);
    if (!vertex) return;
    // Corner i gets the texture's corner in the same order: (0,0), (1,0), (1,1), (0,1), each then
    // moved by the offsets.
    static const float uv[8] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f};
    for (int i = 0; i < 4; ++i) {
        vertex[i].x = corners[i * 2];
        vertex[i].y = corners[i * 2 + 1];
        vertex[i].z = 0.0f;
        vertex[i].colour = 0xFFFFFFFFu;
        vertex[i].u = uv[i * 2] + uOffset;
        vertex[i].v = uv[i * 2 + 1] + vOffset;
    }
}

std::uint32_t UIBatchWriter::beginSection() {
    // Runs before this index can no longer be extended, because extendRun needs a run at or past
    // sectionStart_.
    sectionStart_ = static_cast<std::uint32_t>(runs_.size());
    return sectionStart_;
}

// The draw counters and the device buffers survive a clear.
void UIBatchWriter::clear() {
    vertices_.clear();
    rectangleVertices_.clear();
    runs_.clear();
    haveKey_ = false;
    sectionStart_ = 0;
    uploaded_ = false;
}

template <typename Vertex>
void UIBatchWriter::clipRuns(Layout layout, std::vector<Vertex>& vertices) {
    // kept is the write position. Runs of one layout lie in increasing vertex order and kept never
    // passes the quad being read, so copying forward never overwrites a quad that is still unread.
    std::uint32_t kept = 0;
    for (Run& run : runs_) {
        if (run.layout != layout) continue;
        const std::uint32_t first = kept;
        for (std::uint32_t quad = run.firstVertex; quad < run.firstVertex + run.vertexCount; quad += 4) {
            // The quad may be reshaped in place at the screen's edges; only quads wholly outside
            // are dropped.
            if (clipQuadToScreen(&vertices[quad]) == QuadClip::Outside) continue;
            std::copy_n(vertices.begin() + quad, 4, vertices.begin() + kept);
            kept += 4;
        }
        // Example: a run of three quads at vertex 8 whose middle quad is outside becomes first 8,
        // count 8. A run with every quad outside gets count 0, and drawRuns skips it.
        run.firstVertex = first;
        run.vertexCount = kept - first;
    }
    vertices.resize(kept);
}

bool UIBatchWriter::upload(gfx::Device* device) {
    // Cleared first, so an empty or failed upload leaves drawRuns drawing nothing.
    uploaded_ = false;
    // Runs of one layout hold consecutive vertices in the order they were added.
    clipRuns(Layout::ColouredTextured, vertices_);
    clipRuns(Layout::Rectangle, rectangleVertices_);
    if ((vertices_.empty() && rectangleVertices_.empty()) || !device) return false;
    // A layout is written only when it has vertices; write stores where they begin in the base
    // used by drawRuns.
    const bool plain = vertices_.empty() || buffer_.write(device, vertices_.data(),
                                                          static_cast<std::uint32_t>(vertices_.size()), uploadedBase_);
    const bool rectangles =
        rectangleVertices_.empty() || rectangleBuffer_.write(device, rectangleVertices_.data(),
                                                             static_cast<std::uint32_t>(rectangleVertices_.size()),
                                                             uploadedRectangleBase_);
    uploaded_ = plain && rectangles;
    return uploaded_;
}

void UIBatchWriter::drawRuns(gfx::Device* device, std::uint32_t first, std::uint32_t end) {
    // An end past the run list is clamped; an empty range draws nothing.
    end = std::min(end, static_cast<std::uint32_t>(runs_.size()));
    if (!uploaded_ || !device || first >= end) return;
    // Others draw between sections with buffers of their own: bind ours each time.
    Layout bound = Layout::None;
    // Assumes the scissor test is off on entry; it is switched off again at the end if a run
    // turned it on.
    bool scissorOn = false;
    for (std::uint32_t index = first; index < end; ++index) {
        const Run& run = runs_[index];
        if (run.vertexCount == 0) continue;
        const UIDrawKey& key = run.key;
        // bound starts as None, so the first run always binds its declaration and buffer.
        if (run.layout != bound) {
            bound = run.layout;
            const bool rectangles = bound == Layout::Rectangle;
            device->setVertexDeclaration(rectangles ? vdUIRectangle : vdPositionColourTex);
            (rectangles ? rectangleBuffer_ : buffer_).bind(device);
        }
        const std::uint32_t base = bound == Layout::Rectangle ? uploadedRectangleBase_ : uploadedBase_;
        gfx::beginPerfEvent(0xFF22FFFF, key.eventName);
        if (key.scissorEnabled) device->setScissorRect(key.scissor);
        if (key.scissorEnabled != scissorOn) {
            device->setRenderState(gfx::RenderState::ScissorTestEnable, key.scissorEnabled ? 1 : 0);
            scissorOn = key.scissorEnabled;
        }
        key.effect->setTechnique(key.technique);
        if (key.textureParameter) key.effect->setTexture(key.textureParameter, key.texture);
        std::uint32_t passes = 0;
        // Only pass 0 is used. If begin or beginPass fails, the run is skipped and not counted.
        if (key.effect->begin(&passes, 0) == gfx::Result::Ok) {
            if (key.effect->beginPass(0) == gfx::Result::Ok) {
                // Each call starts at index 0 of the quad index buffer, its first vertex given
                // as the base vertex.
                for (std::uint32_t done = 0; done < run.vertexCount; done += maxQuadsPerCall * 4) {
                    // A run of 40 quads (160 vertices) goes as calls of 64, 64 and 32 vertices.
                    // Each call draws two triangles per quad, which adds 3 to glCalls_ and 1 to
                    // drawCalls_.
                    const std::uint32_t vertices = std::min(maxQuadsPerCall * 4, run.vertexCount - done);
                    device->drawIndexedPrimitive(gfx::PrimitiveType::TriangleList,
                                                 static_cast<std::int32_t>(base + run.firstVertex + done),
                                                 0, vertices, 0, vertices / 2);
                    ++glCalls_;
                }
                ++drawCalls_;
                key.effect->endPass();
            }
            key.effect->end();
        }
        gfx::endPerfEvent();
    }
    if (scissorOn) device->setRenderState(gfx::RenderState::ScissorTestEnable, 0);
}
