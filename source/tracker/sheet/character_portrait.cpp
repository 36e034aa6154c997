/*
 * Draws the character's portrait in an outlined frame on a panel and lets the player replace it
 * with an image file. The file dialog and the error popup only set flags; update then acts on them
 * and advances a two-step save. First it waits for the render side to load the chosen image, then
 * for it to write the image to the portrait path. Two pointers, imageObject (shown) and
 * savingObject (being saved), may hold the same render object; drop destroys it only when neither
 * still does. update must run every frame, attached or not, for a pending save to finish.
 */
#include "tracker/sheet/character_portrait.h"

#include <algorithm>
#include <vector>

#include "app/log.h"
#include "app/ui_context.h"
#include "platform/paths.h"
#include "rules/character_sheet.h"
#include "tracker/brav_config.h"
#include "ui/game_ui_element_group.h"
#include "ui/game_ui_info_popup_dialog.h"
#include "ui/game_ui_load_file_dialog.h"
#include "ui/theme.h"
#include "ui/ui_object_params.h"
#include "ui/window_manager.h"

namespace {

constexpr const char* imageRenderable = "UITexturedRectangleRenderable";
constexpr const char* dialogTheme = "default_theme";
// The frame's top-left corner on screen and its size in pixels; the picture sits inside its border.
constexpr float frameLeft = -0.875f;
constexpr float frameTop = 0.785f;
constexpr float frameWidthPixels = 156.0f;
constexpr float frameHeightPixels = 190.0f;
constexpr float borderPixels = 3.0f;

} // namespace

// Nothing is drawn until attach is given a panel.
CharacterPortrait::CharacterPortrait(std::uint32_t tag, UIContext* owner, const Theme* theme, BRAVConfig* config,
                                     CharacterSheet* character)
    : tag_(tag), owner_(owner), theme_(theme), config_(config), character_(character) {}

// Detaching first takes down the frame and the shown picture; any picture still being saved is
// destroyed last, once no other pointer holds it.
CharacterPortrait::~CharacterPortrait() {
    detach();
    closeFileDialog();
    closeErrorPopup();
    drop(savingObject);
}

std::string CharacterPortrait::saveFailedMessage(const std::string& portraitPath) {
    return "Failed to save portrait file " + portraitPath + ".";
}

// Every render call below goes through this, so without an owner they all do nothing.
RenderInterface* CharacterPortrait::renderInterface() const { return owner_ ? owner_->renderInterface : nullptr; }

void CharacterPortrait::attach(GameUIElementGroup* panel) {
    panel_ = panel;
    RenderInterface* ri = renderInterface();
    if (panel_ && ri) {
        // Re-attaching replaces an earlier frame rather than adding a second one.
        uiobject::destroy(ri, frameObject);
        frameObject = uiobject::create(ri, "ui_outlined_rectangle", panel_->depth + 1);
        // Screen coordinates span 2 across the window, so one pixel is 2 / width: at 1280 wide px
        // is 0.0015625 and the 156-pixel frame is about 0.244 wide. The max with 1 avoids dividing
        // by zero.
        const float px = 2.0f / static_cast<float>(std::max<std::uint32_t>(ri->updateSettings().width, 1));
        const float py = 2.0f / static_cast<float>(std::max<std::uint32_t>(ri->updateSettings().height, 1));
        uiobject::setCorners<OutlinedRectangleParameters>(
            frameObject, frameLeft, frameTop, frameLeft + frameWidthPixels * px, frameTop - frameHeightPixels * py);
        if (theme_) {
            uiobject::setColour(frameObject, OutlinedRectangleParameters::colour, (*theme_)[Theme::WidgetNormal]);
            uiobject::setColour(frameObject, OutlinedRectangleParameters::borderColour,
                                (*theme_)[Theme::WidgetOutlineNormal]);
            uiobject::setColour(frameObject, OutlinedRectangleParameters::borderColour2,
                                (*theme_)[Theme::WidgetOutlineNormal2]);
        }
        uiobject::setBorders(frameObject, 1, 1, 2, 2);
        // A chosen picture still waiting for its save is the newest one: it stays in the frame.
        if (savingObject) {
            drop(imageObject);
            imageObject = savingObject;
            imageObject->setRenderLayer(imageLayer());
            placeImage(imageObject);
        } else {
            showStoredPortrait();
        }
    }
}

void CharacterPortrait::detach() {
    uiobject::destroy(renderInterface(), frameObject);
    panel_ = nullptr;
    // A picture still to be saved moves out of sight; it is still drawn, so the render side writes the file.
    placeImage(savingObject);
    // When the shown picture is the one being saved, savingObject still holds it, so drop only
    // clears imageObject and the object survives.
    drop(imageObject);
}

// Only records the outcome; update acts on it. Any event from the dialog other than its OK button
// counts as a cancel.
void CharacterPortrait::onFileDialog(UIEvent::Data& event) {
    if (event.parentName != "loadFileDialog" || !fileDialog) return;
    if (event.name == "okButton") {
        chosenFolder = fileDialog->currentPath;
        chosenFileName = fileDialog->chosenFileName;
        fileChosen = 1;
    } else {
        dialogCancelled = 1;
    }
}

