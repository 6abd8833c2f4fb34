#include "platform/backends/backend_library.h"

#include <dlfcn.h>

#include <filesystem>

#include "platform/base/errors.h"

namespace norv::backends {
namespace {

// An address inside the platform library.
const char kAnchor = 0;

// The folder the platform library was loaded from, wherever the build or an
// installation put it.
std::filesystem::path PlatformFolder() {
  Dl_info info{};
  if (dladdr(&kAnchor, &info) == 0 || info.dli_fname == nullptr) {
    return {};
  }
  return std::filesystem::path(info.dli_fname).parent_path();
}

}  // namespace

std::string BackendLibraryFileName(std::string_view name) {
  return "libnorvplatform_" + std::string(name) + ".so";
}

void LoadBackendLibrary(std::string_view name) {
  const std::string file_name = BackendLibraryFileName(name);
  const std::filesystem::path folder = PlatformFolder();
  // Without a folder the loader's own search is the best there is.
  const std::string path = folder.empty() ? file_name : (folder / file_name).string();
  // Never closed: its registrations and the toolkit's state must outlive
  // every use of them.
  if (dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL) != nullptr) return;
  const char* why = dlerror();
  ThrowPlatformError("the " + std::string(name) + " backend library " + file_name +
                     " cannot be loaded: " + (why != nullptr ? why : "unknown error"));
}

}  // namespace norv::backends
