// The game's saving killed with SIGKILL at random moments, again and again on the same file: a
// child process runs a save loop (a saved value, a wallet increase and the quest manager's
// end-of-quest statistics, each acknowledged to the parent once its call returned) until the
// parent kills it; the parent then opens the file and checks it is healthy and holds everything
// acknowledged. PAWBOUND_KILLS sets the number of kills (200 by default; scripts/kill-loop runs
// 1 000).
#include <signal.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <random>
#include <thread>

#include "game/combat/status_c.h"
#include "game/quests/quest_manager.h"
#include "platform/core/engine.h"
#include "platform/storage/storage_test_support.h"

namespace pb::test {
namespace {

using StorageKillLoopTest = StorageTest;

// What the child tells the parent, one record per acknowledged call.
struct Ack {
    enum Kind : int32_t { Ready, Pref, Fund, Statistics } kind;
    int32_t value;
};

// Never returns: saves until killed (or, should the parent be gone, for ten seconds).
[[noreturn]] void saveLoop(const std::filesystem::path& file, int ackFd) {
    Engine engine(1);
    engine.log().setEcho(false);
    Database db(file, engine.log());
    PrefStore prefs(db);
    WalletStore wallet(db);
    engine.setService<PrefStore>(&prefs);
    engine.setService<WalletStore>(&wallet);
    GameObject& player = engine.createObject("Player");
    auto& status = player.addComponent<game::StatusC>();
    auto& quests = engine.createObject("GameManager").addComponent<game::QuestManager>();
    quests.Player = &player;
    auto ack = [&](Ack::Kind kind, int value) {
        Ack a{kind, value};
        if (write(ackFd, &a, sizeof a) != sizeof a) _exit(3);
    };
    ack(Ack::Ready, 0);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (int i = prefs.getInt("Seq") + 1; std::chrono::steady_clock::now() < end; ++i) {
        if (!prefs.setInt("Seq", i)) _exit(4);
        ack(Ack::Pref, i);
        if (!wallet.increaseFunds("coins", 1)) _exit(5);
        ack(Ack::Fund, 1);
        // Each field tells the iteration, so a half-saved group shows.
        status.level = i, status.maxHealth = 1000 + i, status.maxMana = 2000 + i, status.exp = 3000 + i,
        status.maxExp = 4000 + i;
        quests.saveData();
        ack(Ack::Statistics, i);
    }
    _exit(0);
}

int killCount() {
    const char* env = std::getenv("PAWBOUND_KILLS");
    int n = env ? std::atoi(env) : 0;
    return n > 0 && n <= 1000000 ? n : 200;
}

TEST_F(StorageKillLoopTest, SaveLoopKilledAtRandomLosesNothingAcknowledgedAndNeverCorrupts) {
    const int kills = killCount();
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delayUs(0, 30000);
    int corrupt = 0, lost = 0, killed = 0;
    int64_t acknowledged = 0, coins = 0;
    for (int round = 0; round < kills; ++round) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        pid_t child = startChild([&]() -> int {
            close(pipeFds[0]);
            saveLoop(saveFile(), pipeFds[1]);
        });
        close(pipeFds[1]);
        // Killed at a random moment after it has opened the save (a kill while opening it is among
        // the moments too: the delay may be zero).
        Ack a{};
        if (read(pipeFds[0], &a, sizeof a) != sizeof a) {
            ADD_FAILURE() << "the save loop did not start";
            close(pipeFds[0]);
            waitChild(child);
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        kill(child, SIGKILL);
        int status = waitChild(child);
        killed += WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        int lastPref = 0, lastStatistics = 0;
        int64_t funds = 0;
        while (read(pipeFds[0], &a, sizeof a) == sizeof a) {
            ++acknowledged;
            if (a.kind == Ack::Pref) lastPref = a.value;
            if (a.kind == Ack::Fund) funds += a.value;
            if (a.kind == Ack::Statistics) lastStatistics = a.value;
        }
        close(pipeFds[0]);

        Log quiet;
        quiet.setEcho(false);
        SaveFile save(saveFile(), quiet);
        std::string verdict;
        {
            auto check = save.db.query("PRAGMA integrity_check");
            if (check.next()) verdict = check.text(0);
        }
        if (save.db.recovered() || verdict != "ok") {
            ++corrupt;
            ADD_FAILURE() << "round " << round << ": " << verdict;
            break;
        }
        const int seq = save.prefs.getInt("Seq");
        const int level = save.prefs.getInt("Level", 0);
        const bool whole =
            level == 0 ||
            (save.prefs.getInt("HP") == 1000 + level && save.prefs.getInt("MP") == 2000 + level &&
             save.prefs.getInt("Exp") == 3000 + level && save.prefs.getInt("MaxExp") == 4000 + level);
        // The call under way when the kill came may have been saved without being acknowledged.
        const int64_t nowCoins = save.wallet.getFunds("coins");
        const bool fundsKept = nowCoins == coins + funds || nowCoins == coins + funds + 1;
        if (seq < lastPref || level < lastStatistics || !whole || !fundsKept) {
            ++lost;
            ADD_FAILURE() << "round " << round << ": Seq " << seq << " (acknowledged " << lastPref
                          << "), Level " << level << " (acknowledged " << lastStatistics << ", whole "
                          << whole << "), coins " << nowCoins << " (expected " << coins + funds << ")";
        }
        coins = nowCoins;
    }
    std::cout << "kill loop: " << killed << " kills, " << acknowledged << " acknowledged calls, " << corrupt
              << " corrupt files, " << lost << " rounds with lost acknowledged values\n";
    EXPECT_EQ(killed, kills);
    EXPECT_EQ(corrupt, 0);
    EXPECT_EQ(lost, 0);
}

}  // namespace
}  // namespace pb::test
