/*
 * Checks that an atomic write either replaces a file's whole content or throws and leaves the
 * folder as it was. Listing the folder afterwards also shows whether a helper file stayed behind.
 */
#include "platform/storage/atomic_file.h"

#include <system_error>

#include "platform/storage/storage_test_support.h"

namespace pb::test {
namespace {

using AtomicWriteFileTest = StorageTest;

TEST_F(AtomicWriteFileTest, ReplacesTheWholeContentAndLeavesNoTemporaryFile) {
    struct Case {
        const char* name;
        std::optional<std::string> before;
        std::string after;
    };
    // In the binary case the explicit length of 6 keeps both zero bytes; without it the string
    // would end at the first byte and be empty.
    const Case cases[] = {
        {"new file", {}, "level data"},
        {"shorter content than before", std::string(10000, 'x'), "short"},
        {"longer content than before", "short", std::string(100000, 'y')},
        {"binary bytes", "old", std::string("\0\x01\xff\n\r\0", 6)},
        {"emptied", "old", ""},
    };
    const auto target = dir() / "world1.dat";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's file, so the case without earlier content really creates a
        // new one.
        std::filesystem::remove(target);
        if (c.before) writeFile(target, *c.before);
        atomicWriteFile(target, c.after);
        EXPECT_EQ(readFile(target), c.after);
        EXPECT_EQ(namesInDir(), std::vector<std::string>{"world1.dat"});
    }
}

TEST_F(AtomicWriteFileTest, FailureThrowsNamingTheFileAndChangesNothing) {
    const auto missingFolder = dir() / "missing" / "world1.dat";
    try {
        atomicWriteFile(missingFolder, "data");
        // Reached only when the write did not throw, which would otherwise pass unnoticed.
        ADD_FAILURE() << "no exception";
    } catch (const std::system_error& e) {
        EXPECT_NE(std::string(e.what()).find(missingFolder.string()), std::string::npos) << e.what();
    }
    // The missing parent folder must not have been created either.
    EXPECT_TRUE(namesInDir().empty());

    // A folder in the way cannot be replaced by a file; it and what it holds stay.
    const auto folder = dir() / "world2.dat";
    std::filesystem::create_directory(folder);
    writeFile(folder / "inside", "kept");
    EXPECT_THROW(atomicWriteFile(folder, "data"), std::system_error);
    EXPECT_EQ(readFile(folder / "inside"), "kept");
    EXPECT_EQ(namesInDir(), std::vector<std::string>{"world2.dat"});
}

}  // namespace
}  // namespace pb::test
