// Textures: formats as shaders sample them, locks in every pool, updates, DXT and null textures.
#include <cstring>
#include <thread>

#include "gfx_fixture.h"
#include "platform/gfx/upload_context.h"

namespace {

using namespace gfxtest;
using gfx::Result;

// Draws a quad whose corner i sits at gVertPositions[i], with i carried in the vertex's z. Corners
// 0 to 3 get uv (0,0), (1,0), (1,1) and (0,1). Point filtering with clamped addressing makes each
// pixel read exactly one texel when the quad covers a target the texture's size, so expected
// colours can be compared exactly.
const char* kTextureEffect = R"(
parameter vec2 gVertPositions[4];
parameter texture gImage;
sampler2D ImageSampler {
    texture = gImage;
    MinFilter = Point; MagFilter = Point; MipFilter = None;
    AddressU = Clamp; AddressV = Clamp;
}
vertex QuadVS {
in vec3 inPosition;
out vec2 uv;
void main() {
    int corner = int(inPosition.z);
    gl_Position = vec4(gVertPositions[corner], 0.0, 1.0);
    uv = vec2(corner == 1 || corner == 2 ? 1.0 : 0.0, corner >= 2 ? 1.0 : 0.0);
}
}
fragment SampleFS { in vec2 uv; void main() { outColour = texture(ImageSampler, uv); } }
technique SimpleTech { pass P0 { vertex = QuadVS; fragment = SampleFS; } }
)";

// Fixture that builds the single sampling effect once the base device is ready, and releases it
// before the base tear-down.
class GfxTextureTest : public GfxTest {
protected:
    void SetUp() override {
        GfxTest::SetUp();
        // makeEffect needs a working device, so nothing more is built when the base set-up failed
        // fatally.
        if (HasFatalFailure()) return;
        effect_ = makeEffect(kTextureEffect);
    }
    void TearDown() override {
        gfx::safeRelease(effect_);
        GfxTest::TearDown();
    }

    // Draws the texture texel for pixel onto an A8R8G8B8 target of the same size; returns the pixels.
    std::vector<uint32_t> sample(gfx::BaseTexture* texture, uint32_t width, uint32_t height) {
        // A default-pool render target the same size as the texture, so pixel (x, y) samples texel
        // (x, y).
        gfx::Texture* target = nullptr;
        EXPECT_EQ(device_->createTexture(width, height, 1, gfx::Usage::RenderTarget, gfx::Format::A8R8G8B8,
                                         gfx::Pool::Default, &target),
                  Result::Ok);
        gfx::Surface* surface = nullptr;
        target->getSurfaceLevel(0, &surface);
        device_->setRenderTarget(0, surface);
        // Opaque white is never what a sample of transparent black or of a null texture gives, so
        // a pixel the quad missed stays 0xFFFFFFFF rather than passing as black.
        device_->clear(gfx::Clear::Target, 0xFFFFFFFFu, 1.0f, 0);
        // A null texture is passed straight through; the null-texture test depends on this to see
        // what sampling with nothing bound returns.
        effect_->setTexture(effect_->getParameterByName("gImage"), texture);
        bindQuadGeometry();
        // Four corners covering the whole target, as eight floats for the four vec2 entries of
        // gVertPositions.
        const std::vector<float> quad = pixelRect(0, 0, int(width), int(height), width, height);
        effect_->setFloatArray(effect_->getParameterByName("gVertPositions"), quad.data(), 8);
        uint32_t passes = 0;
        // SimpleTech has one pass, so only pass 0 is drawn and the returned count goes unchecked.
        effect_->begin(&passes, 0);
        effect_->beginPass(0);
        // The quad geometry bound above: four vertices, two triangles.
        device_->drawIndexedPrimitive(gfx::PrimitiveType::TriangleList, 0, 0, 4, 0, 2);
        effect_->endPass();
        effect_->end();
        // Read before the back buffer is restored; the vector keeps the pixels after the surface
        // and target are released.
        std::vector<uint32_t> pixels = readTarget(surface);
        targetBackBuffer();
        // getSurfaceLevel added a reference to the surface, so it is given back before the texture
        // is released.
        surface->release();
        target->release();
        return pixels;
    }

    // Owned by the fixture; sample() binds each texture to it and draws with it.
    gfx::Effect* effect_ = nullptr;
};

