// The lightmap test cube: its chart layout, the lightmap it starts with and what each lightmap
// toggle does to it, the numbers its cubes draw with, many cubes, and in the running scene a
// baked cube lit like the live one on the side of its light.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/parameter_manager.h"
#include "app/thread_resource_pool.h"
#include "platform/gfx/math_matrix.h"
#include "platform/gfx/math_vector.h"
#include "platform/gfx/texture.h"
#include "platform/gfx_fixture.h"
#include "render/device_global.h"
#include "render/render_state_game.h"
#include "render/renderable_instance.h"
#include "render/renderable_light.h"
#include "render/renderable_manager.h"
#include "render/view_frustum.h"
#include "scene/light_map_test_cube.h"
#include "support/scene_harness.h"

namespace {

using scenetest::SceneHarness;
using scenetest::SceneSettings;
using Asset = LightmapTestCubeRenderableAsset;

// The number of pixel rows that projected points are mapped onto.
constexpr int kSceneRows = 96;
// A texel the placeholder never covers reads as all zero bytes.
constexpr std::uint32_t kUntouched = 0;

// The sum of R, G and B (0 to 765), with alpha ignored.
int brightness(std::uint32_t argb) { return int((argb >> 16) & 255) + int((argb >> 8) & 255) + int(argb & 255); }

TEST(LightMapCubeTable, TheSixFacesLieInTheirOwnCellsOfThreeColumnsByTwoRows) {
    const std::vector<LightmappedMeshVertex>& vertices = lightMapCubeVertices();
    // Four vertices per face, for six faces.
    ASSERT_EQ(vertices.size(), 24u);
    // Cells in face order: -z, +z, +y above; -y, -x, +x below.
    const int cells[6][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}};
    // For each face, this takes the bounds of its four lightmap UVs and checks that they fall
    // inside the face's cell of a 3 x 2 grid. The u bounds are thirds, with 1e-6 of slack because
    // 1/3 is not exact in float.
    for (int f = 0; f < 6; ++f) {
        float uMin = 1, uMax = 0, vMin = 1, vMax = 0;
        for (int k = 0; k < 4; ++k) {
            const LightmappedMeshVertex& v = vertices[std::size_t(4 * f + k)];
            uMin = std::min(uMin, v.lightmapUv[0]);
            uMax = std::max(uMax, v.lightmapUv[0]);
            vMin = std::min(vMin, v.lightmapUv[1]);
            vMax = std::max(vMax, v.lightmapUv[1]);
        }
        EXPECT_GE(uMin, float(cells[f][0]) / 3.0f - 1e-6f) << "face " << f;
        EXPECT_LE(uMax, float(cells[f][0] + 1) / 3.0f + 1e-6f) << "face " << f;
        EXPECT_GE(vMin, float(cells[f][1]) / 2.0f) << "face " << f;
        EXPECT_LE(vMax, float(cells[f][1] + 1) / 2.0f) << "face " << f;
        // The spans must be above 0.3 of 1/3 in u and above 0.45 of 0.5 in v.
        EXPECT_GT(uMax - uMin, 0.3f) << "face " << f << " fills its cell";
        EXPECT_GT(vMax - vMin, 0.45f) << "face " << f << " fills its cell";
    }
}

