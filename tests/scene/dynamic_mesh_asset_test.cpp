// One dynamic mesh asset: its render-object parameters, its cubic box, textures placed by
// material, and what it sends and draws per pass for an instance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/parameter_description.h"
#include "app/parameter_manager.h"
#include "app/simple_parameter_group.h"
#include "app/thread_resource_pool.h"
#include "platform/gfx/effect.h"
#include "platform/gfx/math_matrix.h"
#include "platform/gfx/texture.h"
#include "platform/gfx_fixture.h"
#include "platform/mesh/mesh.h"
#include "render/device_global.h"
#include "render/render_interface.h"
#include "render/renderable_instance.h"
#include "render/renderable_light.h"
#include "scene/dynamic_mesh_asset.h"
#include "scene/dynamic_mesh_parameters.h"
#include "scene/mesh_atlas_group.h"
#include "support/failed_frame.h"
#include "support/log_capture.h"
#include "support/scene_test_assets.h"

namespace {

const std::string kDynamic = std::string(ZODERUD_SOURCE_DIR) + "/Data/graphics/3d/meshes/dynamic/";
const std::string kEffects = std::string(ZODERUD_SOURCE_DIR) + "/Data/graphics/3d/effects/";
const std::string kData = std::string(ZODERUD_TEST_DATA_DIR) + "/";

// Registration is keyed by name, so the second call for the same name returns false. The pair is
// created afterwards and read from its render group, which shows the defaults the description
// supplies: highlight (0, 0, 0, 1) and shouldRender true.
TEST(DynamicMeshParameters, TheDescriptionHoldsBothParametersWithTheirDefaults) {
    ThreadResourcePool pool("renderPool");
    ParameterDescriptionRegistry registry;
    ASSERT_TRUE(registerDynamicMeshDescription(registry, &pool, "Mesh_crate"));
    EXPECT_FALSE(registerDynamicMeshDescription(registry, &pool, "Mesh_crate")) << "a name is registered once";
    ParameterManager manager(&registry, &pool);
    ParameterManager::ParameterGroupPair* pair = manager.createGroupPair("Mesh_crate");
    ASSERT_NE(pair, nullptr);
    // The render group is read only after sync(), and the test expects both declared parameters to
    // be present there with their default values by then.
    manager.sync();
    const Vector4Parameter* highlight = declared::find(pair->renderGroup(), DynamicMeshParameters::highlightColour);
    const BoolParameter* shouldRender = declared::find(pair->renderGroup(), DynamicMeshParameters::shouldRender);
    ASSERT_NE(highlight, nullptr);
    ASSERT_NE(shouldRender, nullptr);
    EXPECT_EQ(highlight->value, (Vector4Value{0, 0, 0, 1}));
    EXPECT_TRUE(shouldRender->value);
    EXPECT_STREQ(DynamicMeshParameters::highlightColour.name, "highlightColour");
    EXPECT_STREQ(DynamicMeshParameters::shouldRender.name, "shouldRender");
}

// Each test gets a real device, the three uber-shader effects compiled with every feature macro
// off, and the atlas of the dynamic mesh folder. Assets and instances made through the helpers
// below live until TearDown.
class DynamicMeshAssetTest : public gfxtest::GfxTest {
protected:
    void SetUp() override {
        GfxTest::SetUp();
        // The global device pointer is set before the vertex declarations are created, and
        // TearDown clears it only after they are released.
        deviceGlobal = device_;
        createVertexDeclarations();
        // Registers "Mesh_crate" so that instance() can create group pairs of that name for every
        // asset, whatever its own name. The return value is not checked here.
        registerDynamicMeshDescription(registry_, &pool_, "Mesh_crate");
        group_.loadAtlas(owner_.loadables);
        // All four macros are "0", so these are the per-instance variants without shadows, SSAO or
        // SM3. The instanced test compiles its own colour effect with SHADER_INSTANCED set to "1".
        std::vector<gfx::EffectMacro> macros;
        for (const char* name : {"SHADOWS_ENABLED", "SSAO_ENABLED", "SM3_ENABLED", "SHADER_INSTANCED"})
            macros.push_back({name, "0"});
        // Each file is compiled into its own slot. If one fails, the assertion ends SetUp and
        // prints the compiler's error text.
        for (auto [file, slot] : {std::pair{"UberShader.fx", &colour_}, std::pair{"ShadowUberShader.fx", &shadow_},
                                  std::pair{"DepthUberShader.fx", &depth_}}) {
            std::string errors;
            ASSERT_EQ(gfx::createEffectFromFile(device_, kEffects + file, macros, slot, &errors), gfx::Result::Ok)
                << errors;
        }
    }
    // Instances are dropped before the assets they were made from, and both are dropped before the
    // effects that were handed to the assets are released.
    void TearDown() override {
        instances_.clear();
        assets_.clear();
        gfx::safeRelease(colour_);
        gfx::safeRelease(shadow_);
        gfx::safeRelease(depth_);
        releaseVertexDeclarations();
        deviceGlobal = nullptr;
        GfxTest::TearDown();
    }

