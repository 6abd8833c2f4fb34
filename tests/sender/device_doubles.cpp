/*
 * Plays the device side of a connection with real kernel objects. The pseudo-terminal is read on
 * the test's own thread, while the TCP peer runs on a thread of its own and hands its bytes over
 * through a future. A pipe is the stop signal for that thread: closing the write end wakes it, and
 * no byte is ever written.
 */
#include "tests/sender/device_doubles.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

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

std::string Serve(int listen_fd, int stop_fd, TcpListener::Peer peer) {
  std::string bytes;
  const int connection = accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
  if (connection < 0) return bytes;
  if (peer != TcpListener::Peer::NeverReads) {
    char buffer[65536];
    for (ssize_t got; (got = read(connection, buffer, sizeof buffer)) > 0;) {
      bytes.append(buffer, static_cast<size_t>(got));
    }
  }
  if (peer != TcpListener::Peer::ReadsAndCloses) {
    pollfd stop{stop_fd, POLLIN, 0};
    poll(&stop, 1, -1);
  }
  close(connection);
  return bytes;
}

}  // namespace

TcpListener::TcpListener(Peer peer) {
  listen_fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (peer == Peer::NeverReads) {
    // A small window so that the sender's data backs up quickly.
    const int small = 4096;
    // Set before listen(), because the accepted connection takes its buffer size from the
    // listening socket.
    setsockopt(listen_fd_, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  }
  // The port stays 0, so the kernel picks a free one and getsockname() writes it back into the
  // address.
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
  received_ = std::async(std::launch::async, Serve, listen_fd_, stop_fd_[0], peer);
}

TcpListener::~TcpListener() {
  // The order matters: the closed pipe ends a peer that stays open, the shutdown ends an accept
  // that nobody answered, and only after the thread has finished are the descriptors it uses
  // closed.
  if (stop_fd_[1] >= 0) close(stop_fd_[1]);
  shutdown(listen_fd_, SHUT_RDWR);
  if (received_.valid()) received_.wait();
  close(stop_fd_[0]);
  close(listen_fd_);
}

std::string TcpListener::Received() {
  // A peer that stays open may close now.
  if (stop_fd_[1] >= 0) {
    close(stop_fd_[1]);
    // Keeps the destructor from closing the same number twice. The future gives up its value once,
    // so Received() can be called only once.
    stop_fd_[1] = -1;
  }
  return received_.get();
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
