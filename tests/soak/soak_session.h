#pragma once
// The program as the soak's player meets it: the real main-menu state under the real state
// manager over the UI harness, in a per-user folder of its own, with a folder of characters to
// load. Quitting ends the state; starting again makes a new one over the same folders, as a
// restart of the program does.
#include <memory>
#include <string>
#include <vector>

#include "app/game_state_manager.h"
#include "app/user_folder_guard.h"
#include "support/job_gate.h"
#include "support/save_calls_seen.h"
#include "support/temp_folder.h"
#include "support/ui_harness.h"
#include "tracker/game_state_main_menu.h"

class SoakSession {
public:
    SoakSession();
    ~SoakSession();
    SoakSession(const SoakSession&) = delete;
    SoakSession& operator=(const SoakSession&) = delete;

    // Makes the state and walks it to running; false when it never got there.
    bool start();
    // Ends the running state (after it quit) and frees it.
    void stop();
    bool running() const { return menu_ != nullptr; }
    bool quit() const;

    // One update of the state, then the hand-off. A save's write runs across the frames: it is
    // held until endWrite lets it go (or the state itself waits for it), so a seed's steps meet it
    // at the same points on every run.
    void frame();
    void frames(int count);
    // A write is held, or has ended and its result is not yet taken.
    bool writing() const { return menu_ && menu_->saveJob.pending(); }
    // Lets the held write go (meeting the file fault set) and waits for its end; the next update
    // takes its result.
    void endWrite();
    // How the saves of character files let go from now fail inside the file code (the state's
    // own waits included): the disk full partway through a write, the flush or the rename
    // failing. The settings file is left to work.
    using FileFault = SaveCallsSeen::Fault;
    void setFileFault(FileFault fault);
    FileFault fileFault() const { return saveCalls_.fault(); }
    // The calls of saves made to fail so far.
    int failedCalls() const { return saveCalls_.failedCalls(); }
    // The writes the gate let go, failed or not.
    int writesEnded() const { return gate_ ? gate_->jobsLetThrough() + writesEndedBefore_ : writesEndedBefore_; }
    // Makes folder unwritable (no file can be made in it) or writable again; one at a time. Not
    // for a user whom permissions do not bind (root): lockedFolder() stays empty then.
    void lockFolder(const std::string& folder);
    void unlockFolder();
    const std::string& lockedFolder() const { return lockedFolder_; }
    // The folders where characters are saved: the shelf and the per-user characters folder.
    std::vector<std::string> characterFolders() const;

    GameStateMainMenu& menu() const { return *menu_; }
    UIHarness& harness() { return harness_; }
    // The arcane spells picked in an open spell picker (the wizard's step or a level-up's) that
    // its Next Step has not yet committed; 0 without a character.
    std::size_t spellPicksPending() const;
    // The folder of characters written before the first start, which the player can load.
    const std::string& shelf() const { return shelf_.path(); }

    // text with the session's folders, whose names differ from run to run, named alike.
    std::string withoutFolders(std::string text) const;

    // Every element of the window manager's windows, depth first in window order.
    std::vector<GameUIBaseElement*> elements() const;
    // The elements of one window (the window itself first).
    static void collect(GameUIBaseElement* element, std::vector<GameUIBaseElement*>& out);
    // The top-level window an element belongs to.
    static GameUIBaseElement* windowOf(GameUIBaseElement* element);
    // What kind of window element is: its name and its class ("spellsPickerWindow
    // BRAVUIDiceRollerWindow"), since windows of several kinds share a name.
    static std::string kindOf(const GameUIBaseElement& element);
    // The last saved or loaded character the settings file on disk names; empty when it names none.
    std::string lastSavedOnDisk();

private:
    void writeShelf() const;

    // Every save of the session goes through it; made first, so it outlives the state's last save.
    SaveCallsSeen saveCalls_;
    UserFolder userFolder_;
    TempFolder updaterFolder_;
    TempFolder shelf_;
    UIHarness harness_;
    std::unique_ptr<GameStateManager> manager_;
    GameStateMainMenu* menu_ = nullptr;
    std::unique_ptr<JobGate> gate_;
    int writesEndedBefore_ = 0;
    std::string lockedFolder_;
};
