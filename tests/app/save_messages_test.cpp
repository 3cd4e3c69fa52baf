// What the pawbound executable says about the save file, run as a player would run it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "test_world.h"

namespace pb::app {
namespace {

// Runs the built executable as a child process and checks its exit code, its two output streams
// and the files it leaves behind. A run forks, sends stdout and stderr into files in a scratch
// folder, and reads them back only after waitpid has returned, when the child can write no more. A
// later run in the same folder overwrites both files, so results are taken from the returned
// struct. One test plants an unreadable prefs.db before each command; the other saves good values
// first and then takes write permission away from the folder.
std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Ran {
    int status = -1;
    std::string out, err;
    // WIFEXITED comes first because WEXITSTATUS means nothing for a child that a signal ended;
    // such a run matches no code.
    bool exitedWith(int code) const { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
};

// Tells a child that could not change user apart from a command that failed: the tests expect 0 or
// 1, and 127 marks a failed execv.
constexpr int kCannotDropRoot = 77;

// Runs the executable with `args`; as root with `unprivileged` it runs as "nobody", so that file
// permissions hold.
Ran pawbound(const std::vector<std::string>& args, const std::filesystem::path& scratch,
             bool unprivileged = false) {
    const auto outFile = scratch / "stdout", errFile = scratch / "stderr";
    pid_t pid = fork();
    if (pid == 0) {
        // Opened while the child still has its first rights, since the unprivileged user may not
        // be allowed to create files here. O_TRUNC drops the output of an earlier run in the same
        // folder.
        int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(err, 2);
        // The group has to change first: once setuid has given up root, setgid would be refused.
        if (unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(kCannotDropRoot);
        std::vector<char*> argv;
        std::string exe = PB_PAWBOUND_EXE;
        argv.push_back(exe.data());
        // execv takes pointers to writable characters, hence a copy. It must not grow after this,
        // or the pointers in argv would dangle.
        std::vector<std::string> copy = args;
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only if execv failed. _exit leaves the stdio buffers inherited from the test
        // program alone, where exit would flush them a second time.
        _exit(127);
    }
    Ran run;
    waitpid(pid, &run.status, 0);
    run.out = readAll(outFile);
    run.err = readAll(errFile);
    return run;
}

TEST(SaveMessages, DamagedSaveIsSaidOnStderrAndTheTimelineInEveryCommandAndKept) {
    const std::string garbage(3000, 'x');
    struct Case {
        std::vector<std::string> args;
        bool timeline;
    };
    const Case cases[] = {
        {{"play", "--headless", "--seconds", "0.1"}, true},
        {{"prefs", "list"}, false},
        {{"prefs", "get", "Level"}, false},
        {{"prefs", "set", "Level", "3"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        // A new folder for each command, so that the file kept aside is damaged-1 every time.
        test::TempDir scratch;
        const auto data = scratch.path() / "data";
        std::filesystem::create_directories(data);
        std::ofstream(data / "prefs.db", std::ios::binary) << garbage;
        auto args = c.args;
        args.insert(args.end(), {"--data-dir", data.string()});
        Ran run = pawbound(args, scratch.path());
        EXPECT_TRUE(run.exitedWith(0)) << run.status << "\n" << run.err;
        const std::string said = "prefs.db: saved values could not be read; kept aside as " +
                                 (data / "prefs.db.damaged-1").string();
        EXPECT_NE(run.err.find(said), std::string::npos) << run.err;
        if (c.timeline) {
            // Joining data and the message puts the folder before prefs.db, so the timeline is
            // expected to give the full path.
            EXPECT_NE(run.out.find("  warning: " + (data / said).string()), std::string::npos) << run.out;
        }
        EXPECT_EQ(readAll(data / "prefs.db.damaged-1"), garbage);
    }
}

TEST(SaveMessages, ReadOnlyDataFolderStillListsAndGets) {
    test::TempDir scratch;
    const auto data = scratch.path() / "data";
    std::filesystem::create_directories(data);
    const std::string dataDir = data.string();
    ASSERT_TRUE(
        pawbound({"prefs", "set", "Level", "4", "--data-dir", dataDir}, scratch.path()).exitedWith(0));
    ASSERT_TRUE(
        pawbound({"prefs", "set", "coins", "700", "--type", "fund", "--data-dir", dataDir}, scratch.path())
            .exitedWith(0));
    using P = std::filesystem::perms;
    // The unprivileged user must be able to pass through the scratch folder to reach data inside
    // it.
    std::filesystem::permissions(scratch.path(), P::all);
    // No one keeps the write bit, the owner included, so the test also holds when it is not
    // started by root.
    std::filesystem::permissions(data, P::owner_read | P::owner_exec | P::group_read | P::group_exec |
                                           P::others_read | P::others_exec);
    Ran list = pawbound({"prefs", "list", "--data-dir", dataDir}, scratch.path(), true);
    if (list.exitedWith(kCannotDropRoot)) GTEST_SKIP() << "cannot drop root";
    EXPECT_TRUE(list.exitedWith(0)) << list.err;
    EXPECT_NE(list.out.find("Level (int) = 4"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("fund coins = 700"), std::string::npos) << list.out;
    Ran get = pawbound({"prefs", "get", "Level", "--data-dir", dataDir}, scratch.path(), true);
    EXPECT_TRUE(get.exitedWith(0)) << get.err;
    EXPECT_EQ(get.out, "4\n");
    Ran set = pawbound({"prefs", "set", "Level", "5", "--data-dir", dataDir}, scratch.path(), true);
    EXPECT_TRUE(set.exitedWith(1)) << set.status;
    EXPECT_NE(set.err.find("nothing will be saved"), std::string::npos) << set.err;
    // Files inside data can be deleted again only once the folder is writable.
    std::filesystem::permissions(data, P::all);
}

}  // namespace
}  // namespace pb::app