TEST_F(GfxTextureTest, AnL8TextureLockedAndWrittenSamplesAsGreyOpaque) {
    gfx::Texture* glyphs = nullptr;
    // Managed L8 holds one byte per texel, so a 16-wide row has a 16-byte pitch.
    ASSERT_EQ(device_->createTexture(16, 8, 1, 0, gfx::Format::L8, gfx::Pool::Managed, &glyphs), Result::Ok);
    gfx::LockedRect locked;
    ASSERT_EQ(glyphs->lockRect(0, locked, nullptr, 0), Result::Ok);
    EXPECT_EQ(locked.pitch, 16);
    auto* bytes = static_cast<uint8_t*>(locked.bits);
    // Every byte starts at 0 (glyphs are added to it).
    for (int i = 0; i < 16 * 8; ++i) ASSERT_EQ(bytes[i], 0);
    // Row 2, column 3 and the last texel of row 7; offsets go through the pitch, not the width.
    bytes[2 * locked.pitch + 3] = 0x80;
    bytes[7 * locked.pitch + 15] = 0xFF;
    ASSERT_EQ(glyphs->unlockRect(0), Result::Ok);
    // A second lock sees the current contents and adds to them.
    ASSERT_EQ(glyphs->lockRect(0, locked, nullptr, 0), Result::Ok);
    bytes = static_cast<uint8_t*>(locked.bits);
    EXPECT_EQ(bytes[2 * locked.pitch + 3], 0x80);
    bytes[0] = 0x10;
    glyphs->unlockRect(0);
    // L8 samples with its byte in red, green and blue and alpha at 0xFF, so 0x80 reads as
    // 0xFF808080.
    const std::vector<uint32_t> pixels = sample(glyphs, 16, 8);
    // at() takes the row width, then x, then y.
    EXPECT_EQ(at(pixels, 16, 3, 2), 0xFF808080u);
    EXPECT_EQ(at(pixels, 16, 15, 7), 0xFFFFFFFFu);
    EXPECT_EQ(at(pixels, 16, 0, 0), 0xFF101010u);
    // A neighbour never written stays 0 and reads as opaque black, showing each write touched only
    // its own texel.
    EXPECT_EQ(at(pixels, 16, 4, 2), 0xFF000000u);
    glyphs->release();
}

// One format case: the bytes placed in a single texel and the ARGB value sampling must give.
struct FormatCase {
    const char* name;
    gfx::Format format;
    std::vector<uint8_t> texel; // bytes of the first texel as stored
    uint32_t sampled;           // what a shader reads, as ARGB
};

// Runs the sampling fixture once for each FormatCase in the instantiation below.
class GfxFormatTest : public GfxTextureTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(GfxFormatTest, TexelsSampleAsTheOriginalHardwareReadThem) {
    const FormatCase& c = GetParam();
    gfx::Texture* texture = nullptr;
    // Four by two, so the texel written is neither first in its row nor in the first row.
    ASSERT_EQ(device_->createTexture(4, 2, 1, 0, c.format, gfx::Pool::Managed, &texture), Result::Ok);
    gfx::LockedRect locked;
    ASSERT_EQ(texture->lockRect(0, locked, nullptr, 0), Result::Ok);
    // Rows are packed with no padding: four texels of the case's size, for example 12 bytes for
    // R8G8B8 and 64 for A32B32G32R32F.
    EXPECT_EQ(size_t(locked.pitch), 4 * c.texel.size());
    // The last texel of the second row, so rows and pitch matter.
    std::memcpy(static_cast<uint8_t*>(locked.bits) + locked.pitch + 3 * c.texel.size(), c.texel.data(), c.texel.size());
    texture->unlockRect(0);
    const std::vector<uint32_t> pixels = sample(texture, 4, 2);
    // near() compares with a tolerance, which the float formats need: 0.25 and 0.75 scale to 63.75
    // and 191.25, expected as 0x40 and 0xBF.
    EXPECT_TRUE(near(at(pixels, 4, 3, 1), c.sampled)) << std::hex << at(pixels, 4, 3, 1) << " expected " << c.sampled;
    // Read-back of the texture itself gives the same.
    gfx::Surface* level = nullptr;
    texture->getSurfaceLevel(0, &level);
    // Reading the level back must convert the stored texel to the same ARGB value the shader saw.
    const std::vector<uint32_t> direct = readTarget(level);
    EXPECT_TRUE(near(at(direct, 4, 3, 1), c.sampled)) << std::hex << at(direct, 4, 3, 1);
    level->release();
    texture->release();
}

