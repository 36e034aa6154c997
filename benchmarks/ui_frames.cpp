// Frames of 2,000 UI objects through the real UI manager (1,500 rectangles, simple, outlined and
// shadowed, and 500 text boxes of about 20 characters on 8 layers), against 2,000 quads drawn one
// by one as the UI was drawn before its quads were batched (the corners and colour of each set as
// effect parameters and committed before its own indexed draw), against the same quads' pixels in
// one batch (one vertex buffer, one draw: the floor of drawing them), and against frames that only
// clear and present: all four on one device, in turns, in the same run. Wall time (median of 200
// frames) and the process's CPU time over all threads per frame, in milliseconds.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "offscreen_ui_bench.h"
#include "platform/gfx/effect.h"
#include "support/ui_frames_scene.h"

namespace {

const char* kSimpleUi = R"(
parameter vec2 gVertPositions[4];
parameter vec4 gColour = {0, 1, 0, 1};
vertex QuadVS {
in vec3 inPosition;
void main() { gl_Position = vec4(gVertPositions[int(inPosition.z)], 0.0, 1.0); }
}
fragment ColourFS { void main() { outColour = gColour; } }
technique SimpleTech {
    pass P0 { vertex = QuadVS; fragment = ColourFS; }
}
)";

const char* kBatchedUi = R"(
vertex BatchVS {
in vec3 inPosition;
in vec4 inColour;
out vec4 colour;
void main() { gl_Position = vec4(inPosition.xy, 0.0, 1.0); colour = inColour; }
}
fragment BatchFS {
in vec4 colour;
void main() { outColour = colour; }
}
technique BatchTech {
    pass P0 { vertex = BatchVS; fragment = BatchFS; }
}
)";

constexpr int quadCount = 2000;

// Quad i of the 2,000, spread over the screen like buttons and labels: its corners (left-top,
// right-top, right-bottom, left-bottom, x then y) and colour.
void quadLayout(int i, float corners[8], float colour[4]) {
    const float left = -1.0f + float(i % 50) * 0.04f, top = 1.0f - float(i / 50) * 0.05f;
    const float right = left + 0.03f, bottom = top - 0.04f;
    const float x[4] = {left, right, right, left}, y[4] = {top, top, bottom, bottom};
    for (int c = 0; c < 4; ++c) {
        corners[c * 2] = x[c];
        corners[c * 2 + 1] = y[c];
    }
    const float rgba[4] = {float(i % 7) / 7.0f, 0.5f, 0.25f, 0.8f};
    std::memcpy(colour, rgba, sizeof rgba);
}

// One effect over one vertex and index buffer of quads: what both ways of drawing the 2,000 quads
// set up and release alike.
class QuadDrawing {
public:
    QuadDrawing(gfx::Device* device, const char* effectText, const char* effectName, const std::vector<float>& vertices,
                const std::vector<uint16_t>& indices, const std::vector<gfx::VertexElement>& elements,
                uint32_t stride)
        : device_(device), stride_(stride) {
        std::string errors;
        gfx::EffectDescription* description = nullptr;
        gfx::compileEffectFromText(effectText, effectName, {}, &description, &errors);
        if (!description) return;
        gfx::Effect::create(device, description, &effect_, &errors);
        description->release();
        if (!effect_) return;
        const auto vertexBytes = uint32_t(vertices.size() * sizeof(float));
        const auto indexBytes = uint32_t(indices.size() * sizeof(uint16_t));
        device->createVertexBuffer(vertexBytes, gfx::Usage::WriteOnly, gfx::Pool::Managed, &vertexBuffer_);
        device->createIndexBuffer(indexBytes, gfx::Usage::WriteOnly, gfx::Format::Index16, gfx::Pool::Managed,
                                  &indexBuffer_);
        void* data = nullptr;
        vertexBuffer_->lock(0, 0, &data, 0);
        std::memcpy(data, vertices.data(), vertexBytes);
        vertexBuffer_->unlock();
        indexBuffer_->lock(0, 0, &data, 0);
        std::memcpy(data, indices.data(), indexBytes);
        indexBuffer_->unlock();
        device->createVertexDeclaration(elements, &declaration_);
    }
    ~QuadDrawing() {
        if (declaration_) declaration_->release();
        if (indexBuffer_) indexBuffer_->release();
        if (vertexBuffer_) vertexBuffer_->release();
        if (effect_) effect_->release();
    }
    QuadDrawing(const QuadDrawing&) = delete;
    QuadDrawing& operator=(const QuadDrawing&) = delete;

