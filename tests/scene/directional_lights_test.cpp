// The scene's directional light, read back through the mesh scene: the newest one lights the
// meshes, and when it goes the newest of those that remain takes over. Without one the dynamic
// meshes are not drawn at all, so a dark scene shows as the background where the crate stands.
// A new one, and one taking over, lights its first frame as it lights the frames after it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "scene/mesh_scene.h"
#include "support/failed_frame.h"

namespace {

using scenetest::MeshScene;
using scenetest::SceneSettings;

// The frame that took a change must show what the same view shows once settled: within 3 per
// channel but for 1 in 100 of the pixels drawn (not the clear colour). Both frames are kept as
// PNGs when it does not.
void expectFirstFrameAsSettled(const std::vector<std::uint32_t>& first, const std::vector<std::uint32_t>& settled,
                               std::uint32_t clear, const SceneSettings& settings, const std::string& suffix) {
    ASSERT_EQ(first.size(), settled.size());
    std::size_t drawn = 0, differing = 0;
    for (std::size_t i = 0; i < settled.size(); ++i) {
        drawn += settled[i] != clear;
        bool near = true;
        for (int shift = 0; shift < 24; shift += 8)
            near = near && std::abs(int((first[i] >> shift) & 255) - int((settled[i] >> shift) & 255)) <= 3;
        differing += !near;
    }
    EXPECT_GT(drawn, 300u) << "the crates are drawn";
    EXPECT_LE(differing, drawn / 100)
        << differing << " of " << drawn << " pixels of the first frame differ from the settled one";
    if (differing > drawn / 100) {
        saveFailedFrame(first, settings.width, settings.height, suffix + "_first");
        saveFailedFrame(settled, settings.width, settings.height, suffix + "_settled");
    }
}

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
        ASSERT_TRUE(pixelApart(x, y, clear, 10)) << "the crate is not lit to begin with";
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
            EXPECT_TRUE(pixelApart(x, y, clear, 10)) << "dark in the frame of the change";
        }
        settle();
        if (each.lit) {
            EXPECT_TRUE(pixelApart(x, y, clear, 10)) << "the scene went dark";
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

// The frame is drawn before the camera's light direction and the shadow view reach the lights:
// a light made in the frame's hand-off must have both already, or its first frame is lit from
// no direction at all. Each change is drawn once, then compared with the same view settled.
TEST_F(MeshScene, ANewDirectionalLightsFirstFrameIsLitAsTheFramesAfterIt) {
    enum class Change { FirstOfTheScene, ReplacesTheOnlyOneInOneFrame, JoinsTheOneThatLights };
    const std::vector<std::pair<const char*, Change>> changes{
        {"the scene's first", Change::FirstOfTheScene},
        {"replacing the only one in one frame", Change::ReplacesTheOnlyOneInOneFrame},
        {"made while another lights the scene", Change::JoinsTheOneThatLights},
    };
    for (bool shadows : {false, true}) {
        SCOPED_TRACE(shadows ? "shadows" : "no shadows");
        start(SceneSettings{.shadows = shadows});
        ASSERT_FALSE(HasFatalFailure());
        setCamera({2.2f, 2.6f, -3.0f}, {0.0f, 0.0f, 0.0f}, gfx::normalize(gfx::Vector3{-0.25f, -1.0f, 0.6f}));
        mesh("Mesh_crate", gfx::identityMatrix());
        mesh("Mesh_crate", gfx::translationMatrix(1.2f, 0.0f, 1.5f));
        settle();
        const std::uint32_t clear = pixel(0, 0);
        std::vector<RenderInterface::RenderableObject*> suns;
        for (const auto& [name, change] : changes) {
            SCOPED_TRACE(name);
            if (change == Change::ReplacesTheOnlyOneInOneFrame) {
                ASSERT_EQ(suns.size(), 1u);
                renderInterface().destroyLight(suns.front());
                suns.clear();
            }
            suns.push_back(addDirectionalLight());
            frame();
            const std::vector<std::uint32_t> first = readPixels();
            frames(4, 7.0f);
            expectFirstFrameAsSettled(first, readPixels(), clear, settings(),
                                      std::string(shadows ? "_shadows_" : "_") + std::to_string(int(change)));
        }
        close();
    }
}

// An older directional light keeps the light direction it had when a newer one took over. When the
// newer ones go, it takes over again in the frame's hand-off, and that frame is drawn before the
// camera's light direction reaches the lights: it must have it already, or it is lit as the scene
// was before the direction changed.
TEST_F(MeshScene, ADirectionalLightTakingOverIsLitAsTheFramesAfterIt) {
    struct TakeOver {
        const char* name;
        int made;
        // Destroyed together, in one frame, by the order they were made in.
        std::vector<int> destroyed;
    };
    const std::vector<TakeOver> takeOvers{
        {"the newer of two destroyed", 2, {1}},
        {"the two newest of three destroyed", 3, {2, 1}},
    };
    const gfx::Vector3 eye{2.2f, 2.6f, -3.0f}, target{0.0f, 0.0f, 0.0f};
    const gfx::Vector3 before = gfx::normalize(gfx::Vector3{-0.25f, -1.0f, 0.6f});
    const gfx::Vector3 after = gfx::normalize(gfx::Vector3{-1.0f, -0.4f, -0.5f});
    for (bool shadows : {false, true}) {
        SCOPED_TRACE(shadows ? "shadows" : "no shadows");
        start(SceneSettings{.shadows = shadows});
        ASSERT_FALSE(HasFatalFailure());
        setCamera(eye, target, before);
        mesh("Mesh_crate", gfx::identityMatrix());
        mesh("Mesh_crate", gfx::translationMatrix(1.2f, 0.0f, 1.5f));
        settle();
        const std::uint32_t clear = pixel(0, 0);
        for (std::size_t c = 0; c < takeOvers.size(); ++c) {
            const TakeOver& each = takeOvers[c];
            SCOPED_TRACE(each.name);
            setCamera(eye, target, before);
            std::vector<RenderInterface::RenderableObject*> suns;
            for (int i = 0; i < each.made; ++i) {
                suns.push_back(addDirectionalLight());
                frame();
            }
            setCamera(eye, target, after);
            settle();
            for (int destroyed : each.destroyed) {
                renderInterface().destroyLight(suns[std::size_t(destroyed)]);
                suns[std::size_t(destroyed)] = nullptr;
            }
            frame();
            EXPECT_NE(manager().directionalLight(), nullptr) << "an older light took over";
            const std::vector<std::uint32_t> first = readPixels();
            frames(4, 7.0f);
            expectFirstFrameAsSettled(first, readPixels(), clear, settings(),
                                      std::string(shadows ? "_shadows_" : "_") + std::to_string(c));
            for (RenderInterface::RenderableObject* sun : suns)
                if (sun) renderInterface().destroyLight(sun);
            frame();
        }
        close();
    }
}

} // namespace
