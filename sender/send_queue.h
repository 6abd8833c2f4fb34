// The order in which sender programs started one after another reach the
// device: each joins a queue in the run folder and sends only after every
// job that joined before it was sent (or its sender died). A queue entry is
// a file its sender holds locked while it waits and sends; the queue's tail
// names the newest one.
#pragma once

#include <filesystem>
#include <string>

namespace norv::sender {

class SendTurn {
 public:
  // Joins the queue kept in `folder` (created when missing). Throws
  // std::runtime_error when the folder cannot be used.
  explicit SendTurn(const std::filesystem::path& folder);
  ~SendTurn();
  SendTurn(const SendTurn&) = delete;
  SendTurn& operator=(const SendTurn&) = delete;

  // Waits until the job ahead has been sent or its sender has ended.
  void Wait();

 private:
  std::filesystem::path folder_;
  std::string ahead_;  // the entry of the job ahead, empty when none
  int own_fd_ = -1;
};

// The lock the starting run handed this program (named in the environment),
// released once the plot file is read and the job is in the queue.
class HandedLock {
 public:
  HandedLock();
  ~HandedLock() { Release(); }
  HandedLock(const HandedLock&) = delete;
  HandedLock& operator=(const HandedLock&) = delete;
  void Release();

 private:
  int fd_ = -1;
};

}  // namespace norv::sender
