// A first start writes the settings file from the defaults beside the device's creation; the
// update side, which reads that file as it starts, finds it written.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

#include "app/game_config.h"
#include "app/recording_state.h"
#include "app/user_folder_guard.h"
#include "render/render_interface.h"
#include "shell/game_app.h"

namespace {

TEST(GameAppThreads, AFirstStartsSettingsAreWrittenBeforeTheUpdateSideReadsThem) {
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

} // namespace
