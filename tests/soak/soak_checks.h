#pragma once
// What must hold after every step of the soak, judged from the state, what its windows show and
// the files on disk: the open character has its sheet and the sheet shows it; whenever it is
// marked saved its file holds the whole record; a character with unsaved edits is never given
// up unasked, and given up by New or Load only into its file; "Save & Quit" ends the program only
// with the file holding what the screens showed, "Just Quit" leaves the file as it was; the last
// saved character reopens after a restart; a window's own close or cancel closes it. Of the writes
// that run across the steps: a failed one shows "Save Error", keeps the old file byte for byte and
// the character unsaved; no character file changes but one a Save, a Save & Quit, a give-up or the
// wizard's end was for; the settings name as the last saved file only one the player saved or
// loaded. A text pasted, or typed with every key in one poll, is in its box whole, and one typed
// in the poll that clicked another tab is in the record. Also counts what the run went through,
// to show and hold its coverage.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/sigslot.h"
#include "soak/soak_record_text.h"
#include "soak/soak_session.h"
#include "ui/ui_event.h"

class CharacterSheet;
class SoakPlayer;

class SoakChecks : public sigslot::has_slots<> {
public:
    SoakChecks(SoakSession& session, const SoakPlayer& player) : session_(session), player_(player) {}
    // Leaves the signals of the state's buttons and question while they last.
    ~SoakChecks() override;

    // Taken before each step.
    void beforeStep();
    // Every failure found after the step the player described as done; empty when all holds.
    std::vector<std::string> afterStep(const std::string& done);
    // After the state quit and was started again: the character reopened is the one last saved.
    std::vector<std::string> afterRestart();

    // What the run went through.
    struct Coverage {
        // By kind (SoakSession::kindOf): several kinds share a name.
        std::set<std::string> screens;
        // The windows left by a control of their own, each as its kind and the control's name.
        std::set<std::string> windowsLeft;
        std::set<std::string> tabs;
        std::set<std::string> wizardSteps;
        int newCharacters = 0;
        int charactersCreated = 0;
        int saves = 0;
        int loads = 0;
        int saveAndQuits = 0;
        // Of those, the ones with arcane spells picked in an open picker, not yet committed: in
        // the wizard's spell step, and in a level-up's on the sheet. (The pickers hold the
        // clicks, so a close is the one way to a save while one is open.)
        int spellPicksSavedInWizard = 0;
        int spellPicksSavedOnSheet = 0;
        int justQuits = 0;
        int quitsUnasked = 0;
        int levelUps = 0;
        int buys = 0;
        int sales = 0;
        int packings = 0;
        // The picks of a place in the packing window judged against the depth bound: those that
        // left the item on the deepest level the file keeps, and those refused as past it.
        int packedToTheBound = 0;
        int packsRefusedTooDeep = 0;
        int payments = 0;
        int filesCompared = 0;
        // The steps taken while a write was held, by what they did (overlapKinds). A close's
        // question waits for the write, so its answers never overlap one.
        std::map<std::string, int> overlapped;
        static constexpr const char* overlapKinds[] = {"edit", "Save", "New", "Load", "close"};
        // The writes that failed (a fault of the file code, an unwritable folder), and of those
        // the ones a call of the file code failed in, by the fault.
        int failedWrites = 0;
        std::map<std::string, int> fileFaultsMet;
        // The longest notes and biography a file was found holding after a save.
        std::size_t longestNotesSaved = 0;
        std::size_t longestBiographySaved = 0;
        // One line for the run's summary.
        std::string text() const;
    };
    const Coverage& coverage() const { return coverage_; }

    // Where an item of an inventory lies: its holder (null at the top level), how many holders it
    // has, and how many levels of contents lie below it.
    struct Placed {
        const void* holder = nullptr;
        int depth = 0;
        int height = 0;
    };