// Returns one byte of the float's in-memory representation as a value from 0 to 255; floatBytes
// narrows it back to a byte.
float bitsOf(float value, int byte) {
    uint8_t bytes[4];
    std::memcpy(bytes, &value, 4);
    return bytes[byte];
}

// Concatenates each float's four bytes in host memory order, the layout the float formats are
// filled with.
std::vector<uint8_t> floatBytes(std::initializer_list<float> values) {
    std::vector<uint8_t> out;
    for (float v : values)
        for (int b = 0; b < 4; ++b) out.push_back(uint8_t(bitsOf(v, b)));
    return out;
}

// For A8R8G8B8 the stored bytes, read as a little-endian word, are the ARGB value itself. The X
// formats expect alpha 0xFF whatever the fourth byte holds, and R32F expects its one channel in
// red with green, blue and alpha at full. Each instance is named after its case.
INSTANTIATE_TEST_SUITE_P(
    Formats, GfxFormatTest,
    ::testing::Values(FormatCase{"A8R8G8B8", gfx::Format::A8R8G8B8, {0x10, 0x20, 0x30, 0x80}, 0x80302010u},
                      FormatCase{"X8R8G8B8", gfx::Format::X8R8G8B8, {0x10, 0x20, 0x30, 0x00}, 0xFF302010u},
                      FormatCase{"A8B8G8R8", gfx::Format::A8B8G8R8, {0x10, 0x20, 0x30, 0x80}, 0x80102030u},
                      FormatCase{"X8B8G8R8", gfx::Format::X8B8G8R8, {0x10, 0x20, 0x30, 0x00}, 0xFF102030u},
                      FormatCase{"R8G8B8", gfx::Format::R8G8B8, {0x10, 0x20, 0x30}, 0xFF302010u},
                      FormatCase{"R5G6B5", gfx::Format::R5G6B5, {0x1F, 0xF8}, 0xFFFF00FFu},
                      FormatCase{"L8", gfx::Format::L8, {0x40}, 0xFF404040u},
                      FormatCase{"A8", gfx::Format::A8, {0x40}, 0x40000000u},
                      FormatCase{"R32F", gfx::Format::R32F, floatBytes({0.5f}), 0xFF80FFFFu},
                      FormatCase{"A32B32G32R32F", gfx::Format::A32B32G32R32F, floatBytes({0.25f, 0.5f, 0.75f, 1.0f}),
                                 0xFF4080BFu}),
    [](const auto& info) { return std::string(info.param.name); });

// Two DXT1 blocks: four-colour mode (red to blue), then three-colour mode with transparency.
const uint8_t kDxt1Blocks[16] = {
    0x00, 0xF8, 0x1F, 0x00, 0xE4, 0xE4, 0xE4, 0xE4, // c0 red > c1 blue; each row indices 0,1,2,3
    0x1F, 0x00, 0x00, 0xF8, 0xE4, 0xE4, 0xE4, 0xE4, // c0 blue <= c1 red; index 2 halfway, 3 transparent
};
// Expected colour for each column of every row, since all four rows of both blocks use the same
// indices: columns 0 to 3 come from the first block, 4 to 7 from the second.
const uint32_t kDxt1Row[8] = {0xFFFF0000u, 0xFF0000FFu, 0xFFAA0055u, 0xFF5500AAu,
                              0xFF0000FFu, 0xFFFF0000u, 0xFF800080u, 0x00000000u};

// Runs each DXT test with the driver allowed to take S3TC data (true) and with it refused (false),
// named Driver and Cpu.
class GfxDxtTest : public GfxTextureTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        // Set before the base set-up so the device and effect are made under this setting.
        gfx::setDriverS3tcAllowed(GetParam());
        GfxTextureTest::SetUp();
    }
    void TearDown() override {
        GfxTextureTest::TearDown();
        // Restores true so tests after this one do not inherit the refused setting.
        gfx::setDriverS3tcAllowed(true);
    }
};

