#pragma once
// Saves whole files off the main thread: a frame hands the bytes over and goes on, and one worker
// replaces each file atomically (atomicWriteFile: temporary file, flush, rename, flush of the
// folder) in the order the saves were asked for.
//
// Contract:
// - save() is main-thread only and never touches the disk. A save of a file whose earlier save has
//   not started yet takes that one's place (only the newest state is written); one asked for while
//   the file is being written is written after it. Either way the last state asked for is the one
//   that ends on the disk.
// - The outcome comes back through the engine's main-thread queue: the returned Completion holds
//   an empty text once the file is on the disk, else the error naming the file and the step; a
//   failure is also a warning in the log. A failed save leaves the old file as it was.
// - pending(file) is the newest state asked for that is not known to be on the disk yet (also
//   after a failed save), so a reader of the file sees what the game saved last.
// - flush() blocks until every save asked for so far has ended; the destructor flushes, so a run
//   that ends normally loses nothing. Frames never call it.
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/completion.h"

namespace pb {

class Engine;

class FileSaver {
  public:
    // Runs on the worker before each write; tests hold the worker with it.
    using BeforeWrite = std::function<void(const std::filesystem::path&)>;

    explicit FileSaver(Engine& engine, BeforeWrite beforeWrite = {});
    ~FileSaver();
    FileSaver(const FileSaver&) = delete;
    FileSaver& operator=(const FileSaver&) = delete;

    Completion<std::string> save(const std::filesystem::path& file, std::string bytes);
    std::optional<std::string> pending(const std::filesystem::path& file) const;
    void flush();

  private:
    struct Job {
        std::filesystem::path file;
        std::string bytes;
        uint64_t generation = 0;
        std::vector<Completion<std::string>> done;
    };
    struct Latest {
        std::string bytes;
        uint64_t generation = 0;
    };

    void loop();

    Engine& engine_;
    BeforeWrite beforeWrite_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> waiting_;
    std::map<std::filesystem::path, Latest> latest_;
    uint64_t generation_ = 0;
    bool writing_ = false;
    bool stop_ = false;
    std::thread thread_;  // started by the first save
};

}  // namespace pb
