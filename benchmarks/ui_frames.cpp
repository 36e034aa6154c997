// Frames of 2,000 UI objects through the real UI manager (1,500 rectangles, simple, outlined and
// shadowed, and 500 text boxes of about 20 characters on 8 layers), against 2,000 quads drawn one
// by one as the UI was drawn before its quads were batched (the corners and colour of each set as
// effect parameters and committed before its own indexed draw), and against frames that only
// clear and present: all three on one device, in turns, in the same run. Wall time (median of 200
// frames) and the process's CPU time over all threads per frame, in milliseconds.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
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

// 2,000 small quads spread over the screen like buttons and labels, each with its own effect
// parameters and draw.
class QuadsOneByOne {
public:
    static constexpr int quadCount = 2000;

    explicit QuadsOneByOne(gfx::Device* device) : device_(device) {
        std::string errors;
        gfx::EffectDescription* description = nullptr;
        gfx::compileEffectFromText(kSimpleUi, "SimpleUI.fx", {}, &description, &errors);
        if (!description) return;
        gfx::Effect::create(device, description, &effect_, &errors);
        description->release();
        if (!effect_) return;
        const float vertices[] = {1, 1, 0, 1, 1, 1, 1, 1, 2, 1, 1, 3};
        const uint16_t indices[] = {0, 1, 2, 2, 3, 0};
        device->createVertexBuffer(sizeof vertices, gfx::Usage::WriteOnly, gfx::Pool::Managed, &vertexBuffer_);
        device->createIndexBuffer(sizeof indices, gfx::Usage::WriteOnly, gfx::Format::Index16, gfx::Pool::Managed,
                                  &indexBuffer_);
        void* data = nullptr;
        vertexBuffer_->lock(0, 0, &data, 0);
        std::memcpy(data, vertices, sizeof vertices);
        vertexBuffer_->unlock();
        indexBuffer_->lock(0, 0, &data, 0);
        std::memcpy(data, indices, sizeof indices);
        indexBuffer_->unlock();
        device->createVertexDeclaration({{0, 0, gfx::DeclType::Float3, 0, gfx::DeclUsage::Position, 0}},
                                        &declaration_);
        for (int i = 0; i < quadCount; ++i) {
            const float left = -1.0f + float(i % 50) * 0.04f, top = 1.0f - float(i / 50) * 0.05f;
            const float right = left + 0.03f, bottom = top - 0.04f;
            corners_.insert(corners_.end(), {left, top, right, top, right, bottom, left, bottom});
            colours_.insert(colours_.end(), {float(i % 7) / 7.0f, 0.5f, 0.25f, 0.8f});
        }
        positions_ = effect_->getParameterByName("gVertPositions");
        colour_ = effect_->getParameterByName("gColour");
    }
    ~QuadsOneByOne() {
        if (declaration_) declaration_->release();
        if (indexBuffer_) indexBuffer_->release();
        if (vertexBuffer_) vertexBuffer_->release();
        if (effect_) effect_->release();
    }
    QuadsOneByOne(const QuadsOneByOne&) = delete;
    QuadsOneByOne& operator=(const QuadsOneByOne&) = delete;

    bool ready() const { return declaration_ != nullptr; }

    void frame() {
        device_->clear(gfx::Clear::Target, 0xFF000000u, 1.0f, 0);
        device_->beginScene();
        device_->setRenderState(gfx::RenderState::AlphaBlendEnable, 1);
        device_->setRenderState(gfx::RenderState::SrcBlend, uint32_t(gfx::Blend::One));
        device_->setRenderState(gfx::RenderState::DestBlend, uint32_t(gfx::Blend::InvSrcAlpha));
        device_->setStreamSource(0, vertexBuffer_, 0, 12);
        device_->setIndices(indexBuffer_);
        device_->setVertexDeclaration(declaration_);
        uint32_t passes = 0;
        effect_->begin(&passes, 0);
        effect_->beginPass(0);
        for (int i = 0; i < quadCount; ++i) {
            effect_->setFloatArray(positions_, &corners_[size_t(i) * 8], 8);
            effect_->setVector(colour_, &colours_[size_t(i) * 4]);
            effect_->commitChanges();
            device_->drawIndexedPrimitive(gfx::PrimitiveType::TriangleList, 0, 0, 4, 0, 2);
        }
        effect_->endPass();
        effect_->end();
        device_->setRenderState(gfx::RenderState::AlphaBlendEnable, 0);
        device_->endScene();
        device_->present();
    }

private:
    gfx::Device* device_;
    gfx::Effect* effect_ = nullptr;
    gfx::VertexBuffer* vertexBuffer_ = nullptr;
    gfx::IndexBuffer* indexBuffer_ = nullptr;
    gfx::VertexDeclaration* declaration_ = nullptr;
    std::vector<float> corners_;
    std::vector<float> colours_;
    gfx::EffectHandle positions_{};
    gfx::EffectHandle colour_{};
};

void BM_UIFrames(benchmark::State& state) {
    OffscreenUIBench bench;
    if (!bench.ready()) {
        state.SkipWithError("no device");
        return;
    }
    QuadsOneByOne quads(deviceGlobal);
    if (!quads.ready()) {
        state.SkipWithError("the one-by-one quads could not be set up");
        return;
    }
    makeUIFramesScene(*bench.renderInterface);
    UIManager& manager = *bench.manager;
    for (auto _ : state) {
        manager.batchWriter().resetDrawCalls();
        const auto [baseline, ui, oneByOne] = measureFramesInTurns<3>(
            {[&] { bench.clearAndPresent(); }, [&] { bench.uiFrame(); }, [&] { quads.frame(); }});
        countFrameCost(state, "clear_present", baseline);
        countFrameCost(state, "ui_frame", ui);
        countFrameCost(state, "quads_one_by_one_frame", oneByOne);
        state.counters["batched_draws_per_frame"] =
            double(manager.batchWriter().drawCalls()) / (framesMeasured() + 10);
        state.counters["gl_calls_per_frame"] = double(manager.batchWriter().glCalls()) / (framesMeasured() + 10);
        std::printf("clear and present: %.3f ms wall, %.3f ms CPU; UI frame of 2,000 objects: %.3f ms wall, %.3f ms "
                    "CPU; 2,000 quads one draw each: %.3f ms wall, %.3f ms CPU (wall: median of %d frames; CPU: the "
                    "process's over all threads, per frame; in turns)\n",
                    baseline.wallMs, baseline.cpuMs, ui.wallMs, ui.cpuMs, oneByOne.wallMs, oneByOne.cpuMs,
                    framesMeasured());
        std::printf("ratio UI frame / quads one by one: %.2f CPU, %.2f wall; UI frame / clear and present: %.2f CPU, "
                    "%.2f wall\n",
                    ui.cpuMs / oneByOne.cpuMs, ui.wallMs / oneByOne.wallMs, ui.cpuMs / baseline.cpuMs,
                    ui.wallMs / baseline.wallMs);
    }
}

BENCHMARK(BM_UIFrames)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
