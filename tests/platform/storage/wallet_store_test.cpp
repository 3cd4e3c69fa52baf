/*
 * Checks the wallet part of a save file: reading a fund, setting it, adding to it and listing it.
 * The tests open a SaveFile on the fixture's path, sometimes with a table of starting balances,
 * and work through its wallet member. A fund answers with its starting balance until something is
 * written to it; from then on the stored number wins. The last test opens one path from two child
 * processes and again from the parent, so its result rests on what reached the file.
 */
#include <limits>

#include "platform/storage/storage_test_support.h"

namespace pb::test {
namespace {

using WalletStoreTest = StorageTest;

// Two rows below start 5 short of these limits and move by 10, where plain signed addition would
// overflow.
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

TEST_F(WalletStoreTest, StartingBalanceHoldsUntilTheFundIsFirstWritten) {
    SaveFile save(saveFile(), log(), {{"coins", 500}});
    auto& wallet = save.wallet;
    EXPECT_EQ(wallet.getFunds("coins"), 500);
    EXPECT_EQ(wallet.getFunds("cash"), 0);
    // A starting balance can also be given after the file is open, and an unwritten fund picks it
    // up at once: cash goes from 0 to 20.
    wallet.setStartingBalance("cash", 20);
    EXPECT_EQ(wallet.getFunds("cash"), 20);

    // Spending everything must not bring the starting balance back.
    ASSERT_TRUE(wallet.setFunds("coins", 0));
    EXPECT_EQ(wallet.getFunds("coins"), 0);
    // A stored 0 counts as written, so a starting balance set later stays hidden too.
    wallet.setStartingBalance("coins", 900);
    EXPECT_EQ(wallet.getFunds("coins"), 0);
}

struct IncreaseCase {
    const char* name;
    int64_t start;
    std::optional<int64_t> stored;  // written before the increase; none leaves the fund unwritten
    int64_t amount;
    int64_t expected;
};

TEST_F(WalletStoreTest, IncreaseAddsOrTakesAwayAndSaturates) {
    const IncreaseCase cases[] = {
        {"adds to the starting balance of an unwritten fund", 250, {}, 1000, 1250},
        {"takes from the starting balance of an unwritten fund", 250, {}, -1000, -750},
        {"adds to a stored balance", 250, 100, 50, 150},
        {"negative takes away", 250, 100, -30, 70},
        {"may go below zero", 0, 10, -25, -15},
        {"stored negative balance", 0, -40, 15, -25},
        {"stops at the largest balance", 0, kMax - 5, 10, kMax},
        {"stops at the smallest balance", 0, kMin + 5, -10, kMin},
        {"unwritten fund stops at the largest balance", kMax, {}, 1, kMax},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one file, so the row's name doubles as the fund's name and keeps an
        // earlier balance out of a later row.
        SaveFile save(saveFile(), log(), {{c.name, c.start}});
        if (c.stored) {
            ASSERT_TRUE(save.wallet.setFunds(c.name, *c.stored));
        }
        EXPECT_EQ(save.wallet.increaseFunds(c.name, c.amount), c.expected);
        EXPECT_EQ(save.wallet.getFunds(c.name), c.expected);
    }
}

TEST_F(WalletStoreTest, FundsAreApartFromSavedValuesOfTheSameName) {
    SaveFile save(saveFile(), log());
    save.prefs.setInt("coins", 7);
    save.wallet.increaseFunds("coins", 3);
    EXPECT_EQ(save.prefs.getInt("coins"), 7);
    EXPECT_EQ(save.wallet.getFunds("coins"), 3);
    EXPECT_EQ(save.prefs.list().size(), 1u);
}

TEST_F(WalletStoreTest, ListShowsWrittenAndConfiguredFundsByName) {
    SaveFile save(saveFile(), log(), {{"coins", 500}, {"cash", 5}});
    save.wallet.setFunds("cash", 8);
    save.wallet.increaseFunds("gems", -2);
    std::vector<std::pair<std::string, int64_t>> listed;
    for (const auto& f : save.wallet.list()) listed.emplace_back(f.name, f.amount);
    // Sorted by name: cash shows the written 8 over its configured 5, coins is only configured,
    // and gems is only written, 0 - 2 = -2.
    const std::vector<std::pair<std::string, int64_t>> expected = {{"cash", 8}, {"coins", 500}, {"gems", -2}};
    EXPECT_EQ(listed, expected);
}

TEST_F(WalletStoreTest, IncreasesFromTwoProcessesAtOnceAreAllKept) {
    { SaveFile create(saveFile(), log(), {{"coins", 1000}}); }
    constexpr int kIncreases = 100;
    auto spender = [&] {
        Log quiet;
        quiet.setEcho(false);
        SaveFile save(saveFile(), quiet, {{"coins", 1000}});
        // The balance only grows from 1000, so a good result never tests false.
        for (int i = 0; i < kIncreases; ++i)
            if (!save.wallet.increaseFunds("coins", 1)) return 1;
        return 0;
    };
    // Both children run at once; a read-then-write increase would lose some of the other's.
    pid_t first = startChild(spender);
    pid_t second = startChild(spender);
    // Both children are waited for before asserting, because a failed ASSERT_TRUE returns at once
    // and would leave the second unwaited.
    int firstStatus = waitChild(first);
    int secondStatus = waitChild(second);
    ASSERT_TRUE(WIFEXITED(firstStatus) && WEXITSTATUS(firstStatus) == 0);
    ASSERT_TRUE(WIFEXITED(secondStatus) && WEXITSTATUS(secondStatus) == 0);

    SaveFile save(saveFile(), log(), {{"coins", 1000}});
    EXPECT_EQ(save.wallet.getFunds("coins"), 1000 + 2 * kIncreases);
}

}  // namespace
}  // namespace pb::test
