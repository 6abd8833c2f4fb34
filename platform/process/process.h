// Starting other programs and copying files, as the module needs them: a
// program is started with an argument vector (never through a shell, so no
// argument is ever read as a command) and not waited for; a copy can refuse
// to replace an existing file.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace norv::files {
class FileLock;
}

namespace norv::process {

// The environment variable that tells a started program which of its open
// descriptors holds the lock handed to it.
inline constexpr std::string_view kHandedLockVariable = "NORV_HANDED_LOCK_FD";

struct StartResult {
  bool started = false;
  bool held = false;  // not started because programs are held (SetProgramsHeld)
  std::string error;  // why not, when not started
};

// Starts `program` with `arguments` (not counting the program itself) and
// returns without waiting; the program outlives the caller if it wants to. A
// program name without a folder is searched along PATH. The result says
// whether the program could be executed. With `handed_lock` the program
// shares that lock: it stays held until the program closes the descriptor
// named in kHandedLockVariable (or ends), whatever the caller does with its
// own FileLock.
StartResult StartProgram(const std::filesystem::path& program,
                         const std::vector<std::string>& arguments,
                         const files::FileLock* handed_lock = nullptr);

// A host that only wants a tool's files, never what the tool would start,
// holds programs: StartProgram then starts nothing and says so (held).
void SetProgramsHeld(bool held);

// Copies a file. With fail_if_exists an existing destination is left alone
// and the copy fails; otherwise it is replaced whole: the copy goes to a new
// file beside it, which takes the old one's place only when complete, a link
// there is written through and a destination that is not a regular file is
// refused. False on any failure.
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