TEST_P(GfxDxtTest, Dxt1DecodesToTheExpectedColours) {
    gfx::Texture* texture = nullptr;
    // Eight by four is exactly two 4x4 blocks side by side.
    ASSERT_EQ(device_->createTexture(8, 4, 1, 0, gfx::Format::Dxt1, gfx::Pool::Managed, &texture), Result::Ok);
    gfx::LockedRect locked;
    ASSERT_EQ(texture->lockRect(0, locked, nullptr, 0), Result::Ok);
    EXPECT_EQ(locked.pitch, 16); // one row of two 8-byte blocks
    std::memcpy(locked.bits, kDxt1Blocks, sizeof kDxt1Blocks);
    texture->unlockRect(0);
    // Cleared to white: the transparent texel shows as transparent black, not as white.
    const std::vector<uint32_t> pixels = sample(texture, 8, 4);
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            EXPECT_TRUE(near(at(pixels, 8, x, y), kDxt1Row[x], 3))
                << x << "," << y << ": " << std::hex << at(pixels, 8, x, y) << " expected " << kDxt1Row[x];
    texture->release();
}

INSTANTIATE_TEST_SUITE_P(DriverOrCpu, GfxDxtTest, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "Driver" : "Cpu"); });

TEST_F(GfxTextureTest, ASystemMemoryTextureFilledOnAWorkerUpdatesADefaultOne) {
    gfx::Texture* staging = nullptr;
    // A level count of 0 asks for the full chain: 4x4, 2x2 and 1x1, three levels.
    ASSERT_EQ(device_->createTexture(4, 4, 0, 0, gfx::Format::A8R8G8B8, gfx::Pool::SystemMemory, &staging), Result::Ok);
    EXPECT_EQ(staging->levelCount(), 3u);
    // The worker fills every level through lock and unlock alone: green on level 0, red on the
    // rest. The join below makes its writes visible before the copy.
    std::thread worker([staging] {
        for (uint32_t level = 0; level < staging->levelCount(); ++level) {
            gfx::LockedRect locked;
            staging->lockRect(level, locked, nullptr, 0);
            const uint32_t colour = level == 0 ? 0xFF00FF00u : 0xFFFF0000u;
            for (uint32_t i = 0; i < staging->levelWidth(level) * staging->levelHeight(level); ++i)
                std::memcpy(static_cast<uint8_t*>(locked.bits) + i * 4, &colour, 4);
            staging->unlockRect(level);
        }
    });
    worker.join();
    gfx::Texture* texture = nullptr;
    ASSERT_EQ(device_->createTexture(4, 4, 3, 0, gfx::Format::A8R8G8B8, gfx::Pool::Default, &texture), Result::Ok);
    // The first update copies all three freshly written levels into the default-pool texture.
    ASSERT_EQ(device_->updateTexture(staging, texture), Result::Ok);
    EXPECT_EQ(at(sample(texture, 4, 4), 4, 2, 2), 0xFF00FF00u);
    gfx::Surface* level = nullptr;
    texture->getSurfaceLevel(1, &level);
    // Index 3 is the last pixel of the 2x2 level 1, red from the worker.
    EXPECT_EQ(readTarget(level).at(3), 0xFFFF0000u);
    level->release();
    // Locking the default texture reads its current contents back.
    gfx::LockedRect locked;
    // A ReadOnly lock on a default-pool texture must return what it currently holds.
    ASSERT_EQ(texture->lockRect(0, locked, nullptr, gfx::Lock::ReadOnly), Result::Ok);
    uint32_t first = 0;
    std::memcpy(&first, locked.bits, 4);
    texture->unlockRect(0);
    EXPECT_EQ(first, 0xFF00FF00u);
    // A clean source copies nothing until it is marked dirty again.
    gfx::Texture* second = nullptr;
    ASSERT_EQ(device_->createTexture(4, 4, 1, 0, gfx::Format::A8R8G8B8, gfx::Pool::Default, &second), Result::Ok);
    // Discarded, then every byte set to 0x40 over 4 x 4 texels of 4 bytes, which samples as
    // 0x40404040.
    ASSERT_EQ(second->lockRect(0, locked, nullptr, gfx::Lock::Discard), Result::Ok);
    std::memset(locked.bits, 0x40, 4 * 4 * 4);
    second->unlockRect(0);
    // staging was copied once already and is clean, so this update returns Ok yet leaves the 0x40
    // fill in place.
    ASSERT_EQ(device_->updateTexture(staging, second), Result::Ok);
    EXPECT_EQ(at(sample(second, 4, 4), 4, 2, 2), 0x40404040u);
    // A null rectangle marks the whole source dirty, so the next update copies level 0's green
    // over the fill.
    staging->addDirtyRect(nullptr);
    ASSERT_EQ(device_->updateTexture(staging, second), Result::Ok);
    EXPECT_EQ(at(sample(second, 4, 4), 4, 2, 2), 0xFF00FF00u);
    second->release();
    // Mismatched sizes are refused.
    gfx::Texture* other = nullptr;
    // 8x8 against the 4x4 source; only the update's refusal is checked, not this creation.
    device_->createTexture(8, 8, 1, 0, gfx::Format::A8R8G8B8, gfx::Pool::Default, &other);
    EXPECT_EQ(device_->updateTexture(staging, other), Result::InvalidCall);
    other->release();
    texture->release();
    staging->release();
}

