#pragma once
// What must hold after every step of the soak, judged from the state, what its windows show and
// the files on disk: the open character has its sheet and the sheet shows it; a character with
// unsaved edits is never given up unasked; what is saved loads back equal; every window open can
// be closed or belongs to a step that leads on.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "soak/soak_session.h"

class CharacterSheet;

// The parts of a character the soak compares: on screen, in the record and in its file.
struct CharacterFacts {
    std::string name;
    std::uint32_t experience = 0;
    std::uint32_t level = 0;
    std::int32_t currentHitPoints = 0;
    std::int32_t maximumHitPoints = 0;
    std::int32_t coins[5] = {};
    std::size_t items = 0;
    std::size_t proficiencies = 0;
    std::size_t transactions = 0;
    std::string notes;
    std::string biography;

    static CharacterFacts of(const CharacterSheet& character);
    bool operator==(const CharacterFacts& other) const;
    // The fields that differ, "name: a | b; ...".
    std::string differences(const CharacterFacts& other) const;
};

class SoakChecks {
public:
    explicit SoakChecks(SoakSession& session) : session_(session) {}

    // Taken before each step.
    void beforeStep();
    // Every failure found after the step; empty when all holds.
    std::vector<std::string> afterStep();
    // What the run went through, for its summary line.
    struct Counts {
        int charactersOpened = 0;
        int charactersCreated = 0;
        int filesCompared = 0;
        int levelsGained = 0;
    };
    const Counts& counts() const { return counts_; }

    // After the state quit and was started again: the character reopened is the one last saved.
    std::vector<std::string> afterRestart();

private:
    void checkSheet(std::vector<std::string>& failures) const;
    void checkShown(std::vector<std::string>& failures) const;
    void checkGivenUp(std::vector<std::string>& failures) const;
    void checkSavedLoadsBack(std::vector<std::string>& failures);
    void checkWindows(std::vector<std::string>& failures) const;
    // The character in path, or nothing when it can't be read.
    std::optional<CharacterFacts> readFacts(const std::string& path) const;

    SoakSession& session_;
    // Before the step.
    const CharacterSheet* character_ = nullptr;
    bool unsaved_ = false;
    bool typing_ = false;
    bool asked_ = false;
    bool creating_ = false;
    std::uint32_t level_ = 0;
    Counts counts_;
    std::string path_;
    CharacterFacts facts_;
    // What the last check found saved, so that a restart can be judged.
    std::string lastSavedPath_;
    std::optional<CharacterFacts> lastSaved_;
    std::string lastCompared_;
};
