// Frames of the scene's many-instance shapes at 320x240 on the offscreen driver, each against
// frames that only clear and present, in the same run: 10,000 hex cells (constant-array batches
// of 124, one array upload per draw; the grid draws at most 3,200 a frame), 5,000 flat tiles of one type in one instanced draw and, as a
// comparison, the same tiles one draw each, 2,000 lit basic cubes in one instanced draw, and 1,500
// terrain tiles drawn three ways (constant-array batches of 22 at shader level 2, one instanced
// draw at level 3, one draw each). Wall time (median of 200 frames) and the process's CPU time
// over all threads per frame, in ms.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/parameter_description.h"
#include "app/parameter_manager.h"
#include "app/simple_parameter_group.h"
#include "app/thread_resource_pool.h"
#include "frame_cost.h"
#include "platform/gfx/device.h"
#include "platform/gfx/graphics_system.h"
#include "platform/gfx/math_matrix.h"
#include "platform/paths.h"
#include "render/device_global.h"
#include "render/render_interface.h"
#include "render/render_settings.h"
#include "render/renderable_instance.h"
#include "render/renderable_light.h"
#include "scene/basic_cube.h"
#include "scene/basic_shape_parameters.h"
#include "scene/flat_tile_group.h"
#include "scene/hex_grid.h"
#include "scene/terrain_tile_mesh.h"

