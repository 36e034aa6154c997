/*
 * Creates the graphics device for a window and keeps its present parameters, resetting it when it
 * is lost or when the display mode or back-buffer size changes. Each reset runs through
 * resetCycle: onLostDevice, the device reset, then onResetDevice. applyPendingDisplayChange reads
 * the request flags and wanted size the caller sets; a mode change goes to setFullScreen, while a
 * resize resets only when the new parameters differ from the ones in force. handleLostDevice tells
 * the caller whether to skip the frame.
 */
#include "render/render_task.h"

#include "platform/clock.h"
#include "render/device_global.h"

namespace {

// Whether a reset to wanted would give the device what it has already: the back buffer, its
// sampling and the presentation as they are.
bool inForce(const gfx::PresentParameters& wanted, const gfx::PresentParameters& current) {
    // Compares every present parameter except the device window.
    return wanted.backBufferWidth == current.backBufferWidth && wanted.backBufferHeight == current.backBufferHeight &&
           wanted.backBufferFormat == current.backBufferFormat && wanted.backBufferCount == current.backBufferCount &&
           wanted.multiSampleType == current.multiSampleType &&
           wanted.multiSampleQuality == current.multiSampleQuality && wanted.swapEffect == current.swapEffect &&
           wanted.windowed == current.windowed && wanted.enableAutoDepthStencil == current.enableAutoDepthStencil &&
           wanted.autoDepthStencilFormat == current.autoDepthStencilFormat && wanted.flags == current.flags &&
           wanted.fullScreenRefreshRate == current.fullScreenRefreshRate &&
           wanted.presentationInterval == current.presentationInterval;
}

} // namespace

RenderTask::RenderTask(gfx::WindowHandle window, ThreadResourcePool* renderPool, std::uint32_t width,
                       std::uint32_t height)
    : backBufferWidth(width), backBufferHeight(height), window_(window), renderPool_(renderPool) {}

RenderTask::~RenderTask() = default;

// Hardware T&L keeps the stored behaviour flags; without it, software vertex processing is used. A
// pure device is added only together with hardware vertex processing.
gfx::Result RenderTask::createDevice() {
    system_ = gfx::GraphicsSystem::create();
    if (!system_) return gfx::Result::NotAvailable;

    gfx::DisplayMode mode;
    system_->getAdapterDisplayMode(0, mode);
    system_->checkDeviceType(0, deviceType_, mode.format, mode.format, true);
    system_->checkDeviceType(0, deviceType_, gfx::Format::X8R8G8B8, gfx::Format::X8R8G8B8, false);

    gfx::Caps caps;
    system_->getDeviceCaps(0, deviceType_, caps);
    std::uint32_t flags = (caps.devCaps & gfx::DeviceCaps::HardwareTransformAndLight)
                              ? behaviourFlags_
                              : gfx::CreateFlags::SoftwareVertexProcessing;
    if ((caps.devCaps & gfx::DeviceCaps::PureDevice) && (flags & gfx::CreateFlags::HardwareVertexProcessing)) {
        flags |= gfx::CreateFlags::PureDevice;
    }
    behaviourFlags_ = flags;

    presentParameters_ = gfx::PresentParameters{};
    presentParameters_.backBufferWidth = 0;
    presentParameters_.backBufferHeight = 0;
    presentParameters_.backBufferFormat = gfx::Format::X8R8G8B8;
    presentParameters_.backBufferCount = 1;
    presentParameters_.swapEffect = gfx::SwapEffect::Discard;
    presentParameters_.deviceWindow = window_;
    presentParameters_.windowed = true;
    presentParameters_.enableAutoDepthStencil = false;
    presentParameters_.flags = 0;
    presentParameters_.fullScreenRefreshRate = 0;
    presentParameters_.presentationInterval = gfx::PresentInterval::One;

    // Adapter 0 is used unless an adapter's description contains "PerfHUD". The first such adapter
    // is taken with the reference device type.
    std::uint32_t adapter = 0;
    for (std::uint32_t i = 0; i < system_->adapterCount(); ++i) {
        gfx::AdapterIdentifier identifier;
        if (gfx::succeeded(system_->getAdapterIdentifier(i, identifier)) &&
            identifier.description.find("PerfHUD") != std::string::npos) {
            adapter = i;
            deviceType_ = gfx::DeviceType::Reference;
            break;
        }
    }
    return system_->createDevice(adapter, deviceType_, window_, behaviourFlags_, presentParameters_, &deviceGlobal);
}

// Runs both callbacks even when there is no device, so device objects are released and remade in
// pairs.
void RenderTask::resetCycle() {
    onLostDevice();
    if (deviceGlobal) deviceGlobal->reset(presentParameters_);
    onResetDevice();
}

// Returns true when the caller should skip the frame: there is no device, or it is still lost
// (after a 20 ms sleep). A device that can be reset is reset here, and false is returned.
bool RenderTask::handleLostDevice() {
    if (!deviceGlobal) return true;
    switch (deviceGlobal->testCooperativeLevel()) {
    case gfx::Result::DeviceLost:
        platform::sleepMilliseconds(20);
        return true;
    case gfx::Result::DeviceNotReset:
        resetCycle();
        return false;
    default:
        return false;
    }
}

void RenderTask::applyPendingDisplayChange() {
    if (!displayChangeRequested && !resizePending) return;
    displayChangeRequested = false;
    bool windowed = presentParameters_.windowed;
    // The requested mode differs from the current one when fullScreenWanted equals windowed.
    // resizePending is left set on this path, so a pending resize is checked on a later call.
    if (fullScreenWanted == windowed) {
        setFullScreen(fullScreenWanted);
        return;
    }
    presentParameters_.flags = 0;
    presentParameters_.backBufferWidth = backBufferWidth;
    presentParameters_.backBufferHeight = backBufferHeight;
    if (resizePending) {
        resizePending = false;
        // Start-up asks twice for the size the device was made with (the window's first size and
        // the settings the update side applies), and a window can be sized back to where it was:
        // a reset to what is in force would only make every device object again.
        if (deviceGlobal && inForce(presentParameters_, deviceGlobal->presentParameters())) return;
        resetCycle();
    }
}

// Does nothing when the device is already in the requested mode. Otherwise the new mode and the
// stored back-buffer size are written into the present parameters.
void RenderTask::setFullScreen(bool fullScreen) {
    if (fullScreen) {
        if (!presentParameters_.windowed) return;
        presentParameters_.backBufferFormat = gfx::Format::X8R8G8B8;
        presentParameters_.windowed = false;
    } else {
        if (presentParameters_.windowed) return;
        presentParameters_.windowed = true;
    }
    presentParameters_.backBufferWidth = backBufferWidth;
    presentParameters_.backBufferHeight = backBufferHeight;
    presentParameters_.flags = 0;
    if (!deviceGlobal) return;
    switch (deviceGlobal->testCooperativeLevel()) {
    case gfx::Result::DeviceLost:
        // The new parameters stay stored and take effect at the next reset.
        platform::sleepMilliseconds(20);
        return;
    case gfx::Result::DeviceNotReset:
        resetCycle();
        break;
    default:
        break;
    }
    resetCycle();
}
