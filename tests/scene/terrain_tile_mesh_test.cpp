// The terrain tiles in a running scene: their type, the light blocks and packed colours of the
// batched draw, draws of 22 at shader level 2 with instancing, one instanced draw at level 3, the
// clamp past 1500 visible tiles, a failed effect, and the lit picture, the same whichever way
// the tiles go out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "platform/gfx/math_matrix.h"
#include "platform/gfx/math_vector.h"
#include "platform/message_box.h"
#include "render/render_state_game.h"
#include "render/renderable_instance.h"
#include "render/light_parameters.h"
#include "render/renderable_light.h"
#include "render/renderable_manager.h"
#include "render/view_frustum.h"
#include "scene/terrain_tile_mesh.h"
#include "support/log_capture.h"
#include "support/scene_harness.h"
#include "support/scene_test_assets.h"

namespace {

using scenetest::SceneHarness;
using scenetest::SceneSettings;

// project maps y onto this many rows, while x uses the scene's width setting.
constexpr float kSceneRows = 96.0f;

// These helpers take the red byte, bits 16 to 23, and the green byte, bits 8 to 15, of an ARGB
// word.
int red(std::uint32_t argb) { return int(argb >> 16 & 255); }
int green(std::uint32_t argb) { return int(argb >> 8 & 255); }

// Worked for (0.5, 0.25, 1): 127 × 65536 + 63 × 256 + 255 = 8339455. The largest packed value,
// 16777215, is 2^24 - 1, which a float holds exactly, so every packed value compares exactly.
TEST(TerrainLightColours, PackAsRed65536PlusGreen256PlusBlueOfTheComponentsTimes255) {
    struct Case {
        float colour[3];
        float packed;
    };
    const Case cases[] = {{{1.0f, 0.0f, 0.0f}, 16711680.0f},
                          {{0.0f, 1.0f, 0.0f}, 65280.0f},
                          {{0.0f, 0.0f, 1.0f}, 255.0f},
                          {{1.0f, 1.0f, 1.0f}, 16777215.0f},
                          // Truncated: 0.5 × 255 = 127.5 gives 127, 0.25 × 255 = 63.75 gives 63.
                          {{0.5f, 0.25f, 1.0f}, 127.0f * 65536.0f + 63.0f * 256.0f + 255.0f},
                          // Kept within 0..255, so no component spills into its neighbour.
                          {{1.5f, -1.0f, 0.5f}, 255.0f * 65536.0f + 127.0f},
                          // Not a number: 0 (its cast to an integer was undefined).
                          {{std::nanf(""), 0.5f, 1.0f}, 127.0f * 256.0f + 255.0f}};
    for (const Case& c : cases)
        EXPECT_EQ(packLightColour(c.colour), c.packed) << c.colour[0] << ", " << c.colour[1] << ", " << c.colour[2];
}

// Each light slot holds the light's x, y, z and range, and the block has three slots. Slots past
// the end of the light list are filled with zeros.
TEST(TerrainLightBlock, ATileWithTwoPointLightsSendsZerosForTheOthers) {
    scenetest::ObjectPairs pairs;
    RenderablePointLight first(pairs.light(4.0f, {1.0f, 2.0f, 3.0f}, {1.0f, 0.0f, 0.0f}));
    RenderablePointLight second(pairs.light(2.5f, {-1.0f, 0.5f, 0.0f}, {0.0f, 0.5f, 1.0f}));
    // A tile with no pair and no asset is enough, since only its light list is read.
    RenderableInstance tile(nullptr, nullptr, false);
    tile.pointLightList() = {&first, &second};

    const TerrainLightBlock block = terrainLightBlock(tile);
    const float expected[3][4] = {{1.0f, 2.0f, 3.0f, 4.0f}, {-1.0f, 0.5f, 0.0f, 2.5f}, {0.0f, 0.0f, 0.0f, 0.0f}};
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(block.lights[k][c], expected[k][c]) << "light " << k << ", value " << c;
    EXPECT_EQ(block.colours[0], 16711680.0f);
    EXPECT_EQ(block.colours[1], 127.0f * 256.0f + 255.0f);
    EXPECT_EQ(block.colours[2], 0.0f) << "a third light that is not there";
}

class TerrainScene : public SceneHarness {
protected:
    // After a fatal failure, start returns early, which is why every caller checks
    // HasFatalFailure. The directional light and the camera are set up only once the scene has
    // opened.
    void start(std::uint32_t shaderLevel, bool instancing, bool shadowsAndOcclusion = false) {
        openScene({"TerrainTileMeshRenderable"},
                  SceneSettings{.shaderLevel = shaderLevel,
                                .shadows = shadowsAndOcclusion,
                                .ssao = shadowsAndOcclusion,
                                .postProcessing = false,
                                .instancing = instancing});
        if (HasFatalFailure()) return;
        addDirectionalLight();
        setCamera({0.0f, 14.0f, -9.0f}, {0.0f, 0.0f, 0.0f});
    }
    // The function returns the first renderable of the terrain class, or null when there is none.
    TerrainTileMeshRenderable* terrain() {
        for (BaseRenderable* each : gameState().renderableManager()->renderables())
            if (each->className() == "TerrainTileMeshRenderable") return static_cast<TerrainTileMeshRenderable*>(each);
        return nullptr;
    }
    TerrainTileMeshRenderableAsset* tiles() {
        return static_cast<TerrainTileMeshRenderableAsset*>(gameState().renderableManager()->findAsset(kTerrainTileType));
    }
    // A failed creation is recorded with EXPECT but lets the test go on, with null returned.
    RenderInterface::RenderableObject* tile(float x, float z) {
        RenderInterface::RenderableObject* made =
            renderInterface().createRenderObject(kTerrainTileType, gfx::translationMatrix(x, 0.0f, z).data());
        EXPECT_NE(made, nullptr);
        return made;
    }
    // A 5 x 5 patch of tiles around the origin, without `missing` of its corners.
    void patch(int missing) {
        // Corners are skipped in the order they are met, row by row from z = -4. So missing = 2
        // drops both corners of the front row, leaving 25 - 2 = 23 tiles. The 2-unit spacing
        // matches the mesh's width, which runs from -1 to 1.
        int left = missing;
        for (int row = -2; row <= 2; ++row)
            for (int column = -2; column <= 2; ++column) {
                const bool corner = std::abs(row) == 2 && std::abs(column) == 2;
                if (corner && left > 0) {
                    --left;
                    continue;
                }
                tile(2.0f * float(column), 2.0f * float(row));
            }
    }
    std::pair<int, int> project(const gfx::Vector3& point) {
        const gfx::Vector3 ndc = gfx::transformCoord(point, gameState().renderableManager()->frustum()->viewProjection());
        return {int((ndc.x * 0.5f + 0.5f) * float(settings().width)), int((0.5f - ndc.y * 0.5f) * kSceneRows)};
    }
    // This returns only the entries recorded after index `from`, so a test can look at the draws
    // of a single frame.
    template <class T>
    static std::vector<T> since(const std::vector<T>& all, std::size_t from) {
        return {all.begin() + std::ptrdiff_t(from), all.end()};
    }
};

TEST_F(TerrainScene, TheTileTypeHasNoParametersAndTheAssetTheBoundsOfItsMesh) {
    start(3, true);
    ASSERT_FALSE(HasFatalFailure());
    const ParameterDescription* description = registry().find(kTerrainTileType);
    ASSERT_NE(description, nullptr);
    EXPECT_TRUE(description->entries().empty());
    ASSERT_NE(tiles(), nullptr);
    ASSERT_FALSE(tiles()->absent());
    const BoundingBox& box = tiles()->getBoundingBox()->local;
    EXPECT_EQ(box.min.x, -1.0f);
    EXPECT_EQ(box.max.x, 1.0f);
    EXPECT_EQ(box.min.y, 0.0f);
    EXPECT_EQ(box.max.y, 0.0f);
    EXPECT_EQ(box.min.z, -1.0f);
    EXPECT_EQ(box.max.z, 1.0f);
    ASSERT_NE(terrain(), nullptr);
    EXPECT_EQ(terrain()->drawOrder, 1);
}

TEST_F(TerrainScene, AtShaderLevel2WithInstancingVisibleTilesGoOutInDrawsOf22) {
    start(2, true);
    ASSERT_FALSE(HasFatalFailure());
    patch(2);
    // Three frames let the scene settle, and the counts are then taken from the next frame alone:
    // 23 tiles as 22 plus 1.
    frames(3);
    const std::size_t before = tiles()->batchedDraws().size();
    frame();
    EXPECT_EQ(since(tiles()->batchedDraws(), before), (std::vector<std::uint32_t>{22, 1})) << "23 tiles";
    EXPECT_TRUE(tiles()->streamedDraws().empty());
    EXPECT_EQ(tiles()->singleDraws(), 0u);
}

TEST_F(TerrainScene, AtShaderLevel3WithInstancingTheVisibleTilesAreOneInstancedDraw) {
    start(3, true);
    ASSERT_FALSE(HasFatalFailure());
    patch(2);
    frames(3);
    const std::size_t before = tiles()->streamedDraws().size();
    frame();
    EXPECT_EQ(since(tiles()->streamedDraws(), before), (std::vector<std::uint32_t>{23}));
    EXPECT_TRUE(tiles()->batchedDraws().empty()) << "the constant arrays are for level 2 only";
    EXPECT_EQ(tiles()->singleDraws(), 0u);
}

TEST_F(TerrainScene, WithInstancingOffEachTileIsDrawnAlone) {
    start(2, false);
    ASSERT_FALSE(HasFatalFailure());
    patch(2);
    frames(3);
    const std::uint32_t before = tiles()->singleDraws();
    frame();
    EXPECT_EQ(tiles()->singleDraws() - before, 23u);
    EXPECT_TRUE(tiles()->batchedDraws().empty());
    EXPECT_TRUE(tiles()->streamedDraws().empty());
}

TEST_F(TerrainScene, MoreThan1500VisibleTilesAreClampedAndLoggedOnce) {
    start(2, true);
    ASSERT_FALSE(HasFatalFailure());
    LogCapture log;
    // All 1501 tiles sit on the same spot, so all of them are visible.
    for (int i = 0; i < 1501; ++i) tile(0.0f, 0.0f);
    frames(20);
    ASSERT_EQ(tiles()->visibleInstances.size(), 1501u);
    EXPECT_EQ(tiles()->preparedLightBlocks().size(), 1500u);
    const std::size_t before = tiles()->batchedDraws().size();
    frame();
    const std::vector<std::uint32_t> draws = since(tiles()->batchedDraws(), before);
    EXPECT_EQ(std::accumulate(draws.begin(), draws.end(), 0u), 1500u);
    // 1500 = 68 × 22 + 4. The warning appears once across all 21 frames.
    EXPECT_EQ(draws.size(), 69u) << "68 draws of 22 and one of 4";
    EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                            [](const std::string& line) { return line.find("more than 1500") != std::string::npos; }),
              1);
}

