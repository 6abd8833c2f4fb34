/*
 * Keeps a table of ui backend factories by name and builds the one that NORV_UI_BACKEND selects.
 * An unset or empty variable means headless, and a failed lookup is reported on standard error
 * before headless takes its place. The headless factory must be registered before a backend is
 * created.
 */
#include "platform/ui/ui_backend.h"

#include <cstdlib>
#include <iostream>

#include "platform/base/backend_registry.h"
#include "platform/base/errors.h"

namespace norv::ui {
namespace {

constexpr std::string_view kDefaultBackend = "headless";

// Built on first call, so a registration made during static initialization in another source file
// still finds a constructed registry.
backends::BackendRegistry<UiBackendFactory>& Registry() {
  static backends::BackendRegistry<UiBackendFactory> registry({backends::kQtLibrary});
  return registry;
}

}  // namespace

void RegisterUiBackend(std::string name, UiBackendFactory factory) {
  Registry().Register(std::move(name), std::move(factory));
}

std::vector<std::string> RegisteredUiBackends() {
  std::vector<std::string> names{std::string(kDefaultBackend)};
  for (std::string& name : Registry().Names()) {
    if (name != kDefaultBackend) names.push_back(std::move(name));
  }
  return names;
}

std::unique_ptr<UiBackend> CreateUiBackendFromSetting() {
  const char* setting = std::getenv("NORV_UI_BACKEND");
  const std::string_view name =
      setting != nullptr && *setting != '\0' ? std::string_view(setting) : kDefaultBackend;
  UiBackendFactory factory;
  try {
    factory = Registry().Find(name);
  } catch (const PlatformError& e) {
    // A library that cannot be loaded leaves the user with the default.
    std::cerr << "norv: " << e.what() << "\n";
  }
  if (!factory) {
    std::cerr << "norv: the ui backend \"" << name << "\" is not available; running headless\n";
    factory = Registry().Registered(kDefaultBackend);
  }
  return factory();
}

}  // namespace norv::ui
