#include "platform/backends/file_posix.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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

int CreateNewLockedFile(const std::filesystem::path& path) {
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  int fd = -1;
  do {
    fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd >= 0) {
    flock(fd, LOCK_EX | LOCK_NB);  // a file nobody else can open yet: free at once
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    if (linkat(AT_FDCWD, self, AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return fd;
    const int error = errno;
    close(fd);
    if (error == EEXIST) {
      errno = error;
      return -1;
    }
  } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    return -1;  // the folder itself is the problem
  }
  // A file system without unnamed files: the lock follows the name at once.
  fd = CreateNewFile(path);
  if (fd >= 0) flock(fd, LOCK_EX | LOCK_NB);
  return fd;
}

int Duplicate(int fd) {
  return fcntl(fd, F_DUPFD_CLOEXEC, 0);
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

bool TryLockExclusive(int fd) {
  int result = 0;
  do {
    result = flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

bool KeepIdentity(int fd, const std::filesystem::path& original) {
  struct stat st {};
  if (stat(original.c_str(), &st) != 0) return false;
  // The owner first: changing it may clear the set-id bits set below.
  if (fchown(fd, st.st_uid, st.st_gid) != 0 && fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0) {
    // Another user's file keeps its mode; its owner is not ours to give.
  }
  return fchmod(fd, st.st_mode & 07777) == 0;
}

int OpenToInspect(const std::filesystem::path& path) {
  int fd = -1;
  do {
    fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int OpenForAppend(const std::filesystem::path& path, bool create) {
  int flags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  if (create) flags |= O_CREAT;
  int fd = -1;
  do {
    fd = open(path.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
}

bool IsEntry(int fd, const std::filesystem::path& path) {
  struct stat open_file {};
  struct stat entry {};
  return fstat(fd, &open_file) == 0 && lstat(path.c_str(), &entry) == 0 &&
         open_file.st_dev == entry.st_dev && open_file.st_ino == entry.st_ino;
}

long long FileSize(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<long long>(st.st_size);
}

namespace {

class PosixFiles final : public FileBackend {
 public:
  int CreateNewFile(const std::filesystem::path& path) override {
    return backends::CreateNewFile(path);
  }
  int CreateNewLockedFile(const std::filesystem::path& path) override {
    return backends::CreateNewLockedFile(path);
  }
  int Duplicate(int fd) override { return backends::Duplicate(fd); }
  bool WriteAll(int fd, const char* data, std::size_t size) override {
    return backends::WriteAll(fd, data, size);
  }
  bool CloseFile(int fd) override { return backends::CloseFile(fd); }
  void CloseQuietly(int fd) override { backends::CloseQuietly(fd); }
  int OpenLockFile(const std::filesystem::path& path) override {
    return backends::OpenLockFile(path);
  }
  bool LockExclusive(int fd) override { return backends::LockExclusive(fd); }
  bool TryLockExclusive(int fd) override { return backends::TryLockExclusive(fd); }
  bool KeepIdentity(int fd, const std::filesystem::path& original) override {
    return backends::KeepIdentity(fd, original);
  }
  int OpenToInspect(const std::filesystem::path& path) override {
    return backends::OpenToInspect(path);
  }
  int OpenForAppend(const std::filesystem::path& path, bool create) override {
    return backends::OpenForAppend(path, create);
  }
  bool IsEntry(int fd, const std::filesystem::path& path) override {
    return backends::IsEntry(fd, path);
  }
  long long FileSize(int fd) override { return backends::FileSize(fd); }
};

// Initializing this constant registers the backend when the code is loaded, with no explicit call.
[[maybe_unused]] const bool registered = [] {
  RegisterFileBackend("posix", [] { return std::make_unique<PosixFiles>(); });
  return true;
}();

}  // namespace
}  // namespace norv::files::backends