// A default-pool copy of a system-memory texture made and filled on a worker through the upload
// context, and the same copy sent by the drawing thread a row of the first level at most a call:
// every level as written.
TEST_F(GfxTextureTest, ADefaultPoolCopyMadeOnAWorkerOrSentInPartsHoldsEveryLevel) {
    // A full chain from 8x8: 8, 4, 2 and 1 texels a side.
    gfx::Texture* staging = nullptr;
    ASSERT_EQ(device_->createTexture(8, 8, 0, 0, gfx::Format::A8R8G8B8, gfx::Pool::SystemMemory, &staging), Result::Ok);
    ASSERT_EQ(staging->levelCount(), 4u);
    // Level l, row r: 0xFF0l0r00, so that a row or level sent to the wrong place shows.
    const auto colour = [](uint32_t level, uint32_t row) { return 0xFF000000u | level << 16 | row << 8; };
    for (uint32_t level = 0; level < 4; ++level) {
        gfx::LockedRect locked;
        ASSERT_EQ(staging->lockRect(level, locked, nullptr, 0), Result::Ok);
        for (uint32_t row = 0; row < staging->levelHeight(level); ++row)
            for (uint32_t x = 0; x < staging->levelWidth(level); ++x) {
                const uint32_t value = colour(level, row);
                std::memcpy(static_cast<uint8_t*>(locked.bits) + row * locked.pitch + x * 4, &value, 4);
            }
        staging->unlockRect(level);
    }
    // One row of level 0, 8 texels of 4 bytes: the most each slice or call may send.
    const uint32_t rowBytes = 8 * 4;
    // Checking the last pixel of each row catches a row sent short, or sent to the wrong row or
    // level.
    const auto expectEveryLevel = [&](gfx::Texture* copy) {
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->pool(), gfx::Pool::Default);
        for (uint32_t level = 0; level < 4; ++level) {
            gfx::Surface* surface = nullptr;
            copy->getSurfaceLevel(level, &surface);
            const std::vector<uint32_t> pixels = readTarget(surface);
            surface->release();
            const uint32_t width = copy->levelWidth(level);
            ASSERT_EQ(pixels.size(), std::size_t(width) * copy->levelHeight(level));
            for (uint32_t row = 0; row < copy->levelHeight(level); ++row)
                EXPECT_EQ(pixels[row * width + width - 1], colour(level, row)) << "level " << level << ", row " << row;
        }
    };
    // On the drawing thread, before any upload context exists, no copy may come back.
    EXPECT_EQ(gfx::copyTextureOffThread(*staging, rowBytes, [] { return false; }), nullptr)
        << "the drawing thread took the upload context";
    // The worker copies below depend on this context.
    ASSERT_EQ(device_->createUploadContext(), Result::Ok);
    gfx::Texture* fromWorker = nullptr;
    gfx::Texture* stopped = nullptr;
    // Both copies run on one worker that is joined at once, so their results and the byte count
    // are final afterwards.
    std::thread([&] {
        fromWorker = gfx::copyTextureOffThread(*staging, rowBytes, [] { return false; });
        int slices = 0;
        // The stop check answers false twice and then true, so two row slices go out before the
        // copy is abandoned.
        stopped = gfx::copyTextureOffThread(*staging, rowBytes, [&slices] { return ++slices > 2; });
    }).join();
    EXPECT_EQ(stopped, nullptr) << "a copy given up half sent is kept";
    // 8 + 4 + 2 + 1 rows, and the two the stopped copy sent.
    EXPECT_EQ(device_->textureBytesUploadedOffThread(), uint64_t(4 * (64 + 16 + 4 + 1) + 2 * rowBytes));
    expectEveryLevel(fromWorker);
    fromWorker->release();

    gfx::Texture* sent = nullptr;
    ASSERT_EQ(device_->createTexture(8, 8, 4, 0, gfx::Format::A8R8G8B8, gfx::Pool::Default, &sent), Result::Ok);
    // The cursor carries the level and row reached from one copyNextRows call to the next.
    gfx::TextureCopyCursor cursor;
    int calls = 0;
    bool whole = false, refused = false;
    // Stops on completion or refusal; the limit of 100 calls keeps a copy that never finishes from
    // hanging the test.
    while (!whole && !refused && calls < 100) {
        whole = gfx::copyNextRows(*staging, *sent, cursor, rowBytes, refused);
        ++calls;
    }
    EXPECT_FALSE(refused);
    // At most a row of the first level a call: its 8 rows, the next level's 4 rows two a call, and
    // each of the last two levels whole.
    EXPECT_EQ(calls, 8 + 2 + 1 + 1);
    expectEveryLevel(sent);
    sent->release();
    staging->release();
}

