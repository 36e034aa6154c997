#pragma once
// The character's purse with the history of every change made through spending and earning,
// and the "Loot" block that holds both in the saved character.
#include <string>
#include <vector>

#include <tinyxml2.h>

#include "rules/money.h"

struct Transaction {
    std::string description;
    Money amount; // negative coins for spending, positive for earning
};

struct Wealth {
    Money current;
    std::vector<Transaction> history; // oldest first; only ever grows

    // Takes amount from the purse with borrowing (Money::subtractMoney) and records it negated.
    // Never refuses: whether it is affordable is the caller's question (Money::totalInCopper).
    void spendMoney(const std::string& description, const Money& amount);
    // Adds amount coin by coin (twelve copper stay twelve copper) and records it as given.
    void earnMoney(const std::string& description, const Money& amount);

    // Reads the purse of a "Loot" element ("CurrentWealth"); its payments are read into the
    // history by the walk that brings their numbers to their saved form
    // (character_file_leftovers.h).
    void readPurse(const tinyxml2::XMLElement& loot);
    // Writes a "Loot" element with "CurrentWealth" and "TransactionHistory" straight into the
    // text being printed: a long campaign's history is too long to build as a tree first.
    void writeWealth(XmlElementWriter& out) const;
};
