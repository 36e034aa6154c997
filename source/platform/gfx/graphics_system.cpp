/*
 * Answers display and format queries for a single adapter, index 0, through SDL's video subsystem,
 * and builds the Device that draws through GL. create starts SDL video only when it is not already
 * running, and the destructor shuts it down only in that case, so a program that started video
 * itself keeps it. Every adapter query rejects any adapter other than 0 with InvalidCall, and
 * display modes are always reported as X8R8G8B8. Four process-wide atomic switches hold test
 * settings; getDeviceCaps reads the shader level, and the header says devices made afterwards read
 * the others.
 */
#include "platform/gfx/graphics_system.h"

#include <SDL2/SDL.h>

#include <atomic>

#include "platform/gfx/device.h"
#include "platform/gfx/format_info.h"

namespace gfx {
namespace {

// The defaults are shader level 3, S3TC allowed, shared upload allowed and no GL error handler.
// Atomics let one thread set a switch while others read it.
std::atomic<uint32_t> g_shaderLevel{3};
std::atomic<bool> g_s3tcAllowed{true};
std::atomic<bool> g_sharedUploadAllowed{true};
std::atomic<GlErrorHandler> g_glErrorHandler{nullptr};

// Only the two 32-bit formats count as display or back-buffer formats. The three check methods
// below test against this.
bool isDisplayFormat(Format format) { return format == Format::X8R8G8B8 || format == Format::A8R8G8B8; }

} // namespace

void setReportedShaderLevel(uint32_t level) { g_shaderLevel = level; }
uint32_t reportedShaderLevel() { return g_shaderLevel; }
void setDriverS3tcAllowed(bool allowed) { g_s3tcAllowed = allowed; }
bool driverS3tcAllowed() { return g_s3tcAllowed; }
void setSharedUploadAllowed(bool allowed) { g_sharedUploadAllowed = allowed; }
bool sharedUploadAllowed() { return g_sharedUploadAllowed; }
void setGlErrorHandler(GlErrorHandler handler) { g_glErrorHandler = handler; }
GlErrorHandler glErrorHandler() { return g_glErrorHandler; }

GraphicsSystem* GraphicsSystem::create() {
    // Records whether this call started video, not some earlier caller, so the destructor undoes
    // only its own start.
    bool initialised = false;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        // If video fails to start, the result is null and no object is made.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
        initialised = true;
    }
    auto* system = new GraphicsSystem();
    system->initialisedVideo_ = initialised;
    return system;
}

