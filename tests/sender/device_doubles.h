// The far ends the sender is tested against: a pseudo-terminal standing for a
// serial cutter, and a loopback TCP listener standing for a network cutter on
// a raw port. Both collect what arrives.
#pragma once

#include <chrono>
#include <cstdint>
#include <future>
#include <string>

namespace norv::test {

class PseudoTerminal {
 public:
  PseudoTerminal();
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  // The port path the sender opens.
  const std::string& PortPath() const { return port_path_; }
  // The port side, held open by the test so its settings can be read back.
  int PortFd() const { return port_fd_; }
  // The device side: what the cutter would receive, and what it sends back.
  int DeviceFd() const { return device_fd_; }

  // Reads from the device side until `count` bytes came or nothing came for
  // `quiet`.
  std::string Read(size_t count, std::chrono::milliseconds quiet);
  void SendFromDevice(char byte);

 private:
  int device_fd_ = -1;
  int port_fd_ = -1;
  std::string port_path_;
};

class TcpListener {
 public:
  enum class Peer {
    ReadsAndCloses,     // reads until the sender ends, then closes
    ReadsAndStaysOpen,  // reads until the sender ends, keeps the connection until destroyed
    NeverReads,         // accepts and reads nothing
  };

  // What the peer saw: the bytes it read, and what went wrong, if anything.
  struct Outcome {
    std::string bytes;
    std::string failure;
  };

  // Every wait of the peer ends within `bound` of its start.
  explicit TcpListener(Peer peer, std::chrono::milliseconds bound = std::chrono::seconds(20));
  ~TcpListener();
  TcpListener(const TcpListener&) = delete;
  TcpListener& operator=(const TcpListener&) = delete;

  uint16_t Port() const { return port_; }
  // Everything the peer read; a peer that stays open is told to close first.
  // Throws, with what it saw, when nobody connected, the connection was not
  // ended within the bound, or the peer did not finish.
  std::string Received();

 private:
  int listen_fd_ = -1;
  int stop_fd_[2] = {-1, -1};
  uint16_t port_ = 0;
  std::chrono::milliseconds bound_;
  std::future<Outcome> received_;
};

// A port on the loopback interface nobody listens on.
uint16_t UnusedPort();

}  // namespace norv::test
