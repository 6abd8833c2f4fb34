/*
 * Wraps the POSIX calls for creating, writing, closing and locking files, and offers them to the
 * files layer through PosixFiles, which forwards to the free functions. Opening, writing and
 * locking are repeated when a signal interrupts them, so EINTR does not reach the caller as a
 * failure from those steps. Failures come back as -1 or false with the reason in errno.
 */
#include "platform/backends/file_posix.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/files/file_backend.h"

namespace norv::files::backends {

int CreateNewFile(const std::filesystem::path& path) {
  int fd = -1;
  do {
    fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A short write moves past only the bytes accepted: after 300 of 1000, the next call offers
    // the remaining 700.
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool CloseFile(int fd) {
  // Retrying close after EINTR could close a descriptor another thread just got.
  return close(fd) == 0;
}

void CloseQuietly(int fd) {
  // close may overwrite errno, and the caller may still need the error that made it give the file
  // up.
  const int saved = errno;
  close(fd);
  errno = saved;
}

int OpenLockFile(const std::filesystem::path& path) {
  int fd = -1;
  do {
    fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

bool LockExclusive(int fd) {
  int result = 0;
  do {
    result = flock(fd, LOCK_EX);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

namespace {

class PosixFiles final : public FileBackend {
 public:
  int CreateNewFile(const std::filesystem::path& path) override {
    return backends::CreateNewFile(path);
  }
  bool WriteAll(int fd, const char* data, std::size_t size) override {
    return backends::WriteAll(fd, data, size);
  }
  bool CloseFile(int fd) override { return backends::CloseFile(fd); }
  void CloseQuietly(int fd) override { backends::CloseQuietly(fd); }
  int OpenLockFile(const std::filesystem::path& path) override {
    return backends::OpenLockFile(path);
  }
  bool LockExclusive(int fd) override { return backends::LockExclusive(fd); }
};

// Initializing this constant registers the backend when the code is loaded, with no explicit call.
[[maybe_unused]] const bool registered = [] {
  RegisterFileBackend("posix", [] { return std::make_unique<PosixFiles>(); });
  return true;
}();

}  // namespace
}  // namespace norv::files::backends
