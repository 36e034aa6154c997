/*
 * Checks Money's coin arithmetic and Wealth's record of payments. The reference
 * subtractOneExchangeAtATime subtracts the price coin by coin, then repays each negative coin by
 * single exchanges from a fixed table. The grid test holds subtractWithBorrowing to that reference
 * case by case. Later tests hold subtractMoney to it wherever borrowing leaves no debt, and
 * require every affordable payment to end with no coin below zero. The Wealth tests check that
 * each spendMoney or earnMoney appends one history entry, a spend recording the negated price; the
 * rest cover 64-bit copper totals, behaviour at the int limits and the XML form of a value.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "coins.h"
#include "rules/money.h"
#include "rules/wealth.h"

namespace {

// The borrowing rules exactly as written: one exchange at a time. Only usable on small purses.
void subtractOneExchangeAtATime(Money& purse, const Money& amount) {
    // All five coins are subtracted first, so any coin the price exceeds goes negative here; the
    // table below then repays those deficits, and a coin with no large enough source stays
    // negative.
    purse.copper -= amount.copper;
    purse.silver -= amount.silver;
    purse.electrum -= amount.electrum;
    purse.gold -= amount.gold;
    purse.platinum -= amount.platinum;
    // One exchange into a row's coin: give up `taken` of `coin` and receive `added` of the row's
    // coin. For the silver row, {copper, 10, 1} turns ten copper into one silver and {gold, 1, 10}
    // turns one gold into ten silver; every pair keeps the copper value unchanged.
    struct Source {
        int Money::*coin;
        int taken;
        int added;
    };
    struct Row {
        int Money::*coin;
        std::vector<Source> sources;
    };
    // Rows run from copper up to platinum, and each row tries its sources in that same order, so a
    // deficit is gathered from smaller coins before a larger one is broken. Trace: one gold paying
    // 5 copper leaves copper at -5; the copper row finds no silver or electrum, breaks the gold
    // into 100 copper and stops at 95, and no later row touches silver.
    const std::vector<Row> table = {
        {&Money::copper, {{&Money::silver, 1, 10}, {&Money::electrum, 1, 50}, {&Money::gold, 1, 100}, {&Money::platinum, 1, 500}}},
        {&Money::silver, {{&Money::copper, 10, 1}, {&Money::electrum, 1, 5}, {&Money::gold, 1, 10}, {&Money::platinum, 1, 50}}},
        {&Money::electrum, {{&Money::copper, 50, 1}, {&Money::silver, 5, 1}, {&Money::gold, 1, 2}, {&Money::platinum, 1, 10}}},
        {&Money::gold, {{&Money::copper, 100, 1}, {&Money::silver, 10, 1}, {&Money::electrum, 2, 1}, {&Money::platinum, 1, 5}}},
        {&Money::platinum, {{&Money::copper, 500, 1}, {&Money::silver, 50, 1}, {&Money::electrum, 10, 1}, {&Money::gold, 5, 1}}},
    };
    for (const Row& row : table) {
        for (const Source& source : row.sources) {
            // One exchange per pass, stopping once the row's coin is zero or above or the source
            // holds fewer than `taken`; leftover smaller coins below `taken` are never combined
            // with another kind to cover the deficit.
            while (purse.*row.coin < 0 && purse.*source.coin >= source.taken) {
                purse.*source.coin -= source.taken;
                purse.*row.coin += source.added;
            }
        }
    }
}

// A spend case: a label for the test name, the starting purse, the price, and the purse spendMoney
// must leave.
struct SpendCase {
    const char* name;
    Money purse;
    Money price;
    Money expected;
};

// Lets googletest print a case by its name in failure messages.
void PrintTo(const SpendCase& c, std::ostream* out) { *out << c.name; }

class SpendMoney : public ::testing::TestWithParam<SpendCase> {};

// Each case spends once, so the history must hold exactly one entry whose amount is the price with
// every coin negated and whose description is passed through unchanged.
TEST_P(SpendMoney, BorrowsAsTheTableSays) {
    const SpendCase& c = GetParam();
    Wealth wealth;
    wealth.current = c.purse;
    wealth.spendMoney("Bought equipment: test", c.price);
    EXPECT_EQ(wealth.current, c.expected);
    ASSERT_EQ(wealth.history.size(), 1u);
    EXPECT_EQ(wealth.history[0].amount, c.price.negated());
    EXPECT_EQ(wealth.history[0].description, "Bought equipment: test");
}

// Traces by the table: three gold paying one silver breaks one gold into ten silver, leaving 9
// silver and 2 gold; 25 copper paying two silver gathers ten copper twice, leaving 5; twelve gold
// paying two platinum gathers five gold per platinum twice, leaving 2. With 5 copper against one
// gold, 5 is short of the 100 needed, so gold stays at -1. The last argument names each test after
// its case.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, SpendMoney,
    ::testing::Values(SpendCase{"GoldForCopperMakesNoSilver", coins(0, 0, 0, 1, 0), coins(5, 0, 0, 0, 0), coins(95, 0, 0, 0, 0)},
                      SpendCase{"SilverFromGold", coins(0, 0, 0, 3, 0), coins(0, 1, 0, 0, 0), coins(0, 9, 0, 2, 0)},
                      SpendCase{"SilverGathersCopper", coins(25, 0, 0, 0, 0), coins(0, 2, 0, 0, 0), coins(5, 0, 0, 0, 0)},
                      SpendCase{"NothingToBorrow", coins(5, 0, 0, 0, 0), coins(0, 0, 0, 1, 0), coins(5, 0, 0, -1, 0)},
                      SpendCase{"SpendStoresNegatedAmount", coins(3, 0, 0, 2, 0), coins(3, 0, 0, 2, 0), coins(0, 0, 0, 0, 0)},
                      SpendCase{"ElectrumBreaksGold", coins(0, 0, 0, 1, 0), coins(0, 0, 1, 0, 0), coins(0, 0, 1, 0, 0)},
                      SpendCase{"PlatinumGathersGold", coins(0, 0, 0, 12, 0), coins(0, 0, 0, 0, 2), coins(0, 0, 0, 2, 0)}),
    [](const ::testing::TestParamInfo<SpendCase>& info) { return std::string(info.param.name); });

// Earning adds each coin as given: 15 copper stays 15 copper and is not gathered into a silver and
// 5 copper.
TEST(Wealth, EarningDoesNotCarry) {
    Wealth wealth;
    wealth.earnMoney("Found", coins(15, 0, 0, 0, 0));
    EXPECT_EQ(wealth.current, coins(15, 0, 0, 0, 0));
    ASSERT_EQ(wealth.history.size(), 1u);
    EXPECT_EQ(wealth.history[0].amount, coins(15, 0, 0, 0, 0));
    EXPECT_EQ(wealth.history[0].description, "Found");
}

// Ten gold paying 3 copper and 2 gold: the history keeps -3 copper and -2 gold, each coin negated
// on its own.
TEST(Wealth, SpendOfGoldAndCopperIsRecordedNegated) {
    Wealth wealth;
    wealth.current = coins(0, 0, 0, 10, 0);
    wealth.spendMoney("Sword", coins(3, 0, 0, 2, 0));
    ASSERT_EQ(wealth.history.size(), 1u);
    EXPECT_EQ(wealth.history[0].amount, coins(-3, 0, 0, -2, 0));
}

// Every purse and price of a small grid: the fast borrowing matches the exchange-by-exchange
// rules, the purse falls by exactly the price, and a coin that the price didn't drive below
// zero is never taken below zero by borrowing.
TEST(Money, EverySpendMatchesTheCopperTotal) {
    // The coins in the order coins() takes them (copper, silver, electrum, gold, platinum), so a
    // loop index picks which coin to raise in the purse or to charge in the price.
    int Money::*const fields[] = {&Money::copper, &Money::silver, &Money::electrum, &Money::gold, &Money::platinum};
    // Counts sit at and around the exchange rates (9, 10, 11 and 49, 50, 51), plus zero and 120,
    // so the grid reaches the edges where one coin more or fewer changes which exchange fires.
    const std::vector<int> counts = {0, 1, 2, 4, 5, 9, 10, 11, 49, 50, 51, 120};
    int checked = 0;
    for (int purseCoin = 0; purseCoin < 5; ++purseCoin) {
        for (int priceCoin = 0; priceCoin < 5; ++priceCoin) {
            for (int a : counts) {
                for (int b : counts) {
                    for (int p : {0, 1, 3, 7, 25, 60, 130}) {
                        // Most coins vary with `a`, then `a` is added to the chosen coin. Example:
                        // a = 51, b = 10 with platinum chosen gives 10 copper, 2 silver, 0
                        // electrum, 5 gold and 51 platinum.
                        Money purse = coins(b, a % 7, a % 3, a / 10, 0);
                        purse.*fields[purseCoin] += a;
                        Money price;
                        // The price is `p` of one coin plus p % 4 copper, so p = 7 in gold charges
                        // 7 gold and 3 copper, reaching two coins at once.
                        price.*fields[priceCoin] = p;
                        price.copper += p % 4;

                        Money fast = purse;
                        fast.subtractWithBorrowing(price);
                        Money slow = purse;
                        subtractOneExchangeAtATime(slow, price);
                        ASSERT_EQ(fast, slow);
                        // Every exchange in the table keeps the copper value, so the total must
                        // drop by exactly the price's total even when a coin is left negative.
                        ASSERT_EQ(fast.totalInCopper(), purse.totalInCopper() - price.totalInCopper());
                        for (int Money::*field : fields) {
                            // Only coins that could pay their own share are checked; a coin the
                            // price drives below zero may stay negative when nothing can be
                            // borrowed.
                            if (purse.*field - price.*field >= 0) {
                                ASSERT_GE(fast.*field, 0);
                            }
                        }
                        ++checked;
                    }
                }
            }
        }
    }
    // 5 purse coins × 5 price coins × 12 × 12 counts × 7 prices = 25200 combinations.
    EXPECT_EQ(checked, 5 * 5 * 12 * 12 * 7);
}

bool noCoinBelowZero(const Money& money) {
    return money.copper >= 0 && money.silver >= 0 && money.electrum >= 0 && money.gold >= 0 && money.platinum >= 0;
}

// Payments the purse can afford but whose borrowing alone would leave a coin below zero.
TEST(Money, AffordablePaymentsThatBorrowingLeavesNegativeAreFinishedWithChange) {
    // borrowedOnly pins what subtractWithBorrowing gives on its own; expected is the purse
    // spendMoney must leave.
    struct Case {
        const char* name;
        Money purse;
        Money price;
        Money borrowedOnly;
        Money expected;
    };
    // Each purse is worth at least the price, yet the table cannot pay it. 14 gold and 10 silver
    // make 1500 copper, exactly three platinum, but the platinum row takes gold only in fives,
    // stops at 4 gold with one platinum owed, and never combines gold with silver. 10 copper and 4
    // silver make one electrum, but neither reaches its own rate of 50 or 5. The third purse is
    // worth 505 copper, so paying 500 must leave 5 copper.
    const Case cases[] = {
        {"FourteenGoldTenSilverPayThreePlatinum", coins(0, 10, 0, 14, 0), coins(0, 0, 0, 0, 3), coins(0, 10, 0, 4, -1),
         coins(0, 0, 0, 0, 0)},
        {"FourSilverTenCopperPayOneElectrum", coins(10, 4, 0, 0, 0), coins(0, 0, 1, 0, 0), coins(10, 4, -1, 0, 0),
         coins(0, 0, 0, 0, 0)},
        {"SmallerCoinsPayWhatIsOwed", coins(15, 9, 0, 4, 0), coins(0, 0, 0, 0, 1), coins(15, 9, 0, 4, -1),
         coins(5, 0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Money borrowed = c.purse;
        borrowed.subtractWithBorrowing(c.price);
        // Keeps the cases honest: if borrowing alone came to pay them, the test would no longer
        // reach the change-making spendMoney performs.
        EXPECT_EQ(borrowed, c.borrowedOnly) << "the example must be one that borrowing alone gets wrong";
        Wealth wealth;
        wealth.current = c.purse;
        wealth.spendMoney("Bought equipment: test", c.price);
        EXPECT_EQ(wealth.current, c.expected);
        // The repaired purse still falls by exactly the price in copper.
        EXPECT_EQ(wealth.current.totalInCopper(), c.purse.totalInCopper() - c.price.totalInCopper());
        // The history records the price as charged, not the coins that actually left the purse.
        EXPECT_EQ(wealth.history.back().amount, c.price.negated()) << "the history keeps the price as paid";
    }
}

// Over a grid of small purses and prices: every affordable payment leaves no coin below zero
// and exactly the difference, and wherever the borrowing rules alone leave no coin below zero
// their result stands unchanged.
TEST(Money, EveryAffordablePaymentOverAGridLeavesNoNegativeCoin) {
    // The nested loops cover 1728 purses and 162 prices, 279936 pairs in all; copper in the purse
    // comes in tens (0, 10, 20).
    const std::vector<int> counts = {0, 1, 2, 4, 5, 9, 10, 14};
    int affordable = 0;
    int finishedWithChange = 0;
    for (int pc = 0; pc < 3; ++pc)
        for (int ps : counts)
            for (int pe : {0, 1, 3})
                for (int pg : counts)
                    for (int pp : {0, 1, 2})
                        for (int qc : {0, 3, 10})
                            for (int qs : {0, 1, 4})
                                for (int qe : {0, 1})
                                    for (int qg : {0, 1, 5})
                                        for (int qp : {0, 1, 3}) {
                                            const Money purse = coins(pc * 10, ps, pe, pg, pp);
                                            const Money price = coins(qc, qs, qe, qg, qp);
                                            Money borrowed = purse;
                                            subtractOneExchangeAtATime(borrowed, price);
                                            Money paid = purse;
                                            paid.subtractMoney(price);
                                            ASSERT_EQ(paid.totalInCopper(), purse.totalInCopper() - price.totalInCopper());
                                            // Where borrowing leaves no debt, subtractMoney must
                                            // return exactly its result and make no change of its
                                            // own.
                                            if (noCoinBelowZero(borrowed)) {
                                                ASSERT_EQ(paid, borrowed);
                                            }
                                            // An affordable payment must leave no coin below zero;
                                            // finishedWithChange counts those where borrowing
                                            // alone had left a debt.
                                            if (purse.totalInCopper() >= price.totalInCopper()) {
                                                ++affordable;
                                                finishedWithChange += !noCoinBelowZero(borrowed);
                                                ASSERT_TRUE(noCoinBelowZero(paid))
                                                    << purse.copper << "/" << purse.silver << "/" << purse.electrum << "/"
                                                    << purse.gold << "/" << purse.platinum << " paying " << price.copper
                                                    << "/" << price.silver << "/" << price.electrum << "/" << price.gold
                                                    << "/" << price.platinum;
                                            } else {
                                                ASSERT_EQ(paid, borrowed) << "an unaffordable payment is left as borrowed";
                                            }
                                        }
    // Lower bounds on both counts keep the grid from shrinking into one that no longer reaches the
    // repair.
    EXPECT_GT(affordable, 1000);
    EXPECT_GT(finishedWithChange, 10) << "the grid must reach the cases borrowing alone gets wrong";
}

TEST(Money, AffordablePricesInOneCoinLeaveNoNegativeCoin) {
    // A copper price is always repaired when the purse can pay it: every coin breaks into copper.
    for (int gold = 0; gold < 4; ++gold) {
        for (int copper = 0; copper <= 400; copper += 7) {
            // Worth 573 copper plus 100 per gold; copper prices step by 7 up to 400, and a price
            // above the purse's total is skipped before subtracting.
            Money purse = coins(3, 2, 1, gold, 1);
            if (purse.totalInCopper() < copper) continue;
            purse.subtractMoney(coins(copper, 0, 0, 0, 0));
            EXPECT_GE(purse.copper, 0);
            EXPECT_GE(purse.silver, 0);
            EXPECT_GE(purse.electrum, 0);
            EXPECT_GE(purse.gold, 0);
            EXPECT_GE(purse.platinum, 0);
        }
    }
}

// Paying 2147483647 copper needs at least 4294968 platinum's worth broken, since 4294967 × 500 =
// 2147483500 falls 147 short. Requiring copper below 500 allows at most one platinum's worth left
// over, and the total must still fall by exactly the price.
TEST(Money, BorrowingNearTheInt32RangeIsImmediate) {
    const int most = std::numeric_limits<int>::max();
    Money purse = coins(0, 0, 0, 0, most);
    const std::int64_t before = purse.totalInCopper();
    purse.subtractMoney(coins(most, 0, 0, 0, 0));
    EXPECT_EQ(purse.totalInCopper(), before - most);
    EXPECT_GE(purse.copper, 0);
    EXPECT_LT(purse.copper, 500);
}

// Five coins at the int maximum total 2147483647 × 661 copper, about 1.4 × 10^12, past the 32-bit
// range; the 64-bit total must hold it exactly and still compare above 5 gold.
TEST(Money, TotalsDoNotOverflow) {
    const int most = std::numeric_limits<int>::max();
    const Money rich = coins(most, most, most, most, most);
    EXPECT_EQ(rich.totalInCopper(), std::int64_t{most} * (1 + 10 + 50 + 100 + 500));
    EXPECT_GT(rich.totalInCopper(), coins(0, 0, 0, 5, 0).totalInCopper());

    // Adding one copper to the int maximum must leave copper at the maximum rather than wrap to
    // the minimum, and the negated platinum must read as the maximum, since the int minimum has no
    // positive counterpart.
    Money purse = coins(most, 0, 0, 0, std::numeric_limits<int>::min());
    purse.addMoney(coins(1, 0, 0, 0, 0));
    EXPECT_EQ(purse.copper, most);
    EXPECT_EQ(purse.negated().platinum, most);
    // Subtracting one platinum from the int minimum likewise stays at the minimum.
    Money poor = coins(0, 0, 0, 0, std::numeric_limits<int>::min());
    poor.subtractMoney(coins(0, 0, 0, 0, 1));
    EXPECT_EQ(poor.platinum, std::numeric_limits<int>::min());
}

// A zero value still writes one child per coin, each with value "0", ordered from platinum down to
// copper.
TEST(Money, ZeroValueWritesAllFiveCoins) {
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* block = document.NewElement("MonetaryValue");
    document.InsertEndChild(block);
    Money().writeMoney(*block);
    std::vector<std::string> names;
    for (const tinyxml2::XMLElement* child = block->FirstChildElement(); child; child = child->NextSiblingElement()) {
        names.push_back(child->Name());
        EXPECT_STREQ(child->Attribute("value"), "0");
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Platinum", "Gold", "Electrum", "Silver", "Copper"}));
}

// readMoney sets only the coins it finds. Copper becomes 7, and Gold with the unreadable "x"
// becomes 0. Silver with no value keeps its 2, the unknown Ruby is ignored, and the absent
// Electrum and Platinum keep 3 and 5.
TEST(Money, ReadKeepsAbsentCoinsAndIgnoresOthers) {
    tinyxml2::XMLDocument document;
    document.Parse("<Value><Copper value=\"7\"/><Ruby value=\"3\"/><Gold value=\"x\"/><Silver/></Value>");
    Money money = coins(1, 2, 3, 4, 5);
    money.readMoney(*document.RootElement());
    EXPECT_EQ(money, coins(7, 2, 3, 0, 5));
}

} // namespace
