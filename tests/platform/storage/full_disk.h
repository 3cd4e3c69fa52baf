#pragma once
// A disk that fills up, for tests: while a FullDisk lives, SQLite's default file system passes
// every call through to the real one but lets only `room` more bytes be written; past that a
// write fails as the real one does on a full disk (SQLITE_FULL) and growing the -shm index fails
// too. Reads and everything else work as before. Not thread-safe; one at a time.
#include <cstdint>

namespace pb::test {

class FullDisk {
  public:
    explicit FullDisk(int64_t room = 0);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // Bytes that may still be written; negative: as many as wanted (the disk has room again).
    void setRoom(int64_t room);
    int64_t room() const;
    // Writes refused so far.
    int refused() const;
};

}  // namespace pb::test
