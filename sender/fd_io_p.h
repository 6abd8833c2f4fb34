// Descriptor helpers shared by the channels: ownership, and writing a whole
// buffer to a non-blocking descriptor while the device keeps taking data.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace norv::sender {

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd();
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int Get() const { return fd_; }
  int Release();
  // Closes now; throws SendError when closing reports a failure.
  void Close(std::string_view device);

 private:
  int fd_ = -1;
};

// Writes every byte, waiting while the device is busy. Fails when the device
// takes nothing for `stall_timeout` or the write fails. For sockets, `socket`
// keeps a closed peer from raising SIGPIPE.
void WriteAll(int fd, std::string_view bytes, std::chrono::milliseconds stall_timeout,
              std::string_view device, bool socket);

// "text: <errno message>"
std::string WithErrno(std::string_view text);

}  // namespace norv::sender
