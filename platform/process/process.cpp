/*
 * Starts programs and copies files, then tells the observer of each success. A start goes through
 * the backend registered as "posix", which is looked up on the first start, so its factory has to
 * be registered before then. Copies go straight to std::filesystem.
 */
#include "platform/process/process.h"

#include <system_error>

#include "platform/base/backend_registry.h"
#include "platform/base/errors.h"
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

backends::BackendRegistry<ProcessBackendFactory>& Registry() {
  static backends::BackendRegistry<ProcessBackendFactory> registry;
  return registry;
}

// Made on first use, kept to the end of the process.
ProcessBackend& Backend() {
  // If the lookup or the factory throws, the static stays uninitialised and the next start tries
  // again.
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
                         const std::vector<std::string>& arguments) {
  if (program.empty()) return {false, "no program given"};
  std::vector<std::string> argv;
  argv.reserve(arguments.size() + 1);
  // The program leads the vector: "lp" with {"-s"} becomes {"lp", "-s"}.
  argv.push_back(program.string());
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  StartResult result = Backend().StartDetached(argv);
  // Either observer function may be empty, and calling an empty std::function throws, hence the
  // test first.
  if (result.started && Observed().started) Observed().started(program);
  return result;
}

bool CopyFile(const std::filesystem::path& from, const std::filesystem::path& to,
              bool fail_if_exists) {
  // With an error code, a missing source gives false instead of an exception; a folder is refused
  // too.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(from, ec)) return false;
  // With none, copy_file reports an existing destination as an error.
  const auto options = fail_if_exists ? std::filesystem::copy_options::none
                                      : std::filesystem::copy_options::overwrite_existing;
  const bool copied = std::filesystem::copy_file(from, to, options, ec) && !ec;
  if (copied && Observed().copied) Observed().copied(from, to);
  return copied;
}

void SetObserver(Observer observer) {
  Observed() = std::move(observer);
}

}  // namespace norv::process
