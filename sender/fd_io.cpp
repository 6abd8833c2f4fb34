/*
 * Owns descriptors and pushes a whole buffer through one, alternating between waiting for room and
 * writing what fits. Failures become SendError with the system's reason and, while writing, the
 * number of bytes sent.
 */
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "sender/fd_io_p.h"
#include "sender/sender_errors.h"

namespace norv::sender {

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) ::close(fd_);
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    // The descriptor held so far is closed before the other's is taken over.
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.Release();
  }
  return *this;
}

int UniqueFd::Release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

void UniqueFd::Close(std::string_view device) {
  // Ownership is given up first, so the destructor does not close the number again when this
  // throws.
  const int fd = Release();
  if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) {
    throw SendError(WithErrno("closing " + std::string(device) + " failed"));
  }
}

std::string WithErrno(std::string_view text) {
  // Reads errno as it stands, so call it before anything else can overwrite it.
  return std::string(text) + ": " + std::strerror(errno);
}

void WriteAll(int fd, std::string_view bytes, std::chrono::milliseconds stall_timeout,
              std::string_view device, bool socket) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    pollfd ready{fd, POLLOUT, 0};
    // The timeout starts anew each round: it limits how long the device may stall, not the whole
    // transfer.
    const int polled = ::poll(&ready, 1, static_cast<int>(stall_timeout.count()));
    if (polled < 0) {
      if (errno == EINTR) continue;
      throw SendError(WithErrno("waiting for " + std::string(device) + " failed"));
    }
    if (polled == 0) {
      throw SendError(std::string(device) + " took no data for " +
                      std::to_string(stall_timeout.count() / 1000) + " s; " + std::to_string(sent) +
                      " of " + std::to_string(bytes.size()) + " bytes sent");
    }
    const char* data = bytes.data() + sent;
    const size_t left = bytes.size() - sent;
    const ssize_t done = socket ? ::send(fd, data, left, MSG_NOSIGNAL) : ::write(fd, data, left);
    if (done < 0) {
      // Nothing was written; go back to waiting.
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
      throw SendError(WithErrno("writing to " + std::string(device) + " failed after " +
                                std::to_string(sent) + " of " + std::to_string(bytes.size()) +
                                " bytes"));
    }
    // A write may take only part: after 100 of 250 bytes, the next round offers 150.
    sent += static_cast<size_t>(done);
  }
}

}  // namespace norv::sender