TEST_F(GfxTextureTest, ANullTextureSamplesAsTransparentBlack) {
    // Sampling with no texture gives 0x00000000, distinct from the white the target is cleared to.
    const std::vector<uint32_t> pixels = sample(nullptr, 4, 4);
    EXPECT_EQ(at(pixels, 4, 1, 1), 0x00000000u);
}

TEST_F(GfxTextureTest, SurfacesShareTheirTexturesCount) {
    gfx::Texture* texture = nullptr;
    ASSERT_EQ(device_->createTexture(4, 4, 1, 0, gfx::Format::A8R8G8B8, gfx::Pool::Managed, &texture), Result::Ok);
    gfx::Surface* first = nullptr;
    gfx::Surface* second = nullptr;
    texture->getSurfaceLevel(0, &first);
    texture->getSurfaceLevel(0, &second);
    EXPECT_EQ(first, second);
    // The texture's own reference goes; the surfaces keep it alive.
    EXPECT_EQ(texture->release(), 2u);
    gfx::SurfaceDesc desc;
    first->getDesc(desc);
    EXPECT_EQ(desc.width, 4u);
    EXPECT_EQ(desc.pool, gfx::Pool::Managed);
    EXPECT_EQ(first->release(), 1u);
    // The last release brings the shared count to 0.
    EXPECT_EQ(second->release(), 0u);
    // A render target's surface can't be locked; a write-only managed buffer can be read back.
    gfx::Surface* target = nullptr;
    device_->createRenderTarget(4, 4, gfx::Format::A8R8G8B8, gfx::MultisampleType::None, &target);
    gfx::LockedRect locked;
    // Locking a render target's surface is refused with InvalidCall.
    EXPECT_EQ(target->lockRect(locked, nullptr, 0), Result::InvalidCall);
    target->release();
    gfx::IndexBuffer* indices = nullptr;
    // Eight bytes hold two 32-bit indices; the lock below covers only the second one, at offset 4.
    ASSERT_EQ(device_->createIndexBuffer(8, gfx::Usage::WriteOnly, gfx::Format::Index32, gfx::Pool::Managed, &indices),
              Result::Ok);
    void* data = nullptr;
    indices->lock(4, 4, &data, 0);
    const uint32_t value = 0x12345678u;
    std::memcpy(data, &value, 4);
    indices->unlock();
    uint32_t readBack = 0;
    // contents() gives the stored bytes despite WriteOnly, so offset 4 holds the value just
    // written.
    std::memcpy(&readBack, indices->contents().data() + 4, 4);
    EXPECT_EQ(readBack, value);
    indices->release();
}

} // namespace