    bool ready() const { return declaration_ != nullptr; }
    gfx::Effect& effect() { return *effect_; }

    // A frame of the quads blended over a cleared target: draw() with the buffers and the
    // effect's pass set.
    template <class Draw>
    void frame(Draw&& draw) {
        device_->clear(gfx::Clear::Target, 0xFF000000u, 1.0f, 0);
        device_->beginScene();
        device_->setRenderState(gfx::RenderState::AlphaBlendEnable, 1);
        device_->setRenderState(gfx::RenderState::SrcBlend, uint32_t(gfx::Blend::One));
        device_->setRenderState(gfx::RenderState::DestBlend, uint32_t(gfx::Blend::InvSrcAlpha));
        device_->setStreamSource(0, vertexBuffer_, 0, stride_);
        device_->setIndices(indexBuffer_);
        device_->setVertexDeclaration(declaration_);
        uint32_t passes = 0;
        effect_->begin(&passes, 0);
        effect_->beginPass(0);
        draw(*device_);
        effect_->endPass();
        effect_->end();
        device_->setRenderState(gfx::RenderState::AlphaBlendEnable, 0);
        device_->endScene();
        device_->present();
    }

private:
    gfx::Device* device_;
    const uint32_t stride_;
    gfx::Effect* effect_ = nullptr;
    gfx::VertexBuffer* vertexBuffer_ = nullptr;
    gfx::IndexBuffer* indexBuffer_ = nullptr;
    gfx::VertexDeclaration* declaration_ = nullptr;
};

// The 2,000 quads, each with its own effect parameters and draw.
class QuadsOneByOne {
public:
    explicit QuadsOneByOne(gfx::Device* device)
        : drawing_(device, kSimpleUi, "SimpleUI.fx", {1, 1, 0, 1, 1, 1, 1, 1, 2, 1, 1, 3}, {0, 1, 2, 2, 3, 0},
                   {{0, 0, gfx::DeclType::Float3, 0, gfx::DeclUsage::Position, 0}}, 12) {
        if (!drawing_.ready()) return;
        corners_.resize(size_t(quadCount) * 8);
        colours_.resize(size_t(quadCount) * 4);
        for (int i = 0; i < quadCount; ++i) quadLayout(i, &corners_[size_t(i) * 8], &colours_[size_t(i) * 4]);
        positions_ = drawing_.effect().getParameterByName("gVertPositions");
        colour_ = drawing_.effect().getParameterByName("gColour");
    }

    bool ready() const { return drawing_.ready(); }

    void frame() {
        drawing_.frame([&](gfx::Device& device) {
            gfx::Effect& effect = drawing_.effect();
            for (int i = 0; i < quadCount; ++i) {
                effect.setFloatArray(positions_, &corners_[size_t(i) * 8], 8);
                effect.setVector(colour_, &colours_[size_t(i) * 4]);
                effect.commitChanges();
                device.drawIndexedPrimitive(gfx::PrimitiveType::TriangleList, 0, 0, 4, 0, 2);
            }
        });
    }

private:
    QuadDrawing drawing_;
    std::vector<float> corners_;
    std::vector<float> colours_;
    gfx::EffectHandle positions_{};
    gfx::EffectHandle colour_{};
};

// The same 2,000 quads' corners and colours in one vertex buffer (x, y, 0, then r, g, b, a).
std::vector<float> batchedVertices() {
    std::vector<float> vertices;
    for (int i = 0; i < quadCount; ++i) {
        float corners[8], colour[4];
        quadLayout(i, corners, colour);
        for (int c = 0; c < 4; ++c) {
            vertices.insert(vertices.end(), {corners[c * 2], corners[c * 2 + 1], 0.0f});
            vertices.insert(vertices.end(), colour, colour + 4);
        }
    }
    return vertices;
}