// The running scene with the test cube's class, a directional light and the camera.
class LightMapCubeScene : public SceneHarness {
protected:
    // A failed ASSERT here returns only from start(), so each test checks HasFatalFailure after
    // calling it.
    void start() {
        openScene({LightmapTestCubeRenderable::kClassName}, SceneSettings{.postProcessing = false});
        ASSERT_FALSE(HasFatalFailure());
        addDirectionalLight();
        setCamera({0.0f, 1.5f, -4.0f}, {0.0f, 0.0f, 0.0f});
        ASSERT_NE(cubeClass(), nullptr);
        ASSERT_NE(asset().lightmapTexture(), nullptr);
        ASSERT_NE(cubeClass()->effect(), nullptr) << "lightMapTest.fx compiles";
    }
    RenderInterface::RenderableObject* cube(const gfx::Vector3& at) {
        const gfx::Matrix placed = gfx::translationMatrix(at.x, at.y, at.z);
        // EXPECT rather than ASSERT, so a failed creation is reported and nullptr is returned to
        // the caller.
        RenderInterface::RenderableObject* made = renderInterface().createRenderObject(kLightMapCubeType, placed.data());
        EXPECT_NE(made, nullptr);
        return made;
    }
    RenderableManager& manager() { return *gameState().renderableManager(); }
    // This finds the cube class among the manager's renderables by class name, or returns nullptr.
    LightmapTestCubeRenderable* cubeClass() {
        for (BaseRenderable* each : manager().renderables())
            if (each->className() == LightmapTestCubeRenderable::kClassName) return static_cast<LightmapTestCubeRenderable*>(each);
        return nullptr;
    }
    // This assumes cubeClass() is not null and that its first asset is the cube asset.
    Asset& asset() { return *static_cast<Asset*>(cubeClass()->assets.front()); }
    void toggle() {
        // The request is picked up while frames run, so three frames pass before the result is
        // read.
        renderInterface().lightmapToggleRequest = 1;
        frames(3);
    }
    // The lightmap's bytes: blue, green, red, alpha per texel, rows of 512.
    std::vector<std::uint8_t> lightmap() { return *asset().lightmapTexture()->cpuLevel(0, 0); }
    // This copies the 4 bytes of texel (x, y) into a uint32 in host byte order. On a little-endian
    // host, the bytes B, G, R, A read as 0xAARRGGBB.
    static std::uint32_t texel(const std::vector<std::uint8_t>& bytes, int x, int y) {
        std::uint32_t value = 0;
        std::memcpy(&value, bytes.data() + 4 * (std::size_t(y) * Asset::kLightmapSide + std::size_t(x)), 4);
        return value;
    }
    bool drawsWith(const char* technique) {
        gfx::Effect* effect = cubeClass()->effect();
        // This compares the effect's current technique with the one of that name.
        return effect->getCurrentTechnique() == effect->getTechniqueByName(technique);
    }
    float effectValue(const char* name) {
        gfx::Effect* effect = cubeClass()->effect();
        const std::vector<float> values = effect->parameterValues(effect->getParameterByName(name));
        // Returns the parameter's first float, or -1 when it has no values.
        return values.empty() ? -1.0f : values[0];
    }
    std::pair<int, int> project(const gfx::Vector3& point) {
        const gfx::Vector3 clip = gfx::transformCoord(point, manager().frustum()->viewProjection());
        // Maps clip x from [-1, 1] to [0, width] and clip y, flipped, to [0, 96); clip (0, 0)
        // lands at (width / 2, 48).
        return {int((clip.x + 1.0f) * 0.5f * float(settings().width)), int((1.0f - clip.y) * 0.5f * float(kSceneRows))};
    }
    // The mean summed channels of the 3 x 3 pixels around a world point.
    int lightAt(const gfx::Vector3& point) {
        const auto [x, y] = project(point);
        int sum = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) sum += brightness(pixel(std::clamp(x + dx, 0, 159), std::clamp(y + dy, 0, kSceneRows - 1)));
        return sum / 9;
    }
};

TEST_F(LightMapCubeScene, BeforeAnyToggleTheLightmapHoldsThePlaceholderAndWithNoCubeABakeWritesNothing) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    frames(2);
    const std::vector<std::uint8_t> before = lightmap();
    ASSERT_EQ(before.size(), 512u * 512u * 4u);
    // Sample points inside the placeholder area, from (0, 0) to (191, 127), hold B = 100, G = 255,
    // R = 100, A = 255.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{191, 127}, std::pair{100, 60}}) {
        const std::uint8_t* bytes = before.data() + 4 * (std::size_t(y) * 512 + std::size_t(x));
        EXPECT_EQ((std::vector<int>{bytes[0], bytes[1], bytes[2], bytes[3]}), (std::vector<int>{100, 255, 100, 255}))
            << "B, G, R, A at " << x << ", " << y;
    }
    // Just past that area, at x = 192 or y = 128, and in the far corner, the texels are zero.
    for (auto [x, y] : {std::pair{192, 0}, std::pair{0, 128}, std::pair{511, 511}})
        EXPECT_EQ(texel(before, x, y), kUntouched) << x << ", " << y;
    EXPECT_TRUE(drawsWith(LightmapTestCubeRenderable::kLiveTechnique));

    // Toggling with no cube still switches to the baked technique, but writes no texel.
    toggle();
    EXPECT_TRUE(cubeClass()->baked());
    EXPECT_TRUE(drawsWith(LightmapTestCubeRenderable::kBakedTechnique));
    EXPECT_TRUE(lightmap() == before) << "no cube, no texel written";
}

