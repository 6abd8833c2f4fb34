#include "platform/files/replacing_file_writer.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>
#include <streambuf>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/files/file_backend.h"

namespace norv::files {

namespace fs = std::filesystem;

namespace {

// A temporary file is named after its target: NAME.tmp and random letters.
constexpr std::string_view kTempTag = ".tmp";
constexpr int kTempLetters = 6;
constexpr int kNameAttempts = 64;
constexpr std::size_t kBufferBytes = 64 * 1024;

std::string RandomLetters() {
  static constexpr std::string_view kAlphabet =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  // Drawn fresh for every name rather than from a seeded engine, whose state
  // a forked process would share with its parent.
  thread_local std::random_device device;
  std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
  std::string letters;
  for (int i = 0; i < kTempLetters; ++i) letters += kAlphabet[pick(device)];
  return letters;
}

bool IsAlphanumeric(std::string_view text) {
  for (const char c : text) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letter) return false;
  }
  return !text.empty();
}

void RemoveQuietly(const fs::path& path) {
  const int saved = errno;
  std::error_code ignored;
  fs::remove(path, ignored);
  errno = saved;
}

// The temporary files of the writers open in this process, for the signal
// handlers: plain C strings in slots that a handler can read at any moment.
constexpr int kTemporarySlots = 256;
std::array<std::atomic<char*>, kTemporarySlots>& TemporarySlots() {
  static std::array<std::atomic<char*>, kTemporarySlots> slots{};
  return slots;
}

int RegisterTemporary(const fs::path& temp) {
  char* copy = strdup(temp.c_str());
  if (copy == nullptr) return -1;
  for (int i = 0; i < kTemporarySlots; ++i) {
    char* expected = nullptr;
    if (TemporarySlots()[i].compare_exchange_strong(expected, copy)) return i;
  }
  std::free(copy);  // more writers at once than slots: this one is not cleaned on a signal
  return -1;
}

void UnregisterTemporary(int slot) {
  if (slot < 0) return;
  std::free(TemporarySlots()[slot].exchange(nullptr));
}

constexpr int kMaxLinkHops = 40;

std::function<void(const fs::path&)>& ReplaceObserver() {
  static std::function<void(const fs::path&)> observer;
  return observer;
}

}  // namespace

fs::path FollowLinks(const fs::path& path) {
  fs::path at = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(at, ec))) return at;
    const fs::path next = fs::read_symlink(at, ec);
    if (ec) return at;
    at = next.is_absolute() ? next : at.parent_path() / next;
  }
  return at;
}

void SetReplaceObserver(std::function<void(const fs::path& target)> observer) {
  ReplaceObserver() = std::move(observer);
}

void RemoveOpenTemporaries() noexcept {
  for (auto& slot : TemporarySlots()) {
    if (const char* temp = slot.load()) unlink(temp);
  }
}

// Buffers in memory and writes through the descriptor; after a failed write
// it takes nothing more and keeps the error for Commit.
class ReplacingFileWriter::Buffer final : public std::streambuf {
 public:
  explicit Buffer(int fd) : fd_(fd), data_(kBufferBytes) {
    setp(data_.data(), data_.data() + data_.size());
  }

  int Fd() const { return fd_; }
  int Error() const { return error_; }

  bool Flush() {
    if (error_ != 0) return false;
    const std::size_t size = static_cast<std::size_t>(pptr() - pbase());
    setp(data_.data(), data_.data() + data_.size());
    return Check(ActiveFileBackend().WriteAll(fd_, data_.data(), size));
  }

