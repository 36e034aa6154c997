#pragma once
// What a load of a saved character reads and the next save will not write back: elements,
// sections and attributes the format does not name, comments, texts, a document type and the
// entities it declares, and elements repeated where the record keeps one. Each kind is noted
// once, with how many there are and the first one's element and line.
#include <vector>

#include <tinyxml2.h>

class LoadCorrections;
struct Transaction;

// Notes what the save drops and, in the same walk, brings the numbers of every section to the
// form a save writes (character_file_numbers.h): their faults are noted as they are met, what is
// dropped after the walk. Every payment of the history ("Transaction" in a "TransactionHistory"
// of a "Loot") is appended to history in the file's order, read as the walk meets its
// description and coins, each number in that form: a long campaign's history is read in the
// one visit of its elements.
void normaliseNumbersAndNoteWhatASaveDrops(tinyxml2::XMLElement& root, LoadCorrections& corrections,
                                           std::vector<Transaction>& history);
