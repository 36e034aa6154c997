// The frame bench_ui_frames measures, read back and compared pixel for pixel with the picture the
// UI drew before its drawing was made cheaper (tests/ui_render/data/ui_frames_scene.png): every
// change to how the UI draws must leave this frame exactly as it was.
#include "ui_draw_fixture.h"

#include <string>

#include "platform/image/image_file.h"
#include "support/failed_frame.h"
#include "support/ui_frames_scene.h"

namespace {

constexpr std::uint32_t width = 1024;
constexpr std::uint32_t height = 768;

class UIFramesScene : public uitest::UIDrawTest {
protected:
    UIFramesScene() : UIDrawTest(width, height) {}

    void configure(RenderInterface& renderInterface) override {
        renderInterface.setRenderSettings(width, height, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "High", "Low",
                                          "EBGaramond-Regular_48", "original-garamond-bold-bt_48", 0, 0);
    }
};

TEST_F(UIFramesScene, DrawsTheSamePixelsAsBefore) {
    startWithFile("Data/graphics/ui/render_paths.xml");
    ASSERT_FALSE(HasFatalFailure());
    makeUIFramesScene(*renderInterface_);
    // The first frames lay the texts out; the third draws them as every later frame does.
    frame();
    frame();
    const std::vector<std::uint32_t>& pixels = frame();

    image::Image reference;
    std::string error;
    ASSERT_TRUE(image::loadImageFile(std::string(ZODERUD_TEST_DATA_DIR) + "/ui_frames_scene.png", reference, &error))
        << error;
    ASSERT_EQ(reference.width, int(width));
    ASSERT_EQ(reference.height, int(height));
    std::size_t differing = 0, first = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (pixels[i] == reference.argb[i]) continue;
        if (differing++ == 0) first = i;
    }
    EXPECT_EQ(differing, 0u) << "first at (" << first % width << ", " << first / width << "): " << std::hex
                             << pixels[first] << " instead of " << reference.argb[first];
    saveFailedFrame(pixels, width, height);
}

} // namespace
