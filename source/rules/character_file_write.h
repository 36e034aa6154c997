#pragma once
// One save of a character taken apart: the record is read where it lives (CharacterSheet::
// prepareSave), and the file is then written by write(), which touches nothing of the record and
// may run on another thread.
#include <cstdint>
#include <memory>
#include <string>

#include <tinyxml2.h>

#include "rules/wealth.h"

class CharacterFileWrite {
public:
    // wealth: a copy of the purse and its history, the largest part of a long campaign, which
    // write() prints straight after what the caller put in document(), as its root's last part.
    CharacterFileWrite(std::string path, Wealth wealth, std::uint64_t changesWhenTaken);
    CharacterFileWrite(const CharacterFileWrite&) = delete;
    CharacterFileWrite& operator=(const CharacterFileWrite&) = delete;

    tinyxml2::XMLDocument& document() { return *document_; }
    const std::string& path() const { return path_; }
    // The record's count of changes when it was read (SavedFlag::clears).
    std::uint64_t changesWhenTaken() const { return changesWhenTaken_; }

    // Prints the tree and the history and replaces the file atomically, then frees the tree, the
    // text and the copied history where it ran and gives the heap back; false (logged, the old file kept) when it fails or the file
    // would pass `sizeLimit`. Called once.
    bool write(std::size_t sizeLimit);

private:
    // The tree and the history printed, judged as a load would judge them and written.
    bool printAndWrite(std::size_t sizeLimit);

    std::unique_ptr<tinyxml2::XMLDocument> document_ = std::make_unique<tinyxml2::XMLDocument>();
    const std::string path_;
    Wealth wealth_;
    const std::uint64_t changesWhenTaken_;
};
