// For comparison with bench_ui_frames: 2,000 UI quads per frame drawn one by one, the corners
// and colour of each set as effect parameters and committed before its own indexed draw (the
// way the UI was drawn before its quads were batched), against frames that only clear and present,
// in the same run. Wall time (median of 200 frames) and the process's CPU time over all threads
// per frame, in milliseconds.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "frame_cost.h"

#include "platform/gfx/device.h"
#include "platform/gfx/effect.h"
#include "platform/gfx/graphics_system.h"

namespace {

// Each vertex of the quad takes its position from gVertPositions, indexed by the z of the input
// vertex, so the vertex buffer only picks a corner and the corners themselves come from the
// parameter set before each draw.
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

// The argument is the number of quads per frame; the window, device, effect and buffers are made
// once, before the timed loop, and released after it.
void BM_PerQuadUniformsCommitAndDraw(benchmark::State& state) {
    const int quadCount = int(state.range(0));
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 1024, 768, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    gfx::GraphicsSystem* system = gfx::GraphicsSystem::create();
    gfx::PresentParameters parameters;
    parameters.backBufferWidth = 1024;
    parameters.backBufferHeight = 768;
    parameters.presentationInterval = gfx::PresentInterval::Immediate;
    gfx::Device* device = nullptr;
    // A missing window, graphics system or device skips the run with an error.
    if (!window || !system ||
        failed(system->createDevice(0, gfx::DeviceType::Hal, window, 0, parameters, &device))) {
        state.SkipWithError("no device");
        return;
    }
    gfx::Effect* effect = nullptr;
    std::string errors;
    gfx::EffectDescription* description = nullptr;
    gfx::compileEffectFromText(kSimpleUi, "SimpleUI.fx", {}, &description, &errors);
    gfx::Effect::create(device, description, &effect, &errors);
    description->release();

    // Each vertex is (1, 1, corner): x and y go unused by the shader, and z, 0 to 3, selects the
    // gVertPositions entry. The indices 0, 1, 2 and 2, 3, 0 make two triangles: left-top,
    // right-top, right-bottom, then right-bottom, left-bottom, left-top.
    const float vertices[] = {1, 1, 0, 1, 1, 1, 1, 1, 2, 1, 1, 3};
    const uint16_t indices[] = {0, 1, 2, 2, 3, 0};
    gfx::VertexBuffer* vertexBuffer = nullptr;
    gfx::IndexBuffer* indexBuffer = nullptr;
    gfx::VertexDeclaration* declaration = nullptr;
    device->createVertexBuffer(sizeof vertices, gfx::Usage::WriteOnly, gfx::Pool::Managed, &vertexBuffer);
    device->createIndexBuffer(sizeof indices, gfx::Usage::WriteOnly, gfx::Format::Index16, gfx::Pool::Managed,
                              &indexBuffer);
    void* data = nullptr;
    vertexBuffer->lock(0, 0, &data, 0);
    std::memcpy(data, vertices, sizeof vertices);
    vertexBuffer->unlock();
    indexBuffer->lock(0, 0, &data, 0);
    std::memcpy(data, indices, sizeof indices);
    indexBuffer->unlock();
    // One three-float position at offset 0, which matches the 12-byte stride the frame sets on
    // stream 0.
    device->createVertexDeclaration({{0, 0, gfx::DeclType::Float3, 0, gfx::DeclUsage::Position, 0}}, &declaration);

    // Small quads spread over the screen, like buttons and labels.
    std::vector<float> corners;
    std::vector<float> colours;
    for (int i = 0; i < quadCount; ++i) {
        // There are 50 quads to a row, 0.04 apart from x = -1, and rows run 0.05 apart down from y
        // = 1. Each quad is 0.03 wide and 0.04 high. Quad 123 is in column 23 and row 2, so left =
        // -1 + 0.92 = -0.08 and top = 1 - 0.10 = 0.90.
        const float left = -1.0f + float(i % 50) * 0.04f, top = 1.0f - float(i / 50) * 0.05f;
        const float right = left + 0.03f, bottom = top - 0.04f;
        // There are eight floats per quad, in the corner order the vertex buffer's z values index.
        corners.insert(corners.end(), {left, top, right, top, right, bottom, left, bottom});
        // Red steps through seven values with i % 7, and alpha 0.8 makes each quad blend over what
        // is behind it.
        colours.insert(colours.end(), {float(i % 7) / 7.0f, 0.5f, 0.25f, 0.8f});
    }
    const gfx::EffectHandle positions = effect->getParameterByName("gVertPositions");
    const gfx::EffectHandle colour = effect->getParameterByName("gColour");

    const auto quadFrame = [&] {
        device->clear(gfx::Clear::Target, 0xFF000000u, 1.0f, 0);
        device->beginScene();
        // Source One over destination InvSrcAlpha keeps the background scaled by 1 - alpha.
        // Blending is switched off again before the scene ends.
        device->setRenderState(gfx::RenderState::AlphaBlendEnable, 1);
        device->setRenderState(gfx::RenderState::SrcBlend, uint32_t(gfx::Blend::One));
        device->setRenderState(gfx::RenderState::DestBlend, uint32_t(gfx::Blend::InvSrcAlpha));
        device->setStreamSource(0, vertexBuffer, 0, 12);
        device->setIndices(indexBuffer);
        device->setVertexDeclaration(declaration);
        uint32_t passes = 0;
        effect->begin(&passes, 0);
        effect->beginPass(0);
        for (int i = 0; i < quadCount; ++i) {
            // The commit pushes this quad's corners and colour into the pass already begun, so the
            // draw that follows uses them. Each draw takes 4 vertices and 2 triangles from the
            // start of the buffers.
            effect->setFloatArray(positions, &corners[size_t(i) * 8], 8);
            effect->setVector(colour, &colours[size_t(i) * 4]);
            effect->commitChanges();
            device->drawIndexedPrimitive(gfx::PrimitiveType::TriangleList, 0, 0, 4, 0, 2);
        }
        effect->endPass();
        effect->end();
        device->setRenderState(gfx::RenderState::AlphaBlendEnable, 0);
        device->endScene();
        device->present();
    };
    // The same clear, an empty scene and a present, with no state or draws, so the gap between the
    // two costs is the quads' own.
    const auto clearAndPresent = [&] {
        device->clear(gfx::Clear::Target, 0xFF000000u, 1.0f, 0);
        device->beginScene();
        device->endScene();
        device->present();
    };
    for (auto _ : state) {
        // The baseline is measured first, then the quad frames, on the same device.
        const FrameCost baseline = measureFrames(clearAndPresent);
        const FrameCost quads = measureFrames(quadFrame);
        countFrameCost(state, "clear_present", baseline);
        countFrameCost(state, "quads_frame", quads);
        std::printf("clear and present: %.3f ms wall, %.3f ms CPU; %d quads one draw each: %.3f ms wall, %.3f ms CPU "
                    "(wall: median of %d frames; CPU: the process's over all threads, per frame)\n",
                    baseline.wallMs, baseline.cpuMs, quadCount, quads.wallMs, quads.cpuMs, framesMeasured());
    }
    state.counters["quads"] = double(quadCount);

    // Released in reverse order of creation: the device before the graphics system that made it,
    // then the window and the video subsystem.
    declaration->release();
    indexBuffer->release();
    vertexBuffer->release();
    effect->release();
    device->release();
    system->release();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// One iteration: the loop body measures many frames itself, and wall time is what gets reported.
BENCHMARK(BM_PerQuadUniformsCommitAndDraw)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
