/*
 * Checks how the save folder is chosen, created and used to build file paths. Resolving picks
 * between an explicit path and variables read through a lookup function, so the tests supply their
 * own environment and leave the process's alone. Constructing a DataDirectory creates the folder,
 * and path() then accepts a single plain file name and throws for the rest.
 */
#include "platform/storage/data_directory.h"

#include <map>

#include "platform/storage/storage_test_support.h"

namespace pb::test {
namespace {

using DataDirectoryTest = StorageTest;

// The returned function owns the map, so the pointers it hands out stay valid as long as it lives.
// An unset variable gives nullptr and an empty one gives "", as getenv does.
DataDirectory::Environment environmentOf(std::map<std::string, std::string> vars) {
    return [vars = std::move(vars)](const char* name) -> const char* {
        auto it = vars.find(name);
        return it == vars.end() ? nullptr : it->second.c_str();
    };
}

TEST(DataDirectoryResolveTest, ExplicitPathThenXdgDataHomeThenHome) {
    struct Case {
        const char* name;
        std::filesystem::path explicitPath;
        std::map<std::string, std::string> vars;
        std::filesystem::path expected;
    };
    const Case cases[] = {
        {"explicit wins", "/games/saves", {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/a"}}, "/games/saves"},
        {"relative explicit kept", "saves", {{"HOME", "/home/a"}}, "saves"},
        {"xdg", "", {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/a"}}, "/xdg/pawbound"},
        {"relative xdg ignored",
         "",
         {{"XDG_DATA_HOME", "xdg"}, {"HOME", "/home/a"}},
         "/home/a/.local/share/pawbound"},
        {"empty xdg ignored",
         "",
         {{"XDG_DATA_HOME", ""}, {"HOME", "/home/a"}},
         "/home/a/.local/share/pawbound"},
        {"home", "", {{"HOME", "/home/a"}}, "/home/a/.local/share/pawbound"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DataDirectory::resolve(c.explicitPath, environmentOf(c.vars)), c.expected) << c.name;
    // With no explicit path and no usable variable there is nothing left to choose, and an empty
    // HOME counts as unusable.
    EXPECT_THROW(DataDirectory::resolve("", environmentOf({})), std::runtime_error);
    EXPECT_THROW(DataDirectory::resolve("", environmentOf({{"HOME", ""}})), std::runtime_error);
}

TEST_F(DataDirectoryTest, CreatesTheFolderWithItsParents) {
    DataDirectory data("", environmentOf({{"XDG_DATA_HOME", (dir() / "xdg" / "deeper").string()}}));
    EXPECT_EQ(data.root(), dir() / "xdg" / "deeper" / "pawbound");
    EXPECT_TRUE(std::filesystem::is_directory(data.root()));
    writeFile(data.path("prefs.db"), "kept");
    // Opening a folder that already exists must leave its files alone.
    DataDirectory again(data.root());
    EXPECT_EQ(readFile(again.path("prefs.db")), "kept");
}

TEST_F(DataDirectoryTest, FileInTheWayThrows) {
    writeFile(dir() / "taken", "");
    EXPECT_THROW(DataDirectory(dir() / "taken"), std::runtime_error);
    // Here the file stands where a parent folder is needed.
    EXPECT_THROW(DataDirectory(dir() / "taken" / "below"), std::runtime_error);
}

TEST_F(DataDirectoryTest, PathTakesPlainFileNamesOnly) {
    DataDirectory data(dir());
    // The length of 14 keeps the zero byte in the last name; cut off there, it would look like a
    // plain "prefs.db" and be accepted.
    const std::string refused[] = {
        "",
        ".",
        "..",
        "../prefs.db",
        "../../etc/passwd",
        "a/../../b",
        "/etc/passwd",
        "/",
        "sub/file",
        "file/",
        "./prefs.db",
        std::string("prefs.db\0/../x", 14),
    };
    for (const auto& name : refused) EXPECT_THROW(data.path(name), std::invalid_argument) << name;
    for (const char* name : {"prefs.db", "world 1.dat", "..hidden", "file..txt", "...", "back\\slash"}) {
        EXPECT_EQ(data.path(name), dir() / name);
        EXPECT_EQ(data.path(name).parent_path(), dir()) << name;
    }
}

}  // namespace
}  // namespace pb::test
