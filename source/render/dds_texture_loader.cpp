/*
 * Loads a DDS texture in stages driven by the LoadableAsset calls. loadFile reads and parses the
 * file into bytes_ and image_, and prepare records size, format and level count. fillData copies
 * every level into the system-memory staging_ texture and frees the file data, then sendRows
 * (through sendSlice or finishLoad) builds next_ in the default pool, and finishLoad swaps next_
 * into texture_. filled_, sendDone_ and sent_ record how far the current load has got, so each
 * stage returns early when the one before it made nothing. staging_ outlives the load so
 * onResetDevice can rebuild texture_ without the file.
 */
#include "render/dds_texture_loader.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "app/log.h"
#include "platform/file_io.h"
#include "platform/gfx/upload_context.h"
#include "platform/paths.h"
#include "render/device_global.h"
#include "render/loader_worker.h"

DDSTextureLoader::DDSTextureLoader(const std::string& path, void* owner) : owner_(owner), path_(path) {}

DDSTextureLoader::~DDSTextureLoader() { unload(); }

bool DDSTextureLoader::readFile(const std::string& path, std::string& bytes, const uint8_t*& header,
                                const uint8_t*& data, std::size_t& dataSize) {
    // Outputs are reset first so that a failed read leaves no pointer into an earlier buffer.
    bytes.clear();
    header = data = nullptr;
    dataSize = 0;
    // Read straight into bytes: a page of 4096 texels is 64 MB, which a copy would touch again.
    if (!platform::readWholeFileInto(platform::resolvePath(path), bytes)) return false;
    // A file shorter than the data offset, or not starting with the four-byte magic, is refused;
    // swapping with an empty string frees its memory instead of only clearing its size.
    if (bytes.size() < gfx::kDdsDataOffset || std::memcmp(bytes.data(), "DDS ", 4) != 0) {
        std::string().swap(bytes);
        return false;
    }
    // header, data and dataSize all point into bytes, so they stay valid only while bytes is
    // neither changed nor freed.
    const auto* start = reinterpret_cast<const uint8_t*>(bytes.data());
    header = start + gfx::kDdsHeaderOffset;
    data = start + gfx::kDdsDataOffset;
    dataSize = bytes.size() - gfx::kDdsDataOffset;
    return true;
}

gfx::Format DDSTextureLoader::formatFromPixelFormat(uint32_t size, uint32_t flags, uint32_t fourCC,
                                                    uint32_t bitCount, uint32_t redMask, uint32_t greenMask,
                                                    uint32_t blueMask, uint32_t alphaMask) {
    return gfx::ddsFormatFromPixelFormat({size, flags, fourCC, bitCount, redMask, greenMask, blueMask, alphaMask});
}

uint32_t DDSTextureLoader::bitsPerPixel(uint32_t format) {
    // Each row lists the format numbers of one bit count; the unused slots of formats are
    // zero-initialised, which is why 0 is rejected before any search.
    static constexpr struct {
        uint32_t bits;
        uint32_t formats[24];
    } kTable[] = {
        {128, {116}},
        {64, {36, 110, 113, 115}},
        {32, {21, 22, 31, 32, 33, 34, 35, 62, 63, 64, 67, 71, 75, 77, 79, 82, 83, 102, 112, 114}},
        {24, {20}},
        {16, {23, 24, 25, 26, 29, 30, 51, 60, 61, 70, 73, 80, 81, 101, 111, 117, gfx::fourCC('Y', 'U', 'Y', '2'),
              gfx::fourCC('G', 'R', 'G', 'B'), gfx::fourCC('R', 'G', 'B', 'G'), gfx::fourCC('U', 'Y', 'V', 'Y')}},
        {12, {gfx::fourCC('Y', 'V', '1', '2')}},
        {8, {27, 28, 40, 41, 50, 52, uint32_t(gfx::Format::Dxt2), uint32_t(gfx::Format::Dxt3),
             uint32_t(gfx::Format::Dxt4), uint32_t(gfx::Format::Dxt5), gfx::fourCC('A', 'I', '4', '4'),
             gfx::fourCC('I', 'A', '4', '4')}},
        {4, {uint32_t(gfx::Format::Dxt1)}},
    };
    if (format != 0) {
        // Rows are searched in order and the first match wins; Dxt1, for example, is only in the
        // last row and gives 4.
        for (const auto& row : kTable)
            if (std::find(std::begin(row.formats), std::end(row.formats), format) != std::end(row.formats))
                return row.bits;
    }
    LOG_MESSAGE("unhandled format!!!");
    return 0;
}

