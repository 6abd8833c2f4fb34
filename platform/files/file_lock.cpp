/*
 * Holds an exclusive lock on a companion file while the object lives; closing the descriptor in
 * the destructor gives it up.
 */
#include "platform/files/file_lock.h"

#include <cerrno>
#include <string>
#include <system_error>

#include "platform/base/errors.h"
#include "platform/files/file_backend.h"

namespace norv::files {

namespace {

[[noreturn]] void ThrowLockError(const std::filesystem::path& file, int error) {
  ThrowPlatformError("cannot lock " + file.string() + ": " +
                     std::generic_category().message(error));
}

}  // namespace

FileLock::FileLock(const std::filesystem::path& file) {
  fd_ = ActiveFileBackend().OpenLockFile(LockFileOf(file));
  if (fd_ < 0) ThrowLockError(file, errno);
  if (!ActiveFileBackend().LockExclusive(fd_)) {
    // Closing may change errno, so it is saved first. No destructor runs after a throwing
    // constructor, hence the close here.
    const int error = errno;
    ActiveFileBackend().CloseQuietly(fd_);
    ThrowLockError(file, error);
  }
}

FileLock::~FileLock() {
  ActiveFileBackend().CloseQuietly(fd_);
}

std::filesystem::path FileLock::LockFileOf(const std::filesystem::path& file) {
  std::filesystem::path lock = file;
  // Extends the name itself: job.txt gives job.txt.lock.
  lock += ".lock";
  return lock;
}

}  // namespace norv::files