// The shadow-map and depth passes take the tiles by the instance stream with instancing on, and
// one by one without; GL errors fail the test.
TEST_F(TerrainScene, WithShadowsAndOcclusionOnTheTilesDrawInEveryPass) {
    // Each configuration opens and closes its own scene. The centre pixel of the full 5 by 5 patch
    // must be green enough to show that the tiles were drawn.
    for (auto [level, instancing] : {std::pair{2u, true}, std::pair{3u, true}, std::pair{3u, false}}) {
        start(level, instancing, true);
        ASSERT_FALSE(HasFatalFailure()) << "level " << level << ", instancing " << instancing;
        patch(0);
        frames(4);
        readPixels();
        const auto [x, y] = project({0.0f, 0.0f, 0.0f});
        EXPECT_GT(green(pixel(x, y)), 40) << "level " << level << ", instancing " << instancing;
        if (HasFailure()) saveFrame("passes_" + std::to_string(level) + (instancing ? "_instanced" : ""));
        close();
    }
}

TEST_F(TerrainScene, ATileWhoseEffectFailedDrawsNothing) {
    platform::recordMessageBoxes(true);
    // The effect folder is restored straight after start, and the recorded message boxes are taken
    // away, so neither carries over into later tests.
    MeshEffectSet::setEffectFolder(folder().path() + "missing/");
    start(3, true);
    MeshEffectSet::setEffectFolder(MeshEffectSet::kEffectFolder);
    platform::takeRecordedMessageBoxes();
    platform::recordMessageBoxes(false);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(terrain(), nullptr);
    EXPECT_FALSE(terrain()->effects().ready());
    frames(2);
    readPixels();
    // The clear colour is read before any tile exists. After a tile is added, the tile's centre
    // must stay within 1 of that colour.
    const std::uint32_t clear = pixel(0, 0);
    tile(0.0f, 0.0f);
    frames(3);
    readPixels();
    const auto [x, y] = project({0.0f, 0.0f, 0.0f});
    EXPECT_TRUE(pixelNear(x, y, clear, 1));
    EXPECT_TRUE(tiles()->streamedDraws().empty());
    EXPECT_EQ(tiles()->singleDraws(), 0u);
}

