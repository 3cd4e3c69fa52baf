/*
 * Checks openings that meet an obstacle other than damage: a name taken by a folder, a lock,
 * foreign tables, missing permissions, a full disk, or many processes at once. Most tests follow
 * one path: prepare the folder, take a snapshot, try to open, then compare a second snapshot, so
 * that any file moved, made or changed shows up. Attempts that depend on permissions run in a
 * child process without root rights, which reports through its exit status because its own checks
 * would not reach the parent.
 */
#include <signal.h>
#include <sqlite3.h>

#include <map>
#include <memory>

#include "full_disk.h"
#include "platform/storage/storage_test_support.h"

namespace pb::test {
namespace {

using StorageOpenTest = StorageTest;

// Every name in the folder with the size and a hash of its bytes ("folder" for a folder), to show
// that nothing moved or changed.
std::map<std::string, std::string> snapshot(const std::filesystem::path& dir) {
    // Looks at one level only, so the contents of a subfolder are not compared. The hashes serve
    // comparison within one run, as std::hash need not give the same result in another.
    std::map<std::string, std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::string bytes = entry.is_directory() ? "" : readFile(entry.path());
        out[entry.path().filename().string()] = entry.is_directory()
                                                    ? "folder"
                                                    : std::to_string(bytes.size()) + " bytes, hash " +
                                                          std::to_string(std::hash<std::string>{}(bytes));
    }
    return out;
}

// Another connection holding the file's write lock and, in exclusive locking mode, keeping every
// other connection out until it closes.
std::shared_ptr<sqlite3> holdExclusiveLock(const std::filesystem::path& file) {
    sqlite3* raw = nullptr;
    sqlite3_open(file.c_str(), &raw);
    // The deleter ties the lock to the pointer: dropping the last reference closes the connection,
    // which rolls back the open transaction and lets others in.
    std::shared_ptr<sqlite3> db(raw, sqlite3_close);
    sqlite3_exec(raw, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr);
    return db;
}

TEST_F(StorageOpenTest, FileThatCannotBeOpenedForAnotherReasonIsAClearErrorAndNothingMoves) {
    struct Case {
        const char* name;
        // Prepares the folder; what it returns lives until the attempt is over.
        std::function<std::shared_ptr<void>(const std::filesystem::path&)> prepare;
        std::string error;  // part of the message
        // False where the saved values table, made before the wallet's was found, is added to the
        // file: the names and the wallet's rows stay, not the bytes.
        bool sameBytes = true;
    };
    // Builds the prepare function for one side file name. The save itself is healthy, so the
    // folder beside it is the only obstacle.
    auto folderAt = [](const char* suffix) {
        return [suffix](const std::filesystem::path& file) -> std::shared_ptr<void> {
            writeValues(file, 3);
            std::filesystem::create_directory(file.string() + suffix);
            // With a file inside, the folder cannot be deleted by a plain remove.
            writeFile(file.string() + suffix + "/inside", "kept");
            return nullptr;
        };
    };
    const Case cases[] = {
        {"a folder at the file's name",
         [](const auto& file) -> std::shared_ptr<void> {
             std::filesystem::create_directory(file);
             writeFile(file / "inside", "kept");
             return nullptr;
         },
         "prefs.db is a folder"},
        {"a folder at the -wal's name", folderAt("-wal"), "prefs.db-wal is a folder"},
        {"a folder at the -shm's name", folderAt("-shm"), "prefs.db-shm is a folder"},
        {"a folder at the -journal's name", folderAt("-journal"), "prefs.db-journal is a folder"},
        {"a link to nothing at the file's name",
         [](const auto& file) -> std::shared_ptr<void> {
             // The target would lie in the same folder, so if the opening created it through the
             // link, the second snapshot would show it.
             std::filesystem::create_symlink(file.parent_path() / "elsewhere", file);
             return nullptr;
         },
         "prefs.db is a link to nothing"},
        {"a lock held by another connection",
         [](const auto& file) -> std::shared_ptr<void> {
             writeValues(file, 3);
             return holdExclusiveLock(file);
         },
         "database is locked"},
        // Another version of the game may have made it; it is not this one's to throw away.
        {"saved values table of another shape",
         [](const auto& file) -> std::shared_ptr<void> {
             createTable(file, "CREATE TABLE prefs (k TEXT, v INTEGER)",
                         "INSERT INTO prefs VALUES ('Level', 4)");
             return nullptr;
         },
         "table prefs has other columns than this version of the game uses"},
        {"wallet table of another shape",
         [](const auto& file) -> std::shared_ptr<void> {
             // The amount 12.5 is no whole number, so the check at the end also notices a
             // conversion of the column.
             createTable(file, "CREATE TABLE wallet (fund TEXT PRIMARY KEY NOT NULL, amount REAL)",
                         "INSERT INTO wallet VALUES ('coins', 12.5)");
             return nullptr;
         },
         "table wallet has other columns", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir());
        std::filesystem::create_directories(dir());
        log().clear();
        // Keeps a lock held through the whole attempt; for the other cases it is null.
        auto held = c.prepare(saveFile());
        // A held lock's own connection makes a -wal it removes when it closes.
        auto before = snapshot(dir());
        if (held) before.erase("prefs.db-wal");
        try {
            // The short timeout lets the locked case fail after about 20 ms. Any of the three
            // constructions may throw, and the order matters: the prefs table is made before the
            // wallet's shape is looked at.
            Database db(saveFile(), log(), {.busyTimeoutMs = 20});
            PrefStore prefs(db);
            WalletStore wallet(db);
            ADD_FAILURE() << "opened";
        } catch (const Database::Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
            // The message must also carry the folder, so that it tells which file is meant.
            EXPECT_NE(std::string(e.what()).find(dir().string()), std::string::npos) << e.what();
        }
        // Must come before the second snapshot: closing this connection removes the -wal that was
        // left out of the first.
        held.reset();
        auto after = snapshot(dir());
        if (!c.sameBytes) {
            // Replaces each description by the name itself, so the comparison below covers only
            // which files exist. Both snapshots are already taken, so the Database opened here
            // cannot disturb them.
            for (auto& [name, what] : before) what = name;
            for (auto& [name, what] : after) what = name;
            Log quiet;
            quiet.setEcho(false);
            Database db(saveFile(), quiet);
            auto row = db.query("SELECT fund, amount FROM wallet");
            EXPECT_TRUE(row.next() && row.text(0) == "coins" && row.real(1) == 12.5);
        }
        EXPECT_EQ(after, before);
        EXPECT_FALSE(log().contains("kept aside"));
    }
}

TEST_F(StorageOpenTest, FileThatMayNotBeWrittenIsReadAndEveryWriteFails) {
    struct Case {
        const char* name;
        bool saved;  // a save of an earlier run is there
        std::filesystem::perms folder;
        std::filesystem::perms file;
    };
    using P = std::filesystem::perms;
    const P rx =
        P::owner_read | P::owner_exec | P::group_read | P::group_exec | P::others_read | P::others_exec;
    const P r = P::owner_read | P::group_read | P::others_read;
    const Case cases[] = {
        {"read-only folder", true, rx, r | P::owner_write},
        {"read-only folder and file", true, rx, r},
        {"read-only file", true, rx | P::owner_write | P::others_write, r},
        {"read-only folder with nothing saved yet", false, rx, r},
    };
    // Others need to pass through this folder, since the child no longer runs as root.
    std::filesystem::permissions(dir(), rx | P::owner_write);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto folder = dir() / "data";
        const auto file = folder / "prefs.db";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        if (c.saved) {
            writeValues(file, 3);
            std::filesystem::permissions(file, c.file);
        }
        // Comes last, because writing the save and setting its mode need a folder that is still
        // writable.
        std::filesystem::permissions(folder, c.folder);
        const auto before = snapshot(folder);
        // Root ignores permission bits, so the attempt would prove nothing with root rights.
        int status = inChildWithoutRoot([&] {
            Log quiet;
            quiet.setEcho(false);
            SaveFile save(file, quiet);
            // One bit per failed check, joined into the exit status: a wrong list and a write that
            // went through give 2 + 16 = 18. All six together make 63, which fits the eight bits a
            // status can carry.
            int wrong = 0;
            if (!save.db.readOnly()) wrong |= 1;
            if (save.prefs.list().size() != (c.saved ? 3u : 0u)) wrong |= 2;
            if (c.saved && save.prefs.getString("key 1") != std::string(200, 'v')) wrong |= 4;
            if (save.wallet.getFunds("coins") != (c.saved ? 1234 : 0)) wrong |= 8;
            // Either write succeeding sets the bit.
            if (save.prefs.setInt("Level", 2) || save.wallet.increaseFunds("coins", 1)) wrong |= 16;
            if (!quiet.contains("nothing will be saved")) wrong |= 32;
            return wrong;
        });
        // Restored before any skip or assertion can leave the test, so that the folder can be
        // emptied again.
        std::filesystem::permissions(folder, rx | P::owner_write);
        if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotDropRoot) GTEST_SKIP() << "cannot drop root";
        ASSERT_TRUE(WIFEXITED(status)) << "child status " << status;
        EXPECT_EQ(WEXITSTATUS(status), 0)
            << "bits: 1 read-only, 2 list, 4 value, 8 coins, 16 a write, 32 said";
        // Where the folder may be written, a reader leaves SQLite's index beside the file.
        auto after = snapshot(folder);
        after.erase("prefs.db-shm");
        // Only an empty -wal is overlooked; one with content would mean something was written and
        // fails the comparison.
        if (after.count("prefs.db-wal") && std::filesystem::file_size(folder / "prefs.db-wal") == 0)
            after.erase("prefs.db-wal");
        EXPECT_EQ(after, before);
    }
}