void CharacterPortrait::onErrorPopup(UIEvent::Data& event) {
    if (event.name == "okButton") errorPopupClosed = 1;
}

// A choice is acted on before the dialog is closed and before stepSave. A newly chosen image is
// therefore checked for its load status in the same frame.
void CharacterPortrait::update() {
    if (dialogCancelled) {
        dialogCancelled = 0;
        closeFileDialog();
    }
    if (fileChosen) {
        fileChosen = 0;
        const std::string chosen = chosenFolder + chosenFileName;
        // Compared as files, so a chosen path that only spells the portrait path differently still
        // keeps the stored portrait unwritten.
        if (character_ && platform::isSameFile(chosen, character_->portraitPath)) {
            keepStoredPortrait();
        } else {
            showChosenImage(chosen);
        }
        closeFileDialog();
    }
    if (errorPopupClosed) {
        errorPopupClosed = 0;
        closeErrorPopup();
    }
    stepSave();
}

// Without a picture to save there is nothing to wait for, and the step is reset so a stale step
// cannot act on a later object.
void CharacterPortrait::stepSave() {
    if (!savingObject) {
        saveStep_ = SaveStep::None;
        return;
    }
    const std::uint32_t status = savingObject->status();
    switch (saveStep_) {
    // The render side either refuses the file, which reports the load error and ends the save, or
    // reports it ready. Any other status leaves the step waiting for a later frame.
    case SaveStep::WaitingForImage:
        if (status == RenderInterface::UIObject::Refused) {
            LOG_MESSAGE("The portrait image %s%s could not be read", savingObject->folder().c_str(),
                        savingObject->fileName().c_str());
            showError(loadFailedMessage);
            finishSave(false);
        } else if (status == RenderInterface::UIObject::Ready) {
            // Only a picture that loaded is written: the file at the portrait path stays as it is otherwise.
            uiobject::setString(savingObject, TexturedRectangleParameters::saveFileName,
                                character_ ? character_->portraitPath : std::string());
            uiobject::setBool(savingObject, TexturedRectangleParameters::shouldSaveFile, true);
            // With no character the save file name is empty.
            saveStep_ = SaveStep::WaitingForSave;
        }
        break;
    case SaveStep::WaitingForSave:
        if (status == RenderInterface::UIObject::SaveFailed) {
            showError(saveFailedMessage(character_ ? character_->portraitPath : std::string()));
            finishSave(false);
        } else if (status == RenderInterface::UIObject::Saved) {
            finishSave(true);
        }
        break;
    case SaveStep::None:
        break;
    }
}

// The save and resize flags are cleared so the render side stops acting on an object that may stay
// on screen.
void CharacterPortrait::finishSave(bool written) {
    uiobject::setBool(savingObject, TexturedRectangleParameters::shouldSaveFile, false);
    uiobject::setBool(savingObject, TexturedRectangleParameters::shouldResizeTexture, false);
    // After a failure the shown copy is released first, so the drop of savingObject that follows
    // finds no other holder and destroys it. After a success imageObject keeps the object, and the
    // new picture stays in the frame.
    if (!written && imageObject == savingObject) drop(imageObject);
    drop(savingObject);
    // After a failure the frame shows again what the portrait path holds.
    if (panel_ && !imageObject) showStoredPortrait();
    saveStep_ = SaveStep::None;
}

// Splits at the last slash or backslash: "art/hero.png" gives folder "art/" and file "hero.png",
// and a bare "hero.png" gives an empty folder. Returns null without a render interface or when the
// object cannot be made.
RenderInterface::UIObject* CharacterPortrait::createImage(const std::string& path) {
    RenderInterface* ri = renderInterface();
    if (!ri) return nullptr;
    const std::string::size_type slash = path.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    RenderInterface::UIObject* image = ri->createTexturedRectObject(imageRenderable, folder, file);
    if (!image) return nullptr;
    image->setRenderLayer(imageLayer());
    // The texture is resized to 256 by 256 on loading, which is also the size a save writes.
    uiobject::setVector2(image, TexturedRectangleParameters::texturePixelDimensions, pixelSize, pixelSize);
    uiobject::setBool(image, TexturedRectangleParameters::shouldResizeTexture, true);
    placeImage(image);
    return image;
}

std::uint32_t CharacterPortrait::imageLayer() const {
    // The frame is one layer above the panel, the picture one above the frame.
    return std::min((panel_ ? panel_->depth : 0) + 2, uiobject::topLayer);
}

