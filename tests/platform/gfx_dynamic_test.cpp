// What UI batching relies on: dynamic vertex buffers, gathered texture rectangles, state groups.
#include <algorithm>
#include <cstring>
#include <thread>

#include "gfx_fixture.h"
#include "platform/gfx/upload_context.h"

namespace {

using namespace gfxtest;
using gfx::Result;

// Positions pass straight through as clip space and colour comes per vertex; culling is off, so
// winding does not matter.
const char* kColourEffect = R"(
vertex ColourVS {
in vec3 inPosition;
in vec4 inColour;
out vec4 colour;
void main() { gl_Position = vec4(inPosition, 1.0); colour = inColour; }
}
fragment ColourFS { in vec4 colour; void main() { outColour = colour; } }
technique SimpleTech { pass P0 { vertex = ColourVS; fragment = ColourFS; CullMode = None; } }
)";

// Point filtering and clamping make each texel decide the pixels it covers without blending with
// its neighbours.
const char* kTexturedEffect = R"(
parameter texture gImage;
sampler2D ImageSampler {
    texture = gImage;
    MinFilter = Point; MagFilter = Point; MipFilter = None;
    AddressU = Clamp; AddressV = Clamp;
}
vertex TexVS {
in vec3 inPosition;
in vec2 inTexCoord0;
out vec2 uv;
void main() { gl_Position = vec4(inPosition, 1.0); uv = inTexCoord0; }
}
fragment TexFS { in vec2 uv; void main() { outColour = texture(ImageSampler, uv); } }
technique SimpleTech { pass P0 { vertex = TexVS; fragment = TexFS; CullMode = None; } }
)";

// 16 bytes per vertex, matching the declaration in SetUp: Float3 position at 0, Color at 12.
struct Vertex {
    float x, y, z;
    uint32_t colour;
};
// 64 bytes: the slice size that these tests fill and count uploads in.
constexpr uint32_t kQuadBytes = 4 * sizeof(Vertex);

// A quad over columns [left, right) and all rows of the 64-pixel-wide target, in clip space.
void writeQuad(void* to, float left, float right, uint32_t colour) {
    // For example, column 16 maps to -1 + 2 * 16 / 64 = -0.5 and column 64 to 1.
    const float l = -1.0f + 2.0f * left / 64.0f, r = -1.0f + 2.0f * right / 64.0f;
    // Corners run top-left, top-right, bottom-right, bottom-left, so the indices 0,1,2 and 2,3,0
    // cover the quad with two triangles.
    const Vertex quad[4] = {{l, 1, 0, colour}, {r, 1, 0, colour}, {r, -1, 0, colour}, {l, -1, 0, colour}};
    std::memcpy(to, quad, sizeof quad);
}

class GfxDynamicTest : public GfxTest {
protected:
    void SetUp() override {
        GfxTest::SetUp();
        if (HasFatalFailure()) return;
        effect_ = makeEffect(kColourEffect);
        ASSERT_NE(effect_, nullptr);
        // Twelve bytes hold the six 16-bit indices of one quad, shared by every draw through base
        // vertex.
        ASSERT_EQ(device_->createIndexBuffer(12, gfx::Usage::WriteOnly, gfx::Format::Index16, gfx::Pool::Managed,
                                             &indices_),
                  Result::Ok);
        void* data = nullptr;
        // Offset and size 0 lock the whole buffer, which the twelve-byte copy below relies on.
        indices_->lock(0, 0, &data, 0);
        const uint16_t quad[] = {0, 1, 2, 2, 3, 0};
        std::memcpy(data, quad, sizeof quad);
        indices_->unlock();
        // The quad's indices reach GL now, not within a test's count of what its draws send.
        ASSERT_EQ(indices_->fillStore(12), Result::Ok);
        ASSERT_EQ(device_->createVertexDeclaration({{0, 0, gfx::DeclType::Float3, 0, gfx::DeclUsage::Position, 0},
                                                    {0, 12, gfx::DeclType::Color, 0, gfx::DeclUsage::Color, 0}},
                                                   &declaration_),
                  Result::Ok);
    }
    void TearDown() override {
        gfx::safeRelease(effect_);
        gfx::safeRelease(indices_);
        gfx::safeRelease(declaration_);
        GfxTest::TearDown();
    }

