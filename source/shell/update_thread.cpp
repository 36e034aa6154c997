/*
 * Runs the update thread and builds and tears down the services it owns. updateThreadMain first
 * claims the update pool and render interface for this thread, then builds the input, sound,
 * pointer, UI and game-state objects. It then loops: each time the go event is set, it runs one
 * game-state update and sets done. The main thread does its hand-off while this thread waits for
 * go again. UpdateThreadContext carries the events, flags and frame times both threads use, and
 * the loop ends when the main thread sets quit.
 */
#include "shell/update_thread.h"

#include "app/base_state.h"
#include "app/game_config_ext.h"
#include "app/input_manager.h"
#include "app/parameter_description.h"
#include "app/sound_manager.h"
#include "app/thread_resource_pool.h"
#include "app/ui_context.h"
#include "platform/event.h"
#include "platform/window/app_window.h"
#include "render/apply_game_settings.h"
#include "render/render_interface.h"
#include "ui/mouse_pointer.h"

namespace {

// The wait is timed, so quit is still seen when no go arrives; a timeout runs no cycle.
constexpr std::uint32_t cycleWaitMs = 90;

} // namespace

UpdateThreadContext::UpdateThreadContext(platform::AppWindow* window, RenderInterface* renderInterface,
                                         OSInterfaceManager* osInterface, ThreadResourcePool* updatePool)
    : window(window), updatePool(updatePool), osInterface(osInterface), renderInterface(renderInterface) {
    if (renderInterface) renderInterface->setSceneName("Data\\graphics\\render_paths.xml");
}

// Runs on the update thread after the ownership claim, so every object it makes belongs to that
// thread.
void startUpdateSide(UpdateThreadContext* context) {
    context->updateRegistry = new ParameterDescriptionRegistry(context->updatePool);
    context->soundManager = new SoundManager(context->updatePool);
    // The engine loads the audio library and opens the device at the first sound played; without a
    // device the program runs silent.
    context->soundManager->setEngine(sound::createSoundEngine());
    context->inputManager = new InputManager(static_cast<int>(context->width), static_cast<int>(context->height),
                                             context->updatePool);

    context->mousePointer =
        new MousePointer(context->inputManager, context->renderInterface, context->updatePool, "mousePointer");
    context->mousePointer->loadPointerMapping(MousePointer::mappingFile);
    // The program's only pointer kind; applied here so the mapped image and hot spot hold from
    // the first frame.
    context->mousePointer->setPointerType();

    auto* ui = new UIContext;
    ui->mousePointer = context->mousePointer;
    ui->renderInterface = context->renderInterface;
    ui->inputManager = context->inputManager;
    ui->soundManager = context->soundManager;
    ui->updatePool = context->updatePool;
    ui->osInterface = context->osInterface;
    context->uiContext = ui;

    // The state manager takes the UI context, so the context is filled in before it is made.
    context->gameStateManager =
        new GameStateManager(context->updatePool, ui, context->firstState, context->renderInterface);
    context->gameStateManager->createStates();

    context->frameTime = 0.0f;
    context->quit = false;
    context->stateManagerAskedToQuit = false;

    // When no factory is given, or the factory returns nothing, the engine's config is used.
    // Without a saved file, the defaults are built from the shader level and screen size and saved
    // at once.
    std::unique_ptr<GameConfigExt> made =
        context->makeConfig ? context->makeConfig(context->updatePool) : nullptr;
    if (!made) made = std::make_unique<GameConfigExt>(context->updatePool, "BRAV Zoderud");
    GameConfigExt& config = *made;
    if (!config.load()) {
        int screenWidth = 0, screenHeight = 0;
        platform::screenSize(screenWidth, screenHeight);
        config.loadDefaults(static_cast<int>(context->renderInterface->shaderLevel()), screenWidth, screenHeight);
        config.save();
    }
    applyGameSettings(config, ui);
}

void stopUpdateSide(UpdateThreadContext* context) {
    // The camera entities end with the game states: the hand-off must no longer read one.
    if (context->renderInterface) context->renderInterface->setActiveCamera(nullptr);
    // The states are unloaded and cleared before the pointer, sound and input services in their UI
    // context are deleted. Each pointer is nulled after its delete.
    if (context->gameStateManager) {
        if (BaseState* current = context->gameStateManager->current()) current->unloadData();
        context->gameStateManager->clearStates();
        delete context->gameStateManager;
        context->gameStateManager = nullptr;
    }
    delete context->mousePointer;
    context->mousePointer = nullptr;
    delete context->soundManager;
    context->soundManager = nullptr;
    delete context->inputManager;
    context->inputManager = nullptr;
    delete context->uiContext;
    context->uiContext = nullptr;
    delete context->updateRegistry;
    context->updateRegistry = nullptr;
}

int updateThreadMain(UpdateThreadContext* context) {
    // Before anything can be created: from here on only this thread makes render objects.
    platform::ThreadId self = platform::currentThreadId();
    context->updatePool->setOwnerThreadId(self);
    context->renderInterface->setOwnerThreadId(self);
    context->renderInterface->parameterManager()->setOwnerThreadId(self);

    bool go = context->go->wait(cycleWaitMs);
    startUpdateSide(context);
    while (!context->quit) {
        if (go) {
            context->go->reset();
            // exchange clears the flag as it reads it, so one close request reaches the current
            // state once.
            if (context->closeRequested.exchange(false)) {
                if (BaseState* current = context->gameStateManager->current()) current->requestQuit();
            }
            // A false return only asks the main thread to quit; this loop keeps running until quit
            // is set.
            if (!context->gameStateManager->update(context->frameTime)) context->stateManagerAskedToQuit = true;
            context->mousePointer->updatePosition();
            context->displayChangeRequest = false;
            context->done->set();
        }
        go = context->go->wait(cycleWaitMs);
    }
    // A last done, so a main thread waiting for a finished cycle is released before the teardown.
    context->done->set();
    stopUpdateSide(context);
    platform::releaseThreadState();
    return 0;
}