// The 23-tile patch lit from above, a red point light over its front left tile: drawn in
// constant-array batches (level 2), by the instance stream (level 3) and tile by tile.
TEST_F(TerrainScene, TheLitPatchLooksTheSameWhicheverWayTheTilesGoOut) {
    struct Way {
        std::uint32_t shaderLevel;
        bool instancing;
        const char* name;
    };
    const Way ways[] = {{2, true, "batched"}, {3, true, "streamed"}, {3, false, "tile_by_tile"}};
    std::vector<std::vector<std::uint32_t>> pictures;
    for (const Way& way : ways) {
        start(way.shaderLevel, way.instancing);
        ASSERT_FALSE(HasFatalFailure()) << way.name;
        patch(2);
        RenderInterface::RenderableObject* light = addPointLight({-2.0f, 1.0f, -2.0f}, 2.5f);
        ASSERT_NE(light, nullptr);
        // The point light's colour is pure red.
        declared::set(light->pair()->updateGroup(), PointLightParameters::colour, {1.0f, 0.0f, 0.0f});
        frames(4);
        pictures.push_back(readPixels());
        const auto [litX, litY] = project({-2.0f, 0.0f, -2.0f});
        const auto [plainX, plainY] = project({2.0f, 0.0f, -2.0f});
        const std::uint32_t lit = pixel(litX, litY), plain = pixel(plainX, plainY);
        // The dirt lit by the directional light, and redder under the point light.
        EXPECT_GT(green(plain), 60) << way.name;
        EXPECT_GT(red(lit), red(plain) + 40) << way.name;
        // Because the point light adds no green, green stays close to the unlit tile's while red
        // rises.
        EXPECT_NEAR(green(lit), green(plain), 12) << way.name;
        // Outside the patch, the clear colour.
        const auto [outX, outY] = project({9.0f, 0.0f, 0.0f});
        EXPECT_NE(pixel(outX, outY), plain) << way.name;
        if (HasFailure()) saveFrame(way.name);
        close();
    }
    ASSERT_EQ(pictures.size(), 3u);
    // The streamed and tile-by-tile pictures are each compared with the batched one on the blue,
    // green and red bytes, with alpha skipped. No channel may differ by more than 2.
    for (std::size_t way = 1; way < 3; ++way) {
        int worst = 0;
        for (std::size_t i = 0; i < pictures[0].size(); ++i)
            for (int shift : {0, 8, 16}) {
                const int a = int(pictures[0][i] >> shift & 255), b = int(pictures[way][i] >> shift & 255);
                worst = std::max(worst, std::abs(a - b));
            }
        EXPECT_LE(worst, 2) << ways[way].name << " against " << ways[0].name;
    }
}

} // namespace
