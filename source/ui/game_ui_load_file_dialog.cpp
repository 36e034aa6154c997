/*
 * Lets the user pick a file, or a folder when folders are selectable, from a listing of
 * currentPath. The constructor builds a path box, the list, a file-name box, Open and Cancel
 * buttons and, when asked, a filter combo, then lists the folder. Handlers never rebuild the
 * listing or open a popup themselves: they set pathChanged, showError or closeError, and update
 * acts on these flags before the base window's update. entries keeps the listing order, while
 * rowEntries maps each list row, folders first, to an index in entries. Opening goes through
 * reportOk, which copies the file box's text to chosenFileName; Cancel and closing the window both
 * emit a cancelButton click.
 */
#include "ui/game_ui_load_file_dialog.h"

#include "render/render_interface.h"
#include "render/text_markup.h"
#include "ui/game_ui_combo_box.h"
#include "ui/game_ui_editable_text_line_box.h"
#include "ui/game_ui_info_popup_dialog.h"
#include "ui/game_ui_push_button.h"
#include "ui/game_ui_scrollable_selectable_item_list.h"
#include "ui/game_ui_text_list_item.h"
#include "ui/window_manager.h"

namespace {
const float folderColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float fileColour[4] = {0.5f, 0.5f, 0.5f, 1.0f};
const float dialogTopLeft[2] = {-0.8f, 0.8f};
const float dialogBottomRight[2] = {0.8f, -0.8f};
// Without a window manager to ask, the depth of a dialog opened on the main menu.
constexpr std::uint32_t dialogDepth = 9;

// A dialog of its own goes above every window open.
std::uint32_t topLevelDepth(const UIContext* owner) {
    return owner && owner->windowManager ? owner->windowManager->depthForNewWindow() : dialogDepth;
}
} // namespace

GameUILoadFileDialog::GameUILoadFileDialog(std::uint32_t tag, UIContext* owner, const Theme* theme,
                                           const std::string& startFolder, bool showFilter,
                                           const std::vector<Filter>& filterList, const std::string& selectedFilter,
                                           const std::string& name, const std::string& subFolder,
                                           GameUIBaseElement* parent, bool includeFolders, bool doubleClickOpens,
                                           bool foldersSelectable, const std::string& title)
    : GameUIBaseWindow(tag, owner, theme, name, title, dialogTopLeft, dialogBottomRight,
                       parent ? childDepth(parent) : topLevelDepth(owner), parent, true),
      tag(tag), subFolder(subFolder), showFilter(showFilter ? 1 : 0), includeFolders(includeFolders ? 1 : 0),
      doubleClickOpens(doubleClickOpens ? 1 : 0), foldersSelectable(foldersSelectable ? 1 : 0) {
    // A sub-folder is joined with slashes, so "data" and "maps" give "data/maps/".
    setCurrentPath(subFolder.empty() ? startFolder : startFolder + "/" + subFolder + "/");
    if (showFilter) {
        // An empty choice falls back to "*", which lists everything.
        currentFilter = selectedFilter.empty() ? "*" : selectedFilter;
        // Filters are keyed by name; a duplicate name keeps the last one given.
        for (const Filter& filter : filterList) filters[filter.name] = filter;
    } else {
        currentFilter = "*";
    }
    // Closing the window from its frame arrives here as "closeDialog".
    windowSignal.connect(this, &GameUILoadFileDialog::onWindow);

    const std::string fontName = renderer ? renderer->mainFontName() : std::string();
    const float listTl[2] = {-0.9f, 0.6f}, listBr[2] = {0.9f, -0.6f};
    fileNameList = new GameUIScrollableSelectableItemList(tag, owner, listTl, listBr, theme, "fileNameList", this, 0);
    fileNameList->eventSignal.connect(this, &GameUILoadFileDialog::onList);
    addChild(fileNameList);

    const float pathTl[2] = {-0.9f, 0.75f}, pathBr[2] = {0.9f, 0.65f};
    currentPathTextBox = new GameUIEditableTextLineBox(owner, theme, "currentPathTextBox", currentPath, fontName, "",
                                                       pathTl, pathBr, this, false);
    currentPathTextBox->eventSignal.connect(this, &GameUILoadFileDialog::onTextBox);
    addChild(currentPathTextBox);

    const float fileTl[2] = {-0.9f, -0.65f}, fileBr[2] = {0.4f, -0.75f};
    currentFileTextBox =
        new GameUIEditableTextLineBox(owner, theme, "currentFileTextBox", "", fontName, "", fileTl, fileBr, this, false);
    currentFileTextBox->eventSignal.connect(this, &GameUILoadFileDialog::onTextBox);
    addChild(currentFileTextBox);

    const float okTl[2] = {0.5f, -0.8f}, okBr[2] = {0.65f, -0.9f};
    okButton = new GameUIPushButton(owner, theme, "okButton", "Open", "", okTl, okBr, this);
    okButton->signalsEnabled = 1;
    okButton->clickSignal.connect(this, &GameUILoadFileDialog::onButton);
    addChild(okButton);

    const float cancelTl[2] = {0.7f, -0.8f}, cancelBr[2] = {0.85f, -0.9f};
    cancelButton = new GameUIPushButton(owner, theme, "cancelButton", "Cancel", "", cancelTl, cancelBr, this);
    cancelButton->signalsEnabled = 1;
    cancelButton->clickSignal.connect(this, &GameUILoadFileDialog::onButton);
    addChild(cancelButton);

    if (showFilter) {
        const float lineHeight = renderer ? renderer->registeredLineHeight(fontName) : -1.0f;
        const float halfHeight = (absTopLeft[1] - absBottomRight[1]) * 0.5f;
        const float h = lineHeight >= 0.0f && halfHeight > 0.0f ? lineHeight / halfHeight : -1.0f;
        const float comboTl[2] = {0.5f, -0.65f}, comboBr[2] = {0.9f, -0.65f - h - 0.01f};
        filterCombo = new GameUIComboBox(tag, owner, theme, theme, "filerCombo", currentFilter, "", comboTl, comboBr,
                                         this, "", "");
        for (const Filter& filter : filterList) filterCombo->addOption(filter.name);
        // "*" is always offered, after the named filters.
        filterCombo->addOption("*");
        filterCombo->eventSignal.connect(this, &GameUILoadFileDialog::onFilter);
        addChild(filterCombo);
    }

    topDepth = getMaxChildDepth();
    // It opens over the sheet and other windows, whose text must not show through.
    makeOpaque();
    refreshListing();
    // No row starts selected, so selectedEntry returns null until a click.
    fileNameList->selectedIndex = -1;
    fileNameList->layoutItems(0);
}

