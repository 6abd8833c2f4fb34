#include "sender/send_queue.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "platform/process/process.h"

namespace norv::sender {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTailFile = "tail";
constexpr std::string_view kGuardFile = "tail.lock";
constexpr std::string_view kEntryPrefix = "job-";

[[noreturn]] void Fail(const std::string& what, const fs::path& path) {
  throw std::runtime_error(what + " " + path.string() + ": " + std::strerror(errno));
}

void LockWaiting(int fd) {
  while (flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) return;  // an unusable lock orders nothing; send anyway
  }
}

int OpenNoFollow(const fs::path& path, int flags) {
  int fd = -1;
  do {
    fd = open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

std::string NewEntryName() {
  std::random_device device;
  std::uniform_int_distribution<unsigned long long> pick;
  return std::string(kEntryPrefix) + std::to_string(pick(device));
}

// An entry name as this program writes it, so that the tail can never name
// a file outside the queue.
bool IsEntryName(std::string_view name) {
  if (!name.starts_with(kEntryPrefix) || name.size() == kEntryPrefix.size()) return false;
  for (const char c : name.substr(kEntryPrefix.size())) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

SendTurn::SendTurn(const fs::path& folder) : folder_(folder) {
  std::error_code ec;
  fs::create_directories(folder_, ec);
  // The guard makes reading and moving the tail one step.
  const int guard = OpenNoFollow(folder_ / kGuardFile, O_RDWR | O_CREAT);
  if (guard < 0) Fail("cannot open the send queue", folder_);
  LockWaiting(guard);
  {
    std::ifstream tail(folder_ / kTailFile);
    std::string name;
    if (tail >> name && IsEntryName(name)) ahead_ = name;
  }
  for (int attempt = 0; attempt < 16 && own_fd_ < 0; ++attempt) {
    const std::string name = NewEntryName();
    own_fd_ = OpenNoFollow(folder_ / name, O_RDWR | O_CREAT | O_EXCL);
    if (own_fd_ < 0) {
      if (errno == EEXIST) continue;
      break;
    }
    LockWaiting(own_fd_);  // a new file: free at once
    const fs::path temp = folder_ / (std::string(kTailFile) + ".new");
    {
      std::ofstream out(temp, std::ios::trunc);
      out << name << "\n";
    }
    fs::rename(temp, folder_ / kTailFile, ec);
  }
  const int saved = errno;
  close(guard);
  errno = saved;
  if (own_fd_ < 0) Fail("cannot join the send queue", folder_);
}

SendTurn::~SendTurn() {
  if (own_fd_ >= 0) close(own_fd_);
}

void SendTurn::Wait() {
  if (ahead_.empty()) return;
  const fs::path entry = folder_ / ahead_;
  const int fd = OpenNoFollow(entry, O_RDONLY);
  if (fd < 0) return;  // sent and cleared away already
  LockWaiting(fd);
  // Only this program waits for that entry: nobody else needs it now.
  std::error_code ec;
  fs::remove(entry, ec);
  close(fd);
}

HandedLock::HandedLock() {
  const char* text = std::getenv(std::string(process::kHandedLockVariable).c_str());
  if (text == nullptr) return;
  int fd = -1;
  const char* end = text + std::strlen(text);
  const auto [ptr, ec] = std::from_chars(text, end, fd);
  if (ec != std::errc() || ptr != end || fd < 0) return;
  // Only a descriptor that really is open counts; programs this one starts
  // do not get it.
  if (fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) return;
  fd_ = fd;
  unsetenv(std::string(process::kHandedLockVariable).c_str());
}

void HandedLock::Release() {
  if (fd_ < 0) return;
  close(fd_);
  fd_ = -1;
}

}  // namespace norv::sender