 protected:
  int_type overflow(int_type c) override {
    if (!Flush()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
  }

  std::streamsize xsputn(const char* s, std::streamsize n) override {
    if (error_ != 0) return 0;  // the file already lacks a piece
    const auto size = static_cast<std::size_t>(n);
    if (size > static_cast<std::size_t>(epptr() - pptr())) {
      if (!Flush()) return 0;
      // What does not fit an empty buffer goes straight out.
      if (size >= data_.size()) return Check(ActiveFileBackend().WriteAll(fd_, s, size)) ? n : 0;
    }
    std::memcpy(pptr(), s, size);
    pbump(static_cast<int>(size));
    return n;
  }

  int sync() override { return Flush() ? 0 : -1; }

 private:
  bool Check(bool written) {
    if (!written) error_ = errno != 0 ? errno : EIO;
    return written;
  }

  int fd_;
  int error_ = 0;
  std::vector<char> data_;
};

ReplacingFileWriter::ReplacingFileWriter() : std::ostream(nullptr) {}

ReplacingFileWriter::ReplacingFileWriter(const fs::path& target, LinkAtTarget links)
    : std::ostream(nullptr) {
  Open(target, links);
}

ReplacingFileWriter::~ReplacingFileWriter() {
  Discard();
}

bool ReplacingFileWriter::Open(const fs::path& given, LinkAtTarget links) {
  Discard();
  refused_target_ = false;
  const fs::path target = links == LinkAtTarget::kWriteThrough ? FollowLinks(given) : given;
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(target, ec);
  const bool regular = fs::is_regular_file(status);
  if (links == LinkAtTarget::kWriteThrough && fs::exists(status) && !regular) {
    // Renaming over a device or a FIFO would put a plain file in its place.
    refused_target_ = true;
    errno = EINVAL;
    setstate(std::ios::badbit);
    return false;
  }
  const fs::path folder = target.parent_path();
  const std::string stem = target.filename().string() + std::string(kTempTag);
  FileBackend& backend = ActiveFileBackend();
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const fs::path temp = folder / (stem + RandomLetters());
    // Known to the signal handlers before the name exists: a signal at any
    // moment after it appears removes it.
    const int slot = RegisterTemporary(temp);
    // The lock marks the file as being written: RemoveLeftTemporaries of
    // another run leaves it alone while this writer lives. A second
    // descriptor keeps it past the close before the rename.
    const int fd = backend.CreateNewLockedFile(temp);
    if (fd >= 0) {
      const int lock_fd = backend.Duplicate(fd);
      if (regular && !backend.KeepIdentity(fd, target)) {
        const int error = errno;
        backend.CloseQuietly(fd);
        RemoveQuietly(temp);
        if (lock_fd >= 0) backend.CloseQuietly(lock_fd);
        UnregisterTemporary(slot);
        errno = error;
        break;
      }
      lock_fd_ = lock_fd;
      buffer_ = std::make_unique<Buffer>(fd);
      target_ = target;
      temp_ = temp;
      slot_ = slot;
      rdbuf(buffer_.get());
      clear();
      return true;
    }
    const int error = errno;
    UnregisterTemporary(slot);
    errno = error;
    if (errno != EEXIST) break;
  }
  setstate(std::ios::badbit);
  return false;
}

bool ReplacingFileWriter::Commit() {
  if (!IsOpen()) {
    errno = EBADF;
    setstate(std::ios::failbit);
    return false;
  }
  bool ok = buffer_->Flush();
  int error = ok ? 0 : buffer_->Error();
  // No fsync: the rename already gives every reader the old file or the new
  // one whole, and syncing each of the settings a dialog stores one by one
  // made a cut wait on the disk dozens of times.
  if (!ActiveFileBackend().CloseFile(buffer_->Fd()) && ok) {
    ok = false;
    error = errno;
  }
  if (ok) {
    std::error_code ec;
    fs::rename(temp_, target_, ec);
    if (ec) {
      ok = false;
      error = ec.value();
    }
  }
  if (!ok) RemoveQuietly(temp_);
  ReleaseTemporary();
  rdbuf(nullptr);
  buffer_.reset();
  temp_.clear();
  if (!ok) {
    setstate(std::ios::failbit);
    errno = error;
  }
  if (ok && ReplaceObserver()) ReplaceObserver()(target_);
  return ok;
}

void ReplacingFileWriter::ReleaseTemporary() {
  UnregisterTemporary(slot_);
  slot_ = -1;
  if (lock_fd_ >= 0) ActiveFileBackend().CloseQuietly(lock_fd_);
  lock_fd_ = -1;
}

void ReplacingFileWriter::Discard() {
  if (!IsOpen()) return;
  ActiveFileBackend().CloseQuietly(buffer_->Fd());
  RemoveQuietly(temp_);
  ReleaseTemporary();
  rdbuf(nullptr);
  buffer_.reset();
  temp_.clear();
}

void RemoveLeftTemporaries(const fs::path& target) {
  const std::string stem = target.filename().string() + std::string(kTempTag);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(stem) || !IsAlphanumeric(std::string_view(name).substr(stem.size()))) {
      continue;
    }
    std::error_code step;
    if (it->symlink_status(step).type() != fs::file_type::regular) continue;
    // A writer still at work holds the lock; one that died released it.
    FileBackend& backend = ActiveFileBackend();
    const int fd = backend.OpenToInspect(it->path());
    if (fd < 0) continue;
    if (backend.TryLockExclusive(fd) && backend.IsEntry(fd, it->path()))
      fs::remove(it->path(), step);
    backend.CloseQuietly(fd);
  }
}

}  // namespace norv::files