    // The indices address vertices 0 to 3 only, so baseVertex 4 * q draws the q-th quad of a
    // buffer that holds several.
    void drawQuadAt(gfx::VertexBuffer* vertices, int32_t baseVertex) {
        device_->setVertexDeclaration(declaration_);
        device_->setStreamSource(0, vertices, 0, sizeof(Vertex));
        device_->setIndices(indices_);
        uint32_t passes = 0;
        effect_->begin(&passes, 0);
        effect_->beginPass(0);
        // Base vertex, lowest index 0, four vertices used, first index 0, two triangles.
        EXPECT_EQ(device_->drawIndexedPrimitive(gfx::PrimitiveType::TriangleList, baseVertex, 0, 4, 0, 2), Result::Ok);
        effect_->endPass();
        effect_->end();
    }

    gfx::Effect* effect_ = nullptr;
    gfx::IndexBuffer* indices_ = nullptr;
    gfx::VertexDeclaration* declaration_ = nullptr;
};

// A managed buffer made and written on a worker has no GL store until the drawing thread fills
// it: front to back in slices, a write to the filled part reaching GL at its unlock and one past
// it with the fill, and the rest at the first draw that binds the buffer.
TEST_F(GfxDynamicTest, AManagedBufferMadeOnAWorkerReachesGlInSlicesAndWholeAtItsFirstDraw) {
    gfx::VertexBuffer* vertices = nullptr;
    Result made = Result::Fail;
    // Created and written on another thread, then joined, so made and vertices are read only after
    // the worker has finished.
    std::thread([&] {
        made = device_->createVertexBuffer(4 * kQuadBytes, gfx::Usage::WriteOnly, gfx::Pool::Managed, &vertices);
        void* data = nullptr;
        if (gfx::failed(made) || gfx::failed(vertices->lock(0, 0, &data, 0))) return;
        for (uint32_t quad = 0; quad < 4; ++quad)
            writeQuad(static_cast<uint8_t*>(data) + quad * kQuadBytes, float(16 * quad), float(16 * quad + 8), 0xFFFF0000u);
        vertices->unlock();
    }).join();
    ASSERT_EQ(made, Result::Ok);
    EXPECT_EQ(vertices->glName(), 0u) << "a GL store made off the drawing thread";
    device_->clear(gfx::Clear::Target, 0xFF000000u, 1.0f, 0);
    // Statistics are reset after the clear, so the counts below cover only the fill, the locks and
    // the draws.
    device_->resetStatistics();

    // The first 64-byte slice is sent; three slices remain, so the buffer is not yet whole.
    ASSERT_EQ(vertices->fillStore(kQuadBytes), Result::Ok);
    EXPECT_EQ(device_->statistics().bufferBytesUploaded, kQuadBytes);
    EXPECT_FALSE(vertices->storeFilled());
    void* data = nullptr;
    // In the filled part: sent at the unlock.
    ASSERT_EQ(vertices->lock(0, kQuadBytes, &data, 0), Result::Ok);
    writeQuad(data, 0, 8, 0xFF00FF00u);
    vertices->unlock();
    // The relock inside the filled slice sends its 64 bytes at unlock: 64 + 64 = 128.
    EXPECT_EQ(device_->statistics().bufferBytesUploaded, 2u * kQuadBytes);
    // Past it: sent with the fill.
    ASSERT_EQ(vertices->lock(3 * kQuadBytes, kQuadBytes, &data, 0), Result::Ok);
    writeQuad(data, 48, 56, 0xFF0000FFu);
    vertices->unlock();
    // Still 128: the write to quad 3 waits in the buffer until its slice is filled.
    EXPECT_EQ(device_->statistics().bufferBytesUploaded, 2u * kQuadBytes);
    for (int32_t quad = 0; quad < 4; ++quad) drawQuadAt(vertices, 4 * quad);
    EXPECT_TRUE(vertices->storeFilled());
    // The first draw sends the remaining three slices, 192 bytes, for 320 = 5 * 64; the three
    // later draws send nothing.
    EXPECT_EQ(device_->statistics().bufferBytesUploaded, 5u * kQuadBytes) << "the rest, once, at the first draw";

    const std::vector<uint32_t> pixels = readBackBuffer();
    // Column 4 lies in quad 0 and shows the green rewrite, columns 20 and 36 keep the worker's
    // red, column 52 shows the blue written past the filled part, and column 12 is a gap.
    EXPECT_EQ(at(pixels, kWidth, 4, 20), 0xFF00FF00u);
    EXPECT_EQ(at(pixels, kWidth, 20, 20), 0xFFFF0000u);
    EXPECT_EQ(at(pixels, kWidth, 36, 20), 0xFFFF0000u);
    EXPECT_EQ(at(pixels, kWidth, 52, 20), 0xFF0000FFu);
    EXPECT_EQ(at(pixels, kWidth, 12, 20), 0xFF000000u);
    device_->setStreamSource(0, nullptr, 0, 0);
    vertices->release();
}

