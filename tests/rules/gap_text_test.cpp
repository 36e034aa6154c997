// The text held around a gap: a seeded run of edits and views all over it, and copies of it,
// always read as a plain string given the same edits reads.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "rules/gap_text.h"

namespace {

TEST(GapTextTest, EditsAndViewsAllOverTheTextMatchAPlainString) {
    std::mt19937 random(20261213);
    const auto below = [&](std::size_t end) { return std::uniform_int_distribution<std::size_t>(0, end)(random); };
    std::string model = "Owes the ferryman a silver.\\nPaid the miller.";
    GapText text(model);
    // Where the last edit was: views about it straddle the gap by a character or a few.
    std::size_t edited = 0;
    enum Action { TypeOne, InsertLong, Erase, View, Assign, Copy, Actions };
    for (int round = 0; round < 4000; ++round) {
        const auto action = static_cast<Action>(below(Actions - 1));
        SCOPED_TRACE(std::to_string(round) + " action " + std::to_string(action));
        switch (action) {
        case TypeOne: {
            // Most edits are keys near the last one; some far from it.
            const std::size_t at = below(model.size());
            const std::string letter(1, static_cast<char>('a' + below(25)));
            model.insert(at, letter);
            text.insert(at, letter);
            edited = at + 1;
            break;
        }
        case InsertLong: {
            // Longer than any gap the text has yet: the text grows its room.
            const std::string pasted(below(3000) + 1, static_cast<char>('A' + below(25)));
            const std::size_t at = below(model.size());
            model.insert(at, pasted);
            text.insert(at, pasted);
            edited = at + pasted.size();
            break;
        }
        case Erase: {
            const std::size_t at = below(model.size());
            const std::size_t count = below(std::min<std::size_t>(model.size() - at, 400));
            model.erase(at, count);
            text.erase(at, count);
            edited = at;
            break;
        }
        case View: {
            const bool aboutTheEdit = below(1) == 0 && edited <= model.size();
            const std::size_t from = aboutTheEdit ? edited - std::min(edited, below(3)) : below(model.size());
            const std::size_t to =
                aboutTheEdit ? std::min(edited + below(3), model.size()) : from + below(model.size() - from);
            ASSERT_EQ(text.view(from, to), std::string_view(model).substr(from, to - from));
            break;
        }
        case Assign:
            // Now and then the text is given anew, as a load gives the notes.
            if (below(20) == 0) {
                model = model.substr(below(model.size()));
                text = model;
            }
            break;
        case Copy: {
            const GapText copy = text;
            ASSERT_TRUE(copy == text);
            ASSERT_TRUE(copy == model);
            break;
        }
        case Actions:
            break;
        }
        ASSERT_EQ(text.size(), model.size());
        ASSERT_TRUE(text == model);
        const std::size_t at = below(model.size());
        if (at < model.size()) {
            ASSERT_EQ(text[at], model[at]);
        }
        ASSERT_EQ(text.holdsAt(at, "\\n"), model.compare(at, 2, "\\n") == 0 && at + 2 <= model.size());
    }
    EXPECT_EQ(text.str(), model);
    std::ostringstream printed;
    printed << text;
    EXPECT_EQ(printed.str(), model);
}

// Texts that differ only after the place last edited, or only in size, are not equal.
TEST(GapTextTest, EqualityLooksAtBothSidesOfTheGap) {
    GapText text(std::string("Owes the ferryman."));
    text.insert(4, "!");
    EXPECT_TRUE(text == "Owes! the ferryman.");
    EXPECT_FALSE(text == "Owes! the ferryman?");
    EXPECT_FALSE(text == "Owes! the ferryman");
    EXPECT_FALSE(text == "Owed! the ferryman.");
    GapText other(std::string("Owes! the ferryman."));
    EXPECT_TRUE(text == other);
    other.erase(18, 1);
    other.insert(18, "?");
    EXPECT_FALSE(text == other);
}

} // namespace
