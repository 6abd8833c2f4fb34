// Starting other programs and copying files, as the module needs them: a
// program is started with an argument vector (never through a shell, so no
// argument is ever read as a command) and not waited for; a copy can refuse
// to replace an existing file.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace norv::process {

struct StartResult {
  bool started = false;
  std::string error;  // why not, when not started
};

// Starts `program` with `arguments` (not counting the program itself) and
// returns without waiting; the program outlives the caller if it wants to. A
// program name without a folder is searched along PATH. The result says
// whether the program could be executed.
StartResult StartProgram(const std::filesystem::path& program,
                         const std::vector<std::string>& arguments);

// Copies a file. With fail_if_exists an existing destination is left alone
// and the copy fails; otherwise it is replaced. False on any failure.
bool CopyFile(const std::filesystem::path& from, const std::filesystem::path& to,
              bool fail_if_exists);

// Told of every program started and every file copied, after it succeeded:
// for a host that reports where a job went. Empty functions stop the reports.
struct Observer {
  std::function<void(const std::filesystem::path& program)> started;
  std::function<void(const std::filesystem::path& from, const std::filesystem::path& to)> copied;
};
void SetObserver(Observer observer);

}  // namespace norv::process
