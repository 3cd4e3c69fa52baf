/*
 * Hands file contents from the main thread to one worker thread. A save queues a job and records
 * the same bytes as the newest state of that file; the worker takes jobs from the front, writes
 * with the mutex released, completes the callers and then forgets the newest state unless a later
 * save replaced it. The mutex guards the queue, the newest states and the two flags.
 */
#include "platform/storage/file_saver.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/main_thread.h"
#include "platform/storage/atomic_file.h"

namespace pb {

FileSaver::FileSaver(Engine& engine, BeforeWrite beforeWrite)
    : engine_(engine), beforeWrite_(std::move(beforeWrite)) {}

FileSaver::~FileSaver() {
    {
        // Set under the mutex, so the worker cannot test its wait condition, miss the flag and
        // then sleep through the wake.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
    // The last saves' warnings would otherwise wait for a frame that never comes.
    engine_.log().takeOtherThreadsLines();
}

Completion<std::string> FileSaver::save(const std::filesystem::path& file, std::string bytes) {
    requireMainThread("FileSaver::save");
    Completion<std::string> done = engine_.completion<std::string>();
    {
        std::lock_guard lock(mutex_);
        const uint64_t generation = ++generation_;
        latest_[file] = Latest{bytes, generation};
        auto queued =
            std::find_if(waiting_.begin(), waiting_.end(), [&](const Job& j) { return j.file == file; });
        if (queued != waiting_.end()) {
            // The waiting job keeps its place and gathers callers: two saves before the write
            // starts give one write that completes both.
            queued->bytes = std::move(bytes);
            queued->generation = generation;
            queued->done.push_back(done);
        } else {
            waiting_.push_back(Job{file, std::move(bytes), generation, {done}});
        }
        if (!thread_.joinable()) thread_ = std::thread([this] { loop(); });
    }
    wake_.notify_one();
    return done;
}

std::optional<std::string> FileSaver::pending(const std::filesystem::path& file) const {
    std::lock_guard lock(mutex_);
    auto it = latest_.find(file);
    if (it == latest_.end()) return std::nullopt;
    return it->second.bytes;
}

void FileSaver::flush() {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough, since the worker takes a job out before writing it.
    idle_.wait(lock, [this] { return waiting_.empty() && !writing_; });
}

void FileSaver::loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !waiting_.empty(); });
        // Stopping still writes everything asked for.
        if (waiting_.empty()) break;
        Job job = std::move(waiting_.front());
        waiting_.pop_front();
        writing_ = true;
        lock.unlock();
        if (beforeWrite_) beforeWrite_(job.file);
        std::string error;
        try {
            atomicWriteFile(job.file, job.bytes);
        } catch (const std::exception& e) {
            error = e.what();
            engine_.log().warning(error + "; the game keeps what it had and tries again at the next save");
        }
        // Completed before writing_ falls, so when flush returns these outcomes have already been
        // handed over.
        for (auto& d : job.done) d.complete(error);
        lock.lock();
        writing_ = false;
        // A failed save stays the newest state, so the game reads back what it has, not the old file.
        auto it = latest_.find(job.file);
        // If save 2 of a file arrives while save 1 is being written, the entry holds generation 2
        // and stays until that write succeeds.
        if (error.empty() && it != latest_.end() && it->second.generation == job.generation)
            latest_.erase(it);
        idle_.notify_all();
    }
    idle_.notify_all();
}

}  // namespace pb