// A managed buffer filled on a worker through the device's upload context draws without a byte
// sent on the drawing thread; one the worker gave up half way is finished by the drawing thread
// from where the worker stopped. Without an upload context the worker sends nothing.
TEST_F(GfxDynamicTest, AManagedBufferFilledOnAWorkerThroughTheUploadContextDrawsAsWritten) {
    struct Case {
        const char* name;
        bool shared;
        int slicesBeforeStop; // -1: never stopped
        uint32_t offThreadBytes;
    };
    // The expected bytes off the drawing thread: all four slices (256), one slice (64), or none
    // without an upload context.
    const Case cases[] = {{"whole", true, -1, 4 * kQuadBytes},
                          {"stopped after one slice", true, 1, kQuadBytes},
                          {"no upload context", false, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a freshly set-up fixture, so one case's upload context and
        // statistics do not carry into the next.
        TearDown();
        SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // Sharing is refused only around createUploadContext and then turned back on, so later
        // cases and tests see the default.
        gfx::setSharedUploadAllowed(c.shared);
        const Result made = device_->createUploadContext();
        gfx::setSharedUploadAllowed(true);
        ASSERT_EQ(made, c.shared ? Result::Ok : Result::NotAvailable);
        gfx::VertexBuffer* vertices = nullptr;
        ASSERT_EQ(device_->createVertexBuffer(4 * kQuadBytes, gfx::Usage::WriteOnly, gfx::Pool::Managed, &vertices),
                  Result::Ok);
        void* data = nullptr;
        ASSERT_EQ(vertices->lock(0, 0, &data, 0), Result::Ok);
        for (uint32_t quad = 0; quad < 4; ++quad)
            writeQuad(static_cast<uint8_t*>(data) + quad * kQuadBytes, float(16 * quad), float(16 * quad + 8),
                      0xFF00FF00u + quad);
        vertices->unlock();
        gfx::Buffer* const buffers[] = {vertices};
        // Called on the drawing thread, it sends nothing and returns false, and glName stays 0.
        EXPECT_FALSE(gfx::fillStoresOffThread(buffers, kQuadBytes, [] { return false; }))
            << "the drawing thread took the upload context";
        EXPECT_EQ(vertices->glName(), 0u);
        bool whole = false;
        std::thread([&] {
            int slices = 0;
            // The predicate is asked after each slice: with slicesBeforeStop 1 the first call
            // returns true, so exactly one 64-byte slice is sent, matching offThreadBytes.
            whole = gfx::fillStoresOffThread(buffers, kQuadBytes,
                                             [&] { return c.slicesBeforeStop >= 0 && ++slices >= c.slicesBeforeStop; });
        }).join();
        // True only when the worker sent all four slices.
        EXPECT_EQ(whole, c.offThreadBytes == 4 * kQuadBytes);
        EXPECT_EQ(device_->bufferBytesUploadedOffThread(), c.offThreadBytes);
        device_->clear(gfx::Clear::Target, 0xFF000000u, 1.0f, 0);
        device_->resetStatistics();
        for (int32_t quad = 0; quad < 4; ++quad) drawQuadAt(vertices, 4 * quad);
        // The drawing thread sends what the worker left: 192 bytes after a stop, all 256 without a
        // context, none when the worker finished.
        EXPECT_EQ(device_->statistics().bufferBytesUploaded, 4 * kQuadBytes - c.offThreadBytes)
            << "the drawing thread sent other than what the worker left";
        const std::vector<uint32_t> pixels = readBackBuffer();
        for (uint32_t quad = 0; quad < 4; ++quad) {
            // Each quad's colour differs in its low byte, so a slice sent to the wrong offset
            // shows up as a wrong colour.
            EXPECT_EQ(at(pixels, kWidth, 16 * quad + 4, 20), 0xFF00FF00u + quad) << "quad " << quad;
            EXPECT_EQ(at(pixels, kWidth, 16 * quad + 12, 20), 0xFF000000u) << "beside quad " << quad;
        }
        device_->setStreamSource(0, nullptr, 0, 0);
        vertices->release();
    }
}

TEST_F(GfxDynamicTest, DrawLockAndDrawAgainInOneFrameWithDiscardAndNoOverwrite) {
    gfx::VertexBuffer* vertices = nullptr;
    ASSERT_EQ(device_->createVertexBuffer(4 * kQuadBytes, gfx::Usage::Dynamic | gfx::Usage::WriteOnly,
                                          gfx::Pool::Default, &vertices),
              Result::Ok);
    // A dynamic default-pool buffer keeps no CPU copy, so each lock below sends its range straight
    // away.
    EXPECT_FALSE(vertices->keepsCpuCopy());
    device_->clear(gfx::Clear::Target, 0xFF000000u, 1.0f, 0);
    device_->resetStatistics();
    void* data = nullptr;

    ASSERT_EQ(vertices->lock(0, kQuadBytes, &data, gfx::Lock::Discard), Result::Ok);
    writeQuad(data, 0, 16, 0xFFFF0000u);
    vertices->unlock();
    // Base vertex 0 draws the red quad over columns 0 to 16.
    drawQuadAt(vertices, 0);
    // The draw above may still be reading the old store: Discard gives a fresh one.
    ASSERT_EQ(vertices->lock(0, kQuadBytes, &data, gfx::Lock::Discard), Result::Ok);
    writeQuad(data, 24, 40, 0xFF00FF00u);
    vertices->unlock();
    // Same slot rewritten after a draw: the red quad already drawn stays, and the green one adds
    // columns 24 to 40.
    drawQuadAt(vertices, 0);
    // Past what was drawn: written in place without waiting.
    ASSERT_EQ(vertices->lock(kQuadBytes, kQuadBytes, &data, gfx::Lock::NoOverwrite), Result::Ok);
    writeQuad(data, 48, 64, 0xFF0000FFu);
    vertices->unlock();
    // Base vertex 4 draws the second slot, the blue quad written with NoOverwrite.
    drawQuadAt(vertices, 4);

    const std::vector<uint32_t> pixels = readBackBuffer();
    EXPECT_EQ(at(pixels, kWidth, 8, 20), 0xFFFF0000u);
    // Column 20 falls between the red and green quads and stays cleared.
    EXPECT_EQ(at(pixels, kWidth, 20, 20), 0xFF000000u);
    EXPECT_EQ(at(pixels, kWidth, 32, 20), 0xFF00FF00u);
    EXPECT_EQ(at(pixels, kWidth, 56, 20), 0xFF0000FFu);
    // Only the locked ranges travelled, never the whole buffer.
    EXPECT_EQ(device_->statistics().bufferBytesUploaded, 3u * kQuadBytes);
    // The current contents can still be read.
    Vertex third[4];
    // Even without a CPU copy, contents() returns the bytes last written; the second slot holds
    // the blue quad, the third one written.
    std::memcpy(third, vertices->contents().data() + kQuadBytes, sizeof third);
    EXPECT_EQ(third[0].colour, 0xFF0000FFu);
    device_->setStreamSource(0, nullptr, 0, 0);
    vertices->release();
    // After the release, no default-pool object of the test remains alive on the device.
    EXPECT_EQ(device_->liveDefaultPoolObjects(), 0);
}

TEST_F(GfxDynamicTest, OnlyDynamicDefaultPoolBuffersGoWithoutACpuCopy) {
    struct Case {
        uint32_t usage;
        gfx::Pool pool;
        bool copy;
    } cases[] = {{gfx::Usage::Dynamic, gfx::Pool::Default, false},
                 {gfx::Usage::WriteOnly, gfx::Pool::Default, true},
                 {gfx::Usage::WriteOnly, gfx::Pool::Managed, true},
                 {gfx::Usage::Dynamic, gfx::Pool::SystemMemory, true}};
    // Every combination must take a partial lock at offset 16 and show its 8 bytes at 16 to 23,
    // whether or not it keeps a copy.
    for (const Case& c : cases) {
        gfx::VertexBuffer* buffer = nullptr;
        ASSERT_EQ(device_->createVertexBuffer(64, c.usage, c.pool, &buffer), Result::Ok);
        EXPECT_EQ(buffer->keepsCpuCopy(), c.copy) << c.usage << " " << int(c.pool);
        void* data = nullptr;
        ASSERT_EQ(buffer->lock(16, 8, &data, 0), Result::Ok);
        std::memset(data, 0x5A, 8);
        buffer->unlock();
        EXPECT_EQ(buffer->contents().at(16), 0x5A);
        EXPECT_EQ(buffer->contents().at(23), 0x5A);
        buffer->release();
    }
}

class GfxTextureRectTest : public GfxTest {
protected:
    void SetUp() override {
        GfxTest::SetUp();
        if (HasFatalFailure()) return;
        effect_ = makeEffect(kTexturedEffect);
        ASSERT_NE(effect_, nullptr);
        struct TexVertex {
            float x, y, z, u, v;
        };
        // The whole target, texel for pixel from a 64 x 64 texture.
        const TexVertex quad[] = {{-1, 1, 0, 0, 0}, {1, 1, 0, 1, 0}, {1, -1, 0, 1, 0.75f}, {-1, -1, 0, 0, 0.75f}};
        // Four vertices of five floats (20 bytes); usage 0.
        ASSERT_EQ(device_->createVertexBuffer(sizeof quad, 0, gfx::Pool::Managed, &vertices_), Result::Ok);
        void* data = nullptr;
        vertices_->lock(0, 0, &data, 0);
        std::memcpy(data, quad, sizeof quad);
        vertices_->unlock();
        bindQuadGeometry();
        ASSERT_EQ(device_->createVertexDeclaration({{0, 0, gfx::DeclType::Float3, 0, gfx::DeclUsage::Position, 0},
                                                    {0, 12, gfx::DeclType::Float2, 0, gfx::DeclUsage::TexCoord, 0}},
                                                   &declaration_),
                  Result::Ok);
    }
    void TearDown() override {
        gfx::safeRelease(effect_);
        gfx::safeRelease(vertices_);
        gfx::safeRelease(declaration_);
        GfxTest::TearDown();
    }

    std::vector<uint32_t> drawTexture(gfx::Texture* texture) {
        effect_->setTexture(effect_->getParameterByName("gImage"), texture);
        device_->setVertexDeclaration(declaration_);
        // A stride of 20 matches the position and texture coordinate of the declaration below.
        device_->setStreamSource(0, vertices_, 0, 20);
        uint32_t passes = 0;
        effect_->begin(&passes, 0);
        effect_->beginPass(0);
        EXPECT_EQ(device_->drawIndexedPrimitive(gfx::PrimitiveType::TriangleList, 0, 0, 4, 0, 2), Result::Ok);
        effect_->endPass();
        effect_->end();
        // The texture is cleared from the effect after the draw, so the texture the test releases
        // next is no longer set on it.
        effect_->setTexture(effect_->getParameterByName("gImage"), nullptr);
        return readBackBuffer();
    }

    static void fillRect(gfx::Texture* texture, const gfx::Rect& rect, uint32_t flags, uint8_t value) {
        gfx::LockedRect locked;
        ASSERT_EQ(texture->lockRect(0, locked, &rect, flags), Result::Ok);
        // Each row starts locked.pitch bytes after the one before, and a row is rect width bytes
        // long at one byte per L8 texel.
        for (int32_t y = 0; y < rect.bottom - rect.top; ++y)
            std::memset(static_cast<uint8_t*>(locked.bits) + y * locked.pitch, value, size_t(rect.right - rect.left));
        texture->unlockRect(0);
    }

    gfx::Effect* effect_ = nullptr;
    gfx::VertexBuffer* vertices_ = nullptr;
    gfx::VertexDeclaration* declaration_ = nullptr;
};

TEST_F(GfxTextureRectTest, AtlasRectanglesAreGatheredAndUploadedBeforeTheFirstDrawThatSamplesThem) {
    gfx::Texture* atlas = nullptr;
    // L8 takes one byte per texel: 4096 bytes for the level.
    ASSERT_EQ(device_->createTexture(64, 64, 1, 0, gfx::Format::L8, gfx::Pool::Managed, &atlas), Result::Ok);
    device_->resetStatistics();
    fillRect(atlas, {8, 8, 12, 12}, 0, 0xFF);
    fillRect(atlas, {20, 20, 24, 24}, 0, 0x80);
    // Locks and unlocks send nothing; the upload waits for a draw that samples the texture.
    EXPECT_EQ(device_->statistics().textureUploads, 0u);
    const std::vector<uint32_t> pixels = drawTexture(atlas);
    // One upload of the rectangle both locks cover, not of the level.
    EXPECT_EQ(device_->statistics().textureUploads, 1u);
    // The two locks span 8 to 24 on both axes: 16 * 16 = 256 bytes, not the level's 4096.
    EXPECT_EQ(device_->statistics().textureBytesUploaded, 16u * 16u);
    EXPECT_EQ(at(pixels, kWidth, 10, 10), 0xFFFFFFFFu);
    // near allows for the rounding of 0x80 on its way through sampling and the target.
    EXPECT_TRUE(near(at(pixels, kWidth, 22, 22), 0xFF808080u));
    // (16,16) is inside the gathered rectangle but outside both locks, so the upload kept it
    // black.
    EXPECT_EQ(at(pixels, kWidth, 16, 16), 0xFF000000u);
    EXPECT_EQ(at(pixels, kWidth, 2, 2), 0xFF000000u);
    // Nothing new: nothing uploaded.
    drawTexture(atlas);
    EXPECT_EQ(device_->statistics().textureUploads, 1u);
    atlas->release();
}

TEST_F(GfxTextureRectTest, ADefaultPoolRectangleUploadsItselfAndAWriteOnlyLockReadsNothingBack) {
    gfx::Texture* texture = nullptr;
    ASSERT_EQ(device_->createTexture(64, 64, 1, gfx::Usage::Dynamic, gfx::Format::L8, gfx::Pool::Default, &texture),
              Result::Ok);
    // The whole texture is set to 0x40 first, so the texels around later rectangles have a known
    // value.
    fillRect(texture, {0, 0, 64, 64}, gfx::Lock::Discard, 0x40);
    device_->resetStatistics();
    fillRect(texture, {8, 8, 12, 12}, gfx::Lock::Discard, 0xFF);
    EXPECT_EQ(device_->statistics().textureBytesReadBack, 0u);
    // A Discard lock reads nothing back and sends only its 4 * 4 = 16 bytes.
    EXPECT_EQ(device_->statistics().textureBytesUploaded, 16u);
    // A plain lock keeps what is around the rectangle.
    fillRect(texture, {20, 20, 24, 24}, 0, 0x80);
    EXPECT_GT(device_->statistics().textureBytesReadBack, 0u);
    // The plain lock reads back first, then sends another 16 bytes, for 32 in all.
    EXPECT_EQ(device_->statistics().textureBytesUploaded, 32u);
    const std::vector<uint32_t> pixels = drawTexture(texture);
    EXPECT_EQ(at(pixels, kWidth, 10, 10), 0xFFFFFFFFu);
    EXPECT_TRUE(near(at(pixels, kWidth, 22, 22), 0xFF808080u));
    // (30,30) lies outside both rectangles and keeps the 0x40 fill.
    EXPECT_TRUE(near(at(pixels, kWidth, 30, 30), 0xFF404040u));
    texture->release();
}

TEST_F(GfxTextureRectTest, ADefaultPoolRectangleLockHoldsOnlyThatRectangleWhileLocked) {
    gfx::Texture* texture = nullptr;
    ASSERT_EQ(device_->createTexture(64, 64, 1, 0, gfx::Format::L8, gfx::Pool::Default, &texture), Result::Ok);
    fillRect(texture, {0, 0, 64, 64}, gfx::Lock::Discard, 0x40);
    // Between locks a default-pool texture holds no CPU bytes.
    EXPECT_EQ(texture->cpuBytes(), 0u);
    // A plain lock of a rectangle: the rectangle's current texels, rows packed tightly.
    const gfx::Rect rect{8, 8, 12, 14};
    gfx::LockedRect locked;
    ASSERT_EQ(texture->lockRect(0, locked, &rect, 0), Result::Ok);
    EXPECT_EQ(locked.pitch, 4);
    EXPECT_EQ(texture->cpuBytes(), 4u * 6u);
    auto* bits = static_cast<uint8_t*>(locked.bits);
    EXPECT_EQ(std::count(bits, bits + 4 * 6, 0x40), 4 * 6) << "the lock does not hold the current texels";
    // Only the rectangle's bottom two rows change.
    std::memset(bits + 4 * 4, 0xFF, 4 * 2);
    texture->unlockRect(0);
    // The unlock drops the rectangle's CPU bytes.
    EXPECT_EQ(texture->cpuBytes(), 0u);
    const std::vector<uint32_t> pixels = drawTexture(texture);
    EXPECT_EQ(at(pixels, kWidth, 10, 13), 0xFFFFFFFFu);
    EXPECT_TRUE(near(at(pixels, kWidth, 10, 9), 0xFF404040u));
    // Column 12 is the rectangle's exclusive right edge, so it keeps the fill on a changed row.
    EXPECT_TRUE(near(at(pixels, kWidth, 12, 13), 0xFF404040u));
    EXPECT_TRUE(near(at(pixels, kWidth, 30, 30), 0xFF404040u));
    texture->release();
}

TEST_F(GfxTest, StateChangesReapplyOnlyTheirGroupAndThePixelShiftGoesOncePerProgramAndViewport) {
    gfx::Effect* first = makeEffect(kQuadEffect);
    // Another source: the same one would share the first's program.
    gfx::Effect* second = makeEffect(kQuadEffect, {{"SECOND_PROGRAM", "1"}});
    const float white[4] = {1, 1, 1, 1};
    const std::vector<float> quad = pixelRect(4, 4, 20, 20, kWidth, kHeight);
    // A draw before the reset applies the first program's state and pixel shift, so none of that
    // is counted below.
    drawQuad(first, quad, white);
    device_->resetStatistics();

    device_->setRenderState(gfx::RenderState::ScissorTestEnable, 1);
    device_->setScissorRect({0, 0, 10, 10});
    drawQuad(first, quad, white);
    device_->setScissorRect({0, 0, 12, 12});
    drawQuad(first, quad, white);
    // Two scissor changes give two scissor applications, and no other group is reapplied.
    EXPECT_EQ(device_->statistics().scissorApplications, 2u);
    EXPECT_EQ(device_->statistics().renderStateApplications, 0u);
    EXPECT_EQ(device_->statistics().viewportApplications, 0u);
    EXPECT_EQ(device_->statistics().pixelCentreUploads, 0u);

    device_->setRenderState(gfx::RenderState::AlphaBlendEnable, 1);
    drawQuad(first, quad, white);
    // The blend change reapplies render state once, and the scissor is not reapplied with it.
    EXPECT_EQ(device_->statistics().renderStateApplications, 1u);
    EXPECT_EQ(device_->statistics().scissorApplications, 2u);

    drawQuad(second, quad, white);
    drawQuad(first, quad, white);
    drawQuad(second, quad, white);
    EXPECT_EQ(device_->statistics().pixelCentreUploads, 1u); // the second program's first draw
    device_->setViewport({0, 0, 32, 24, 0, 1});
    drawQuad(first, quad, white);
    drawQuad(first, quad, white);
    // The viewport change re-sends the first program's pixel shift once, at its first draw; the
    // second draw sends nothing.
    EXPECT_EQ(device_->statistics().pixelCentreUploads, 2u);
    EXPECT_EQ(device_->statistics().viewportApplications, 1u);
    first->release();
    second->release();
}

// Effects made from the same source share one linked program; each still draws with its own
// parameter values, whichever drew last, and the program stays while one of them does.
TEST_F(GfxTest, EffectsOfOneSourceShareTheirProgramAndEachDrawsWithItsOwnValues) {
    gfx::Effect* red = makeEffect(kQuadEffect);
    // The count is read after the first effect has linked its program, so the next checks see only
    // what later effects add.
    const uint64_t linked = device_->statistics().programsLinked;
    gfx::Effect* green = makeEffect(kQuadEffect);
    EXPECT_EQ(device_->statistics().programsLinked, linked) << "the second effect links nothing";
    gfx::Effect* other = makeEffect(kQuadEffect, {{"SECOND_PROGRAM", "1"}});
    EXPECT_EQ(device_->statistics().programsLinked, linked + 1) << "another source links its own";

    const float redColour[4] = {1, 0, 0, 1};
    const float greenColour[4] = {0, 1, 0, 1};
    const std::vector<float> left = pixelRect(0, 0, 10, 10, kWidth, kHeight);
    const std::vector<float> right = pixelRect(20, 0, 30, 10, kWidth, kHeight);
    device_->clear(gfx::Clear::Target, 0xFF000000u, 1.0f, 0);
    drawQuad(red, left, redColour);
    drawQuad(green, right, greenColour);
    device_->clear(gfx::Clear::Target, 0xFF000000u, 1.0f, 0);
    // Red's values are unchanged since its last draw: only the program's last user knows it
    // must send them again.
    uint32_t passes = 0;
    ASSERT_EQ(red->begin(&passes, 0), Result::Ok);
    ASSERT_EQ(red->beginPass(0), Result::Ok);
    ASSERT_EQ(device_->drawIndexedPrimitive(gfx::PrimitiveType::TriangleList, 0, 0, 4, 0, 2), Result::Ok);
    red->endPass();
    red->end();
    std::vector<uint32_t> pixels = readBackBuffer();
    EXPECT_EQ(at(pixels, kWidth, 5, 5), 0xFFFF0000u);
    // Only red drew after the clear, so green's quad area stays black.
    EXPECT_EQ(at(pixels, kWidth, 25, 5), 0xFF000000u);

    red->release();
    device_->clear(gfx::Clear::Target, 0xFF000000u, 1.0f, 0);
    drawQuad(green, left, greenColour);
    EXPECT_EQ(at(readBackBuffer(), kWidth, 5, 5), 0xFF00FF00u) << "the program outlives the effect that made it";
    green->release();
    other->release();
}

} // namespace
