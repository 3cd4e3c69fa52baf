/*
 * Writes unreadable JSON into a settings file and checks that reading it fails with a message that
 * names the file and the reason.
 */
#include "platform/scene/content_library.h"

#include <gtest/gtest.h>

#include <fstream>

#include "test_world.h"

namespace pb {
namespace {

// Inputs the fuzzers found that once escaped as exceptions instead of errors naming the file.
TEST(ContentFiles, UnreadableJsonIsAnErrorNamingTheFile) {
    struct Case {
        const char* what;
        const char* text;
        const char* says;
    };
    // A double ends near 1.8e308, so 1e400 is well-formed as text but its value cannot be held,
    // and it is refused like broken syntax.
    const Case cases[] = {
        {"a number too large for a double", R"({"wallet": {"startingBalance": {"coins": 1e400}}})",
         "not valid JSON"},
        {"a huge number before the record", "333e3333333333330007392056057518533290{", "not valid JSON"},
        {"cut short", R"({"scene": "A", "objects": [)", "not valid JSON"},
    };
    test::TempDir dir;
    ContentLibrary content(dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto file = dir.path() / "settings.json";
        std::ofstream(file, std::ios::trunc) << c.text;
        std::string error;
        // Failure is a false result with the text in `error`; an exception from the parser would
        // fail the test here.
        EXPECT_FALSE(content.readJson(file, error));
        EXPECT_NE(error.find("settings.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace pb
