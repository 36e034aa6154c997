// Debug squares and hulls: the squares' draws of 32 (and the clamp past 128), the hull's
// triangles, the geometry of the hull that changed last, and only its first instance drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "app/parameter_manager.h"
#include "app/thread_resource_pool.h"
#include "platform/gfx/math_matrix.h"
#include "platform/gfx_fixture.h"
#include "render/device_global.h"
#include "render/render_interface.h"
#include "render/renderable_factory.h"
#include "render/renderable_instance.h"
#include "render/renderable_light.h"
#include "scene/basic_square.h"
#include "scene/convex_hull.h"
#include "support/log_capture.h"

namespace {

// Each case flattens its inner lists and reads them three at a time. A triangle is kept only when
// all three indices lie in [0, vertices). In "one past the count" there are 4 vertices, so index 4
// drops the second triangle and {0, 1, 2} is left. In "an unfinished triangle" the lone trailing 0
// completes no triangle and is dropped. In "past 16 bits", 65536 is below the count of 70000 and
// is kept, while 70000 itself is out of range.
TEST(HullTriangles, TrianglesNamingAMissingVertexAreDropped) {
    struct Case {
        const char* name;
        IntVecArrayValue indices;
        std::size_t vertices;
        std::vector<std::uint32_t> kept;
    };
    const Case cases[] = {
        {"all inside", {{0, 1, 2, 2, 1, 3}}, 4, {0, 1, 2, 2, 1, 3}},
        {"one past the count", {{0, 1, 2, 1, 2, 4}}, 4, {0, 1, 2}},
        {"negative", {{-1, 1, 2, 0, 1, 2}}, 3, {0, 1, 2}},
        {"across the inner lists", {{0, 1}, {2, 3}, {1, 0}}, 4, {0, 1, 2, 3, 1, 0}},
        {"an unfinished triangle", {{0, 1, 2, 0}}, 3, {0, 1, 2}},
        {"past 16 bits", {{65536, 0, 1, 70000, 0, 1}}, 70000, {65536, 0, 1}},
    };
    for (const Case& c : cases) EXPECT_EQ(hullTriangles(c.indices, c.vertices), c.kept) << c.name;
}

// Sets up one square renderable and one hull renderable on the test device, each with a single
// asset the tests drive directly.
class ShapesOnDevice : public gfxtest::GfxTest {
protected:
    void SetUp() override {
        // deviceGlobal is set before the vertex declarations and the assets are created below,
        // which come after it in this order.
        GfxTest::SetUp();
        deviceGlobal = device_;
        createVertexDeclarations();
        // Instancing is on from the start, so squares are drawn in batches until a test turns it
        // off.
        renderInterface_.renderSettings().instancing = 1;
        // Each renderable registers its parameter descriptions, loads its assets and creates its
        // effects. Only then does each asset run its second load stage.
        for (SimpleEffectRenderable* renderable : {static_cast<SimpleEffectRenderable*>(&squares_),
                                                   static_cast<SimpleEffectRenderable*>(&hulls_)}) {
            renderable->setUpParamDescriptions(registry_);
            renderable->loadAssets();
            renderable->createEffects();
            for (RenderableAsset* asset : renderable->assets) asset->loadStage2();
        }
        // The front asset is taken as the only one each renderable holds; the casts rely on these
        // renderables' asset types.
        square_ = static_cast<BasicSquareRenderableAsset*>(squares_.assets.front());
        hull_ = static_cast<FlexibleConvexHullRenderableAsset*>(hulls_.assets.front());
    }
    void TearDown() override {
        // Instances are dropped before the assets are released, and the device global is cleared
        // only after the vertex declarations are gone.
        instances_.clear();
        squares_.releaseAssets();
        hulls_.releaseAssets();
        releaseVertexDeclarations();
        deviceGlobal = nullptr;
        GfxTest::TearDown();
    }
    // Creates a parameter group pair for the type and syncs so its render group exists. The
    // instance is owned by instances_ and added to the asset; the returned pointer lives as long
    // as the fixture.
    RenderableInstance* visible(RenderableAsset* asset, const char* type) {
        ParameterManager::ParameterGroupPair* pair = manager_.createGroupPair(type);
        manager_.sync();
        instances_.push_back(std::make_unique<RenderableInstance>(pair, asset, false));
        asset->addInstance(instances_.back().get());
        return instances_.back().get();
    }
    // Writes the vertices and indices to the update group, then syncs so the instance's render
    // side sees them. A failed ASSERT here ends only this helper, not the test.
    void setHull(RenderableInstance* instance, const PointPathValue& points, const IntVecArrayValue& indices) {
        ParameterGroupInterface* group = instance->pair()->updateGroup();
        ASSERT_TRUE(declared::set(group, ConvexHullParameters::verts, points));
        ASSERT_TRUE(declared::set(group, ConvexHullParameters::indicies, indices));
        manager_.sync();
    }
    // Returns only the draw sizes this call appended, skipping those already in drawnInstances.
    // For example, with 33 visible squares and instancing on, it returns {32, 1}.
    std::vector<std::uint32_t> drawSquares() {
        const std::size_t before = square_->drawnInstances().size();
        squares_.prepareInstancedArrays();
        for (DrawPass pass : kFramePassOrder) squares_.drawPass(&light_, view_, context_, pass, 0.0f);
        return {square_->drawnInstances().begin() + std::ptrdiff_t(before), square_->drawnInstances().end()};
    }

