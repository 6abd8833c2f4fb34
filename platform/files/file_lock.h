// An advisory lock that makes one read-modify-write of a file a single step
// for every process and thread that takes it: an exclusive lock on NAME.lock
// beside the file. The lock file stays where it is; the file itself is
// replaced by rename, so a lock on it would be a lock on a file that is gone.
#pragma once

#include <filesystem>

namespace norv::files {

class FileLock {
 public:
  // Waits until the lock is free. PlatformError when the lock file cannot be
  // opened (a missing folder, no right to write). Taking a second lock on the
  // same file while holding one waits for ever.
  explicit FileLock(const std::filesystem::path& file);
  // Releases the lock; a process that dies releases it as well.
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  static std::filesystem::path LockFileOf(const std::filesystem::path& file);

  // The descriptor that holds the lock, for the process layer to hand on to a
  // program that keeps the lock after this object is gone (see
  // process::StartProgram).
  int Descriptor() const { return fd_; }

 private:
  int fd_ = -1;
};

}  // namespace norv::files