    // Loads in the two stages in order, optionally hands over the fixture's three effects, then
    // refreshes the effect handles in either case. The asset is named "Mesh_" plus the base name
    // and is owned by assets_, so the returned pointer stays valid for the whole test.
    DynamicMeshRenderableAsset* asset(const std::string& folder, const std::string& baseName, bool withEffects = true) {
        assets_.push_back(std::make_unique<DynamicMeshRenderableAsset>("Mesh_" + baseName, &pool_, &owner_, folder,
                                                                         baseName, &group_));
        DynamicMeshRenderableAsset* made = assets_.back().get();
        made->loadStage1();
        made->loadStage2();
        if (withEffects) made->setEffects(colour_, shadow_, depth_);
        made->refreshEffectHandles();
        return made;
    }
    // An instance of a "Mesh_crate" render object at the matrix, lit by the scene's light.
    RenderableInstance* instance(RenderableAsset* of, const gfx::Matrix& matrix, bool shouldRender = true) {
        // The matrix is copied as 16 floats into the update group, and shouldRender is set there.
        // sync() runs before the instance is built and updated, so the instance sees both values
        // on its first update().
        ParameterManager::ParameterGroupPair* pair = manager_.createGroupPair("Mesh_crate");
        MatrixValue value;
        std::copy(matrix.data(), matrix.data() + 16, value.begin());
        pair->updateGroup()->addMatrix("matrix", value);
        declared::set(pair->updateGroup(), DynamicMeshParameters::shouldRender, shouldRender);
        manager_.sync();
        instances_.push_back(std::make_unique<RenderableInstance>(pair, of, false));
        instances_.back()->update();
        instances_.back()->setDirectionalLight(&light_);
        return instances_.back().get();
    }
    // Reads back the current value of a named effect parameter. The tests compare these values
    // before and after drawing to tell whether a pass wrote them.
    std::vector<float> values(gfx::Effect* effect, const char* name) {
        return effect->parameterValues(effect->getParameterByName(name));
    }
    // Every pass for one instance, as the renderable runs them.
    void drawAllPasses(DynamicMeshRenderableAsset* asset, RenderableInstance* instance) {
        // Runs the passes in kFramePassOrder. The Shadow pass uses shadow_, the Depth pass uses
        // depth_, and every other pass uses colour_. Only pass 0 of each effect is begun around
        // the asset's begin, render and end calls.
        for (DrawPass pass : kFramePassOrder) {
            gfx::Effect* effect = pass == DrawPass::Shadow ? shadow_ : pass == DrawPass::Depth ? depth_ : colour_;
            uint32_t passes = 0;
            effect->begin(&passes, 0);
            effect->beginPass(0);
            asset->beginRender(pass, context_, view_);
            asset->renderInstance(instance, view_, context_, pass);
            asset->endRender(pass, context_, view_);
            effect->endPass();
            effect->end();
        }
    }

