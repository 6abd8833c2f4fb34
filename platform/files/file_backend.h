// What a files backend implements, and how it registers: the file-system
// calls that std::filesystem lacks (a file that must not exist yet, writing
// and syncing through its descriptor, advisory locks). POSIX: file_posix,
// registered as "posix", the one in use.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace norv::files {

class FileBackend {
 public:
  virtual ~FileBackend() = default;

  // Creates `path` for writing, failing when any entry of that name exists
  // (a link included). The descriptor, or -1 with errno set.
  virtual int CreateNewFile(const std::filesystem::path& path) = 0;
  // The same, with an exclusive lock on the new file taken before its name
  // appears, so that nobody ever finds it unlocked while it is written.
  virtual int CreateNewLockedFile(const std::filesystem::path& path) = 0;
  // Another descriptor of the same open file (sharing its lock), or -1.
  virtual int Duplicate(int fd) = 0;
  // Writes every byte, retrying short writes. False with errno set.
  virtual bool WriteAll(int fd, const char* data, std::size_t size) = 0;
  // Closes the file; false with errno set when the system reports a write
  // error there. The descriptor is closed either way.
  virtual bool CloseFile(int fd) = 0;
  // Closes without reporting anything (a file given up).
  virtual void CloseQuietly(int fd) = 0;
  // Opens `path` for locking, creating it empty when missing; links are not
  // followed. The descriptor, or -1 with errno set.
  virtual int OpenLockFile(const std::filesystem::path& path) = 0;
  // Waits for an exclusive lock on the open file, held until the descriptor
  // is closed. False with errno set.
  virtual bool LockExclusive(int fd) = 0;
  // Takes an exclusive lock on the open file only when it is free at once.
  virtual bool TryLockExclusive(int fd) = 0;
  // Gives the open file the permission bits of the regular file `original`
  // and, where this process may, its owner and group. False with errno set
  // when the permission bits could not be set.
  virtual bool KeepIdentity(int fd, const std::filesystem::path& original) = 0;
  // Opens an existing entry for reading without following a link or waiting
  // on a FIFO. The descriptor, or -1 with errno set.
  virtual int OpenToInspect(const std::filesystem::path& path) = 0;
  // Opens a regular file for appending, creating it when `create`; a link or
  // anything but a regular file is refused (ELOOP, EINVAL). The descriptor,
  // or -1 with errno set.
  virtual int OpenForAppend(const std::filesystem::path& path, bool create) = 0;
  // Whether the open file is the entry standing at `path` now (a link there
  // is not followed).
  virtual bool IsEntry(int fd, const std::filesystem::path& path) = 0;
  // The size of the open regular file, or -1.
  virtual long long FileSize(int fd) = 0;
};

using FileBackendFactory = std::function<std::unique_ptr<FileBackend>()>;

void RegisterFileBackend(std::string name, FileBackendFactory factory);

// The backend in use, made on first use and kept to the end of the process.
FileBackend& ActiveFileBackend();

}  // namespace norv::files
