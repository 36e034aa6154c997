/*
 * Drives the render task on the test thread for scene tests. open builds a window, a render
 * interface owned by this thread, a camera and the task, then steps frames until the front end
 * state runs; loadScene and enterScene then step on to the scene state. frame performs one
 * hand-off followed by the render side's update, so objects added through the render interface
 * show after a frame. readPixels copies the back buffer, and the pixel checks compare channels
 * within a tolerance, saving a PNG when a check fails or a dump folder is set.
 */
#include "support/scene_harness.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/gfx/graphics_system.h"
#include "platform/gfx/math_matrix.h"
#include "platform/image/image_file.h"
#include "platform/thread.h"
#include "platform/window/app_window.h"
#include "render/base_render_state.h"
#include "render/device_global.h"
#include "render/game_render_task.h"
#include "render/light_parameters.h"
#include "render/loader_worker.h"
#include "render/render_camera.h"
#include "render/render_state_front_end.h"
#include "render/render_state_game.h"
#include "render/render_state_manager.h"
#include "ui/ui_object_params.h"

// Calling it from open gives the test binary a reference to this symbol, so the linker must pull
// in the code that defines it.
extern "C" void zoderud_link_flat_boxes();

namespace scenetest {

namespace {

// Installed by open, so each GL error reported becomes a non-fatal test failure; the destructor
// removes it.
void failOnGlError(const char* message) { ADD_FAILURE() << "GL error: " << message; }

// Splits 0xAARRGGBB into RGBA floats in 0..1; for example, 0x80FF0000 gives (1, 0, 0, 128/255 ≈
// 0.50).
Vector4Value rgba(std::uint32_t argb) {
    return {float((argb >> 16) & 255) / 255.0f, float((argb >> 8) & 255) / 255.0f, float(argb & 255) / 255.0f,
            float(argb >> 24) / 255.0f};
}

std::string testName() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Outside a test the name is "scene"; slashes, as in parameterized names, become underscores
    // so the name is one path component.
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "scene";
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    return name;
}

// True when all four bytes differ by at most tolerance: 0xFF102030 and 0xFF112232 differ by 0, 1,
// 2 and 2, so they are near at tolerance 2 but not at 1.
bool channelsNear(std::uint32_t a, std::uint32_t b, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8) {
        if (std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)) > tolerance) return false;
    }
    return true;
}

} // namespace

// The active camera as the hand-off reads it.
class SceneHarness::Camera final : public RenderCamera {
public:
    const gfx::Matrix& getViewMatrix() const override { return view; }
    const gfx::Vector3& getPosition() const override { return eye; }
    const gfx::Vector3* getTarget() const override { return &target; }
    const gfx::Vector3& getRenderVector() const override { return lightDirection; }
    bool getRenderFlag() const override { return true; }
    void setProjectionMatrix(const gfx::Matrix& matrix) override { projection = matrix; }

    gfx::Matrix view;
    gfx::Matrix projection;
    gfx::Vector3 eye{0.0f, 0.0f, -10.0f};
    gfx::Vector3 target;
    gfx::Vector3 lightDirection{0.0f, -1.0f, 0.5f};
};

SceneHarness::SceneHarness() : renderPool_("renderPool") {}