    // Members are initialised in declaration order. manager_ and renderInterface_ take registry_
    // and pool_, and group_ takes renderInterface_, so these declarations must keep this order.
    ThreadResourcePool pool_{"renderPool"};
    ParameterDescriptionRegistry registry_;
    ParameterManager manager_{&registry_, &pool_};
    RenderInterface renderInterface_{&registry_, &pool_, 320, 240, ""};
    scenetest::TestRenderable owner_{"DynamicMeshRenderable"};
    MeshAtlasGroup group_{&pool_, &renderInterface_, kDynamic};
    RenderableDirectionalLight light_;
    gfx::Effect* colour_ = nullptr;
    gfx::Effect* shadow_ = nullptr;
    gfx::Effect* depth_ = nullptr;
    // The camera sits at (0, 2, -5) looking at the origin. The view-projection starts as identity
    // and is only set to a real projection by the instanced test.
    ViewBlock view_{gfx::lookAtLH({0, 2, -5}, {0, 0, 0}, {0, 1, 0}), gfx::identityMatrix(), {0, 2, -5}};
    PassContext context_;
    std::vector<std::unique_ptr<DynamicMeshRenderableAsset>> assets_;
    std::vector<std::unique_ptr<RenderableInstance>> instances_;
};

// The loaded rod reports a cube rather than its own box: every axis runs from -2 to 2, the rod's x
// span, even though y and z are far thinner. The world box matches the local box here.
TEST_F(DynamicMeshAssetTest, ALongThinMeshGetsTheCubeAroundItAndAnAbsentOneKeepsTheDefault) {
    LogCapture log;
    DynamicMeshRenderableAsset* rod = asset(kData, "long_rod");
    ASSERT_FALSE(rod->absent());
    // The rod spans x from -2 to 2, y from 0 to 0.2 and z from -0.05 to 0.05.
    EXPECT_EQ(rod->getBoundingBox()->local.min, (gfx::Vector3{-2, -2, -2}));
    EXPECT_EQ(rod->getBoundingBox()->local.max, (gfx::Vector3{2, 2, 2}));
    EXPECT_EQ(rod->getBoundingBox()->world.max, (gfx::Vector3{2, 2, 2}));

    // A mesh file that cannot be found still yields an asset. It is marked absent, keeps the
    // default box, draws no subsets, copies no vertices and logs its name exactly once.
    DynamicMeshRenderableAsset* missing = asset(kData, "no_such_mesh");
    EXPECT_TRUE(missing->absent());
    EXPECT_EQ(missing->getBoundingBox()->local.min, (gfx::Vector3{-0.7071f, -0.7071f, -0.7071f}));
    EXPECT_EQ(missing->getBoundingBox()->local.max, (gfx::Vector3{0.7071f, 0.7071f, 0.7071f}));
    missing->beginRender(DrawPass::Colour, context_, view_);
    missing->renderInstance(instance(missing, gfx::identityMatrix()), view_, context_, DrawPass::Colour);
    EXPECT_EQ(missing->drawnSubsets(), 0u);
    std::vector<std::array<float, 3>> points;
    std::vector<uint32_t> indices;
    missing->copyVertices(points, indices);
    EXPECT_TRUE(points.empty());
    EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                            [](const std::string& line) { return line.find("no_such_mesh") != std::string::npos; }),
              1);
}

// min starts at 1 and max at 0. A material range with no vertices would leave lowest above highest
// and fail both checks.
TEST_F(DynamicMeshAssetTest, EachMaterialsCoordinatesGoWhereItsOwnTextureLies) {
    // The plinth's stone lies in the right half of the folder's atlas; its painted top has no
    // texture and keeps its coordinates.
    DynamicMeshRenderableAsset* plinth = asset(kDynamic, "plinth");
    ASSERT_FALSE(plinth->absent());
    const mesh::Mesh& loaded = *plinth->file().mesh;
    std::vector<std::array<float, 3>> points;
    std::vector<uint32_t> indices;
    plinth->copyVertices(points, indices);
    // copyVertices gives one point per mesh vertex and three indices per face.
    EXPECT_EQ(points.size(), loaded.numVertices());
    EXPECT_EQ(indices.size(), loaded.numFaces() * 3u);
    void* data = nullptr;
    // The vertex buffer is locked read-only and scanned as MeshVertex records, then unlocked after
    // every material range has been checked.
    ASSERT_EQ(plinth->file().mesh->lockVertexBuffer(gfx::Lock::ReadOnly, &data), gfx::Result::Ok);
    const auto* vertices = static_cast<const MeshVertex*>(data);
    // Each attribute range holds one material's vertices, from vertexStart for vertexCount
    // entries. Only the u coordinate is checked.
    for (const mesh::AttributeRange& range : loaded.attributeTable()) {
        float lowest = 1.0f, highest = 0.0f;
        for (uint32_t v = range.vertexStart; v < range.vertexStart + range.vertexCount; ++v) {
            lowest = std::min(lowest, vertices[v].uv[0]);
            highest = std::max(highest, vertices[v].uv[0]);
        }
        if (range.attributeId == 0) {
            EXPECT_FLOAT_EQ(lowest, 0.5f);
            EXPECT_FLOAT_EQ(highest, 1.0f);
        } else {
            EXPECT_FLOAT_EQ(lowest, 0.0f) << "the untextured material keeps its coordinates";
            EXPECT_FLOAT_EQ(highest, 1.0f);
        }
    }
    plinth->file().mesh->unlockVertexBuffer();
}

