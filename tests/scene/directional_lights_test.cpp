// The scene's directional light, read back through the mesh scene: the newest one lights the
// meshes, and when it goes the newest of those that remain takes over. Without one the dynamic
// meshes are not drawn at all, so a dark scene shows as the background where the crate stands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/mesh_scene.h"

namespace {

using scenetest::MeshScene;

struct SunCase {
    const char* name;
    int made;
    // Destroyed in turn, a frame each, by the order they were made in.
    std::vector<int> destroyed;
    // A new one made in the frame of the last destruction.
    bool replacedInOneFrame;
    bool lit;
};

TEST_F(MeshScene, TheNewestRemainingDirectionalLightLightsTheScene) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    setCamera({2.2f, 2.6f, -3.0f}, {0.0f, 0.0f, 0.0f}, gfx::normalize(gfx::Vector3{-0.25f, -1.0f, 0.6f}));
    settle();
    const std::uint32_t clear = pixel(0, 0);
    mesh("Mesh_crate", gfx::identityMatrix());
    const std::vector<SunCase> cases{
        {"the newer of two destroyed", 2, {1}, false, true},
        {"the older of two destroyed", 2, {0}, false, true},
        {"the newest of three destroyed, then the one made second", 3, {2, 1}, false, true},
        {"the only one destroyed and another made in the same frame", 1, {0}, true, true},
        {"the newer of two destroyed and another made in the same frame", 2, {1}, true, true},
        {"the only one destroyed", 1, {0}, false, false},
        {"both of two destroyed", 2, {1, 0}, false, false},
    };
    for (const SunCase& each : cases) {
        SCOPED_TRACE(each.name);
        std::vector<RenderInterface::RenderableObject*> suns;
        for (int i = 0; i < each.made; ++i) {
            suns.push_back(addDirectionalLight());
            frame();
        }
        settle();
        const auto [x, y] = project({0.0f, 0.0f, 0.0f});
        ASSERT_FALSE(pixelNear(x, y, clear, 10)) << "the crate is not lit to begin with";
        for (std::size_t i = 0; i < each.destroyed.size(); ++i) {
            RenderInterface::RenderableObject*& sun = suns[std::size_t(each.destroyed[i])];
            renderInterface().destroyLight(sun);
            sun = nullptr;
            if (each.replacedInOneFrame && i + 1 == each.destroyed.size()) suns.push_back(addDirectionalLight());
            frame();
        }
        // The frame that took the last change already shows its light.
        readPixels();
        if (each.lit) {
            EXPECT_FALSE(pixelNear(x, y, clear, 10)) << "dark in the frame of the change";
        }
        settle();
        if (each.lit) {
            EXPECT_FALSE(pixelNear(x, y, clear, 10)) << "the scene went dark";
        } else {
            EXPECT_TRUE(pixelNear(x, y, clear, 1)) << "drawn with no directional light";
        }
        EXPECT_EQ(manager().directionalLight() != nullptr, each.lit);
        if (HasFailure()) saveFrame("suns");
        for (RenderInterface::RenderableObject* sun : suns)
            if (sun) renderInterface().destroyLight(sun);
        frame();
        ASSERT_EQ(manager().directionalLight(), nullptr);
    }
}

} // namespace