// An open error popup is a window of the window manager, which owns it; the dialog cannot be
// closed while it is up, since the popup holds the clicks.
GameUILoadFileDialog::~GameUILoadFileDialog() = default;

void GameUILoadFileDialog::setCurrentPath(const std::string& path) {
    currentPath = path;
    // The trailing slash lets a name be appended directly; an empty path becomes "/".
    if (currentPath.empty() || currentPath.back() != '/') currentPath += '/';
}

void GameUILoadFileDialog::refreshListing() {
    entries.clear();
    rowEntries.clear();
    fileNameList->clearRows();
    // Folders come from one listing only, so a filter with several extensions shows each once.
    std::vector<FileEntry> folders;
    std::vector<FileEntry> files;
    auto it = filters.find(currentFilter);
    // An unknown filter name falls through to the full listing.
    if (showFilter && currentFilter != "*" && it != filters.end()) {
        // Folders are listed once, with no extension; files are then gathered once for each
        // extension of the filter.
        listFolderEntriesAsNamed(currentPath, "", folders, true, false);
        for (const std::string& extension : it->second.extensions)
            listFolderEntriesAsNamed(currentPath, extension, files, false, false);
    } else {
        listFolderEntriesAsNamed(currentPath, "*", files, includeFolders != 0, false);
    }
    // Only directory entries are kept from the folder listing.
    for (const FileEntry& entry : folders)
        if (entry.isDirectory) entries.push_back(entry);
    for (const FileEntry& entry : files) entries.push_back(entry);

    // Folder rows are added in the first pass and file rows in the second, while entries stays in
    // listing order. For entries [a.txt, dir, b.txt], the rows are dir, a.txt, b.txt and
    // rowEntries is [1, 0, 2].
    for (int pass = 0; pass < 2; ++pass) {
        const bool wantFolders = pass == 0;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const FileEntry& entry = entries[i];
            if (entry.isDirectory != wantFolders) continue;
            const std::string& text = entry.diskName;
            // Names on the disk are shown as they are spelt, never read as markup.
            fileNameList->addRow(new GameUITextListItem(tag, owner, theme, text, literalText(text),
                                                        entry.isDirectory ? folderColour : fileColour));
            rowEntries.push_back(i);
        }
    }
}

const FileEntry* GameUILoadFileDialog::selectedEntry() const {
    const std::int32_t row = fileNameList->selectedIndex;
    // A negative index or a row from an older listing yields null.
    if (row < 0 || static_cast<std::size_t>(row) >= rowEntries.size()) return nullptr;
    return &entries[rowEntries[static_cast<std::size_t>(row)]];
}

void GameUILoadFileDialog::enterFolder(const std::string& folderName) {
    std::string path = currentPath + folderName + "/";
    // The joined path is made absolute against currentPath before it is kept.
    makeAbsolutePath(currentPath, path);
    setCurrentPath(path);
    // The rebuild waits for update: onList runs from the list's own signal, and refreshListing
    // clears that list's rows.
    pathChanged = 1;
}

void GameUILoadFileDialog::reportOk(std::uint32_t type) {
    // chosenFileName holds the name as typed or clicked, without currentPath.
    chosenFileName = currentFileTextBox->text;
    eventData.type = type;
    eventData.name = "okButton";
    eventData.parentName = name;
    eventData.source = this;
    eventSignal.emit(eventData);
}