TEST_F(StorageOpenTest, FileThatMayNotBeReadIsAClearErrorAndStaysAsItIs) {
    writeValues(saveFile(), 3);
    // The folder allows everything, so the file's own mode is the only thing in the way.
    std::filesystem::permissions(dir(), std::filesystem::perms::all);
    // Nobody may read the file, its owner included.
    std::filesystem::permissions(saveFile(), std::filesystem::perms::owner_write);
    const auto before = snapshot(dir());
    int status = inChildWithoutRoot([&] {
        Log quiet;
        quiet.setEcho(false);
        try {
            SaveFile save(saveFile(), quiet);
        } catch (const Database::Error& e) {
            return std::string(e.what()).find(saveFile().string()) != std::string::npos ? 0 : 1;
        }
        return 2;
    });
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotDropRoot) GTEST_SKIP() << "cannot drop root";
    ASSERT_TRUE(WIFEXITED(status)) << "child status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the error does not name the file, 2: it opened";
    EXPECT_EQ(snapshot(dir()), before);
}

TEST_F(StorageOpenTest, FullDiskStillReadsTheSave) {
    writeValues(saveFile(), 3);
    // Starts with no room at all. It is made after the save is written, which needs a working
    // disk, and before SaveFile, so that it also outlives that connection.
    FullDisk disk;
    SaveFile save(saveFile(), log());
    EXPECT_EQ(save.prefs.getString("key 2"), std::string(200, 'v'));
    EXPECT_EQ(save.wallet.getFunds("coins"), 1234);
    EXPECT_EQ(save.prefs.list().size(), 3u);
    EXPECT_FALSE(save.prefs.setString("key 3", std::string(5000, 'w')));
    // Shows that the write failed for lack of room and not for another reason.
    EXPECT_GT(disk.refused(), 0);
    // The refused write must leave no trace of the key, not even a part of the value.
    EXPECT_FALSE(save.prefs.hasKey("key 3"));
}