TEST_F(LightMapCubeScene, ThreeTogglesBakeThenDrawLiveThenBakeTheCubesOfThatMoment) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    cube({0.0f, 0.0f, 0.0f});
    addPointLight({0.0f, 0.0f, -1.5f}, 2.0f);
    // Three frames let the cube and the light reach the renderer before the lightmap is copied.
    frames(3);
    const std::vector<std::uint8_t> placeholder = lightmap();

    toggle();
    EXPECT_TRUE(drawsWith(LightmapTestCubeRenderable::kBakedTechnique));
    const std::vector<std::uint8_t> first = lightmap();
    int changed = 0;
    // The one cube's chart is the 16 x 16 texels at the origin, and all 256 of them must change
    // from the placeholder.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) changed += texel(first, x, y) != texel(placeholder, x, y);
    EXPECT_EQ(changed, 256) << "the one cube's chart is baked";
    EXPECT_EQ(texel(first, 16, 0), Asset::kPlaceholderTexel) << "beside the one chart the placeholder stays";
    EXPECT_EQ(texel(first, 191, 127), Asset::kPlaceholderTexel);
    EXPECT_EQ(texel(first, 192, 0), kUntouched);

    toggle();
    // The second toggle goes back to live and leaves the lightmap as it was.
    EXPECT_FALSE(cubeClass()->baked());
    EXPECT_TRUE(drawsWith(LightmapTestCubeRenderable::kLiveTechnique));
    EXPECT_TRUE(lightmap() == first) << "going live bakes nothing";
    // A rebuild request on its own does not bake.
    renderInterface().lightmapRebuildRequest = 1;
    frames(3);
    EXPECT_TRUE(lightmap() == first) << "the cubes bake only when toggled";

    // A second cube added while drawing live gets its chart, at (16, 0), only at the next bake,
    // while the chart after it, at (32, 0), keeps the placeholder.
    cube({3.0f, 0.0f, 0.0f});
    frames(3);
    toggle();
    EXPECT_TRUE(drawsWith(LightmapTestCubeRenderable::kBakedTechnique));
    const std::vector<std::uint8_t> second = lightmap();
    EXPECT_NE(texel(second, 16, 0), Asset::kPlaceholderTexel) << "the second cube has its chart now";
    EXPECT_EQ(texel(second, 32, 0), Asset::kPlaceholderTexel);
}

TEST_F(LightMapCubeScene, EachCubeDrawsWithItsNumberAndTheTotalAndABakeNumbersOnlyTheCubesStillThere) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    // Far apart, so that the camera sees one at a time.
    const float xs[3] = {0.0f, 60.0f, 120.0f};
    RenderInterface::RenderableObject* cubes[3];
    for (int k = 0; k < 3; ++k) cubes[k] = cube({xs[k], 0.0f, 0.0f});
    const auto look = [&](int k) {
        setCamera({xs[k], 1.5f, -4.0f}, {xs[k], 0.0f, 0.0f});
        frames(3);
    };
    for (int k = 0; k < 3; ++k) {
        look(k);
        // Cube k draws with gInstanceNum k out of a total of 3.
        EXPECT_EQ(effectValue("gInstanceNum"), float(k)) << "cube " << k;
        EXPECT_EQ(effectValue("gTotalInstances"), 3.0f) << "cube " << k;
    }

    // After the first cube is removed, the bake covers two charts, (0, 0) and (16, 0). The texel
    // at (0, 16) keeps the placeholder, because no third chart is baked there.
    renderInterface().destroyRenderObject(cubes[0]);
    frames(3);
    toggle();
    const std::vector<std::uint8_t> baked = lightmap();
    EXPECT_NE(texel(baked, 16, 0), Asset::kPlaceholderTexel) << "the second chart";
    EXPECT_EQ(texel(baked, 0, 16), Asset::kPlaceholderTexel) << "no third chart: the removed cube is not baked";
    for (int k = 1; k < 3; ++k) {
        look(k);
        // The remaining cubes are renumbered from 0, and the total drops to 2.
        EXPECT_EQ(effectValue("gInstanceNum"), float(k - 1)) << "cube " << k;
        EXPECT_EQ(effectValue("gTotalInstances"), 2.0f) << "cube " << k;
    }
}