    // The answer the save question gave, seen on its own signal.
    void onAnswer(UIEvent::Data& event);
    // A click of the strip's Save, seen on its own signal.
    void onSaveClicked(UIEvent::Data& event);

private:
    // What the record's file must hold: the record as it stood before the step, with what the
    // screens showed in its boxes that a save or a close commits.
    RecordText expectedFile() const;
    // The record in path as the soak writes it, or nothing when the file does not load.
    std::optional<RecordText> fileText(const std::string& path) const;
    void checkQuit(std::vector<std::string>& failures);
    // A quit in the step that gave the character up (a close carried out after a New or Load).
    void checkQuitOfOpened(std::vector<std::string>& failures);
    void checkGivenUp(std::vector<std::string>& failures);
    void checkSheet(std::vector<std::string>& failures) const;
    void checkShown(std::vector<std::string>& failures) const;
    void checkSaved(std::vector<std::string>& failures);
    void checkWindows(std::vector<std::string>& failures) const;
    void checkLeftWindow(std::vector<std::string>& failures) const;
    // A text pasted, or typed at full speed, is in its box whole.
    void checkEntered(std::vector<std::string>& failures) const;
    // A text typed in the poll that clicked another tab is in the record whole.
    void checkHandedOff(std::vector<std::string>& failures) const;
    // What a box keeps of the text entered into it.
    std::string keptOf(const std::string& entered, bool lines) const;
    // What the step did while a write was held, counted by kind.
    void countOverlaps(const std::string& done);
    void checkFailedWrite(std::vector<std::string>& failures);
    // The saves the step asked for, by the file each is for.
    void owe(const std::string& done);
    void checkFilesWritten(std::vector<std::string>& failures);
    void checkLastSaved(std::vector<std::string>& failures) const;
    // Rules facts against a reckoning of the soak's own, from the catalogues and the class table:
    // a count box holds no more digits than the record keeps; a level-up's hit points are within
    // its hit dice and bonuses; a sale offers one piece of a bundle at the bundle's price shared.
    void checkDigits(std::vector<std::string>& failures) const;
    void checkHitPointsGained(std::vector<std::string>& failures) const;
    void checkSalePrice(std::vector<std::string>& failures);
    // A place picked in the packing window takes the item when every level of it would lie
    // within the depth the character file keeps, and is refused with the window's message
    // otherwise; reckoned from the tree as it stood before the step.
    void checkPacking(std::vector<std::string>& failures);
    // The settings file on disk names the character last saved or loaded, as reckoned from the
    // files written and the characters opened, not from the settings under test.
    void checkLastSavedOnDisk(std::vector<std::string>& failures);
    void count();

    SoakSession& session_;
    const SoakPlayer& player_;

    // Before the step.
    struct Before {
        bool character = false;
        std::uint32_t generation = 0;
        std::string path;
        bool unsaved = false;
        bool asked = false;
        bool creating = false;
        bool loading = false;
        std::size_t spellPicks = 0;
        RecordText record;
        // Place in the record to the text a box showed.
        std::map<std::string, std::string> shown;
        std::vector<std::string> leftEmpty;
        // Place in the record to the score an edit ended by a click (New, Load) gives it.
        std::map<std::string, std::string> scoreOnLeaving;
        // The file's bytes, when it was there.
        std::optional<std::string> fileBytes;
        std::uint32_t level = 0;
        std::int32_t maximumHitPoints = 0;
        std::size_t items = 0;
        std::size_t payments = 0;
        std::string packing;
        // While a packing window is open: each item of the inventory by where it lies.
        std::map<const void*, Placed> placed;
        bool writing = false;
        int writesEnded = 0;
        SoakSession::FileFault fileFault = SoakSession::FileFault::none;
        int failedCalls = 0;
        std::string lockedFolder;
        bool errorShown = false;
    } before_;
    // Whether an edit was made to the open record while a write of it was held.
    bool editedDuringWrite_ = false;
    // The saves asked for and not yet seen written, by file.
    std::map<std::string, int> owed_;
    // The Saves clicked while a write ran, by the generation of the character each is for.
    std::map<std::uint32_t, int> savesWaiting_;
    // Each character file seen, by what tells a new write: inode, change time, size; and its
    // permission bits, which a save keeps.
    std::map<std::string, std::string> files_;
    std::map<std::string, unsigned> modes_;
    bool filesSeen_ = false;
    // The files the player saved or loaded.
    std::set<std::string> savedOrLoaded_;
    // The character files written in the step for a save, in the order seen.
    std::vector<std::string> writtenInStep_;
    // The character last saved or loaded, as reckoned; empty until the first is known. Whether
    // the settings file is yet to be read for it.
    std::string lastSavedReckoned_;
    bool lastSavedUnchecked_ = false;
    std::string answer_;
    int saveClicks_ = 0;

    // What the last check found saved, so that a restart can be judged.
    std::string lastSavedPath_;
    std::optional<RecordText> lastSaved_;
    // The sale price window last judged, so that each is judged once, as it opens.
    const GameUIBaseElement* saleWindowJudged_ = nullptr;
    // The record and file last compared.
    struct Compared {
        std::uint32_t generation = 0;
        std::string path;
        RecordText record;
    };
    std::optional<Compared> lastCompared_;
    // The open record written out after the step, which the next step begins from.
    std::optional<RecordText> after_;
    std::uint32_t afterGeneration_ = 0;
    const CharacterSheet* afterRecord_ = nullptr;
    Coverage coverage_;
};