// With shouldRender false, no pass writes its transform parameter, so each one still holds the
// value read before drawing, and no subset is counted.
TEST_F(DynamicMeshAssetTest, ShouldRenderFalseSkipsEveryPass) {
    DynamicMeshRenderableAsset* crate = asset(kDynamic, "crate");
    const gfx::Matrix placed = gfx::translationMatrix(1, 2, 3);
    const std::vector<float> shadowBefore = values(shadow_, "gLightWVP");
    const std::vector<float> depthBefore = values(depth_, "g_local_to_camera");
    const std::vector<float> colourBefore = values(colour_, "gWorld");
    drawAllPasses(crate, instance(crate, placed, false));
    EXPECT_EQ(values(shadow_, "gLightWVP"), shadowBefore);
    EXPECT_EQ(values(depth_, "g_local_to_camera"), depthBefore);
    EXPECT_EQ(values(colour_, "gWorld"), colourBefore);
    EXPECT_EQ(crate->drawnSubsets(), 0u);

    drawAllPasses(crate, instance(crate, placed, true));
    // Matrices compose row-vector style: the placement comes first and the view second. For
    // example, with a translation of (1, 2, 3), the depth effect receives that translation times
    // the view.
    const gfx::Matrix toCamera = placed * view_.view;
    EXPECT_EQ(values(depth_, "g_local_to_camera"), std::vector<float>(toCamera.data(), toCamera.data() + 16));
    EXPECT_EQ(values(colour_, "gWorld"), std::vector<float>(placed.data(), placed.data() + 16));
    EXPECT_NE(values(shadow_, "gLightWVP"), shadowBefore);
    EXPECT_EQ(crate->drawnSubsets(), 1u);
    // The instance never sets a highlight, so the colour effect gets the description's default of
    // (0, 0, 0, 1).
    EXPECT_EQ(values(colour_, "gHighlightColour"), (std::vector<float>{0, 0, 0, 1}));
}

// Each point-light record is eight floats: colour, a 1, position, and then the light's first
// argument squared. For example, the radius 2 light at (1, 2, 3) becomes {1, 0.5, 0.25, 1, 1, 2,
// 3, 4}, and the 3 gives 9. Records past the instance's lights must be zeroed.
TEST_F(DynamicMeshAssetTest, TwoPointLightsFillTheFirstTwoRecordsAndZeroTheOthers) {
    scenetest::ObjectPairs lights;
    RenderablePointLight near(lights.light(2.0f, {1, 2, 3}, {1, 0.5f, 0.25f}));
    RenderablePointLight far(lights.light(3.0f, {4, 5, 6}, {0, 1, 0}));
    DynamicMeshRenderableAsset* crate = asset(kDynamic, "crate");
    RenderableInstance* lit = instance(crate, gfx::identityMatrix());
    lit->pointLightList() = {&near, &far};
    // Records 3 and 4 are first filled with 9s, so their all-zero values afterwards show that
    // setPointLights cleared them rather than leaving them untouched.
    for (const char* name : {"gPointLight3", "gPointLight4"})
        colour_->setVectorArray(colour_->getParameterByName(name), std::vector<float>(8, 9.0f).data(), 2);
    crate->setPointLights(lit);
    EXPECT_EQ(values(colour_, "gPointLight1"), (std::vector<float>{1, 0.5f, 0.25f, 1, 1, 2, 3, 4}));
    EXPECT_EQ(values(colour_, "gPointLight2"), (std::vector<float>{0, 1, 0, 1, 4, 5, 6, 9}));
    EXPECT_EQ(values(colour_, "gPointLight3"), std::vector<float>(8, 0.0f));
    EXPECT_EQ(values(colour_, "gPointLight4"), std::vector<float>(8, 0.0f));
}

