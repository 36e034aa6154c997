#pragma once
// A scene harness for the mesh renderables' read-back tests: a scene of a render paths file
// without post-processing, objects made by type, their parameters set, and the light around a
// world point where it shows in the scene view.
#include <algorithm>
#include <string>
#include <utility>

#include "platform/gfx/math_matrix.h"
#include "platform/gfx/math_vector.h"
#include "render/base_renderable.h"
#include "render/render_state_game.h"
#include "render/renderable_manager.h"
#include "render/view_frustum.h"
#include "scene/dynamic_mesh_parameters.h"
#include "support/scene_harness.h"

namespace scenetest {

// The mesh renderables over the shipped sample folders.
inline const std::string kMeshRenderPaths = std::string(ZODERUD_TEST_DATA_DIR) + "/mesh_render_paths.xml";
// The scene view covers the top 96 of the harness's 120 rows.
constexpr int kSceneRows = 96;

inline int brightness(std::uint32_t argb) {
    return int((argb >> 16) & 255) + int((argb >> 8) & 255) + int(argb & 255);
}

class MeshScene : public SceneHarness {
protected:
    void start(SceneSettings settings = {}, const std::string& renderPaths = kMeshRenderPaths) {
        settings.postProcessing = false;
        open(settings);
        ASSERT_FALSE(HasFatalFailure());
        loadScene(renderPaths);
        ASSERT_FALSE(HasFatalFailure());
        enterScene();
        ASSERT_FALSE(HasFatalFailure());
        setGameStateStatus(BaseState::Running);
    }
    RenderInterface::RenderableObject* mesh(const std::string& type, const gfx::Matrix& placed) {
        RenderInterface::RenderableObject* object = renderInterface().createRenderObject(type, placed.data());
        EXPECT_NE(object, nullptr) << type;
        return object;
    }
    void setHighlight(RenderInterface::RenderableObject* object, const Vector4Value& colour) {
        declared::set(object->pair()->updateGroup(), DynamicMeshParameters::highlightColour, colour);
    }
    void setShown(RenderInterface::RenderableObject* object, bool shown) {
        declared::set(object->pair()->updateGroup(), DynamicMeshParameters::shouldRender, shown);
    }
    // A few frames, long enough to finish the fade, then the read-back.
    void settle(int count = 4) {
        frames(count, 7.0f);
        readPixels();
    }
    RenderableManager& manager() { return *gameState().renderableManager(); }
    template <class T>
    T* renderable(const char* className) {
        for (BaseRenderable* each : manager().renderables())
            if (each->className() == className) return static_cast<T*>(each);
        return nullptr;
    }
    // Where a world point shows in the scene view.
    std::pair<int, int> project(const gfx::Vector3& point) {
        const gfx::Vector3 clip = gfx::transformCoord(point, manager().frustum()->viewProjection());
        return {int((clip.x + 1.0f) * 0.5f * float(settings().width)), int((1.0f - clip.y) * 0.5f * float(kSceneRows))};
    }
    // The summed channels of the 3 x 3 pixels around a world point.
    int lightAt(const gfx::Vector3& point) {
        const auto [x, y] = project(point);
        int sum = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                sum += brightness(pixel(std::clamp(x + dx, 0, 159), std::clamp(y + dy, 0, kSceneRows - 1)));
        return sum / 9;
    }
    std::uint32_t pixelAt(const gfx::Vector3& point) {
        const auto [x, y] = project(point);
        return pixel(x, y);
    }
};

} // namespace scenetest
