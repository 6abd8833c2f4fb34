/*
 * Starts programs through a backend and copies files directly. StartProgram builds one argument
 * vector and passes it to the backend, which the first start makes from the factory registered
 * under the default name, so that registration must come earlier. CopyFile either refuses an
 * existing destination or replaces it through a temporary writer. Both tell the shared observer
 * only after success.
 */
#include "platform/process/process.h"

#include <atomic>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/base/backend_registry.h"
#include "platform/base/errors.h"
#include "platform/files/file_lock.h"
#include "platform/files/replacing_file_writer.h"
#include "platform/process/process_backend.h"

namespace norv::process {
namespace {

// Set by the host before a tool runs and cleared after; tools call from the
// ui thread only.
Observer& Observed() {
  static Observer observer;
  return observer;
}

constexpr std::string_view kDefaultBackend = "posix";

std::atomic<bool> programs_held{false};

// Copies are streamed in blocks of this many bytes.
constexpr std::size_t kCopyBlock = 1 << 16;

// Links are resolved first, so the cleanup and the writer both work beside the real file. A return
// before Commit leaves the destination unreplaced.
bool CopyReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::ifstream in(from, std::ios::binary);
  if (!in) return false;
  const std::filesystem::path target = files::FollowLinks(to);
  // What copies that were killed before they were done left beside it.
  files::RemoveLeftTemporaries(target);
  files::ReplacingFileWriter out(target, files::LinkAtTarget::kWriteThrough);
  if (!out.IsOpen()) return false;
  std::vector<char> block(kCopyBlock);
  // The last read usually comes up short and fails the stream, yet its bytes still count: 70000
  // bytes arrive as 65536, then 4464. An empty file writes nothing and is still committed.
  while (in) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    const std::streamsize got = in.gcount();
    if (got > 0 && !out.write(block.data(), got)) return false;
  }
  // End of file also stops the loop; only a real read error sets bad, and committing then would
  // install a truncated copy.
  if (in.bad()) return false;
  return out.Commit();
}

backends::BackendRegistry<ProcessBackendFactory>& Registry() {
  static backends::BackendRegistry<ProcessBackendFactory> registry;
  return registry;
}

// Made on first use, kept to the end of the process.
ProcessBackend& Backend() {
  // If the factory is missing, the throw leaves the static unset, so the next call tries again.
  static const std::unique_ptr<ProcessBackend> backend = [] {
    const ProcessBackendFactory factory = Registry().Find(kDefaultBackend);
    if (!factory) ThrowPlatformError("no process backend " + std::string(kDefaultBackend));
    return factory();
  }();
  return *backend;
}

}  // namespace

void RegisterProcessBackend(std::string name, ProcessBackendFactory factory) {
  Registry().Register(std::move(name), std::move(factory));
}

StartResult StartProgram(const std::filesystem::path& program,
                         const std::vector<std::string>& arguments,
                         const files::FileLock* handed_lock) {
  if (program.empty()) return {false, false, "no program given"};
  if (programs_held) return {false, true, "programs are held in this run"};
  std::vector<std::string> argv;
  argv.reserve(arguments.size() + 1);
  argv.push_back(program.string());
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  StartResult result =
      Backend().StartDetached(argv, handed_lock != nullptr ? handed_lock->Descriptor() : -1);
  // Calling an empty std::function would throw, hence the second test.
  if (result.started && Observed().started) Observed().started(program);
  return result;
}

bool CopyFile(const std::filesystem::path& from, const std::filesystem::path& to,
              bool fail_if_exists) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(from, ec)) return false;
  bool copied = false;
  if (fail_if_exists) {
    // With no options set, an existing destination is an error here, not a silent skip.
    copied = std::filesystem::copy_file(from, to, std::filesystem::copy_options::none, ec) && !ec;
  } else {
    copied = CopyReplacing(from, to);
  }
  if (copied && Observed().copied) Observed().copied(from, to);
  return copied;
}

void SetProgramsHeld(bool held) {
  programs_held = held;
}

void SetObserver(Observer observer) {
  Observed() = std::move(observer);
}

}  // namespace norv::process