TEST_F(StorageOpenTest, FirstUseOfANewFolderByManyProcessesAtOnceNeverFails) {
    constexpr int kProcesses = 16;
    constexpr int kRounds = 3;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // A new folder per round makes every round a first use, with neither the file nor its
        // tables there yet.
        const auto file = dir() / ("round" + std::to_string(round)) / "prefs.db";
        std::filesystem::create_directories(file.parent_path());
        // Every child blocks on the pipe until the parent closes it, so they all open at once.
        int gate[2];
        ASSERT_EQ(pipe(gate), 0);
        std::vector<pid_t> children;
        for (int i = 0; i < kProcesses; ++i) {
            children.push_back(startChild([&, i] {
                // Without this the child's own copy of the write end would keep the pipe open, and
                // its read would never see the end.
                close(gate[1]);
                char byte;
                (void)!read(gate[0], &byte, 1);
                Log quiet;
                quiet.setEcho(true);  // a failing child says why on stderr
                try {
                    SaveFile save(file, quiet);
                    // Each child has its own key but all share one fund, so a lost key shows in
                    // the list size and a lost increase in a total below 16.
                    bool ok = save.prefs.setInt("P" + std::to_string(i), i) &&
                              save.wallet.increaseFunds("coins", 1).has_value();
                    return ok && !save.db.recovered() ? 0 : 1;
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "child %d: %s\n", i, e.what());
                    return 2;
                }
            }));
        }
        close(gate[0]);
        // Closing the parent's write end is the starting signal: no byte is sent, and the reads
        // return once no process holds that end any more.
        close(gate[1]);
        for (pid_t child : children) {
            int status = waitChild(child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
        }
        // Opened only after every child has ended, so the counts are final.
        SaveFile save(file, log());
        EXPECT_FALSE(save.db.recovered());
        EXPECT_EQ(save.prefs.list().size(), static_cast<size_t>(kProcesses));
        EXPECT_EQ(save.wallet.getFunds("coins"), kProcesses);
    }
    // The log is not cleared between rounds, so this covers the parent's openings in all three;
    // the children answer for theirs through recovered().
    EXPECT_FALSE(log().contains("damaged"));
}

}  // namespace
}  // namespace pb::test
