#include <signal.h>

#include "platform/storage/storage_test_support.h"

namespace pb::test {
namespace {

using StorageDurabilityTest = StorageTest;

const StartingBalances kBalances = {{"coins", 100}};

TEST_F(StorageDurabilityTest, WritesThatReturnedSurviveSigkill) {
    const auto file = saveFile();
    int killed = inChild([&] {
        Log quiet;
        quiet.setEcho(false);
        SaveFile save(file, quiet, kBalances);
        bool saved = save.prefs.setInt("Level", 7) && save.prefs.setFloat("DayNightTime", 0.28f) &&
                     save.prefs.setString("C_Date", "2024-05-01") &&
                     save.wallet.increaseFunds("coins", 1000).has_value() && save.wallet.setFunds("cash", 3);
        // An ordinary exit makes WIFSIGNALED false, so a refused write fails the assertion on the
        // first child.
        if (!saved) return 1;
        // No destructor, no close, no checkpoint: only what each call already committed counts.
        raise(SIGKILL);
        return 2;
    });
    ASSERT_TRUE(WIFSIGNALED(killed) && WTERMSIG(killed) == SIGKILL) << "child status " << killed;

    // Bit per mismatch, so a failure says which value was lost.
    int read = inChild([&] {
        Log quiet;
        quiet.setEcho(false);
        SaveFile save(file, quiet, kBalances);
        // The six bits add up to at most 63, which fits an exit status and stays apart from 99,
        // the status of a body that threw.
        int wrong = 0;
        if (save.prefs.recovered()) wrong |= 1;
        if (save.prefs.getInt("Level") != 7) wrong |= 2;
        if (save.prefs.getFloat("DayNightTime") != 0.28f) wrong |= 4;
        if (save.prefs.getString("C_Date") != "2024-05-01") wrong |= 8;
        // 100 starting coins plus 1000. The reader passes the same starting balances, which must
        // not replace the stored amount.
        if (save.wallet.getFunds("coins") != 1100) wrong |= 16;
        if (save.wallet.getFunds("cash") != 3) wrong |= 32;
        return wrong;
    });
    ASSERT_TRUE(WIFEXITED(read)) << "reader status " << read;
    EXPECT_EQ(WEXITSTATUS(read), 0)
        << "bits: 1 recovered, 2 Level, 4 DayNightTime, 8 C_Date, 16 coins, 32 cash";
}

TEST_F(StorageDurabilityTest, LogIsCopiedIntoTheFileAsItGrowsSoItStaysBounded) {
    // The copying runs beside the writes, not in them; writes in a tight loop give it no pause to
    // finish in, so the writer copies the rest itself after some thousands of pages.
    constexpr int kWrites = 10000;
    constexpr uintmax_t kPage = 4096 + 24;
    SaveFile save(saveFile(), log());
    for (int i = 0; i < kWrites; ++i) ASSERT_TRUE(save.prefs.setInt("DayNight", i));
    EXPECT_LT(std::filesystem::file_size(saveFile().string() + "-wal"), 5000 * kPage);
    EXPECT_EQ(save.prefs.getInt("DayNight"), kWrites - 1);
}

}  // namespace
}  // namespace pb::test
