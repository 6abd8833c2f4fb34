/*
 * Loads a shared library, finds its entry and calls it with a code, marking the time of the call
 * in state shared by the whole process. Each PluginModule owns one library handle and gives it up
 * when moved from.
 */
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
    // The destructor does not run when a constructor throws, so the handle has to be released
    // here.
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

namespace {
bool in_module_call = false;
uint64_t module_call_serial = 0;
}  // namespace

// Remembers the previous flag, so that when a nested call ends the outer one still counts as
// active.
ModuleCallScope::ModuleCallScope() : outer_(in_module_call) {
  in_module_call = true;
  ++module_call_serial;
}

ModuleCallScope::~ModuleCallScope() {
  in_module_call = outer_;
}

bool ModuleCallScope::Active() {
  return in_module_call;
}

uint64_t ModuleCallScope::Serial() {
  return module_call_serial;
}

void PluginModule::Call(int32_t code) const {
  const ModuleCallScope scope;
  entry_(code);
}

}  // namespace norv::hostapp
