// The instance stream of the instanced renderables across a device reset.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gfx/buffers.h"
#include "platform/gfx_fixture.h"
#include "render/device_global.h"
#include "scene/instance_stream.h"

namespace {

class InstanceStreamTest : public gfxtest::GfxTest {
protected:
    void SetUp() override {
        GfxTest::SetUp();
        deviceGlobal = device_;
    }
    void TearDown() override {
        // The stream is released while the device global still points at the device.
        stream_.release();
        deviceGlobal = nullptr;
        GfxTest::TearDown();
    }

    InstanceStream stream_;
};

TEST_F(InstanceStreamTest, AStreamInUseDoesNotStopADeviceResetAndTakesUploadsAfterIt) {
    const std::vector<float> records(3 * 20, 0.5f);
    // Three records of 80 bytes (20 floats each).
    ASSERT_TRUE(stream_.upload(records.data(), 3, 80));
    gfx::VertexBuffer* before = stream_.buffer();
    ASSERT_NE(before, nullptr);

    device_->simulateDeviceLoss();
    EXPECT_EQ(device_->testCooperativeLevel(), gfx::Result::DeviceLost);
    // The first query after the loss reports DeviceLost, and the next one reports DeviceNotReset,
    // when a reset is allowed.
    EXPECT_EQ(device_->testCooperativeLevel(), gfx::Result::DeviceNotReset);
    // Nobody released the stream: it must not be one of the objects a reset waits for.
    EXPECT_EQ(device_->liveDefaultPoolObjects(), 0);
    EXPECT_EQ(device_->reset(parameters_), gfx::Result::Ok);
    EXPECT_EQ(device_->testCooperativeLevel(), gfx::Result::Ok);

    const std::vector<float> more(200 * 20, 0.25f);
    // After the reset, the same 3 records still fit in the existing buffer.
    EXPECT_TRUE(stream_.upload(records.data(), 3, 80));
    EXPECT_EQ(stream_.buffer(), before) << "records that fit reuse the buffer";
    // 200 records need 16000 bytes, so the stream has to provide a buffer at least that long.
    EXPECT_TRUE(stream_.upload(more.data(), 200, 80));
    ASSERT_NE(stream_.buffer(), nullptr);
    EXPECT_GE(stream_.buffer()->length(), 200u * 80u);
}

} // namespace
