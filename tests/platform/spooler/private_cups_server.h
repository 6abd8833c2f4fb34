// A CUPS scheduler of the test's own: cupsd started with a private
// configuration, socket and spool folder under a temporary folder, reached
// through CUPS_SERVER while the object lives, and stopped with it. Queues are
// raw queues whose device is a file the test reads back.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace norv::test {

class PrivateCupsServer {
 public:
  // Starts cupsd and waits until it answers; throws std::runtime_error with
  // the scheduler's log when it does not.
  // `log_level` is cupsd's LogLevel ("debug" logs what each job's backend says).
  explicit PrivateCupsServer(std::string log_level = "info");
  ~PrivateCupsServer();
  PrivateCupsServer(const PrivateCupsServer&) = delete;
  PrivateCupsServer& operator=(const PrivateCupsServer&) = delete;

  // Adds an enabled raw queue writing to a new empty file; returns that file.
  std::filesystem::path AddRawQueue(const std::string& name);
  // Waits until the queue has no pending or processing jobs.
  bool WaitUntilIdle(const std::string& name, std::chrono::seconds limit);
  // The state (IPP job-state) of a job, or nothing when it is unknown.
  std::optional<int> JobState(const std::string& name, int job_id);

  const std::filesystem::path& Root() const { return root_; }
  std::string ErrorLog() const;

 private:
  void WriteConfiguration();
  void WaitUntilAnswering();
  void Stop();

  std::string log_level_;
  std::filesystem::path root_;
  std::filesystem::path socket_;
  pid_t pid_ = -1;
  std::optional<std::string> saved_server_;
};

}  // namespace norv::test