// Inside the 3-pixel border the picture fills 150 by 184 pixels. Detached, it gets a zero-size
// rectangle at the same corner, so it stays alive but shows nothing.
void CharacterPortrait::placeImage(RenderInterface::UIObject* image) const {
    RenderInterface* ri = renderInterface();
    if (!image || !ri) return;
    const float px = 2.0f / static_cast<float>(std::max<std::uint32_t>(ri->updateSettings().width, 1));
    const float py = 2.0f / static_cast<float>(std::max<std::uint32_t>(ri->updateSettings().height, 1));
    const float left = frameLeft + borderPixels * px, top = frameTop - borderPixels * py;
    if (panel_) {
        const float innerWidth = frameWidthPixels - 2.0f * borderPixels;
        const float innerHeight = frameHeightPixels - 2.0f * borderPixels;
        uiobject::setCorners<TexturedRectangleParameters>(image, left, top, left + innerWidth * px,
                                                          top - innerHeight * py);
    } else {
        uiobject::setCorners<TexturedRectangleParameters>(image, left, top, left, top);
    }
}

// The holder is cleared first, so the check that follows only asks whether the other pointer still
// holds the object.
void CharacterPortrait::drop(RenderInterface::UIObject*& holder) {
    RenderInterface::UIObject* object = holder;
    holder = nullptr;
    if (object && object != imageObject && object != savingObject) uiobject::destroy(renderInterface(), object);
}

// The old picture is dropped before any check, so an empty path, a missing file or no panel leaves
// the frame empty.
void CharacterPortrait::showStoredPortrait() {
    drop(imageObject);
    if (!panel_ || !character_ || character_->portraitPath.empty()) return;
    if (!platform::isRegularFile(character_->portraitPath)) return;
    imageObject = createImage(character_->portraitPath);
}

// Detached, only savingObject holds the new picture, and it sits as a point until the save ends.
// If it cannot be created the save step goes back to None.
void CharacterPortrait::showChosenImage(const std::string& path) {
    // A choice made while an earlier one is still being saved replaces it: that save is dropped.
    drop(imageObject);
    drop(savingObject);
    savingObject = createImage(path);
    if (panel_) imageObject = savingObject;
    saveStep_ = savingObject ? SaveStep::WaitingForImage : SaveStep::None;
}

void CharacterPortrait::keepStoredPortrait() {
    // The newest choice is the portrait as it is: an earlier one still waiting for its save is dropped.
    drop(imageObject);
    drop(savingObject);
    saveStep_ = SaveStep::None;
    showStoredPortrait();
}

// Prefers the folder of the last saved file when it still exists, then the settings folder, then
// "./". The path is split only at '/'; a name with no slash tries ".".
std::string CharacterPortrait::dialogFolder() const {
    if (config_ && !config_->LastSavedFilePath.empty()) {
        const std::string::size_type slash = config_->LastSavedFilePath.find_last_of('/');
        const std::string folder =
            slash == std::string::npos ? std::string(".") : config_->LastSavedFilePath.substr(0, slash + 1);
        if (platform::isDirectory(folder)) return folder;
    }
    if (config_ && !config_->getSettingsFolder().empty()) return config_->getSettingsFolder() + "/";
    return "./";
}

// A second call while the dialog is open does nothing, as does a call with no window manager.
void CharacterPortrait::openFileDialog() {
    WindowManager* wm = owner_ ? owner_->windowManager : nullptr;
    if (fileDialog || !wm) return;
    const std::vector<GameUILoadFileDialog::Filter> filters = {{"Image Files", {"png", "jpg", "bmp", "tga"}}};
    fileDialog = new GameUILoadFileDialog(tag_, owner_, wm->getTheme(dialogTheme), dialogFolder(), loadflag::showFilter,
                                          filters, "Image Files", "loadFileDialog", "", nullptr,
                                          loadflag::includeFolders, loadflag::doubleClickOpens,
                                          loadflag::foldersNotSelectable, "Choose a file to load...");
    fileDialog->eventSignal.connect(this, &CharacterPortrait::onFileDialog);
    wm->addWindow(fileDialog);
    wm->setActiveWindow(fileDialog);
}

// The slot is disconnected before the window is removed, so no later dialog event reaches this
// object; the pointer is then cleared so the dialog can be opened again.
void CharacterPortrait::closeFileDialog() {
    if (!fileDialog) return;
    fileDialog->eventSignal.disconnect(this);
    if (WindowManager* wm = owner_ ? owner_->windowManager : nullptr) wm->removeWindow(fileDialog);
    fileDialog = nullptr;
}

// With no window manager a failure is not shown, though the save still ends.
void CharacterPortrait::showError(const std::string& message) {
    WindowManager* wm = owner_ ? owner_->windowManager : nullptr;
    if (!wm) return;
    // One popup at a time: a newer failure replaces the message of one still open.
    closeErrorPopup();
    errorPopup = new GameUIInfoPopupDialog(tag_, owner_, wm->getTheme(dialogTheme), errorTitle, message,
                                           "errorPopupDialog", 0);
    errorPopup->eventSignal.connect(this, &CharacterPortrait::onErrorPopup);
    wm->addWindow(errorPopup);
    wm->setActiveWindow(errorPopup);
}

// Called by showError and the destructor as well as update; with no popup open it does nothing.
void CharacterPortrait::closeErrorPopup() {
    if (!errorPopup) return;
    errorPopup->eventSignal.disconnect(this);
    if (WindowManager* wm = owner_ ? owner_->windowManager : nullptr) wm->removeWindow(errorPopup);
    errorPopup = nullptr;
}
