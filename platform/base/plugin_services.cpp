/*
 * Keeps one map from names to table pointers behind a mutex, storing the bare pointers without
 * copying or freeing the tables.
 */
#include "platform/base/plugin_services.h"

#include <map>
#include <mutex>
#include <string>

namespace norv::plugins {
namespace {

struct Services {
  std::mutex mutex;
  std::map<std::string, const void*, std::less<>> tables;
};

// Built on the first call, so a static ServiceRegistration can use it while loading, and destroyed
// after that object.
Services& TheServices() {
  static Services services;
  return services;
}

}  // namespace

void RegisterService(std::string_view name, const void* table) {
  Services& s = TheServices();
  const std::lock_guard lock(s.mutex);
  // A name registered again takes the later table.
  s.tables.insert_or_assign(std::string(name), table);
}

void UnregisterService(std::string_view name) {
  Services& s = TheServices();
  const std::lock_guard lock(s.mutex);
  if (const auto it = s.tables.find(name); it != s.tables.end()) s.tables.erase(it);
}

const void* FindService(std::string_view name) {
  Services& s = TheServices();
  const std::lock_guard lock(s.mutex);
  const auto it = s.tables.find(name);
  return it != s.tables.end() ? it->second : nullptr;
}

}  // namespace norv::plugins