std::vector<uint16_t> batchedIndices() {
    std::vector<uint16_t> indices;
    for (int i = 0; i < quadCount; ++i) {
        for (int corner : {0, 1, 2, 2, 3, 0}) indices.push_back(uint16_t(i * 4 + corner));
    }
    return indices;
}

// The same 2,000 quads drawn at once.
class QuadsInOneBatch {
public:
    explicit QuadsInOneBatch(gfx::Device* device)
        : drawing_(device, kBatchedUi, "BatchedUI.fx", batchedVertices(), batchedIndices(),
                   {{0, 0, gfx::DeclType::Float3, 0, gfx::DeclUsage::Position, 0},
                    {0, 12, gfx::DeclType::Float4, 0, gfx::DeclUsage::Color, 0}},
                   28) {}

    bool ready() const { return drawing_.ready(); }

    void frame() {
        drawing_.frame([](gfx::Device& device) {
            device.drawIndexedPrimitive(gfx::PrimitiveType::TriangleList, 0, 0, quadCount * 4, 0, quadCount * 2);
        });
    }

private:
    QuadDrawing drawing_;
};

void BM_UIFrames(benchmark::State& state) {
    OffscreenUIBench bench;
    if (!bench.ready()) {
        state.SkipWithError("no device");
        return;
    }
    QuadsOneByOne quads(deviceGlobal);
    QuadsInOneBatch batch(deviceGlobal);
    if (!quads.ready() || !batch.ready()) {
        state.SkipWithError("the quads could not be set up");
        return;
    }
    makeUIFramesScene(*bench.renderInterface);
    UIManager& manager = *bench.manager;
    for (auto _ : state) {
        manager.batchWriter().resetDrawCalls();
        const auto [baseline, ui, oneByOne, oneBatch] = measureFramesInTurns<4>(
            {[&] { bench.clearAndPresent(); }, [&] { bench.uiFrame(); }, [&] { quads.frame(); }, [&] { batch.frame(); }});
        countFrameCost(state, "clear_present", baseline);
        countFrameCost(state, "ui_frame", ui);
        countFrameCost(state, "quads_one_by_one_frame", oneByOne);
        countFrameCost(state, "quads_one_batch_frame", oneBatch);
        state.counters["batched_draws_per_frame"] =
            double(manager.batchWriter().drawCalls()) / (framesMeasured() + 10);
        state.counters["gl_calls_per_frame"] = double(manager.batchWriter().glCalls()) / (framesMeasured() + 10);
        std::printf("clear and present: %.3f ms wall, %.3f ms CPU; UI frame of 2,000 objects: %.3f ms wall, %.3f ms "
                    "CPU; 2,000 quads one draw each: %.3f ms wall, %.3f ms CPU; the same quads in one batch: %.3f ms "
                    "wall, %.3f ms CPU (wall: median of %d frames; CPU: the process's over all threads, per frame; in "
                    "turns)\n",
                    baseline.wallMs, baseline.cpuMs, ui.wallMs, ui.cpuMs, oneByOne.wallMs, oneByOne.cpuMs,
                    oneBatch.wallMs, oneBatch.cpuMs, framesMeasured());
        std::printf("ratio UI frame / quads one by one: %.2f CPU, %.2f wall; UI frame / quads in one batch: %.2f "
                    "CPU, %.2f wall; UI frame / clear and present: %.2f CPU, %.2f wall\n",
                    ui.cpuMs / oneByOne.cpuMs, ui.wallMs / oneByOne.wallMs, ui.cpuMs / oneBatch.cpuMs,
                    ui.wallMs / oneBatch.wallMs, ui.cpuMs / baseline.cpuMs, ui.wallMs / baseline.wallMs);
    }
}

BENCHMARK(BM_UIFrames)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
