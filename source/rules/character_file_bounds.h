#pragma once
// What a saved character's tree commits the program to before it is read: the most memory the
// record built from it can take, and the most bytes its next save can write (a file the program
// wrote counts at its own size, within a few kilobytes). Both are counted from the tree alone,
// so a file can be refused before anything of it is read.
#include <cstddef>

namespace tinyxml2 {
class XMLElement;
}

struct CharacterFileBounds {
    std::size_t recordBytes = 0;
    std::size_t savedBytes = 0;
    // The payments of the history, so that the record makes room for them at once.
    std::size_t payments = 0;
};

struct Wealth;

// Whether a number's text is as a save prints it ("%d": no sign but a minus, no leading zero, no
// "-0", no space, within 32 bits), told from the text alone: it is asked for every coin of
// every payment.
bool isPrintedNumber(const char* text);
// The length of such a number's text, 0 for a text that is none.
std::size_t printedNumberLength(const char* text);

// loot, when given, is the "Loot" a save writes after the tree from the record (the tree then
// holds none), counted as a load of the saved file would count it.
CharacterFileBounds characterFileBounds(const tinyxml2::XMLElement& root, const Wealth* loot = nullptr);