// An instance with no directional light draws nothing in any pass, and an asset that was never
// given effects draws nothing in the colour pass.
TEST_F(DynamicMeshAssetTest, NoLightOrNoEffectDrawsNothing) {
    DynamicMeshRenderableAsset* crate = asset(kDynamic, "crate");
    RenderableInstance* unlit = instance(crate, gfx::identityMatrix());
    unlit->setDirectionalLight(nullptr);
    drawAllPasses(crate, unlit);
    EXPECT_EQ(crate->drawnSubsets(), 0u);

    DynamicMeshRenderableAsset* withoutEffects = asset(kDynamic, "crate", false);
    withoutEffects->beginRender(DrawPass::Colour, context_, view_);
    withoutEffects->renderInstance(instance(withoutEffects, gfx::identityMatrix()), view_, context_, DrawPass::Colour);
    EXPECT_EQ(withoutEffects->drawnSubsets(), 0u);
}

// The same three crates are drawn once per instance with the plain colour effect and once through
// the instanced path with the SHADER_INSTANCED variant. The two pictures must match within 3 per
// channel on all but 1 in 100 drawn pixels.
TEST_F(DynamicMeshAssetTest, InstancedAndPerInstanceDrawingGiveTheSamePicture) {
    std::vector<gfx::EffectMacro> macros;
    for (const char* name : {"SHADOWS_ENABLED", "SSAO_ENABLED", "SM3_ENABLED"}) macros.push_back({name, "0"});
    macros.push_back({"SHADER_INSTANCED", "1"});
    gfx::Effect* instanced = nullptr;
    std::string errors;
    ASSERT_EQ(gfx::createEffectFromFile(device_, kEffects + "UberShader.fx", macros, &instanced, &errors),
              gfx::Result::Ok)
        << errors;
    gfx::Texture* white = nullptr;
    gfx::Texture* flat = nullptr;
    // Two 1×1 textures are written directly through a locked rect. The frame helper binds them as
    // gTex and gNormalTex on whichever effect draws, so both frames sample the same textures.
    for (auto [texture, colour] : {std::pair{&white, 0xFFFFFFFFu}, std::pair{&flat, 0xFF8080FFu}}) {
        ASSERT_EQ(device_->createTexture(1, 1, 1, 0, gfx::Format::A8R8G8B8, gfx::Pool::Managed, texture),
                  gfx::Result::Ok);
        gfx::LockedRect locked;
        (*texture)->lockRect(0, locked, nullptr, 0);
        std::memcpy(locked.bits, &colour, 4);
        (*texture)->unlockRect(0);
    }
    const gfx::Vector3 eye{0, 2.5f, -6};
    view_.view = gfx::lookAtLH(eye, {0, 0, 0}, {0, 1, 0});
    // A real perspective projection is needed here, since the fixture's view-projection is
    // identity; the aspect ratio follows the test device's size.
    view_.viewProjection = view_.view * gfx::perspectiveFovLH(0.9f, float(kWidth) / float(kHeight), 0.1f, 100.0f);
    view_.eye = eye;
    light_.setDirection({0.4f, -1.0f, 0.6f});
    scenetest::ObjectPairs lightPairs;
    RenderablePointLight warm(lightPairs.light(3.0f, {-1.5f, 1.5f, -1.0f}, {1, 0.6f, 0.2f}));
    RenderablePointLight cold(lightPairs.light(4.0f, {1.5f, 1.0f, -1.5f}, {0.2f, 0.4f, 1}));
    const std::vector<RenderablePointLight*> sceneLights = {&warm, &cold};

    DynamicMeshRenderableAsset* crate = asset(kDynamic, "crate");
    // The crates differ in placement, in point lights (one light for left, two for right) and in
    // highlight (right is tinted). A mix-up between instance records would therefore change the
    // picture.
    RenderableInstance* left = instance(crate, gfx::rotationYMatrix(0.5f) * gfx::translationMatrix(-1.3f, 0, 0));
    RenderableInstance* right = instance(crate, gfx::rotationYMatrix(-0.3f) * gfx::translationMatrix(1.3f, 0.2f, 0));
    // hidden has shouldRender false but is still placed in visibleInstances, so each drawing path
    // must leave it out on its own.
    RenderableInstance* hidden = instance(crate, gfx::translationMatrix(0, 0, -3), false);
    left->pointLightList() = {&cold};
    right->pointLightList() = {&warm, &cold};
    {
        ParameterManager::ParameterGroupPair* pair = right->pair();
        declared::set(pair->updateGroup(), DynamicMeshParameters::highlightColour, Vector4Value{0.3f, 0, 0, 1});
        manager_.sync();
    }
    crate->visibleInstances = {left, right, hidden};

    // The effect is handed to the asset as its colour effect and the handles are refreshed,
    // because the effect changes between the two calls. The target is cleared to 0xFF202020, which
    // the pixel count below treats as background.
    auto frame = [&](gfx::Effect* effect, bool instancedDraw) {
        effect->setTexture(effect->getParameterByName("gTex"), white);
        effect->setTexture(effect->getParameterByName("gNormalTex"), flat);
        effect->setVector(effect->getParameterByName("gEyePosW"), gfx::Vector4{eye.x, eye.y, eye.z, 0});
        crate->setEffects(effect, shadow_, depth_);
        crate->refreshEffectHandles();
        device_->clear(gfx::Clear::Target, 0xFF202020u, 1.0f, 0);
        uint32_t passes = 0;
        effect->begin(&passes, 0);
        effect->beginPass(0);
        crate->beginRender(DrawPass::Colour, context_, view_);
        if (instancedDraw) {
            // The instanced path needs the scene's point lights set on the effect and the instance
            // records prepared before its single draw call, which uses the fixture's directional
            // light.
            setScenePointLights(effect, sceneLights);
            crate->prepareInstances(sceneLights);
            crate->drawInstanced(DrawPass::Colour, view_, light_);
        } else {
            for (RenderableInstance* each : crate->visibleInstances) crate->renderInstance(each, view_, context_, DrawPass::Colour);
        }
        crate->endRender(DrawPass::Colour, context_, view_);
        effect->endPass();
        effect->end();
        return readBackBuffer();
    };
    const std::vector<uint32_t> oneByOne = frame(colour_, false);
    // Drawing one by one counts a subset for left and for right; the hidden instance adds none.
    EXPECT_EQ(crate->drawnSubsets(), 2u);
    const std::vector<uint32_t> together = frame(instanced, true);
    EXPECT_EQ(crate->preparedInstances(), 2u) << "the hidden instance is left out";
    EXPECT_EQ(crate->drawnSubsets(), 1u) << "one draw for both instances";
    // Drawn pixels are those not equal to the clear colour in the per-instance frame. A pixel
    // differs when any channel is more than 3 apart between the two frames.
    size_t drawn = 0, differing = 0;
    for (size_t i = 0; i < oneByOne.size(); ++i) {
        drawn += oneByOne[i] != 0xFF202020u;
        differing += !gfxtest::near(together[i], oneByOne[i], 3);
    }
    EXPECT_GT(drawn, 200u) << "both crates are on screen";
    // The two paths round the transforms differently, which may move an edge pixel.
    EXPECT_LE(differing, drawn / 100) << differing << " of " << drawn << " pixels differ";
    saveFailedFrame(oneByOne, kWidth, kHeight, ".one_by_one");
    saveFailedFrame(together, kWidth, kHeight, ".instanced");
    // The instanced effect and both textures were made in this test, so they are released here;
    // the fixture's effects are left for TearDown.
    instanced->release();
    white->release();
    flat->release();
}

} // namespace
