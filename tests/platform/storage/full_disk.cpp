/*
 * Puts a thin layer between SQLite and its default file system to count the bytes written. The
 * constructor registers a copy of the default sqlite3_vfs whose xOpen wraps each real file in a
 * File; the x functions then forward to that inner file, and only xWrite and a growing xShmMap
 * look at the room left. The state is global to this file, which is why a second FullDisk is
 * refused. A connection keeps the VFS it was opened with, so one opened earlier is not limited,
 * and one opened through the shim must close before the FullDisk ends.
 */
#include "full_disk.h"

#include <sqlite3.h>

#include <cstring>
#include <stdexcept>

namespace pb::test {
namespace {

// Set while a FullDisk lives, so it also serves as the constructor's "already in use" mark.
sqlite3_vfs* real = nullptr;
sqlite3_vfs shim;
int64_t roomLeft = -1;
int refusedWrites = 0;

// Takes `bytes` from the room left; false when they do not fit.
bool take(int64_t bytes) {
    if (roomLeft < 0) return true;
    // All or nothing: with 10 bytes left, a write of 8 leaves 2, and a following write of 4 is
    // refused and still leaves 2.
    if (bytes > roomLeft) {
        ++refusedWrites;
        return false;
    }
    roomLeft -= bytes;
    return true;
}

struct File {
    // Must stay the first member: SQLite hands back a pointer to it, which inner() casts to File.
    sqlite3_file base;
    sqlite3_file* inner;  // the real file, kept right after this struct
};

sqlite3_file* inner(sqlite3_file* f) {
    return reinterpret_cast<File*>(f)->inner;
}

int xClose(sqlite3_file* f) {
    int rc = inner(f)->pMethods ? inner(f)->pMethods->xClose(inner(f)) : SQLITE_OK;
    return rc;
}
int xRead(sqlite3_file* f, void* p, int n, sqlite3_int64 off) {
    return inner(f)->pMethods->xRead(inner(f), p, n, off);
}
int xWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 off) {
    if (!take(n)) return SQLITE_FULL;
    return inner(f)->pMethods->xWrite(inner(f), p, n, off);
}
// Shrinking a file gives nothing back to roomLeft.
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    return inner(f)->pMethods->xTruncate(inner(f), size);
}
int xSync(sqlite3_file* f, int flags) {
    return inner(f)->pMethods->xSync(inner(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return inner(f)->pMethods->xFileSize(inner(f), size);
}
int xLock(sqlite3_file* f, int level) {
    return inner(f)->pMethods->xLock(inner(f), level);
}
int xUnlock(sqlite3_file* f, int level) {
    return inner(f)->pMethods->xUnlock(inner(f), level);
}
int xCheckReservedLock(sqlite3_file* f, int* out) {
    return inner(f)->pMethods->xCheckReservedLock(inner(f), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg) {
    return inner(f)->pMethods->xFileControl(inner(f), op, arg);
}
int xSectorSize(sqlite3_file* f) {
    return inner(f)->pMethods->xSectorSize(inner(f));
}
int xDeviceCharacteristics(sqlite3_file* f) {
    return inner(f)->pMethods->xDeviceCharacteristics(inner(f));
}
// Growth is refused only at exactly 0; with 1 byte left it goes through and takes nothing from the
// room.
int xShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    // The real one writes a byte into each new page of the -shm file, which a full disk refuses.
    if (extend && roomLeft == 0) {
        ++refusedWrites;
        return SQLITE_IOERR_SHMSIZE;
    }
    return inner(f)->pMethods->xShmMap(inner(f), page, size, extend, out);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return inner(f)->pMethods->xShmLock(inner(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) {
    inner(f)->pMethods->xShmBarrier(inner(f));
}
int xShmUnmap(sqlite3_file* f, int deleteFlag) {
    return inner(f)->pMethods->xShmUnmap(inner(f), deleteFlag);
}
int xFetch(sqlite3_file* f, sqlite3_int64 off, int amount, void** out) {
    return inner(f)->pMethods->xFetch(inner(f), off, amount, out);
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 off, void* p) {
    return inner(f)->pMethods->xUnfetch(inner(f), off, p);
}

// Version 3 tells SQLite that the shm and fetch methods are present; the entries must keep the
// field order of sqlite3_io_methods.
const sqlite3_io_methods kMethods = {
    3,
    xClose,
    xRead,
    xWrite,
    xTruncate,
    xSync,
    xFileSize,
    xLock,
    xUnlock,
    xCheckReservedLock,
    xFileControl,
    xSectorSize,
    xDeviceCharacteristics,
    xShmMap,
    xShmLock,
    xShmBarrier,
    xShmUnmap,
    xFetch,
    xUnfetch,
};

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<File*>(f);
    // The space behind File exists because the constructor enlarged szOsFile.
    file->inner = reinterpret_cast<sqlite3_file*>(file + 1);
    file->base.pMethods = nullptr;
    int rc = real->xOpen(real, name, file->inner, flags, outFlags);
    // A file the real one could not open needs no closing.
    if (file->inner->pMethods) file->base.pMethods = &kMethods;
    return rc;
}

}  // namespace

FullDisk::FullDisk(int64_t room) {
    if (real) throw std::logic_error("one FullDisk at a time");
    real = sqlite3_vfs_find(nullptr);
    // Whatever is not replaced below, such as deleting files, stays the real function.
    std::memcpy(&shim, real, sizeof shim);
    shim.zName = "pb-full-disk";
    // SQLite allocates this many bytes per open file, so it must cover the wrapper and the real
    // file behind it.
    shim.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
    shim.xOpen = xOpen;
    shim.pNext = nullptr;
    roomLeft = room;
    refusedWrites = 0;
    sqlite3_vfs_register(&shim, 1);
}

FullDisk::~FullDisk() {
    sqlite3_vfs_unregister(&shim);
    // Registering it again makes it the default once more.
    sqlite3_vfs_register(real, 1);
    real = nullptr;
    roomLeft = -1;
}

// Replaces the room rather than adding to it; the count of refusals goes on.
void FullDisk::setRoom(int64_t room) {
    roomLeft = room;
}

int64_t FullDisk::room() const {
    return roomLeft;
}

int FullDisk::refused() const {
    return refusedWrites;
}

}  // namespace pb::test
