#include "platform/files/file_backend.h"

#include "platform/base/backend_registry.h"
#include "platform/base/errors.h"

namespace norv::files {
namespace {

constexpr std::string_view kDefaultBackend = "posix";

backends::BackendRegistry<FileBackendFactory>& Registry() {
  static backends::BackendRegistry<FileBackendFactory> registry;
  return registry;
}

}  // namespace

void RegisterFileBackend(std::string name, FileBackendFactory factory) {
  Registry().Register(std::move(name), std::move(factory));
}

FileBackend& ActiveFileBackend() {
  // Never destroyed: a lock or a file may be closed by a static destructor.
  static FileBackend* const backend = [] {
    const FileBackendFactory factory = Registry().Find(kDefaultBackend);
    if (!factory) ThrowPlatformError("no files backend " + std::string(kDefaultBackend));
    return factory().release();
  }();
  return *backend;
}

}  // namespace norv::files