void DDSTextureLoader::loadFile() {
    const uint8_t* header = nullptr;
    const uint8_t* data = nullptr;
    std::size_t dataSize = 0;
    // image_ is emptied before the read so that a failed read leaves no levels, which makes
    // prepare and fillData return early.
    image_ = gfx::DdsImage{};
    if (!readFile(path_, bytes_, header, data, dataSize)) {
        LOG_MESSAGE("Could not read DDS file \"%s\"", path_.c_str());
    } else {
        std::string error;
        if (!gfx::parseDds(reinterpret_cast<const uint8_t*>(bytes_.data()), bytes_.size(), image_, error)) {
            LOG_MESSAGE("DDS file \"%s\" refused: %s", path_.c_str(), error.c_str());
            // On refusal both the bytes and the parsed image are emptied, so the later stages see
            // no levels.
            std::string().swap(bytes_);
            image_ = gfx::DdsImage{};
        }
    }
    // FileLoaded is set even on failure; the empty image_ is what tells the later stages there is
    // nothing to make.
    state_ = FileLoaded;
}

void DDSTextureLoader::prepare() {
    // With no levels or no device only the state moves on; the old size, format and textures stay
    // as they were.
    if (image_.levels.empty() || !deviceGlobal) {
        state_ = Prepared;
        return;
    }
    format_ = image_.format;
    width_ = image_.width;
    height_ = image_.height;
    levels_ = uint32_t(image_.levels.size());
    // An earlier load's staging copy and half-sent texture go and the progress is cleared, so
    // fillData and sendRows start from nothing; texture_ is kept and drawn until finishLoad.
    gfx::safeRelease(staging_);
    gfx::safeRelease(next_);
    filled_ = sendDone_ = false;
    sent_ = {};
    state_ = Prepared;
}

void DDSTextureLoader::fillData() {
    // The level-count check skips a fill when image_ no longer matches what prepare recorded,
    // since width_, height_ and format_ would then describe another image.
    if (filled_ || image_.levels.empty() || !deviceGlobal || levels_ != image_.levels.size()) return;
    // The device is the render thread's: a worker let go (its request given up) touches it no
    // more, and a device loss, which lets it go first, releases what it made only after this.
    const LoaderWorker::Claim claim;
    // Without the claim nothing is made and filled_ stays false, so a later call can try again.
    if (!claim) return;
    // Made here rather than at prepare: a large page's zeroed copy costs the render thread
    // nothing on a worker.
    if (gfx::failed(deviceGlobal->createTexture(width_, height_, levels_, 0, format_, gfx::Pool::SystemMemory,
                                                &staging_)))
        return;
    // Levels are copied row by row because the locked pitch can be wider than the file's rowBytes:
    // rows of 1000 bytes under a pitch of 1024 leave 24 bytes per row untouched.
    for (uint32_t level = 0; level < levels_; ++level) {
        gfx::LockedRect locked;
        // A level that cannot be locked is skipped and the others are still copied.
        if (gfx::failed(staging_->lockRect(level, locked, nullptr, 0))) continue;
        const gfx::DdsLevel& source = image_.levels[level];
        auto* destination = static_cast<uint8_t*>(locked.bits);
        const uint8_t* row = image_.levelData(level);
        for (uint32_t r = 0; r < source.rows; ++r) {
            std::memcpy(destination, row, source.rowBytes);
            destination += locked.pitch;
            row += source.rowBytes;
        }
        staging_->unlockRect(level);
    }
    filled_ = true;
    // The copy holds every level now.
    std::string().swap(bytes_);
    image_ = gfx::DdsImage{};
    // The default-pool texture is built here in kWorkerSliceBytes parts, checking for a stop
    // between them; a null result leaves next_ empty and sendDone_ false, so sendRows makes it on
    // the render thread instead.
    next_ = gfx::copyTextureOffThread(*staging_, uint32_t(kWorkerSliceBytes),
                                      [] { return LoaderWorker::cancelRequested(); });
    sendDone_ = next_ != nullptr;
}

