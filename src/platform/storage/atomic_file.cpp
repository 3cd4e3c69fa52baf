/*
 * Replaces a file by way of a temporary one: atomicWriteFile fills, flushes, closes and renames
 * it, then syncFolder flushes the folder entry. TempFile owns the descriptor and the name
 * meanwhile, so an exception before the rename cleans up both. The order matters: renaming before
 * the flush could leave the target name on incomplete data after a power cut.
 */
#include "platform/storage/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace pb {
namespace {

[[noreturn]] void throwErrno(int error, const std::filesystem::path& file, std::string_view step) {
    throw std::system_error(error, std::generic_category(),
                            "could not write " + file.string() + " (" + std::string(step) + ")");
}

std::filesystem::path folderOf(const std::filesystem::path& file) {
    // A bare file name has an empty parent path, which cannot be opened as a folder.
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// Owns the temporary file until it has been renamed into place, so every early exit removes it.
class TempFile {
  public:
    // Placed beside the target because rename cannot cross file systems. mkostemp fills in the X
    // characters within name_, which then holds the real name.
    explicit TempFile(const std::filesystem::path& target) : name_(target.string() + ".tmp-XXXXXX") {
        fd_ = mkostemp(name_.data(), O_CLOEXEC);
        if (fd_ < 0) throwErrno(errno, target, "create a temporary file in " + folderOf(target).string());
    }
    ~TempFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!renamed_) ::unlink(name_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    int fd() const { return fd_; }
    const std::string& name() const { return name_; }
    // Closing reports delayed write errors on some file systems, so it is checked, not left to ~TempFile.
    int close() {
        int rc = ::close(fd_);
        // Cleared even when close fails, so the destructor cannot close a descriptor number that
        // has since been reused.
        fd_ = -1;
        return rc;
    }
    void markRenamed() { renamed_ = true; }

  private:
    std::string name_;
    int fd_ = -1;
    bool renamed_ = false;
};

}  // namespace

void atomicWriteFile(const std::filesystem::path& target, std::string_view bytes) {
    TempFile temp(target);
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t written = ::write(temp.fd(), data, left);
        if (written < 0) {
            // A signal interrupted the call before it wrote anything, so the same bytes are
            // offered again.
            if (errno == EINTR) continue;
            throwErrno(errno, target, "write");
        }
        // write may take less than asked: if it takes 4096 of 10000 bytes, the next pass offers
        // the other 5904.
        data += written;
        left -= static_cast<size_t>(written);
    }
    if (::fsync(temp.fd()) != 0) throwErrno(errno, target, "flush");
    if (temp.close() != 0) throwErrno(errno, target, "close");
    if (::rename(temp.name().c_str(), target.c_str()) != 0) throwErrno(errno, target, "rename into place");
    temp.markRenamed();
    syncFolder(folderOf(target));
}

void syncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throwErrno(errno, folder, "open the folder to flush it");
    int rc = ::fsync(fd);
    // Saved before close, which may overwrite errno.
    int error = errno;
    ::close(fd);
    if (rc != 0) throwErrno(error, folder, "flush the folder");
}

}  // namespace pb
