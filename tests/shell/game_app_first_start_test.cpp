// What start-up does beside the device's creation: a first start writes the settings file from the
// defaults, which the update side finds written as it starts; the rules catalogues load from the
// program's start and the main menu takes them at its first load; the fonts built from the
// program's start are taken by the render interface and the text asset.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

#include "app/game_config.h"
#include "app/recording_state.h"
#include "app/user_folder_guard.h"
#include "render/font_list.h"
#include "render/font_preload.h"
#include "render/render_interface.h"
#include "rules/rules_catalogues.h"
#include "shell/game_app.h"
#include "tracker/catalogue_preload.h"
#include "tracker/game_state_main_menu.h"

namespace {

// The write is quick beside the device's creation, so this sees a lost or wrong write, and the
// update side finding no file; not a missing wait, which the write would nearly always win.
TEST(GameAppThreads, AFirstStartWritesItsSettingsAndTheUpdateSideFindsThem) {
    UserFolder folder;
    std::atomic<int> loadedByUpdateSide{-1};
    {
        // Made on the update thread as it starts, after its settings were read.
        GameApp app(320, 240, "", "BRAV Zoderud", [&loadedByUpdateSide](GameStateManager*, ThreadResourcePool* pool) {
            GameConfig settings(pool, "BRAV Zoderud");
            loadedByUpdateSide = settings.load() ? 1 : 0;
            auto* state = new RecordingState("observed");
            state->setStatus(BaseState::Running);
            return state;
        });
        ASSERT_TRUE(app.setUpSucceeded());
        GameConfig written(nullptr, "BRAV Zoderud");
        ASSERT_TRUE(written.load()) << "the file is there once the application is made";
        EXPECT_EQ(written.settings.width, static_cast<int>(app.renderInterface()->renderSettings().width));
        EXPECT_EQ(written.settings.height, static_cast<int>(app.renderInterface()->renderSettings().height));
        app.shutdown();
    }
    EXPECT_EQ(loadedByUpdateSide.load(), 1);
}

// The main menu, telling when its first load has its catalogues.
class ObservedMainMenu : public GameStateMainMenu {
public:
    ObservedMainMenu(GameStateManager* owner, ThreadResourcePool* pool, std::shared_ptr<CataloguePreload> preload,
                     std::atomic<bool>& loaded)
        : GameStateMainMenu(owner, pool, "mainMenuState", std::move(preload)), loaded_(loaded) {}
    void loadData() override {
        GameStateMainMenu::loadData();
        loaded_ = catalogues != nullptr;
    }

private:
    std::atomic<bool>& loaded_;
};

TEST(GameAppThreads, TheMainMenuTakesTheCataloguesLoadedBesideTheDevicesCreation) {
    UserFolder folder;
    std::atomic<bool> loaded{false};
    auto preload = std::make_shared<CataloguePreload>(ZODERUD_SOURCE_DIR);
    {
        GameApp app(320, 240, "", "BRAV Zoderud", [&loaded, preload](GameStateManager* owner, ThreadResourcePool* pool) {
            return new ObservedMainMenu(owner, pool, preload, loaded);
        });
        ASSERT_TRUE(app.setUpSucceeded());
        // A frame waits at most 90 ms for the update cycle that loads the menu.
        for (int frame = 0; frame < 300 && !loaded; ++frame) app.frame(0.016f, 0.016f);
        app.shutdown();
    }
    EXPECT_TRUE(loaded);
    EXPECT_EQ(preload->take(), nullptr) << "the menu took the catalogues loaded from the start";
}

// As the entry starts them: before the application, for the size the window opens at, which a
// first start's settings keep.
TEST(GameAppThreads, TheFontsBuiltBesideTheWindowsCreationAreTakenWhereTheyAreUsed) {
    UserFolder folder;
    const FontSource source = RenderInterface::fontSource(1024, 768);
    auto fonts = std::make_shared<FontPreload>(source);
    {
        GameApp app(1024, 768, "", "BRAV Zoderud", nullptr, nullptr, fonts);
        ASSERT_TRUE(app.setUpSucceeded());
        ASSERT_EQ(app.renderInterface()->renderSettings().width, 1024u);
        for (int frame = 0; frame < 3; ++frame) app.frame(0.016f, 0.016f);
        EXPECT_GT(app.renderInterface()->registeredLineHeight("EBGaramond-Regular_48"), 0.0f);
        app.shutdown();
    }
    EXPECT_EQ(fonts->takeMeasuringFonts(source), nullptr) << "the render interface measures with them";
    EXPECT_EQ(fonts->takeGlyphAtlas(source, readFontList(source.folder + fontListFileName)), nullptr)
        << "the text asset draws from it";
}

} // namespace