TEST_F(LightMapCubeScene, ElevenHundredCubesFillTheLightmapAndWriteNothingPastIt) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    // 1,100 charts make an atlas of 34 by 33 charts (544 by 528 texels): larger than the lightmap.
    for (int k = 0; k < 1100; ++k) cube({float(k % 40) * 2.0f, 0.0f, float(k / 40) * 2.0f});
    // This waits up to 100 frames until all 1100 cubes are registered on the asset.
    ASSERT_TRUE(framesUntil([&] { return asset().instances.size() == 1100u; }, 100));
    toggle();
    const std::vector<std::uint8_t> baked = lightmap();
    ASSERT_EQ(baked.size(), 512u * 512u * 4u);
    // No light reaches the cubes: every texel baked is black and opaque.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{511, 0}, std::pair{0, 511}, std::pair{511, 511}, std::pair{300, 200}})
        EXPECT_EQ(texel(baked, x, y), 0xFF000000u) << x << ", " << y;
}

// Three cubes with a point light before the front face of the middle one (the second chart) and
// to its right: the front (-z) is bright, the right side (+x) is edge-on to the light, and the
// neighbour's front is far from it.
TEST_F(LightMapCubeScene, ABakedCubeIsLitLikeTheLiveOneFromItsOwnChartBrightestOnTheFaceTowardItsLight) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    for (float x : {-3.0f, 0.0f, 3.0f}) cube({x, 0.0f, 0.0f});
    // A point light 1.5 in the second argument, just before the middle cube's -z face and a little
    // to its +x side.
    RenderInterface::RenderableObject* light = addPointLight({0.5f, 0.0f, -1.3f}, 1.5f);
    setCamera({4.0f, 2.5f, -6.0f}, {0.0f, 0.0f, 0.0f});
    frames(3);
    readPixels();
    // On the unit cube, the front face's centre is at z = -0.5 and the right face's at x = 0.5.
    // The neighbour's front face is at x = 3.
    const gfx::Vector3 front{0.0f, 0.0f, -0.5f}, right{0.5f, 0.0f, 0.0f}, neighbour{3.0f, 0.0f, -0.5f};
    const int liveFront = lightAt(front), liveRight = lightAt(right), liveNeighbour = lightAt(neighbour);
    saveFrame("live");

    toggle();
    readPixels();
    const int bakedFront = lightAt(front), bakedRight = lightAt(right), bakedNeighbour = lightAt(neighbour);
    saveFrame("baked");
    // The margins are in summed channels, so 100 is about 33 per channel.
    EXPECT_GT(bakedFront, bakedRight + 100) << "front " << bakedFront << ", right side " << bakedRight;
    EXPECT_GT(bakedFront, bakedNeighbour + 100) << "the neighbour's front is far from the light";
    // The baked front must be within an eighth of the live one. The dimmer sides get a quarter
    // plus 6, because small values vary more.
    EXPECT_NEAR(bakedFront, liveFront, liveFront / 8);
    EXPECT_NEAR(bakedRight, liveRight, liveRight / 4 + 6);
    EXPECT_NEAR(bakedNeighbour, liveNeighbour, liveNeighbour / 4 + 6);

    // The light gone, the baked cubes keep it, each from its own chart; the live ones lose it.
    renderInterface().destroyLight(light);
    frames(3);
    readPixels();
    // Once baked, the cubes keep their light within 3 after the light is destroyed.
    EXPECT_NEAR(lightAt(front), bakedFront, 3);
    EXPECT_NEAR(lightAt(neighbour), bakedNeighbour, 3);
    saveFrame("baked_light_gone");
    toggle();
    readPixels();
    // Going live again without the light, the front must drop below a quarter of its baked
    // brightness.
    EXPECT_LT(lightAt(front), bakedFront / 4) << "lit live, without the light";
}

