// Object creation by class id and interface id, through one process-wide
// registry: a host registers a factory for its class, a client creates the
// object by the two ids. Both live in the one platform library, so every
// loaded module sees the same registry.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/automation/variant.h"

namespace norv::automation {

// A 128-bit class or interface identifier, written "{8-4-4-4-12}" in hex.
struct Guid {
  std::array<uint8_t, 16> bytes{};

  // Accepts the braced form (braces optional), any case; raises a DataError otherwise.
  static Guid Parse(std::string_view text);
  std::string ToString() const;  // upper case, braced
  friend bool operator==(const Guid&, const Guid&) = default;
  friend auto operator<=>(const Guid&, const Guid&) = default;
};

// Returns the object for the interface asked for, or null when the class
// does not offer that interface.
using ClassFactory = std::function<DispatchRef(const Guid& interface_id)>;

// Registers (or replaces) the factory of a class.
void RegisterClassObject(const Guid& class_id, ClassFactory factory);
void RevokeClassObject(const Guid& class_id);

// Raises ClassNotRegistered or NoInterface.
DispatchRef CreateObject(const Guid& class_id, const Guid& interface_id);

// Keeps a class registered while it lives.
class ClassRegistration {
 public:
  ClassRegistration(const Guid& class_id, ClassFactory factory);
  ~ClassRegistration();
  ClassRegistration(const ClassRegistration&) = delete;
  ClassRegistration& operator=(const ClassRegistration&) = delete;

 private:
  Guid class_id_;
};

}  // namespace norv::automation
