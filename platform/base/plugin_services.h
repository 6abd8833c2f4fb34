// What a loaded plug-in offers the program that loaded it besides its entry:
// tables of functions, registered by name for as long as the plug-in is
// loaded. Through them a program reaches a plug-in's code without linking a
// copy of it; the table's type is agreed between the two by a header.
#pragma once

#include <string>
#include <string_view>

namespace norv::plugins {

// `table` stays the plug-in's; it must outlive its registration.
void RegisterService(std::string_view name, const void* table);
void UnregisterService(std::string_view name);

// The table registered as `name`, or null.
const void* FindService(std::string_view name);

// Registers a table for the lifetime of the object (one of a plug-in's
// statics: from its load to its unload).
class ServiceRegistration {
 public:
  ServiceRegistration(std::string_view name, const void* table) : name_(name) {
    RegisterService(name_, table);
  }
  ~ServiceRegistration() { UnregisterService(name_); }
  ServiceRegistration(const ServiceRegistration&) = delete;
  ServiceRegistration& operator=(const ServiceRegistration&) = delete;

 private:
  std::string name_;
};

}  // namespace norv::plugins