// The class on a bare device, its cubes filed by hand as the culling files them.
class LightMapCubeOnDevice : public gfxtest::GfxTest {
protected:
    void SetUp() override {
        GfxTest::SetUp();
        deviceGlobal = device_;
        createVertexDeclarations();
    }
    void TearDown() override {
        instances_.clear();
        cubes_.releaseAssets();
        releaseVertexDeclarations();
        deviceGlobal = nullptr;
        GfxTest::TearDown();
    }
    // deviceGlobal is null only around createEffects, so that effect creation fails when
    // withDevice is false. The device is restored before loadStage2.
    void load(bool withDevice) {
        cubes_.setUpParamDescriptions(registry_);
        cubes_.loadAssets();
        // Effects made without a device fail.
        deviceGlobal = withDevice ? device_ : nullptr;
        cubes_.createEffects();
        deviceGlobal = device_;
        cubes_.assets.front()->loadStage2();
    }
    // This gives the instance a "matrix" value of 16 floats and syncs it before the instance is
    // built. update() then reads the matrix, and the light may be null.
    RenderableInstance* visible(const gfx::Matrix& matrix, RenderableDirectionalLight* light) {
        ParameterManager::ParameterGroupPair* pair = manager_.createGroupPair(kLightMapCubeType);
        MatrixValue value;
        std::copy(matrix.data(), matrix.data() + 16, value.begin());
        pair->updateGroup()->addMatrix("matrix", value);
        manager_.sync();
        RenderableAsset* asset = cubes_.assets.front();
        instances_.push_back(std::make_unique<RenderableInstance>(pair, asset, false));
        instances_.back()->update();
        instances_.back()->setDirectionalLight(light);
        asset->addInstance(instances_.back().get());
        return instances_.back().get();
    }
    // The cube asset's count of draw calls made so far.
    std::uint32_t draws() { return static_cast<Asset*>(cubes_.assets.front())->draws(); }

    ThreadResourcePool pool_{"renderPool"};
    ParameterDescriptionRegistry registry_;
    ParameterManager manager_{&registry_, &pool_};
    // The class is built without a render interface.
    LightmapTestCubeRenderable cubes_{&pool_, nullptr, nullptr};
    RenderableDirectionalLight light_;
    // The view looks at the origin from (0, 2, -5).
    ViewBlock view_{gfx::lookAtLH({0, 2, -5}, {0, 0, 0}, {0, 1, 0}), gfx::identityMatrix(), {0, 2, -5}};
    PassContext context_;
    std::vector<std::unique_ptr<RenderableInstance>> instances_;
};

TEST_F(LightMapCubeOnDevice, OnlyTheColourPassDrawsOneCallPerCubeWithALight) {
    load(true);
    for (int i = 0; i < 3; ++i) visible(gfx::translationMatrix(float(i), 0, 0), &light_);
    // A fourth cube with no directional light.
    visible(gfx::translationMatrix(4, 0, 0), nullptr);
    // All passes run, but only three draws are counted: one per cube that has a light.
    for (DrawPass pass : kFramePassOrder) cubes_.drawPass(&light_, view_, context_, pass, 0.0f);
    EXPECT_EQ(draws(), 3u) << "the cube without a light is left out";
}

TEST_F(LightMapCubeOnDevice, AClassWhoseEffectFailedDrawsNothing) {
    // Loading without a device leaves the class with no effect.
    load(false);
    ASSERT_EQ(cubes_.effect(), nullptr);
    visible(gfx::identityMatrix(), &light_);
    for (DrawPass pass : kFramePassOrder) cubes_.drawPass(&light_, view_, context_, pass, 0.0f);
    // With no effect, no pass draws anything, even for a cube that has a light.
    EXPECT_EQ(draws(), 0u);
}

} // namespace