SceneHarness::~SceneHarness() {
    // Closed first, so the task is shut down before the wait for loader jobs.
    close();
    // A mesh load given up ends on its own worker once the file it reads returns (every test's
    // pipes are released by now): the next test starts after it.
    for (int i = 0; i < 30000 && LoaderWorker::jobsRunning() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The loop above polls every millisecond for up to 30000 rounds, about 30 s; then the
    // process-wide overrides that open made are reset so the next test does not inherit them.
    gfx::setReportedShaderLevel(3);
    gfx::setGlErrorHandler(nullptr);
    RenderStateFrontEnd::setDrawEveryFrame(false);
}

void SceneHarness::open(const SceneSettings& settings) {
    zoderud_link_flat_boxes();
    settings_ = settings;
    flatBoxPasses().clear();
    gfx::setReportedShaderLevel(settings.shaderLevel);
    gfx::setGlErrorHandler(failOnGlError);
    RenderStateFrontEnd::setDrawEveryFrame(true);
    std::string error;
    window_ = platform::AppWindow::create("scene test", 0, 0, int(settings.width), int(settings.height), error);
    // ASSERT returns from open only; openScene checks HasFatalFailure before going on, and any
    // other caller of open should too.
    ASSERT_NE(window_, nullptr) << error;
    renderInterface_ = std::make_unique<RenderInterface>(&registry_, &renderPool_, settings.width, settings.height, "");
    // The test thread, which also calls frame, is registered as the render interface's owner.
    renderInterface_->setOwnerThreadId(platform::currentThreadId());
    camera_ = std::make_unique<Camera>();
    // Left-handed look-at with y up, the same as setCamera builds.
    camera_->view = gfx::lookAtLH(camera_->eye, camera_->target, {0.0f, 1.0f, 0.0f});
    renderInterface_->setActiveCamera(camera_.get());
    task_ = std::make_unique<GameRenderTask>(window_->sdlWindow(), &renderPool_, settings.width, settings.height);
    task_->registry = &registry_;
    task_->renderInterface = renderInterface_.get();
    ASSERT_TRUE(task_->initialise());
    applySettings();
    // Steps frames until the front end state is current and Running.
    ASSERT_TRUE(framesUntil([this] {
        BaseRenderState* current = renderStates().current();
        return current && current->name() == "frontEndState" && current->status() == BaseState::Running;
    })) << "the front end never ran";
}

void SceneHarness::applySettings() {
    renderInterface_->setRenderSettings(settings_.width, settings_.height, 0, settings_.shadows, settings_.ssao, 0,
                                        settings_.postProcessing, settings_.instancing, 0, settings_.multisampling,
                                        settings_.multisamplingType, 0, settings_.textureDetail,
                                        settings_.shadowDetail, "", "", 0, 0);
}

void SceneHarness::changeSettings(const SceneSettings& settings) {
    // Compared before settings_ is overwritten; for example, 640 x 480 to 800 x 600 is a resize,
    // while a change of shadows alone goes through applySettings only.
    const bool resized = settings.width != settings_.width || settings.height != settings_.height;
    settings_ = settings;
    applySettings();
    if (!resized || !task_) return;
    task_->backBufferWidth = settings.width;
    task_->backBufferHeight = settings.height;
    if (RenderStateManager* manager = task_->renderStateManager()) manager->setScreenSize(settings.width, settings.height);
    task_->resizePending = true;
}

std::string SceneHarness::writeRenderPaths(const std::vector<std::string>& classNames) {
    std::string text = "<RenderPaths>";
    // Each class name becomes an element holding one Path element whose path attribute is the
    // harness's folder, all inside RenderPaths; the returned name is what loadScene takes.
    for (const std::string& name : classNames) text += "<" + name + "><Path path=\"" + folder_.path() + "\"/></" + name + ">";
    return folder_.write("render_paths.xml", text + "</RenderPaths>\n");
}

void SceneHarness::loadScene(const std::string& renderPathsFile) {
    // The request is taken by frame, which calls changeScene; frames then run until the scene
    // state waits for its content.
    renderInterface_->requestSceneChange(renderPathsFile);
    ASSERT_TRUE(framesUntil([this] { return gameState().status() == BaseState::WaitingForSceneContent; }))
        << "the scene state never waited for its content; status " << gameState().status();
}

void SceneHarness::enterScene() {
    renderInterface_->setUpdateSideReady(true);
    renderInterface_->setHandOverAllowed(true);
    ASSERT_TRUE(framesUntil([this] {
        return renderStates().current() == &gameState() && gameState().status() == BaseState::Running;
    })) << "the scene state never ran; status " << gameState().status();
}

void SceneHarness::openScene(const std::vector<std::string>& classNames, const SceneSettings& settings) {
    open(settings);
    // Each step's ASSERTs return only from that step, so a fatal failure is checked before the
    // next step.
    if (HasFatalFailure()) return;
    loadScene(writeRenderPaths(classNames));
    if (HasFatalFailure()) return;
    enterScene();
}

void SceneHarness::frame(float dt) {
    RenderStateManager* manager = task_ ? task_->renderStateManager() : nullptr;
    if (!manager) return;
    // One hand-off: the target state prepares, the frame is swapped, then the target takes pending
    // objects; the target is asked for each time and may be null.
    renderInterface_->beginHandOff();
    if (BaseRenderState* target = manager->handOffTarget()) target->beforeFrameSwap();
    renderInterface_->swapFrame();
    if (BaseRenderState* target = manager->handOffTarget()) target->processPendingObjects();
    renderInterface_->endHandOff();
    // A scene asked for during the hand-off changes here, before the update.
    if (renderInterface_->takeSceneChangeRequest()) manager->changeScene(renderInterface_->sceneName());
    if (task_->handleLostDevice()) return;
    task_->applyPendingDisplayChange();
    manager->update(dt);
}

void SceneHarness::frames(int count, float dt) {
    for (int i = 0; i < count; ++i) frame(dt);
}

RenderInterface::RenderableObject* SceneHarness::addBox(const gfx::Vector3& centre, float halfSize,
                                                       std::uint32_t argb) {
    // The box gets halfSize on every axis and is moved to centre.
    const gfx::Matrix placed = gfx::scalingMatrix(halfSize, halfSize, halfSize) * gfx::translationMatrix(centre);
    RenderInterface::RenderableObject* box = renderInterface_->createRenderObject(kFlatBoxType, placed.data());
    EXPECT_NE(box, nullptr) << "no " << kFlatBoxType << " description: is the scene loaded?";
    // The colour is written as RGBA floats into the object's update group.
    if (box) declared::set(box->pair()->updateGroup(), FlatBoxParameters::colour, rgba(argb));
    return box;
}

RenderInterface::RenderableObject* SceneHarness::addPointLight(const gfx::Vector3& position, float radius) {
    RenderInterface::RenderableObject* light = renderInterface_->createLight(kPointLightType);
    EXPECT_NE(light, nullptr);
    if (!light) return nullptr;
    // A point light gets position, radius and a white colour; a null light returns at once after a
    // non-fatal failure.
    ParameterGroupInterface* group = light->pair()->updateGroup();
    declared::set(group, PointLightParameters::position, {position.x, position.y, position.z});
    declared::set(group, PointLightParameters::radius, radius);
    declared::set(group, PointLightParameters::colour, {1.0f, 1.0f, 1.0f});
    return light;
}

RenderInterface::RenderableObject* SceneHarness::addDirectionalLight() {
    RenderInterface::RenderableObject* light = renderInterface_->createLight(kDirectionalLightType);
    EXPECT_NE(light, nullptr);
    return light;
}

RenderInterface::UIObject* SceneHarness::addUIRectangle(int left, int top, int right, int bottom, std::uint32_t argb,
                                                        std::uint32_t layer) {
    RenderInterface::UIObject* object = uiobject::create(renderInterface_.get(), "ui_simple_rectangle", layer);
    EXPECT_NE(object, nullptr);
    // Pixels map to device coordinates with y flipped: at 640 wide, column 160 gives x = -1 + 2 *
    // 160 / 640 = -0.5; at 480 high, row 0 gives y = 1 and row 480 gives -1.
    const auto x = [this](int column) { return -1.0f + 2.0f * float(column) / float(settings_.width); };
    const auto y = [this](int row) { return 1.0f - 2.0f * float(row) / float(settings_.height); };
    uiobject::setCorners<SimpleRectangleParameters>(object, x(left), y(top), x(right), y(bottom));
    const Vector4Value colour = rgba(argb);
    uiobject::setColour(object, SimpleRectangleParameters::colour, colour.data());
    return object;
}

void SceneHarness::setCamera(const gfx::Vector3& eye, const gfx::Vector3& target, const gfx::Vector3& lightDirection) {
    camera_->eye = eye;
    camera_->target = target;
    camera_->lightDirection = lightDirection;
    camera_->view = gfx::lookAtLH(eye, target, {0.0f, 1.0f, 0.0f});
}

bool SceneHarness::sceneWorkerRunning() {
    RenderStateManager* manager = task_ ? task_->renderStateManager() : nullptr;
    // findState is checked first because gameState dereferences its result unchecked.
    return manager && manager->findState("tacticalBattleState") && gameState().workerRunning();
}

RenderStateManager& SceneHarness::renderStates() { return *task_->renderStateManager(); }

RenderStateGame& SceneHarness::gameState() {
    return *static_cast<RenderStateGame*>(renderStates().findState("tacticalBattleState"));
}

const std::vector<std::uint32_t>& SceneHarness::readPixels() {
    gfx::Surface* back = nullptr;
    // Emptied first, so a failed read leaves no pixels and checkPixel reports that no frame was
    // read back.
    pixels_.clear();
    if (gfx::succeeded(deviceGlobal->getBackBuffer(&back))) {
        deviceGlobal->readSurface(back, pixels_);
        back->release();
    }
    ++checkedFrames_;
    frameSaved_ = false;
    return pixels_;
}

std::string SceneHarness::pictureFolder() const {
    const char* dump = std::getenv("ZODERUD_SCENE_DUMP");
    // A non-empty dump variable names the folder; otherwise frames go under the system temporary
    // folder, in a subfolder per test.
    const std::filesystem::path folder =
        dump && *dump ? std::filesystem::path(dump) : std::filesystem::temp_directory_path() / "zoderud-scene-tests" / testName();
    std::filesystem::create_directories(folder);
    return folder.string() + "/";
}

std::string SceneHarness::saveFrame(const std::string& name) {
    const std::string path = pictureFolder() + name + ".png";
    image::Image picture{int(settings_.width), int(settings_.height)};
    picture.argb = pixels_;
    // An empty path means the PNG could not be written.
    if (!image::savePngFile(path, picture)) return "";
    return path;
}

::testing::AssertionResult SceneHarness::pixelNear(int x, int y, std::uint32_t expected, int tolerance) {
    return checkPixel(x, y, expected, tolerance, PixelWanted::Near);
}

::testing::AssertionResult SceneHarness::pixelApart(int x, int y, std::uint32_t other, int tolerance) {
    return checkPixel(x, y, other, tolerance, PixelWanted::Apart);
}

::testing::AssertionResult SceneHarness::checkPixel(int x, int y, std::uint32_t colour, int tolerance,
                                                    PixelWanted wanted) {
    // Frames are named per test and per read, e.g. Suite.Case-frame3 for the third read. With the
    // dump variable set, every read frame is saved at its first check; otherwise it is saved only
    // at its first failing check.
    const std::string frameName = testName() + "-frame" + std::to_string(checkedFrames_);
    if (std::getenv("ZODERUD_SCENE_DUMP") && !frameSaved_) {
        saveFrame(frameName);
        frameSaved_ = true;
    }
    // The buffer must hold width times height pixels, e.g. 307200 at 640 x 480.
    if (pixels_.size() != std::size_t(settings_.width) * settings_.height)
        return ::testing::AssertionFailure() << "no frame was read back";
    const std::uint32_t actual = pixel(x, y);
    if (channelsNear(actual, colour, tolerance) == (wanted == PixelWanted::Near)) return ::testing::AssertionSuccess();
    std::string path;
    if (!frameSaved_) {
        path = saveFrame(frameName);
        frameSaved_ = true;
        std::printf("scene frame saved as %s\n", path.c_str());
    }
    char text[128];
    if (wanted == PixelWanted::Near)
        std::snprintf(text, sizeof text, "pixel (%d, %d) is %08X, expected %08X within %d per channel", x, y,
                      unsigned(actual), unsigned(colour), tolerance);
    else
        std::snprintf(text, sizeof text, "pixel (%d, %d) is %08X, expected more than %d from %08X in a channel", x,
                      y, unsigned(actual), tolerance, unsigned(colour));
    // The path is added only when this check saved the frame; with the dump variable set, or after
    // an earlier failure on the same frame, it was saved before.
    return ::testing::AssertionFailure() << text << (path.empty() ? "" : "; frame saved as " + path);
}

void SceneHarness::close() {
    if (task_) {
        // The task shuts down before it is released, then the camera is detached from the render
        // interface, and the window the task was built on goes last.
        task_->shutdown();
        task_.reset();
    }
    if (renderInterface_) renderInterface_->setActiveCamera(nullptr);
    window_.reset();
}

} // namespace scenetest
