#pragma once
// What a saved character's tree commits the program to before it is read: the most memory the
// record built from it can take, and the most bytes its next save can write (a file the program
// wrote counts at its own size, within a few kilobytes). Both are counted from the tree alone
// (the history's payments as the load's walk reads them), so a file can be refused before the
// record holds anything of it.
#include <array>
#include <cstddef>

namespace tinyxml2 {
class XMLElement;
}

struct CharacterFileBounds {
    std::size_t recordBytes = 0;
    std::size_t savedBytes = 0;
};

struct Wealth;

// Whether a number's text is as a save prints it ("%d": no sign but a minus, no leading zero, no
// "-0", no space, within 32 bits), told from the text alone: it is asked for every coin of
// every payment.
bool isPrintedNumber(const char* text);
// The length of such a number's text, 0 for a text that is none.
std::size_t printedNumberLength(const char* text);

// Whether the bounds of a tree count the payments of its history, or leave them to the load's
// walk of the tree, which counts each one with countPayment as it reads it (so that a long
// campaign's history is visited once).
enum class TreePayments { counted, apart };

// loot, when given, is the "Loot" a save writes after the tree from the record (the tree then
// holds none), counted as a load of the saved file would count it.
CharacterFileBounds characterFileBounds(const tinyxml2::XMLElement& root, const Wealth* loot = nullptr,
                                        TreePayments payments = TreePayments::counted);

// The coins of one payment of a tree as the bounds count them: of each coin its amounts name,
// the longest number as a save would write it, from the text the file gives (before the load
// brings it to its saved form).
class PaymentCoins {
public:
    // coin: the coin's place in coinsLargestFirst; text: its "value", null when it has none.
    void add(std::size_t coin, const char* text);
    const std::array<std::size_t, 5>& lengths() const { return lengths_; }

private:
    std::array<std::size_t, 5> lengths_ = {1, 1, 1, 1, 1};
};

// Adds one payment of a tree ("Transaction" in a "TransactionHistory" of a "Loot") to bounds
// counted with TreePayments::apart, as characterFileBounds would count it: its description
// (null when it has none) and its coins.
void countPayment(CharacterFileBounds& bounds, const char* description, const PaymentCoins& coins);
