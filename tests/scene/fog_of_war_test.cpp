// Fog of war: an asset and a type per ".x" file, each cell's fog value, its draws of 124 cells (or
// fewer when the mesh is large), and in a running scene the ground darkened under each cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/parameter_manager.h"
#include "platform/gfx/math_matrix.h"
#include "platform/gfx/math_vector.h"
#include "platform/gfx_fixture.h"
#include "render/device_global.h"
#include "render/render_interface.h"
#include "render/render_state_game.h"
#include "render/render_target.h"
#include "render/renderable_instance.h"
#include "render/renderable_light.h"
#include "render/renderable_manager.h"
#include "render/view_frustum.h"
#include "scene/fog_of_war.h"
#include "support/scene_harness.h"
#include "support/temp_folder.h"

namespace {

// A ".x" text file of `quads` separate squares side by side (4 vertices, 2 faces each).
std::string quadsMesh(int quads) {
    // Each square is 0.01 wide and 3 long in x and z, at height 1.0, its left edge at x0 = q *
    // 0.02 - 1.5. So squares 0.01 apart never touch, and quadsMesh(150) gives 600 vertices and 300
    // faces, which the copies-per-draw test depends on.
    std::ostringstream x;
    x << "xof 0303txt 0032\nMaterial Fog {\n 1.0;1.0;1.0;1.0;;\n 0.0;\n 0.0;0.0;0.0;;\n 0.0;0.0;0.0;;\n}\n";
    x << "Frame f {\n FrameTransformMatrix {\n  1.0,0.0,0.0,0.0,\n  0.0,1.0,0.0,0.0,\n  0.0,0.0,1.0,0.0,\n  0.0,0.0,0.0,1.0;;\n }\n";
    // The vertex count comes first: four per square, so 150 squares declare 600.
    x << " Mesh m {\n  " << quads * 4 << ";\n";
    for (int q = 0; q < quads; ++q) {
        // Apart, so that no two squares share a vertex.
        const float x0 = float(q) * 0.02f - 1.5f;
        // The corners run round the square in order, so the two triangles below, (0,1,2) and
        // (0,2,3), cover it along one diagonal.
        const float corners[4][2] = {{x0, -1.5f}, {x0, 1.5f}, {x0 + 0.01f, 1.5f}, {x0 + 0.01f, -1.5f}};
        // The list's last vertex ends in ";;" to close the vertex array, and every other vertex
        // ends in ",".
        for (int k = 0; k < 4; ++k)
            x << "  " << corners[k][0] << ";1.0;" << corners[k][1] << ";" << (q == quads - 1 && k == 3 ? ";" : ",") << "\n";
    }
    // The face count is two triangles per square, with indices offset by 4 * q into that square's
    // own vertices.
    x << "  " << quads * 2 << ";\n";
    for (int q = 0; q < quads; ++q) {
        const int b = 4 * q;
        x << "  3;" << b << "," << b + 1 << "," << b + 2 << ";,\n";
        // Only the last face of the last square ends in ";;", which closes the face array.
        x << "  3;" << b << "," << b + 2 << "," << b + 3 << ";" << (q == quads - 1 ? ";" : ",") << "\n";
    }
    // The list names one material and gives one index per face, all 0, so every face takes the Fog
    // material declared above.
    x << "  MeshMaterialList {\n   1;\n   " << quads * 2 << ";\n   ";
    // The indices are comma-separated, and the first one has no leading comma.
    for (int f = 0; f < quads * 2; ++f) x << (f ? "," : "") << 0;
    x << ";;\n   {Fog}\n  }\n }\n}\n";
    return x.str();
}

// This reads the shipped fog mesh from a path relative to the working directory, so the test must
// run where that Data folder is found.
std::string fogMesh() {
    std::ifstream file("Data/graphics/3d/fog/fog.x");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class FogOfWarOnDevice : public gfxtest::GfxTest {
protected:
    // The device global is set before the vertex declarations and effects are made. Both mesh
    // files are written into the temporary folder before loadAssets scans assetFolders, and
    // loadStage2 runs only after createEffects.
    void SetUp() override {
        GfxTest::SetUp();
        deviceGlobal = device_;
        createVertexDeclarations();
        renderInterface_.renderSettings().instancing = 1;
        folder_.write("fog.x", fogMesh());
        folder_.write("wide.x", quadsMesh(150));
        fog_.assetFolders = {folder_.path()};
        fog_.setUpParamDescriptions(registry_);
        fog_.loadAssets();
        fog_.createEffects();
        for (RenderableAsset* asset : fog_.assets) asset->loadStage2();
    }
    void TearDown() override {
        // The instances are cleared before the assets are released, because the assets' visible
        // lists hold raw pointers to them.
        instances_.clear();
        fog_.releaseAssets();
        releaseVertexDeclarations();
        deviceGlobal = nullptr;
        GfxTest::TearDown();
    }
    // This finds an asset by name and returns nullptr if there is none. The static_cast assumes
    // that every asset of this class is a FogOfWarHexRenderableAsset.
    FogOfWarHexRenderableAsset* asset(const std::string& name) {
        for (RenderableAsset* a : fog_.assets)
            if (a->name() == name) return static_cast<FogOfWarHexRenderableAsset*>(a);
        return nullptr;
    }
    // This replaces the asset's visible list with count new instances. instances_ only grows, so
    // instances from earlier calls stay alive but are no longer listed. With visitedEvenCells,
    // cells 0, 2, 4 and so on are visited, and the sync publishes the new values before any draw.
    void visibleCells(FogOfWarHexRenderableAsset* of, std::size_t count, bool visitedEvenCells = false) {
        of->visibleInstances.clear();
        for (std::size_t i = 0; i < count; ++i) {
            ParameterManager::ParameterGroupPair* pair = manager_.createGroupPair(of->name());
            declared::set(pair->updateGroup(), FogOfWarParameters::visited, visitedEvenCells && i % 2 == 0);
            instances_.push_back(std::make_unique<RenderableInstance>(pair, of, false));
            of->addInstance(instances_.back().get());
        }
        manager_.sync();
    }
    // drawnInstances keeps a log of instance counts, one per draw call, across frames. Slicing
    // from its old size returns only this frame's draws; for example, 125 cells give {124, 1}.
    std::vector<std::uint32_t> drawFrame(FogOfWarHexRenderableAsset* of) {
        const std::size_t before = of->drawnInstances().size();
        fog_.prepareInstancedArrays();
        for (DrawPass pass : kFramePassOrder) fog_.drawPass(&light_, view_, context_, pass, 0.0f);
        return {of->drawnInstances().begin() + std::ptrdiff_t(before), of->drawnInstances().end()};
    }

    TempFolder folder_;
    ThreadResourcePool pool_{"renderPool"};
    ParameterDescriptionRegistry registry_;
    // Members are built in declaration order, so registry_ and pool_ must come before the manager,
    // the interface and fog_, which take their addresses. They are destroyed in reverse order.
    ParameterManager manager_{&registry_, &pool_};
    RenderInterface renderInterface_{&registry_, &pool_, 320, 240, ""};
    FogOfWarHexRenderable fog_{&pool_, &renderInterface_, nullptr};
    RenderableDirectionalLight light_;
    // Identity view and projection matrices: the tests on this fixture check the draw counts, not
    // the pixels.
    ViewBlock view_{gfx::identityMatrix(), gfx::identityMatrix(), {0, 0, 0}};
    PassContext context_;
    std::vector<std::unique_ptr<RenderableInstance>> instances_;
};

TEST_F(FogOfWarOnDevice, EachFileGivesItsAssetAndTypeAndCellsTakeTheirFogValues) {
    FogOfWarHexRenderableAsset* fog = asset("FOW_fog");
    ASSERT_NE(fog, nullptr) << "fog.x gives FOW_fog";
    EXPECT_NE(asset("FOW_wide"), nullptr);
    EXPECT_NE(manager_.createGroupPair("FOW_fog"), nullptr) << "and its parameter description";
    // Four cells, with even indices visited: cell 0 is visited and cell 1 is not.
    visibleCells(fog, 4, true);
    // Preparing the instanced arrays is enough to fill fogValues, with no draw pass.
    fog_.prepareInstancedArrays();
    ASSERT_EQ(fog->fogValues().size(), 4u);
    EXPECT_FLOAT_EQ(fog->fogValues()[0].x, 0.075f) << "visited";
    EXPECT_FLOAT_EQ(fog->fogValues()[1].x, 1.0f) << "unvisited";
}

TEST_F(FogOfWarOnDevice, CellsGoOutInDrawsOf124AndALargeMeshInAsManyAs16BitIndicesReach) {
    FogOfWarHexRenderableAsset* fog = asset("FOW_fog");
    FogOfWarHexRenderableAsset* wide = asset("FOW_wide");
    ASSERT_NE(fog, nullptr);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(fog->copiesPerDraw(), 124u);
    ASSERT_EQ(wide->vertexCount(), 600u);
    // 65536 / 600 is 109.2, truncated to 109 copies, so 109 * 600 = 65400 vertices stay within
    // 16-bit indices.
    EXPECT_EQ(wide->copiesPerDraw(), 109u) << "65536 / 600 copies";
    visibleCells(fog, 125);
    visibleCells(wide, 125);
    // One frame draws every asset of the class, so this call also records the wide mesh's draws:
    // 125 cells give 109 copies and then 16.
    EXPECT_EQ(drawFrame(fog), (std::vector<std::uint32_t>{124, 1}));
    // The wide asset had never been drawn before, so its whole log is this frame's.
    EXPECT_EQ(wide->drawnInstances(), (std::vector<std::uint32_t>{109, 16}));
    // 1025 cells is one more than the arrays hold, and the 1025th cell is dropped from fogValues.
    visibleCells(fog, 1025);
    drawFrame(fog);
    EXPECT_EQ(fog->fogValues().size(), 1024u) << "the arrays hold 1024 cells";
    // With instancing off, the fog asset records no draw at all.
    renderInterface_.renderSettings().instancing = 0;
    EXPECT_TRUE(drawFrame(fog).empty()) << "no fog without instancing";
}

// The bool parameter turns post-processing on or off.
class FogOfWarReadBack : public scenetest::SceneHarness, public ::testing::WithParamInterface<bool> {};

TEST_P(FogOfWarReadBack, UnvisitedCellsBlackenTheGroundAndVisitedOnesDarkenItSlightly) {
    // fog.x is written into the harness folder before the scene opens and loads its assets.
    folder().write("fog.x", fogMesh());
    openScene({scenetest::kFlatBoxClass, "FogOfWarHexRenderable"},
              scenetest::SceneSettings{.postProcessing = GetParam(), .instancing = true});
    ASSERT_FALSE(HasFatalFailure());
    // The state is set to Running before any light, box or cell is added.
    setGameStateStatus(BaseState::Running);
    addDirectionalLight();
    // The ground: a grey box whose top lies at height 0.
    addBox({0.0f, -30.0f, 0.0f}, 30.0f, 0xFF808080);
    setCamera({0.0f, 22.0f, -11.0f}, {0.0f, 0.0f, 0.0f});
    // The two cells sit 8 apart on x, either side of the camera's line of sight.
    const gfx::Vector3 unvisited{-4.0f, 0.0f, 0.0f}, visited{4.0f, 0.0f, 0.0f};
    for (bool wasVisited : {false, true}) {
        const gfx::Matrix placed = gfx::translationMatrix(wasVisited ? visited : unvisited);
        RenderInterface::RenderableObject* cell = renderInterface().createRenderObject("FOW_fog", placed.data());
        ASSERT_NE(cell, nullptr);
        // Setting the value on the update group marks one cell as visited.
        ASSERT_TRUE(declared::set(cell->pair()->updateGroup(), FogOfWarParameters::visited, wasVisited));
    }
    frames(3, 7.0f);
    readPixels();
    const gfx::Matrix& viewProjection = gameState().renderableManager()->frustum()->viewProjection();
    const auto centre = [&](const gfx::Vector3& at) {
        // This projects the point 1.5 above a cell's centre and maps NDC to pixels: x from [-1, 1]
        // onto the width, and y flipped onto 96 rows. NDC (0, 0) lands at (width / 2, 48).
        const gfx::Vector3 ndc = gfx::transformCoord({at.x, 1.5f, at.z}, viewProjection);
        return std::pair{int((ndc.x * 0.5f + 0.5f) * float(settings().width)), int((0.5f - ndc.y * 0.5f) * 96.0f)};
    };
    const auto [ux, uy] = centre(unvisited);
    const auto [vx, vy] = centre(visited);
    EXPECT_TRUE(pixelNear(ux, uy, 0xFF000000, 2)) << "unvisited: the grey less 1.0";
    // 128 - 0.075 * 255 = 108.875, which lround makes 109.
    const int expected = int(std::lround((128.0 / 255.0 - 0.075) * 255.0));
    // Multiplying by 0x010101 copies the channel into R, G and B, so 109 gives the opaque grey
    // 0xFF6D6D6D.
    const std::uint32_t darkened = 0xFF000000u | std::uint32_t(expected) * 0x010101u;
    EXPECT_TRUE(pixelNear(vx, vy, darkened, 2)) << "visited: the grey less 0.075";
    // The point (80, 90) lies on the grey ground away from both cells.
    EXPECT_TRUE(pixelNear(80, 90, 0xFF808080, 2)) << "the ground away from the fog";
    // The alpha checks below apply only when post-processing draws into a scene target.
    if (!GetParam()) return;
    // With post-processing the scene is drawn into a target with alpha: the fog takes the alpha
    // under every cell to 0, and the copy to the back buffer (which has none) makes it opaque.
    const RenderTarget* scene = gameState().sceneTarget();
    ASSERT_NE(scene, nullptr);
    gfx::Surface* surface = nullptr;
    ASSERT_TRUE(gfx::succeeded(scene->sampledTexture()->getSurfaceLevel(0, &surface)));
    std::vector<std::uint32_t> target;
    const gfx::Result read = deviceGlobal->readSurface(surface, target);
    // The surface is released before the read result is asserted, so a failed read still drops the
    // reference.
    surface->release();
    ASSERT_TRUE(gfx::succeeded(read));
    ASSERT_EQ(target.size(), std::size_t(settings().width) * settings().height);
    // Pixels are row-major, width per row, and alpha is the top byte of each ARGB value.
    const auto alphaAt = [&](int x, int y) { return target[std::size_t(y) * settings().width + std::size_t(x)] >> 24; };
    EXPECT_EQ(alphaAt(ux, uy), 0u) << "under the unvisited cell";
    EXPECT_EQ(alphaAt(vx, vy), 0u) << "under the visited cell";
    EXPECT_EQ(alphaAt(80, 90), 255u) << "the ground away from the fog";
}

INSTANTIATE_TEST_SUITE_P(PostProcessingOnAndOff, FogOfWarReadBack, ::testing::Bool());

} // namespace
