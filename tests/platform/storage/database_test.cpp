/*
 * Checks which save files an opening sets aside and which it keeps. Each table row holds a
 * function that puts the file into one state inside an emptied folder. The test then opens a
 * SaveFile on it within a block, so the connection is closed before files are compared or the save
 * is opened again. A damaged file must survive byte for byte under a numbered name, while a
 * missing, empty or healthy one must open without a single log entry.
 */
#include "platform/storage/storage_test_support.h"

namespace pb::test {
namespace {

using StorageDamageTest = StorageTest;

// 27 characters taken 300 times make 8100 bytes, longer than a SQLite header but without its
// signature, so the content cannot pass for a database.
const std::string kGarbage = [] {
    std::string bytes;
    for (int i = 0; i < 300; ++i) bytes += "not a database, just bytes ";
    return bytes;
}();

struct DamageCase {
    const char* name;
    std::function<void(const std::filesystem::path&)> damage;
    std::vector<std::string> siblings;  // SQLite side files that must travel with the kept-aside copy
};

std::vector<DamageCase> damageCases() {
    return {
        {"garbage bytes", [](const auto& file) { writeFile(file, kGarbage); }, {}},
        {"garbage with leftover side files",
         [](const auto& file) {
             writeFile(file, kGarbage);
             writeFile(file.string() + "-wal", "stale log");
             writeFile(file.string() + "-shm", "stale index");
             writeFile(file.string() + "-journal", "stale journal");
         },
         {"-wal", "-shm", "-journal"}},
        {"database with overwritten pages",
         [](const auto& file) {
             writeValues(file, 200);
             std::string bytes = readFile(file);
             ASSERT_GT(bytes.size(), 4 * 4096u);
             // The first and last 4096 bytes stay, so the header still looks right and the damage
             // shows only when inner pages are read. With more than 16384 bytes in the file, over
             // 8192 are overwritten.
             for (size_t i = 4096; i < bytes.size() - 4096; ++i) bytes[i] = static_cast<char>(i * 7);
             writeFile(file, bytes);
         },
         {}},
        {"cut short database",
         [](const auto& file) {
             writeValues(file, 200);
             // Keeps 4196 bytes: the header with the rest of the first 4096, then a scrap of what
             // followed.
             writeFile(file, readFile(file).substr(0, 4096 + 100));
         },
         {}},
    };
}

TEST_F(StorageDamageTest, DamagedFileIsKeptAsideAndAFreshStoreStarts) {
    for (const auto& c : damageCases()) {
        SCOPED_TRACE(c.name);
        // An emptied folder makes the next copy number 1 again, and the cleared log lets the entry
        // count below stand for this case alone.
        std::filesystem::remove_all(dir());
        std::filesystem::create_directories(dir());
        log().clear();
        c.damage(saveFile());
        // Must be read before the opening, which puts a fresh store at this name.
        const std::string damagedBytes = readFile(saveFile());
        const auto aside = dir() / "prefs.db.damaged-1";
        {
            SaveFile save(saveFile(), log());
            EXPECT_TRUE(save.prefs.recovered());
            EXPECT_TRUE(save.wallet.recovered());
            EXPECT_EQ(save.db.keptAside(), aside);
            EXPECT_TRUE(save.prefs.list().empty());
            EXPECT_EQ(save.wallet.getFunds("coins"), 0);
            // Both tables work, including the one ensured before the other was found damaged.
            EXPECT_TRUE(save.prefs.setInt("Level", 2));
            EXPECT_EQ(save.wallet.increaseFunds("coins", 5), 5);
        }
        EXPECT_TRUE(readFile(aside) == damagedBytes);
        for (const auto& suffix : c.siblings) {
            EXPECT_TRUE(std::filesystem::exists(aside.string() + suffix)) << suffix;
            // Runs after the store has closed, so its own side files must be gone too. A stale log
            // or journal left here could be taken by SQLite as belonging to the fresh file.
            EXPECT_FALSE(std::filesystem::exists(saveFile().string() + suffix)) << suffix;
        }
        // One entry, although both stores report the recovery; it is an ASSERT because entry 0 is
        // read next.
        ASSERT_EQ(log().entries().size(), 1u);
        EXPECT_EQ(log().entries()[0].level, LogLevel::Warning);
        EXPECT_TRUE(log().contains(saveFile().string() + ": saved values could not be read; kept aside as " +
                                   aside.string()))
            << log().entries()[0].text;

        // The fresh file is healthy: reopening keeps what was written since.
        SaveFile reopened(saveFile(), log());
        EXPECT_FALSE(reopened.prefs.recovered());
        EXPECT_EQ(reopened.prefs.getInt("Level"), 2);
        EXPECT_EQ(reopened.wallet.getFunds("coins"), 5);
    }
}

TEST_F(StorageDamageTest, EachDamageIsKeptUnderANewName) {
    const auto first = dir() / "prefs.db.damaged-1";
    const auto second = dir() / "prefs.db.damaged-2";
    writeFile(saveFile(), "first damage " + kGarbage);
    { SaveFile save(saveFile(), log()); }
    // Overwrites the fresh store made by the first opening, so the second damage meets a folder
    // where damaged-1 is already taken.
    writeFile(saveFile(), "second damage " + kGarbage);
    {
        SaveFile save(saveFile(), log());
        EXPECT_EQ(save.db.keptAside(), second);
    }
    EXPECT_EQ(readFile(first), "first damage " + kGarbage);
    EXPECT_EQ(readFile(second), "second damage " + kGarbage);
    EXPECT_TRUE(log().contains("kept aside as " + second.string()));
}

TEST_F(StorageDamageTest, HealthyFilesAreNotKeptAside) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> prepare;
    };
    const Case cases[] = {
        {"no file yet", [](const auto&) {}},
        {"empty file", [](const auto& file) { writeFile(file, ""); }},
        {"file of an earlier run", [](const auto& file) { writeValues(file, 3); }},
        // A later version may add tables; they are no reason to throw this file away.
        {"file with another table",
         [](const auto& file) { createTable(file, "CREATE TABLE later (x INTEGER)"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir());
        std::filesystem::create_directories(dir());
        log().clear();
        c.prepare(saveFile());
        {
            SaveFile save(saveFile(), log());
            EXPECT_FALSE(save.prefs.recovered());
        }
        EXPECT_TRUE(log().entries().empty());
        for (const auto& name : namesInDir()) EXPECT_EQ(name.find("damaged"), std::string::npos) << name;
    }
}

TEST_F(StorageDamageTest, UnusableFolderThrowsAndCreatesNothing) {
    EXPECT_THROW(Database(dir() / "missing" / "prefs.db", log()), Database::Error);
    // Shows that the absent parent folder was not created on the way to the error.
    EXPECT_TRUE(namesInDir().empty());
}

}  // namespace
}  // namespace pb::test
