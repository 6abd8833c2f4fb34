// Loading a plug-in module the way the host does: the shared library is
// opened (which runs its load-time set-up), its entry `Norv_Plotter` looked
// up and called with a function code, and the library closed again (which
// runs its unload-time clean-up).
#pragma once

#include <cstdint>
#include <filesystem>

namespace norv::hostapp {

// While the host waits in a call of a module, nothing but the module's
// automation calls touches the documents. Set for the time of a call.
class ModuleCallScope {
 public:
  ModuleCallScope();
  ~ModuleCallScope();
  ModuleCallScope(const ModuleCallScope&) = delete;
  ModuleCallScope& operator=(const ModuleCallScope&) = delete;
  static bool Active();
  // Which call it is: every scope begins a new one.
  static uint64_t Serial();

 private:
  bool outer_;
};

class PluginModule {
 public:
  // Throws PlatformError naming the library when it cannot be loaded or has no entry.
  explicit PluginModule(const std::filesystem::path& library);
  ~PluginModule();
  PluginModule(const PluginModule&) = delete;
  PluginModule& operator=(const PluginModule&) = delete;
  // The moved-from module no longer unloads the library.
  PluginModule(PluginModule&& other) noexcept;
  PluginModule& operator=(PluginModule&&) = delete;

  void Call(int32_t code) const;

 private:
  void* handle_ = nullptr;
  void (*entry_)(int32_t) = nullptr;
};

}  // namespace norv::hostapp