    ThreadResourcePool pool_{"renderPool"};
    ParameterDescriptionRegistry registry_;
    ParameterManager manager_{&registry_, &pool_};
    RenderInterface renderInterface_{&registry_, &pool_, 320, 240, ""};
    BasicSquareRenderable squares_{&pool_, &renderInterface_, nullptr};
    FlexibleConvexHullRenderable hulls_{&pool_, &renderInterface_, nullptr};
    BasicSquareRenderableAsset* square_ = nullptr;
    FlexibleConvexHullRenderableAsset* hull_ = nullptr;
    RenderableDirectionalLight light_;
    ViewBlock view_{gfx::identityMatrix(), gfx::identityMatrix(), {0, 0, 0}};
    PassContext context_;
    std::vector<std::unique_ptr<RenderableInstance>> instances_;
};

TEST_F(ShapesOnDevice, SquaresGoOutInDrawsOf32AtMost128AndOneByOneWithoutInstancing) {
    ASSERT_NE(squares_.effect(), nullptr);
    for (int i = 0; i < 33; ++i) visible(square_, kBasicSquareType);
    EXPECT_EQ(drawSquares(), (std::vector<std::uint32_t>{32, 1}));
    // Capturing starts here, so only messages from the over-limit draws below are counted.
    LogCapture log;
    // Brings the total to 129 instances; only 128 are prepared, which makes four full draws of 32,
    // and the 129th is not drawn.
    for (int i = 33; i < 129; ++i) visible(square_, kBasicSquareType);
    EXPECT_EQ(drawSquares(), (std::vector<std::uint32_t>{32, 32, 32, 32}));
    EXPECT_EQ(square_->preparedSquares(), 128u);
    // A second draw with the same 129 instances; the count below asserts the clamp message appears
    // once over both draws.
    drawSquares();
    EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                            [](const std::string& line) { return line.find("128") != std::string::npos; }),
              1);
    renderInterface_.renderSettings().instancing = 0;
    // With instancing off, three visible squares each go out in their own draw.
    square_->visibleInstances.resize(3);
    EXPECT_EQ(drawSquares(), (std::vector<std::uint32_t>{1, 1, 1}));
}

TEST_F(ShapesOnDevice, TheHullThatChangedLastIsDrawnOnceAndEmptyVertsDrawNothing) {
    ASSERT_NE(hulls_.effect(), nullptr);
    RenderableInstance* first = visible(hull_, kConvexHullType);
    RenderableInstance* second = visible(hull_, kConvexHullType);
    // Neither instance has vertices yet, so updating them builds no geometry.
    for (RenderableInstance* instance : {first, second}) hull_->updateInstanceData(instance, 0.0f);
    EXPECT_FALSE(hull_->built()) << "no verts yet";
    setHull(first, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    hull_->updateInstanceData(first, 0.0f);
    hull_->updateInstanceData(second, 0.0f);
    EXPECT_EQ(hull_->vertexCount(), 3u);
    // Four vertices and three triangles; the third names vertex 4, which is out of range, so 6
    // indices remain.
    setHull(second, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 1, 2, 2, 1, 3, 3, 4, 0}});
    hull_->updateInstanceData(first, 0.0f);
    hull_->updateInstanceData(second, 0.0f);
    EXPECT_EQ(hull_->vertexCount(), 4u) << "the second changed last";
    EXPECT_EQ(hull_->indexCount(), 6u) << "the triangle naming vertex 4 is dropped";
    // Four vertices fit in 16-bit indices.
    EXPECT_FALSE(hull_->wideIndices());
    hulls_.drawPass(&light_, view_, context_, DrawPass::Colour, 0.0f);
    EXPECT_EQ(hull_->draws(), 1u) << "only the first visible instance";
    hulls_.drawPass(&light_, view_, context_, DrawPass::Shadow, 0.0f);
    EXPECT_EQ(hull_->draws(), 1u) << "colour pass only";

    // Emptying the first hull's vertices, with the first updated last, leaves nothing built, so
    // the colour pass adds no draw.
    setHull(first, {}, {});
    hull_->updateInstanceData(first, 0.0f);
    EXPECT_FALSE(hull_->built());
    hulls_.drawPass(&light_, view_, context_, DrawPass::Colour, 0.0f);
    EXPECT_EQ(hull_->draws(), 1u) << "empty verts draw nothing";

    // 70000 vertices exceed the 16-bit range, so indices widen; 69999 is in range, so its triangle
    // is kept.
    PointPathValue many(70000, Vector3Value{0, 0, 0});
    setHull(first, many, {{0, 1, 69999}});
    hull_->updateInstanceData(first, 0.0f);
    EXPECT_TRUE(hull_->wideIndices()) << "32-bit indices past 65536 vertices";
    EXPECT_EQ(hull_->indexCount(), 3u);
}

TEST(SquaresAndHulls, ClassNamesAndDrawOrders) {
    ThreadResourcePool pool("renderPool");
    // Each class name must resolve to a factory; the renderable is created with a null render
    // interface and owner, and its name and draw order are checked.
    for (auto [name, order] : {std::pair{"BasicSquareRenderable", 2}, std::pair{"FlexibleConvexHullRenderable", 6}}) {
        IRenderableFactory* factory = findRenderableFactory(name);
        ASSERT_NE(factory, nullptr) << name;
        std::unique_ptr<BaseRenderable> renderable(factory->create(&pool, nullptr, nullptr));
        EXPECT_EQ(renderable->className(), name);
        EXPECT_EQ(renderable->drawOrder, order);
    }
}

} // namespace
