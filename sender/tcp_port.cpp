#include <fcntl.h>
#include <linux/sockios.h>
#include <netdb.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "sender/channels.h"
#include "sender/fd_io_p.h"
#include "sender/sender_errors.h"

namespace norv::sender {
namespace {

// Slice of the wait for the device's close, so that the acknowledged bytes
// can be looked at in between.
constexpr int kWaitSliceMs = 50;

UniqueFd Connect(const TcpSettings& tcp, const std::string& device,
                 std::chrono::milliseconds timeout) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(tcp.port);
  if (const int error = ::getaddrinfo(tcp.host.c_str(), port.c_str(), &hints, &found)) {
    throw SendError("cannot find " + device + ": " + ::gai_strerror(error));
  }
  std::string last_error = "no address";
  UniqueFd connected;
  for (const addrinfo* address = found; address != nullptr; address = address->ai_next) {
    UniqueFd socket(::socket(address->ai_family,
                             address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                             address->ai_protocol));
    if (socket.Get() < 0) {
      last_error = std::strerror(errno);
      continue;
    }
    if (::connect(socket.Get(), address->ai_addr, address->ai_addrlen) != 0) {
      if (errno != EINPROGRESS) {
        last_error = std::strerror(errno);
        continue;
      }
      pollfd ready{socket.Get(), POLLOUT, 0};
      if (::poll(&ready, 1, static_cast<int>(timeout.count())) <= 0) {
        last_error = "no answer";
        continue;
      }
      int error = 0;
      socklen_t length = sizeof error;
      ::getsockopt(socket.Get(), SOL_SOCKET, SO_ERROR, &error, &length);
      if (error != 0) {
        last_error = std::strerror(error);
        continue;
      }
    }
    connected = std::move(socket);
    break;
  }
  ::freeaddrinfo(found);
  if (connected.Get() < 0) throw SendError("cannot connect to " + device + ": " + last_error);
  return connected;
}

int Unacknowledged(int fd) {
  int queued = 0;
  return ::ioctl(fd, SIOCOUTQ, &queued) == 0 ? queued : -1;
}

// After our end is shut, the device has every byte once it closes its end
// too; a device that keeps the connection open has them once its TCP stack
// acknowledged the last one.
void WaitUntilTaken(int fd, const std::string& device, std::chrono::milliseconds stall_timeout) {
  int pending = Unacknowledged(fd);
  auto last_progress = std::chrono::steady_clock::now();
  for (;;) {
    pollfd ready{fd, POLLIN, 0};
    const int polled = ::poll(&ready, 1, kWaitSliceMs);
    if (polled < 0 && errno != EINTR)
      throw SendError(WithErrno("waiting for " + device + " failed"));
    if (polled > 0) {
      char discard[4096];
      const ssize_t got = ::recv(fd, discard, sizeof discard, 0);
      if (got == 0) return;  // the device closed its end: everything arrived
      if (got < 0 && errno != EAGAIN && errno != EINTR) {
        if (Unacknowledged(fd) == 0) return;
        throw SendError(WithErrno(device + " dropped the connection before taking every byte"));
      }
      // Anything the device says back (status bytes) is not ours to read.
    }
    const auto now = std::chrono::steady_clock::now();
    const int queued = Unacknowledged(fd);
    if (queued != pending) {
      pending = queued;
      last_progress = now;
    } else if (now - last_progress > stall_timeout) {
      if (queued == 0) return;  // all acknowledged; the device just keeps the line open
      throw SendError(device + " stopped taking data with " + std::to_string(queued) +
                      " bytes not acknowledged");
    }
  }
}

}  // namespace

void SendToTcp(const TcpSettings& tcp, std::string_view bytes,
               std::chrono::milliseconds stall_timeout) {
  const std::string device = "TCP " + tcp.host + ":" + std::to_string(tcp.port);
  UniqueFd socket = Connect(tcp, device, stall_timeout);
  WriteAll(socket.Get(), bytes, stall_timeout, device, /*socket=*/true);
  if (::shutdown(socket.Get(), SHUT_WR) != 0) {
    throw SendError(WithErrno("ending the job on " + device + " failed"));
  }
  WaitUntilTaken(socket.Get(), device, stall_timeout);
  socket.Close(device);
}

}  // namespace norv::sender
