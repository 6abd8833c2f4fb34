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
};

using FileBackendFactory = std::function<std::unique_ptr<FileBackend>()>;

void RegisterFileBackend(std::string name, FileBackendFactory factory);

// The backend in use, made on first use and kept to the end of the process.
FileBackend& ActiveFileBackend();

}  // namespace norv::files
