#include "tests/sender/device_doubles.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace norv::test {

PseudoTerminal::PseudoTerminal() {
  device_fd_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (device_fd_ < 0 || grantpt(device_fd_) != 0 || unlockpt(device_fd_) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  port_path_ = ptsname(device_fd_);
  // Keeping the port side open as well means that the terminal and its settings outlast the
  // sender's own descriptor.
  port_fd_ = open(port_path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (port_fd_ < 0) throw std::runtime_error("cannot open " + port_path_);
  // In cooked mode the terminal would echo the device's bytes and turn "\n" into "\r\n" on the way
  // out.
  termios raw{};
  tcgetattr(port_fd_, &raw);
  cfmakeraw(&raw);
  tcsetattr(port_fd_, TCSANOW, &raw);
}

PseudoTerminal::~PseudoTerminal() {
  if (port_fd_ >= 0) close(port_fd_);
  if (device_fd_ >= 0) close(device_fd_);
}

std::string PseudoTerminal::Read(size_t count, std::chrono::milliseconds quiet) {
  std::string bytes;
  while (bytes.size() < count) {
    pollfd ready{device_fd_, POLLIN, 0};
    // The quiet time starts anew with each chunk, so a slow but steady sender is not cut off.
    if (poll(&ready, 1, static_cast<int>(quiet.count())) <= 0) break;
    char buffer[65536];
    const ssize_t got = read(device_fd_, buffer, sizeof buffer);
    if (got <= 0) break;
    bytes.append(buffer, static_cast<size_t>(got));
  }
  return bytes;
}

void PseudoTerminal::SendFromDevice(char byte) {
  if (write(device_fd_, &byte, 1) != 1) throw std::runtime_error("cannot write to the pty");
}

namespace {

using Clock = std::chrono::steady_clock;

// Waits until `fd` can be read, `stop_fd` is signalled or `deadline` passes;
// true only for `fd`. `fd` wins when both are ready, so nothing that already
// arrived is lost to the stop.
bool ReadableBefore(int fd, int stop_fd, Clock::time_point deadline) {
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd ready[2] = {{fd, POLLIN, 0}, {stop_fd, POLLIN, 0}};
    const int count = poll(ready, stop_fd >= 0 ? 2 : 1, static_cast<int>(left.count()) + 1);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    if (ready[0].revents != 0) return true;
    if (ready[1].revents != 0) return false;
  }
}

std::string Describe(const std::string& what, const std::string& bytes) {
  std::string seen = what + "; " + std::to_string(bytes.size()) + " bytes had arrived";
  if (!bytes.empty()) seen += ", the first: \"" + bytes.substr(0, 40) + "\"";
  return seen;
}

// One connection, served until the sender ends it (or for NeverReads until the
// test is done). Every wait is bounded: what went wrong comes back as the
// failure, with what had arrived.
TcpListener::Outcome Serve(int listen_fd, int stop_fd, TcpListener::Peer peer,
                           std::chrono::milliseconds bound) {
  TcpListener::Outcome outcome;
  const auto deadline = Clock::now() + bound;
  if (!ReadableBefore(listen_fd, stop_fd, deadline)) {
    outcome.failure = "nobody connected to the TCP listener";
    return outcome;
  }
  const int connection = accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
  if (connection < 0) {
    outcome.failure = std::string("accept failed: ") + std::strerror(errno);
    return outcome;
  }
  if (peer != TcpListener::Peer::NeverReads) {
    char buffer[65536];
    for (;;) {
      // The stop is not watched here: the sender ends the connection when it
      // is done, and the test asks only after that.
      if (!ReadableBefore(connection, -1, deadline)) {
        outcome.failure = Describe("the sender did not end the connection", outcome.bytes);
        break;
      }
      const ssize_t got = read(connection, buffer, sizeof buffer);
      if (got <= 0) break;
      outcome.bytes.append(buffer, static_cast<size_t>(got));
    }
  }
  if (peer != TcpListener::Peer::ReadsAndCloses && outcome.failure.empty()) {
    pollfd stop{stop_fd, POLLIN, 0};
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (poll(&stop, 1, std::max<int>(0, static_cast<int>(left.count()))) <= 0) {
      outcome.failure = Describe("the test never released the open connection", outcome.bytes);
    }
  }
  close(connection);
  return outcome;
}

}  // namespace

TcpListener::TcpListener(Peer peer, std::chrono::milliseconds bound) : bound_(bound) {
  listen_fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (peer == Peer::NeverReads) {
    // A small window so that the sender's data backs up quickly.
    const int small = 4096;
    setsockopt(listen_fd_, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listen_fd_, 1) != 0 ||
      getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      pipe2(stop_fd_, O_CLOEXEC) != 0) {
    throw std::runtime_error("cannot listen on the loopback interface");
  }
  port_ = ntohs(address.sin_port);
  received_ = std::async(std::launch::async, Serve, listen_fd_, stop_fd_[0], peer, bound);
}

TcpListener::~TcpListener() {
  if (stop_fd_[1] >= 0) close(stop_fd_[1]);
  // Serve's own bound ends it even when a test left early.
  if (received_.valid()) received_.wait();
  close(stop_fd_[0]);
  close(listen_fd_);
}

std::string TcpListener::Received() {
  // The sender has ended by now: a peer that stays open may close, and a
  // listener nobody connected to stops waiting.
  if (stop_fd_[1] >= 0) {
    close(stop_fd_[1]);
    stop_fd_[1] = -1;
  }
  if (received_.wait_for(bound_ + std::chrono::seconds(1)) != std::future_status::ready) {
    throw std::runtime_error("the TCP listener did not finish within its bound");
  }
  Outcome outcome = received_.get();
  if (!outcome.failure.empty()) throw std::runtime_error(outcome.failure);
  return outcome.bytes;
}

uint16_t UnusedPort() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

}  // namespace norv::test