void GameUILoadFileDialog::raiseError(const char* message) {
    // A second error while the popup is open keeps the first message.
    if (errorPopup) return;
    errorMessage = message;
    // The popup itself is created in update.
    showError = 1;
}

void GameUILoadFileDialog::onList(UIEvent::Data& event) {
    // event.value is a row index; a row beyond the listing is ignored.
    if (event.value >= rowEntries.size()) return;
    const FileEntry& entry = entries[rowEntries[event.value]];
    const std::string& text = entry.diskName;
    if (event.type == UIEvent::Click) {
        // Clicking a folder fills the file box only when folders can be selected.
        if (!entry.isDirectory || foldersSelectable) currentFileTextBox->setText(text);
    } else if (event.type == UIEvent::DoubleClick && doubleClickOpens) {
        if (entry.isDirectory) {
            enterFolder(entry.name);
        } else {
            currentFileTextBox->setText(text);
            reportOk(UIEvent::DoubleClick);
        }
    }
}

void GameUILoadFileDialog::onButton(UIEvent::Data& event) {
    if (event.type != UIEvent::Click) return;
    // Cancel passes the button's own event on, renamed to this dialog as parent.
    if (event.source == cancelButton) {
        eventData = event;
        eventData.parentName = name;
        eventSignal.emit(eventData);
        return;
    }
    if (event.source != okButton) return;
    const FileEntry* entry = selectedEntry();
    const std::string& typed = currentFileTextBox->text;
    const std::string candidate = currentPath + typed;
    // A typed name counts only if it exists in currentPath, or, when folders are selectable, is a
    // folder there.
    const bool found = !typed.empty() && (fileExists(candidate) || (foldersSelectable && pathIsDirectory(candidate)));
    // A selected folder that cannot be chosen is entered even when the typed name is a file.
    // Otherwise a found name opens, and a selection or typed text that finds nothing raises an
    // error; with neither, Open does nothing.
    if (entry && entry->isDirectory && !foldersSelectable) {
        enterFolder(entry->name);
    } else if (found) {
        reportOk(UIEvent::Click);
    } else if (entry || !typed.empty()) {
        raiseError(missingFileMessage);
    }
}

void GameUILoadFileDialog::onTextBox(UIEvent::Data& event) {
    if (event.name != "enterPressed") return;
    if (event.source == currentFileTextBox) {
        const std::string& typed = currentFileTextBox->text;
        // Enter in the file box checks only for a file, not a folder, and reports with the text
        // box's event type.
        if (!typed.empty() && fileExists(currentPath + typed)) reportOk(event.type);
        else if (!typed.empty()) raiseError(missingFileMessage);
    } else if (event.source == currentPathTextBox) {
        std::string typed = currentPathTextBox->text;
        // The typed path is checked as given, then made absolute against currentPath.
        if (pathIsDirectory(typed)) {
            makeAbsolutePath(currentPath, typed);
            setCurrentPath(typed);
            pathChanged = 1;
        } else {
            raiseError(missingFolderMessage);
        }
    }
}

void GameUILoadFileDialog::onWindow(UIEvent::Data& event) {
    if (event.name != "closeDialog") return;
    // Closing the window is reported as a Cancel click whose source is the dialog itself.
    UIEvent::Data cancel;
    cancel.type = UIEvent::Click;
    cancel.name = "cancelButton";
    cancel.parentName = name;
    cancel.source = this;
    eventSignal.emit(cancel);
}

void GameUILoadFileDialog::onFilter(UIEvent::Data& event) {
    if (event.type != UIEvent::OptionChosen) return;
    // The chosen option's name becomes the filter, "*" included.
    currentFilter = event.name;
    pathChanged = 1;
}

void GameUILoadFileDialog::onPopup(UIEvent::Data& event) {
    // Only the popup's OK closes it; the removal waits for update.
    if (event.name == "okButton") closeError = 1;
}

void GameUILoadFileDialog::update(float dt) {
    if (pathChanged) {
        pathChanged = 0;
        currentPathTextBox->setText(currentPath);
        currentFileTextBox->setText("");
        refreshListing();
        fileNameList->selectedIndex = -1;
        // The new listing starts with no selection, just as the constructor's does.
        fileNameList->layoutItems(0);
    }
    WindowManager* wm = windowManager();
    if (showError) {
        showError = 0;
        // Without a window manager no popup opens, and the error is dropped.
        if (!errorPopup && wm) {
            errorPopup = new GameUIInfoPopupDialog(tag, owner, theme, errorTitle, errorMessage, "errorPopupDialog", 0);
            errorPopup->eventSignal.connect(this, &GameUILoadFileDialog::onPopup);
            wm->addWindow(errorPopup);
            wm->setActiveWindow(errorPopup);
        }
    }
    if (closeError) {
        closeError = 0;
        if (errorPopup && wm) {
            wm->removeWindow(errorPopup);
            errorPopup = nullptr;
            // The dialog takes clicks again instead of letting them reach the windows below it.
            wm->setActiveWindow(this);
        }
    }
    // The base window updates last, after the flags have been acted on.
    GameUIBaseWindow::update(dt);
}
