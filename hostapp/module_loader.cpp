#include "hostapp/module_loader.h"

#include <dlfcn.h>

#include <utility>

#include "platform/base/errors.h"

namespace norv::hostapp {

PluginModule::PluginModule(const std::filesystem::path& library) {
  // RTLD_LOCAL keeps the module's own symbols to itself, as a plug-in's are.
  handle_ = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* why = dlerror();
    ThrowPlatformError("cannot load the module " + library.string() + ": " +
                       (why ? why : "unknown error"));
  }
  void* symbol = dlsym(handle_, "Norv_Plotter");
  if (!symbol) {
    dlclose(handle_);
    handle_ = nullptr;
    ThrowPlatformError("the module " + library.string() + " has no entry Norv_Plotter");
  }
  entry_ = reinterpret_cast<void (*)(int32_t)>(symbol);
}

PluginModule::PluginModule(PluginModule&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      entry_(std::exchange(other.entry_, nullptr)) {}

PluginModule::~PluginModule() {
  if (handle_) dlclose(handle_);
}

void PluginModule::Call(int32_t code) const {
  entry_(code);
}

}  // namespace norv::hostapp
