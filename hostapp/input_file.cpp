/*
 * Reads a whole regular file into a string under a size limit. The file is opened first, then its
 * type and size are checked on that descriptor, and only then is it read in chunks. The limit is
 * tested again before each chunk is added, because the measured size is only a snapshot.
 */
#include "hostapp/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/base/errors.h"

namespace norv::hostapp {

namespace {

// Owns the descriptor, so it is closed on a normal return and when an error is thrown. Copying is
// deleted because two owners would close the same number twice.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

// Whole multiples are shown in MiB: 2097152 gives "2 MiB", 1500000 gives "1500000 bytes".
std::string SizeText(uint64_t bytes) {
  if (bytes % kBytesPerMiB == 0) return std::to_string(bytes / kBytesPerMiB) + " MiB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

std::string ReadInputFile(const std::filesystem::path& path, uint64_t max_bytes) {
  const std::string name = path.string();
  // Non-blocking, so that opening a FIFO does not wait for a writer; reads
  // from a regular file are not affected.
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.Get() < 0) ThrowDataError(name + ": cannot open the file");
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0) ThrowDataError(name + ": cannot read the file");
  if (!S_ISREG(info.st_mode)) ThrowDataError(name + ": not a regular file");
  const std::string too_large = name + ": larger than " + SizeText(max_bytes);
  if (static_cast<uint64_t>(info.st_size) > max_bytes) ThrowDataError(too_large);

  std::string content;
  content.reserve(static_cast<size_t>(info.st_size));
  char chunk[1 << 16];
  while (true) {
    const ssize_t got = ::read(file.Get(), chunk, sizeof chunk);
    if (got == 0) break;
    if (got < 0) {
      // A signal interrupted the read before any data arrived, so it is tried again.
      if (errno == EINTR) continue;
      ThrowDataError(name + ": cannot read the file");
    }
    // The file may have grown since it was measured.
    if (content.size() + static_cast<uint64_t>(got) > max_bytes) ThrowDataError(too_large);
    content.append(chunk, static_cast<size_t>(got));
  }
  return content;
}

}  // namespace norv::hostapp
