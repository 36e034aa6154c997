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

    // What the screens say of a payment refused because the purse cannot hold its result.
    static constexpr const char* unholdableMessage =
        "The purse cannot hold this amount: no coin can count more than 2147483647.";

    // Whether the purse can take the payment whole: every coin of the result stays a count the
    // file keeps, so the purse moves by exactly the amount the history records. A coin pushed
    // past the int32 range would be cut, and the purse and the history would disagree.
    bool canSpend(const Money& amount) const;
    bool canEarn(const Money& amount) const;
    // Takes amount from the purse with borrowing (Money::subtractMoney) and records it negated.
    // Affordability is the caller's question (Money::totalInCopper); a payment the purse cannot
    // hold (canSpend) is refused whole: false, nothing changed or recorded.
    bool spendMoney(const std::string& description, const Money& amount);
    // Adds amount coin by coin (twelve copper stay twelve copper) and records it as given;
    // refused whole, as above, when the purse cannot hold it (canEarn).
    bool earnMoney(const std::string& description, const Money& amount);

    // Reads the purse of a "Loot" element ("CurrentWealth"); its payments are read into the
    // history by the walk that brings their numbers to their saved form
    // (character_file_leftovers.h).
    void readPurse(const tinyxml2::XMLElement& loot);
    // Writes a "Loot" element with "CurrentWealth" and "TransactionHistory" straight into the
    // text being printed: a long campaign's history is too long to build as a tree first.
    void writeWealth(XmlElementWriter& out) const;
};
