#pragma once
// What a load of a saved character reads and the next save will not write back: elements,
// sections and attributes the format does not name, comments, texts, a document type and the
// entities it declares, and elements repeated where the record keeps one. Each kind is noted
// once, with how many there are and the first one's element and line.
#include <functional>

#include <tinyxml2.h>

class LoadCorrections;

// Notes what the save drops and, in the same walk, brings the numbers of every section to the
// form a save writes (character_file_numbers.h): their faults are noted as they are met, what is
// dropped after the walk. eachPayment is handed every payment of the history ("Transaction" in
// a "TransactionHistory" of a "Loot"), in the file's order, once its numbers are in that form,
// so that it is read while the walk is at it.
void normaliseNumbersAndNoteWhatASaveDrops(tinyxml2::XMLElement& root, LoadCorrections& corrections,
                                           const std::function<void(const tinyxml2::XMLElement&)>& eachPayment);
