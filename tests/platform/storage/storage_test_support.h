#pragma once
// Shared by the storage tests: a temporary folder per test, a quiet log, and the save file opened
// the way the game opens it (one Database, saved values first, then the wallet).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/storage/database.h"
#include "platform/storage/pref_store.h"
#include "platform/storage/wallet_store.h"

namespace pb::test {

struct SaveFile {
    SaveFile(const std::filesystem::path& file, Log& log, StartingBalances balances = {})
        : db(file, log), prefs(db), wallet(db, std::move(balances)) {}
    Database db;
    PrefStore prefs;
    WalletStore wallet;
};

inline std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// A save of an earlier run: `count` long strings and 1234 coins.
inline void writeValues(const std::filesystem::path& file, int count) {
    Log quiet;
    quiet.setEcho(false);
    SaveFile save(file, quiet);
    for (int i = 0; i < count; ++i) save.prefs.setString("key " + std::to_string(i), std::string(200, 'v'));
    save.wallet.setFunds("coins", 1234);
}

// A file holding one table made by other code than the stores, with an optional row.
inline void createTable(const std::filesystem::path& file, const char* createSql,
                        const char* insertSql = nullptr) {
    Log quiet;
    quiet.setEcho(false);
    Database db(file, quiet);
    db.run(createSql);
    if (insertSql) db.run(insertSql);
}

// Starts `body` in a forked child whose exit status is what `body` returns (99 when it throws).
// The child leaves with _exit so no test-framework or sanitizer teardown runs twice.
inline pid_t startChild(const std::function<int()>& body) {
    pid_t pid = fork();
    if (pid == 0) {
        int code = 99;
        try {
            code = body();
        } catch (...) {
        }
        _exit(code);
    }
    return pid;
}

inline int waitChild(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

inline int inChild(const std::function<int()>& body) {
    return waitChild(startChild(body));
}

// The exit code of a child that could not give up root, so that file permissions would not hold.
constexpr int kCannotDropRoot = 77;

// Runs `body` in a child that file permissions apply to: as root (which may read and write
// anything) it first becomes the unprivileged user "nobody".
inline int inChildWithoutRoot(const std::function<int()>& body) {
    return inChild([&] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return kCannotDropRoot;
        return body();
    });
}

class StorageTest : public ::testing::Test {
  protected:
    StorageTest() {
        std::string pattern = ::testing::TempDir() + "pb-storage-XXXXXX";
        if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
        dir_ = pattern;
        log_.setEcho(false);
    }
    ~StorageTest() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    const std::filesystem::path& dir() const { return dir_; }
    std::filesystem::path saveFile() const { return dir_ / "prefs.db"; }
    Log& log() { return log_; }

    std::vector<std::string> namesInDir() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

  private:
    std::filesystem::path dir_;
    Log log_;
};

}  // namespace pb::test
