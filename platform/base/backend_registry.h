// How a contract of the platform finds its backends: every backend registers
// a factory under its name into its contract from its own file. A backend
// that needs a toolkit or a system service lives in a library of its own,
// named after the backend, that registers its backends when it is loaded.
#pragma once

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace norv::backends {

// The libraries, each named after the backends it holds; the name makes its
// file name.
inline constexpr std::string_view kQtLibrary = "qt";
inline constexpr std::string_view kCupsLibrary = "cups";

// libnorvplatform_<name>.so
std::string BackendLibraryFileName(std::string_view name);

// Loads the library from the folder libnorvplatform.so was loaded from; it
// stays loaded to the end of the process, and loading it again does nothing.
// A PlatformError when it cannot be loaded.
void LoadBackendLibrary(std::string_view name);

// The factories of one contract's backends, by name.
template <typename Factory>
class BackendRegistry {
 public:
  // The contract's backends that live in libraries of their own.
  explicit BackendRegistry(std::vector<std::string_view> library_backends = {})
      : library_backends_(std::move(library_backends)) {}

  void Register(std::string name, Factory factory) {
    std::lock_guard lock(mutex_);
    factories_[std::move(name)] = std::move(factory);
  }

  // The factory registered as `name`, or an empty one. A backend of the
  // contract's libraries is looked up again after loading its library (a
  // PlatformError when it cannot be loaded); no lock is held while it loads,
  // since loading registers.
  Factory Find(std::string_view name) {
    if (Factory factory = Registered(name); factory || !FromLibrary(name)) return factory;
    LoadBackendLibrary(name);
    return Registered(name);
  }

  // Without loading anything.
  Factory Registered(std::string_view name) const {
    std::lock_guard lock(mutex_);
    const auto it = factories_.find(name);
    return it != factories_.end() ? it->second : Factory{};
  }

  // In the order of their names.
  std::vector<std::string> Names() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    for (const auto& [name, factory] : factories_) names.push_back(name);
    return names;
  }

  bool FromLibrary(std::string_view name) const {
    return std::find(library_backends_.begin(), library_backends_.end(), name) !=
           library_backends_.end();
  }

 private:
  const std::vector<std::string_view> library_backends_;
  mutable std::mutex mutex_;
  std::map<std::string, Factory, std::less<>> factories_;
};

}  // namespace norv::backends