GraphicsSystem::~GraphicsSystem() {
    if (initialisedVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Result GraphicsSystem::getAdapterIdentifier(uint32_t adapter, AdapterIdentifier& out) const {
    if (adapter != 0) return Result::InvalidCall;
    const char* driver = SDL_GetCurrentVideoDriver();
    // SDL gives null when no video driver is active. The empty string keeps the description well
    // formed.
    out.driver = driver ? driver : "";
    out.description = "OpenGL 3.3 core on SDL video driver " + out.driver;
    return Result::Ok;
}

Result GraphicsSystem::getAdapterDisplayMode(uint32_t adapter, DisplayMode& out) const {
    // out is cleared first, so callers get a zeroed mode on every failure path.
    out = DisplayMode{};
    if (adapter != 0) return Result::InvalidCall;
    SDL_DisplayMode mode;
    // Display 0 stands for the single adapter. Its desktop mode is reported as X8R8G8B8 whatever
    // SDL's own pixel format is.
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return Result::NotAvailable;
    out = DisplayMode{uint32_t(mode.w), uint32_t(mode.h), uint32_t(mode.refresh_rate), Format::X8R8G8B8};
    return Result::Ok;
}

uint32_t GraphicsSystem::getAdapterModeCount(uint32_t adapter, Format format) const {
    // Any other format gets zero modes, so enumAdapterModes rejects every index for it.
    if (adapter != 0 || format != Format::X8R8G8B8) return 0;
    const int count = SDL_GetNumDisplayModes(0);
    return count > 0 ? uint32_t(count) : 0;
}

Result GraphicsSystem::enumAdapterModes(uint32_t adapter, Format format, uint32_t index, DisplayMode& out) const {
    out = DisplayMode{};
    // Adapter and bounds checks come through getAdapterModeCount. For example, with 5 SDL modes,
    // index 5 returns InvalidCall before SDL is asked.
    if (index >= getAdapterModeCount(adapter, format)) return Result::InvalidCall;
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(0, int(index), &mode) != 0) return Result::NotAvailable;
    out = DisplayMode{uint32_t(mode.w), uint32_t(mode.h), uint32_t(mode.refresh_rate), Format::X8R8G8B8};
    return Result::Ok;
}

Result GraphicsSystem::checkDeviceType(uint32_t adapter, DeviceType, Format displayFormat, Format backBufferFormat,
                                       bool) const {
    if (adapter != 0) return Result::InvalidCall;
    // The device type and windowed flag are ignored. Only the two formats decide the result.
    return isDisplayFormat(displayFormat) && isDisplayFormat(backBufferFormat) ? Result::Ok : Result::NotAvailable;
}

Result GraphicsSystem::checkDeviceFormat(uint32_t adapter, DeviceType, Format adapterFormat, uint32_t usage,
                                         ResourceType resourceType, Format format) const {
    if (adapter != 0 || !isDisplayFormat(adapterFormat)) return Result::InvalidCall;
    const FormatInfo* info = formatInfo(format);
    if (!info) return Result::NotAvailable;
    // The order sets which rule wins: depth-stencil usage accepts only depth formats, any other
    // usage rejects them, render targets reject compressed formats, and only textures, cube
    // textures and surfaces pass. For example, a compressed render-target texture stops at the
    // RenderTarget test.
    if (usage & Usage::DepthStencil) return info->depth ? Result::Ok : Result::NotAvailable;
    if (info->depth) return Result::NotAvailable;
    if ((usage & Usage::RenderTarget) && info->isCompressed()) return Result::NotAvailable;
    if (resourceType != ResourceType::Texture && resourceType != ResourceType::CubeTexture &&
        resourceType != ResourceType::Surface)
        return Result::NotAvailable;
    return Result::Ok;
}

Result GraphicsSystem::checkDepthStencilMatch(uint32_t adapter, DeviceType, Format adapterFormat,
                                              Format renderTargetFormat, Format depthFormat) const {
    if (adapter != 0 || !isDisplayFormat(adapterFormat)) return Result::InvalidCall;
    const FormatInfo* target = formatInfo(renderTargetFormat);
    const FormatInfo* depth = formatInfo(depthFormat);
    // A match needs a known, uncompressed, non-depth colour format and a known depth format. Sizes
    // are not compared.
    return target && !target->depth && !target->isCompressed() && depth && depth->depth ? Result::Ok
                                                                                       : Result::NotAvailable;
}

Result GraphicsSystem::getDeviceCaps(uint32_t adapter, DeviceType type, Caps& caps) const {
    caps = Caps{};
    if (adapter != 0) return Result::InvalidCall;
    caps.deviceType = type;
    caps.devCaps = DeviceCaps::HardwareTransformAndLight | DeviceCaps::PureDevice;
    // Both shader versions follow reportedShaderLevel at the time of this call, so
    // setReportedShaderLevel changes only caps read after it.
    caps.vertexShaderVersion = shaderVersion(reportedShaderLevel(), 0);
    caps.pixelShaderVersion = shaderVersion(reportedShaderLevel(), 0);
    // GL 3.3 guarantees these.
    caps.maxTextureWidth = caps.maxTextureHeight = 1024;
    caps.maxAnisotropy = 1;
    // The render-target and stream limits come from Device's own constants, so caps and device
    // agree.
    caps.maxSimultaneousRenderTargets = Device::kMaxRenderTargets;
    caps.maxStreams = Device::kMaxStreams;
    return Result::Ok;
}

Result GraphicsSystem::createDevice(uint32_t adapter, DeviceType, WindowHandle focusWindow, uint32_t,
                                    PresentParameters& parameters, Device** out) {
    if (!out) return Result::InvalidCall;
    *out = nullptr;
    if (adapter != 0) return Result::InvalidCall;
    // A device window given in the parameters takes priority over the focus window.
    WindowHandle window = parameters.deviceWindow ? parameters.deviceWindow : focusWindow;
    auto* device = new Device();
    Result result = device->initialise(window, parameters);
    // On a failed initialise, the device is released through its reference count and the failure
    // code is passed on. *out stays null.
    if (failed(result)) {
        device->release();
        return result;
    }
    *out = device;
    return Result::Ok;
}

} // namespace gfx