// Makes texture_ from staging_ in one updateTexture call, without slices.
gfx::Result DDSTextureLoader::createDefaultTexture() {
    gfx::safeRelease(texture_);
    if (!staging_ || !deviceGlobal) return gfx::Result::InvalidCall;
    gfx::Result result =
        deviceGlobal->createTexture(width_, height_, levels_, 0, format_, gfx::Pool::Default, &texture_);
    if (gfx::failed(result)) {
        LOG_MESSAGE("Could not create the texture of \"%s\"", path_.c_str());
        return result;
    }
    // onResetDevice marks the whole of staging_ dirty first, so that every level is sent.
    return deviceGlobal->updateTexture(staging_, texture_);
}

bool DDSTextureLoader::sendRows(std::size_t budget) {
    // Nothing is sent before fillData has succeeded, after the send has ended, or without the
    // staging copy or device.
    if (!filled_ || sendDone_ || !staging_ || !deviceGlobal) return false;
    // The first call only makes next_ and returns true, so making it costs a frame of its own and
    // the rows start at the next call with a fresh cursor.
    if (!next_) {
        if (gfx::failed(deviceGlobal->createTexture(width_, height_, levels_, 0, format_, gfx::Pool::Default,
                                                    &next_))) {
            LOG_MESSAGE("Could not create the texture of \"%s\"", path_.c_str());
            // sendDone_ stops every later call; next_ stays null, so finishLoad keeps the old
            // texture.
            sendDone_ = true;
            return false;
        }
        sent_ = {};
        return true;
    }
    bool refused = false;
    // copyNextRows moves sent_ on by up to budget bytes and returns true once every level is
    // copied.
    sendDone_ = gfx::copyNextRows(*staging_, *next_, sent_, budget, refused);
    // A refused copy drops next_, so finishLoad keeps the old texture_ rather than swapping in a
    // partly filled one.
    if (refused) {
        LOG_MESSAGE("Could not fill the texture of \"%s\"", path_.c_str());
        gfx::safeRelease(next_);
        sendDone_ = true;
    }
    return !sendDone_;
}

// A slice goes out only between prepare and finishLoad, which sets Loaded.
bool DDSTextureLoader::sendSlice() { return state_ == Prepared && sendRows(kSliceBytes); }

void DDSTextureLoader::finishLoad() {
    fillData();
    // With an unlimited budget, the loop ends once copyNextRows reports the texture whole or a
    // step fails.
    while (sendRows(std::numeric_limits<std::size_t>::max())) {
    }
    // Only a next_ that survived the send replaces texture_; after any failure the previous
    // texture is still drawn.
    if (filled_ && next_) {
        gfx::safeRelease(texture_);
        texture_ = next_;
        next_ = nullptr;
    }
    // The file data goes even when fillData never ran, so a Loaded loader holds no file bytes.
    std::string().swap(bytes_);
    image_ = gfx::DdsImage{};
    state_ = Loaded;
}

void DDSTextureLoader::onLostDevice() {
    // staging_ is in system memory and survives the loss; sent_ and sendDone_ are reset so that a
    // load still in slices makes next_ again from its first row.
    gfx::safeRelease(texture_);
    gfx::safeRelease(next_);
    sendDone_ = false;
    sent_ = {};
}

void DDSTextureLoader::onResetDevice() {
    // Only a finished load is rebuilt here; one still in progress makes next_ again through
    // sendRows.
    if (!staging_ || state_ != Loaded) return;
    staging_->addDirtyRect(nullptr);
    createDefaultTexture();
}

void DDSTextureLoader::unload() {
    // The textures are released and the progress cleared, but path_ is kept.
    gfx::safeRelease(staging_);
    gfx::safeRelease(texture_);
    gfx::safeRelease(next_);
    filled_ = sendDone_ = false;
    sent_ = {};
}
