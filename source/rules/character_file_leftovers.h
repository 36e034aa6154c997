#pragma once
// What a load of a saved character reads and the next save will not write back: elements,
// sections and attributes the format does not name, comments, texts, a document type and the
// entities it declares, and elements repeated where the record keeps one. Each kind is noted
// once, with how many there are and the first one's element and line.
#include <cstddef>
#include <vector>

#include <tinyxml2.h>

class LoadCorrections;
struct CharacterFileBounds;
struct Transaction;

// The history a load reads in its walk of the tree. Each payment is counted in bounds (counted
// with TreePayments::apart, character_file_bounds.h) as the walk meets it, and appended to
// history while the bounds counted stay within the limits the load judges them by: past them
// the payments are counted but not kept, since the file will be refused, so that it never holds
// more memory than they allow.
struct HistoryRead {
    std::vector<Transaction>& history;
    CharacterFileBounds& bounds;
    std::size_t recordLimit;
    std::size_t savedLimit;
};

// Notes what the save drops and, in the same walk, brings the numbers of every section to the
// form a save writes (character_file_numbers.h): their faults are noted as they are met, what is
// dropped after the walk. Every payment of the history ("Transaction" in a "TransactionHistory"
// of a "Loot") is read as the walk meets its description and coins, each number in that form,
// and counted in the bounds from the text the file gave: a long campaign's history is read and
// bounded in the one visit of its elements.
void normaliseNumbersAndNoteWhatASaveDrops(tinyxml2::XMLElement& root, LoadCorrections& corrections,
                                           const HistoryRead& read);
