/*
 * Checks that writes made inside a transaction reach the save file together or not at all. Values
 * and coins can share a group because both stores of a SaveFile use one Database, and a group
 * opened from either covers both. A group is an object that lives for a scope: without a commit,
 * its end undoes the writes. The tests cover nesting, a group that cannot begin because another
 * connection holds the lock, and a disk that fills up midway, and they judge by what can be read
 * afterwards.
 */
#include <sqlite3.h>

#include "full_disk.h"
#include "platform/storage/storage_test_support.h"

namespace pb::test {
namespace {

using StorageTransactionTest = StorageTest;

// Level, HP and coins as one text, to compare a whole group at once.
std::string groupOf(SaveFile& save) {
    // An absent value reads as 0, so the starting state of Level 1, HP 75 and no coins gives "1 75
    // 0".
    return std::to_string(save.prefs.getInt("Level")) + " " + std::to_string(save.prefs.getInt("HP")) + " " +
           std::to_string(save.wallet.getFunds("coins"));
}

TEST_F(StorageTransactionTest, GroupsNestAndAreSavedWholeOrNotAtAll) {
    struct Case {
        const char* name;
        std::function<bool(SaveFile&)> group;  // gives what the outermost commit gave
        std::string saved;                     // Level HP coins afterwards, from 1 75 0
    };
    const Case cases[] = {
        {"committed group",
         [](SaveFile& s) {
             // The guard needs a name: an unnamed one would end at once, and the writes below
             // would be outside the group.
             auto g = s.prefs.transaction();
             s.prefs.setInt("Level", 2);
             s.prefs.setInt("HP", 82);
             s.wallet.increaseFunds("coins", 300);
             return g.commit();
         },
         "2 82 300"},
        {"group ended without a commit",
         [](SaveFile& s) {
             auto g = s.prefs.transaction();
             s.prefs.setInt("Level", 2);
             s.wallet.increaseFunds("coins", 300);
             // Leaving the lambda ends the group with no commit, which takes back both the level
             // and the coins.
             return false;
         },
         "1 75 0"},
        {"inner group ended without a commit undoes only itself",
         [](SaveFile& s) {
             auto g = s.prefs.transaction();
             s.prefs.setInt("Level", 2);
             {
                 // Ends at its closing brace and takes only the 300 coins with it; Level, written
                 // before, and HP, written after, are saved by the outer commit.
                 auto inner = s.wallet.transaction();
                 s.wallet.increaseFunds("coins", 300);
             }
             s.prefs.setInt("HP", 82);
             return g.commit();
         },
         "2 82 0"},
        {"committed inner group is saved with the outer",
         [](SaveFile& s) {
             auto g = s.prefs.transaction();
             {
                 auto inner = s.wallet.transaction();
                 s.wallet.increaseFunds("coins", 300);
                 // Committing the inner group only hands its coins to the outer one, whose own
                 // commit decides whether they are saved.
                 if (!inner.commit()) return false;
             }
             s.prefs.setInt("Level", 2);
             return g.commit();
         },
         "2 75 300"},
        {"a failed write fails the whole group, through the inner one",
         [](SaveFile& s) {
             auto g = s.prefs.transaction();
             s.prefs.setInt("Level", 2);
             {
                 auto inner = s.prefs.transaction();
                 s.db.run("PRAGMA query_only = ON");
                 s.prefs.setInt("HP", 82);
                 // Writing is allowed again before either commit, so the commits can fail only
                 // because the group remembers the refused write.
                 s.db.run("PRAGMA query_only = OFF");
                 EXPECT_FALSE(inner.commit());
             }
             // Comes after the failure and would succeed by itself, yet it must be dropped along
             // with the level written before it.
             s.wallet.increaseFunds("coins", 300);
             return g.commit();
         },
         "1 75 0"},
        {"group outside a save does nothing and commits",
         [](SaveFile& s) {
             // With no store to group, each write is saved by itself and commit still gives true.
             auto g = saveTogether(nullptr);
             s.prefs.setInt("Level", 2);
             return g.commit();
         },
         "2 75 0"},
    };
    // Matched to the cases by index, so a new case needs its entry at the same place here.
    const bool commits[] = {true, false, true, true, false, true};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        // Every case starts from a new file; the saves of the round before are closed by now.
        std::filesystem::remove(saveFile());
        {
            SaveFile save(saveFile(), log());
            save.prefs.setInt("Level", 1);
            save.prefs.setInt("HP", 75);
            EXPECT_EQ(c.group(save), commits[i]);
            // The group ended inside the lambda, so the connection must be free again whether it
            // was committed or not.
            EXPECT_FALSE(save.db.inTransaction());
        }
        // Opened anew so that the comparison sees what was saved and not the state of the old
        // connection.
        SaveFile reopened(saveFile(), log());
        EXPECT_EQ(groupOf(reopened), c.saved);
    }
}

TEST_F(StorageTransactionTest, GroupThatCannotBeginSavesNoneOfItsWrites) {
    SaveFile save(saveFile(), log());
    save.prefs.setInt("Level", 1);
    // A second connection to the same file, with a wait of only 10 ms so that the lock makes it
    // give up quickly.
    Database db(saveFile(), log(), {.busyTimeoutMs = 10});
    PrefStore prefs(db);
    // Another process holds the write lock for longer than this connection waits.
    sqlite3* other = nullptr;
    sqlite3_open(saveFile().c_str(), &other);
    // IMMEDIATE takes the write lock at once, where a plain BEGIN would take none until its first
    // statement.
    sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    {
        auto g = prefs.transaction();
        EXPECT_FALSE(prefs.setInt("Level", 2));
        EXPECT_FALSE(prefs.setInt("HP", 82));
        EXPECT_FALSE(g.commit());
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(save.prefs.getInt("Level"), 1);
    EXPECT_FALSE(save.prefs.hasKey("HP"));
    EXPECT_TRUE(log().contains("could not save a group of values: could not begin"));
}

TEST_F(StorageTransactionTest, GroupOnAFillingDiskIsSavedWholeOrNotAtAll) {
    // With -1 there is no limit, so the file can be set up freely; the limit applies only while a
    // group is running.
    FullDisk disk(-1);
    int none = 0, whole = 0;
    // Goes from no room to twice the length of the long text in 21 rounds, so that the disk fills
    // at different points of the group.
    for (int64_t room = 0; room <= 40000; room += 2000) {
        SCOPED_TRACE("room " + std::to_string(room));
        std::filesystem::remove(saveFile());
        SaveFile save(saveFile(), log());
        save.prefs.setInt("Level", 1);
        save.prefs.setInt("HP", 75);
        disk.setRoom(room);
        {
            auto g = save.prefs.transaction();
            save.prefs.setInt("Level", 2);
            // Long enough to need pages of its own, so that single commits would fill the disk midway.
            save.prefs.setString("Look", std::string(20000, 'x'));
            save.prefs.setInt("HP", 82);
            save.wallet.increaseFunds("coins", 300);
            // The result is not checked because it depends on the room; only what was saved
            // counts.
            g.commit();
        }
        // Lifts the limit before reading back, so that the checks and the single write below do
        // not fail for lack of room.
        disk.setRoom(-1);
        const std::string saved = groupOf(save) + (save.prefs.hasKey("Look") ? " look" : "");
        // A mixture such as "2 75 0" would mean that part of the group was saved.
        EXPECT_TRUE(saved == "1 75 0" || saved == "2 82 300 look") << saved;
        none += saved == "1 75 0";
        whole += saved == "2 82 300 look";
        // Writes after a failed group are single commits again.
        EXPECT_TRUE(save.prefs.setInt("After", 1));
    }
    // Both outcomes must have come up, or the sweep would have missed the point where the disk
    // fills and shown nothing.
    EXPECT_GT(none, 0);
    EXPECT_GT(whole, 0);
}

}  // namespace
}  // namespace pb::test