namespace {

// The back buffer, the hidden window and the render settings all take this size, so every measured
// frame covers the same 320 by 240 pixels.
constexpr std::uint32_t kWidth = 320;
constexpr std::uint32_t kHeight = 240;

// A view that looks straight down on the x-z plane (hex cells, cubes) or at the x-y plane
// (tiles), the given half-width of the world across the screen.
gfx::Matrix planeView(float halfWidth, bool ground) {
    // With points read as rows (translation in row 3), x goes to the screen's horizontal axis
    // scaled by 1/halfWidth, and depth is flattened to a constant 0.5. For a ground view, world z
    // goes to the vertical axis and y adds only 0.001 per unit to depth; for a wall view, y goes
    // to the vertical axis. For example, with halfWidth 180 the outermost hex cell at x = -150
    // lands at -0.83.
    gfx::Matrix m = gfx::identityMatrix();
    m.m[0][0] = 1.0f / halfWidth;
    m.m[1][1] = ground ? 0.0f : 1.0f / halfWidth;
    m.m[2][2] = 0.0f;
    m.m[2][1] = ground ? 1.0f / halfWidth : 0.0f;
    m.m[1][2] = ground ? 0.001f : 0.0f;
    m.m[3][2] = 0.5f;
    return m;
}

// Owns the window, the device and everything the shapes need, and shares one pool and registry
// among them. Members that take pointers to the pool, registry or render interface are declared
// after those, so those exist first. The order of use is: construct, check ready(), place()
// instances, then clearAndPresent() or frame().
class ShapesBench {
public:
    // On any failure the constructor returns early with ready_ false. The destructor still runs,
    // and it checks window_, system_ and deviceGlobal before releasing each.
    ShapesBench() {
        // Asset folders such as the flat tiles' "Data/graphics/..." are relative, so they resolve
        // against the source tree.
        platform::setCurrentDirectory(ZODERUD_SOURCE_DIR);
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        window_ = SDL_CreateWindow("bench", 0, 0, int(kWidth), int(kHeight), SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        system_ = gfx::GraphicsSystem::create();
        gfx::PresentParameters parameters;
        parameters.backBufferWidth = kWidth;
        parameters.backBufferHeight = kHeight;
        // Immediate presentation keeps the frame times from being tied to a refresh interval.
        parameters.presentationInterval = gfx::PresentInterval::Immediate;
        if (!window_ || !system_ ||
            failed(system_->createDevice(0, gfx::DeviceType::Hal, window_, 0, parameters, &deviceGlobal)))
            return;
        createVertexDeclarations();
        RenderSettings& settings = renderInterface_.renderSettings();
        settings.width = kWidth;
        settings.height = kHeight;
        // Hex cells, flat tiles and cubes build their effects under instancing on and shader level
        // 3.
        settings.instancing = 1;
        settings.shaderLevel = 3;
        tiles_.assetFolders = {"Data/graphics/3d/tiles/flat/"};
        for (BaseRenderable* renderable : {static_cast<BaseRenderable*>(&hex_), static_cast<BaseRenderable*>(&tiles_),
                                           static_cast<BaseRenderable*>(&cubes_)}) {
            renderable->setUpParamDescriptions(registry_);
            renderable->loadAssets();
            renderable->createEffects();
            for (RenderableAsset* asset : renderable->assets) {
                asset->loadStage2();
                asset->refreshEffectHandles();
            }
        }
        // The terrain's drawing follows the settings its effects were compiled with.
        const struct {
            TerrainTileMeshRenderable* terrain;
            std::uint32_t level, instancing;
        } ways[] = {{&terrainBatched_, 2, 1}, {&terrainStreamed_, 3, 1}, {&terrainOneByOne_, 3, 0}};
        for (const auto& way : ways) {
            settings.shaderLevel = way.level;
            settings.instancing = way.instancing;
            way.terrain->setUpParamDescriptions(registry_);
            way.terrain->loadAssets();
            way.terrain->createEffects();
            for (RenderableAsset* asset : way.terrain->assets) asset->loadStage2();
            way.terrain->setFrameParameters();
        }
        // Restores the settings the first three renderables were built with, so anything that
        // reads them later sees those values.
        settings.shaderLevel = 3;
        settings.instancing = 1;
        // place() takes assets.front(), so every asset list must be non-empty before any instance
        // is placed.
        ready_ = !hex_.assets.empty() && !tiles_.assets.empty() && !cubes_.assets.empty() && hex_.effect() &&
                 tiles_.tileEffect() && cubes_.colourEffect() && terrainBatched_.effects().ready() &&
                 terrainStreamed_.effects().ready() && terrainOneByOne_.effects().ready();
    }
    ShapesBench(const ShapesBench&) = delete;
    ShapesBench& operator=(const ShapesBench&) = delete;
    ~ShapesBench() {
        // Instances go first, since each was handed by raw pointer to an asset through
        // addInstance. Releasing the assets while instances still existed would leave those
        // pointers dangling.
        instances_.clear();
        for (BaseRenderable* renderable : {static_cast<BaseRenderable*>(&hex_), static_cast<BaseRenderable*>(&tiles_),
                                           static_cast<BaseRenderable*>(&cubes_), static_cast<BaseRenderable*>(&terrainBatched_),
                                           static_cast<BaseRenderable*>(&terrainStreamed_),
                                           static_cast<BaseRenderable*>(&terrainOneByOne_)}) {
            renderable->releaseAssets();
            renderable->removeParamDescriptions(registry_);
        }
        // The rest is torn down in reverse order of creation: declarations, device, system,
        // window, then SDL video.
        if (deviceGlobal) releaseVertexDeclarations();
        gfx::safeRelease(deviceGlobal);
        if (system_) system_->release();
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool ready() const { return ready_; }

    // Visible instances of the renderable's first asset, at the given places.
    void place(BaseRenderable& renderable, const char* type, const std::vector<gfx::Matrix>& places) {
        RenderableAsset* asset = renderable.assets.front();
        for (const gfx::Matrix& place : places) {
            // Each instance gets a parameter group pair of its own, of the given type, holding its
            // matrix.
            ParameterManager::ParameterGroupPair* pair = manager_.createGroupPair(type);
            MatrixValue value;
            std::copy(place.data(), place.data() + 16, value.begin());
            pair->updateGroup()->addMatrix("matrix", value);
            instances_.push_back(std::make_unique<RenderableInstance>(pair, asset, false));
        }
        // A single sync covers the whole batch, after every pair has its matrix and before any
        // instance updates.
        manager_.sync();
        // Starting at size minus places.size() visits only the instances added by this call. For
        // example, after 10,000 cells, placing 5,000 tiles visits indexes 10,000 to 14,999. An
        // empty list visits none.
        for (std::size_t i = instances_.size() - places.size(); i < instances_.size(); ++i) {
            instances_[i]->update();
            instances_[i]->setDirectionalLight(&light_);
            asset->addInstance(instances_[i].get());
        }
    }

    // This is the baseline: the same clear, scene bracket and present as frame(), with nothing
    // drawn, so a difference isolates the drawing.
    void clearAndPresent() {
        gfx::Device* device = deviceGlobal;
        device->clear(gfx::Clear::Target | gfx::Clear::ZBuffer, 0xFF000000u, 1.0f, 0);
        device->beginScene();
        device->endScene();
        device->present();
    }
    template <typename Draw>
    void frame(Draw&& draw) {
        gfx::Device* device = deviceGlobal;
        device->clear(gfx::Clear::Target | gfx::Clear::ZBuffer, 0xFF000000u, 1.0f, 0);
        device->beginScene();
        draw();
        device->endScene();
        device->present();
    }

    HexGridRenderable& hex() { return hex_; }
    FlatTileGroupRenderable& tiles() { return tiles_; }
    BasicCubeRenderable& cubes() { return cubes_; }
    TerrainTileMeshRenderable& terrainBatched() { return terrainBatched_; }
    TerrainTileMeshRenderable& terrainStreamed() { return terrainStreamed_; }
    TerrainTileMeshRenderable& terrainOneByOne() { return terrainOneByOne_; }
    RenderableDirectionalLight& light() { return light_; }
    const PassContext& context() const { return context_; }

private:
    SDL_Window* window_ = nullptr;
    gfx::GraphicsSystem* system_ = nullptr;
    bool ready_ = false;
    ThreadResourcePool pool_{"renderPool"};
    ParameterDescriptionRegistry registry_;
    ParameterManager manager_{&registry_, &pool_};
    RenderInterface renderInterface_{&registry_, &pool_, kWidth, kHeight, ZODERUD_SOURCE_DIR};
    HexGridRenderable hex_{&pool_, &renderInterface_, nullptr};
    FlatTileGroupRenderable tiles_{&pool_, &renderInterface_, nullptr};
    BasicCubeRenderable cubes_{&pool_, &renderInterface_, nullptr};
    TerrainTileMeshRenderable terrainBatched_{&pool_, &renderInterface_, nullptr};
    TerrainTileMeshRenderable terrainStreamed_{&pool_, &renderInterface_, nullptr};
    TerrainTileMeshRenderable terrainOneByOne_{&pool_, &renderInterface_, nullptr};
    RenderableDirectionalLight light_;
    PassContext context_;
    std::vector<std::unique_ptr<RenderableInstance>> instances_;
};

// Records the cost under the given name and prints it beside its excess over the baseline.
void report(benchmark::State& state, const char* name, const FrameCost& baseline, const FrameCost& cost) {
    countFrameCost(state, name, cost);
    std::printf("%s: %.3f ms wall, %.3f ms CPU; over clear and present: %.3f ms wall, %.3f ms CPU\n", name, cost.wallMs,
                cost.cpuMs, cost.wallMs - baseline.wallMs, cost.cpuMs - baseline.cpuMs);
}

// Builds the bench once and places every instance before any timing.
void BM_ShapeFrames(benchmark::State& state) {
    ShapesBench bench;
    if (!bench.ready()) {
        state.SkipWithError("no device or no shapes");
        return;
    }
    std::vector<gfx::Matrix> cells, tiles, cubes;
    // The grid has 100 columns and 100 rows. For example, i = 250 gives x = 50·3 - 150 = 0 and z =
    // 2·3.4641 - 173 ≈ -166.1.
    for (int i = 0; i < 10000; ++i) cells.push_back(gfx::translationMatrix(float(i % 100) * 3.0f - 150.0f, 0.0f, float(i / 100) * 3.4641f - 173.0f));
    // There are 100 by 50 tiles on the x-y plane, spanning x from -100 to 98 and y from -50 to 48.
    for (int i = 0; i < 5000; ++i) tiles.push_back(gfx::translationMatrix(float(i % 100) * 2.0f - 100.0f, float(i / 100) * 2.0f - 50.0f, 0.0f));
    // There are 50 by 40 cubes, spanning x from -37.5 to 36 and z from -30 to 28.5, which lies
    // inside cubeView's half-width of 40.
    for (int i = 0; i < 2000; ++i) cubes.push_back(gfx::translationMatrix(float(i % 50) * 1.5f - 37.5f, 0.0f, float(i / 50) * 1.5f - 30.0f));
    bench.place(bench.hex(), kHexCellType, cells);
    // The instance type is the first tile asset's own name, so the instances join that asset.
    const std::string tileType = bench.tiles().assets.front()->name();
    bench.place(bench.tiles(), tileType.c_str(), tiles);
    bench.place(bench.cubes(), kBasicCubeType, cubes);
    std::vector<gfx::Matrix> ground;
    // There are 50 by 30 ground tiles, spanning x from -49 to 49 and z from -29 to 29, which lies
    // inside terrainView's half-width of 52.
    for (int i = 0; i < 1500; ++i) ground.push_back(gfx::translationMatrix(float(i % 50) * 2.0f - 49.0f, 0.0f, float(i / 50) * 2.0f - 29.0f));
    // Each terrain renderable gets its own 1,500 instances, 4,500 in all.
    for (TerrainTileMeshRenderable* terrain : {&bench.terrainBatched(), &bench.terrainStreamed(), &bench.terrainOneByOne()})
        bench.place(*terrain, kTerrainTileType, ground);
    auto* hexAsset = static_cast<HexGridRenderableAsset*>(bench.hex().assets.front());
    auto* tileAsset = static_cast<FlatTileGroupRenderableAsset*>(bench.tiles().assets.front());
    tileAsset->recordTiles(false);
    // Each half-width is chosen to just hold its grid: 180 for cells up to |x| 150, and 110 for
    // tiles up to |x| 100.
    const ViewBlock groundView{gfx::identityMatrix(), planeView(180.0f, true), {0, 100, 0}};
    const ViewBlock wallView{gfx::identityMatrix(), planeView(110.0f, false), {0, 0, -100}};
    const ViewBlock cubeView{gfx::identityMatrix(), planeView(40.0f, true), {0, 100, 0}};

    // The benchmark is registered with one iteration, so this body runs once and the baseline
    // comes from the same run as every shape.
    for (auto _ : state) {
        // Frames that only clear and present are measured before any shape.
        const FrameCost baseline = measureFrames([&] { bench.clearAndPresent(); });
        const std::uint32_t uploadsBefore = hexAsset->arrayUploads();
        const FrameCost hex = measureFrames([&] {
            bench.frame([&] {
                // Preparing the arrays inside the frame puts the array upload cost into the hex
                // measure.
                bench.hex().prepareInstancedArrays();
                bench.hex().drawPass(&bench.light(), groundView, bench.context(), DrawPass::Colour, 0.0f);
            });
        });
        // The divisor is the number of frames this code takes one measureFrames call to run. For
        // example, 26 uploads in each of 210 frames, 5,460 in all, gives 26.0.
        const double uploadsPerFrame = double(hexAsset->arrayUploads() - uploadsBefore) / (framesMeasured() + 10);
        const FrameCost batched = measureFrames([&] {
            bench.frame([&] { bench.tiles().drawPass(&bench.light(), wallView, bench.context(), DrawPass::Colour, 0.0f); });
        });
        // The comparison: the same tiles, each in a draw of its own.
        const FrameCost perTile = measureFrames([&] {
            bench.frame([&] {
                gfx::Effect* effect = bench.tiles().tileEffect();
                gfx::Device* device = deviceGlobal;
                device->setRenderState(gfx::RenderState::AlphaBlendEnable, 1);
                device->setRenderState(gfx::RenderState::SrcBlend, std::uint32_t(gfx::Blend::One));
                device->setRenderState(gfx::RenderState::DestBlend, std::uint32_t(gfx::Blend::InvSrcAlpha));
                std::uint32_t passes = 0;
                effect->begin(&passes, 0);
                effect->beginPass(0);
                // This iterates the asset's visibleInstances as they stand after the batched
                // frames. begin and end render surround every tile, so each tile is a draw of its
                // own.
                for (RenderableInstance* tile : tileAsset->visibleInstances) {
                    tileAsset->beginRender(DrawPass::Colour, bench.context(), wallView);
                    tileAsset->renderInstance(tile, wallView, bench.context(), DrawPass::Colour);
                    tileAsset->endRender(DrawPass::Colour, bench.context(), wallView);
                }
                effect->endPass();
                effect->end();
                device->setRenderState(gfx::RenderState::AlphaBlendEnable, 0);
            });
        });
        const FrameCost cubeFrame = measureFrames([&] {
            bench.frame([&] { bench.cubes().drawPass(&bench.light(), cubeView, bench.context(), DrawPass::Colour, 0.0f); });
        });
        const ViewBlock terrainView{gfx::identityMatrix(), planeView(52.0f, true), {0, 100, 0}};
        auto* batchedTiles = static_cast<TerrainTileMeshRenderableAsset*>(bench.terrainBatched().assets.front());
        // Only the batched terrain's asset is read. The other two ways have assets of their own,
        // so their uploads never enter this count.
        const std::uint32_t terrainUploadsBefore = batchedTiles->arrayUploads();
        FrameCost terrain[3];
        int way = 0;
        // The order of this loop matches the ways table and terrain[0..2]. The lambda captures
        // tiles by reference, which holds only because measureFrames runs it at once.
        for (TerrainTileMeshRenderable* tiles : {&bench.terrainBatched(), &bench.terrainStreamed(), &bench.terrainOneByOne()})
            terrain[way++] = measureFrames([&] {
                bench.frame([&] {
                    tiles->prepareInstancedArrays();
                    tiles->drawPass(&bench.light(), terrainView, bench.context(), DrawPass::Colour, 0.0f);
                });
            });
        const double terrainUploadsPerFrame = double(batchedTiles->arrayUploads() - terrainUploadsBefore) / (framesMeasured() + 10);
        countFrameCost(state, "clear_present", baseline);
        std::printf("clear and present: %.3f ms wall, %.3f ms CPU (wall: median of %d frames; CPU: the process's over "
                    "all threads, per frame)\n",
                    baseline.wallMs, baseline.cpuMs, framesMeasured());
        report(state, "hex_cells_10000", baseline, hex);
        state.counters["hex_array_uploads_per_frame"] = uploadsPerFrame;
        std::printf("hex cells: %u of 10,000 drawn (the grid's limit a frame), %.1f constant-array uploads per frame\n",
                    hexAsset->preparedCells(), uploadsPerFrame);
        report(state, "flat_tiles_5000_batched", baseline, batched);
        report(state, "flat_tiles_5000_one_draw_each", baseline, perTile);
        // This is the ratio of each way's excess over the baseline. For example, 12 ms per tile, 2
        // ms batched and a 1 ms baseline give 11 / 1 = 11. The 1e-6 floor keeps a zero or negative
        // batched excess from dividing by zero or flipping the sign.
        const double speedUp = (perTile.wallMs - baseline.wallMs) / std::max(batched.wallMs - baseline.wallMs, 1e-6);
        state.counters["flat_tiles_batched_speed_up"] = speedUp;
        std::printf("flat tiles: one instanced draw is %.1f times faster than one draw per tile (over clear and "
                    "present, wall)\n",
                    speedUp);
        report(state, "basic_cubes_2000", baseline, cubeFrame);
        report(state, "terrain_tiles_1500_batched_level2", baseline, terrain[0]);
        report(state, "terrain_tiles_1500_instanced_level3", baseline, terrain[1]);
        report(state, "terrain_tiles_1500_one_draw_each", baseline, terrain[2]);
        state.counters["terrain_array_uploads_per_frame"] = terrainUploadsPerFrame;
        std::printf("terrain tiles: %.1f constant-array uploads per frame at level 2\n", terrainUploadsPerFrame);
    }
}

// One iteration on real time, reported in milliseconds, since each iteration already measures
// hundreds of frames itself.
BENCHMARK(BM_ShapeFrames)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
