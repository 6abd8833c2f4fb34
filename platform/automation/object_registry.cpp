/*
 * Maps class ids to factories in one process-wide registry and creates objects through them. A
 * mutex guards the map in registration, revocation and lookup. ClassRegistration ties an entry to
 * its own lifetime, registering when built and revoking when destroyed. Ids are read from and
 * written as hyphenated hexadecimal text.
 */
#include "platform/automation/object_registry.h"

#include <map>
#include <mutex>

namespace norv::automation {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct Registry {
  std::mutex mutex;
  std::map<Guid, ClassFactory> factories;
};

Registry& TheRegistry() {
  // Built on first use, so static objects in other source files can register during start-up
  // whatever their order.
  static Registry registry;
  return registry;
}

}  // namespace

Guid Guid::Parse(std::string_view text) {
  std::string_view body = text;
  // 36 characters plus two braces; a brace on one side only is refused by the length test.
  if (body.size() == 38 && body.front() == '{' && body.back() == '}') {
    body = body.substr(1, 36);
  }
  Guid guid;
  size_t byte = 0;
  bool ok = body.size() == 36;
  for (size_t i = 0; ok && i < body.size();) {
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      ok = body[i] == '-';
      ++i;
      continue;
    }
    const int hi = HexValue(body[i]);
    const int lo = i + 1 < body.size() ? HexValue(body[i + 1]) : -1;
    ok = hi >= 0 && lo >= 0;
    // Four hyphens leave 32 digits, so at most 16 bytes are stored. "7F" gives 7 * 16 + 15 = 127.
    if (ok) guid.bytes[byte++] = static_cast<uint8_t>(hi * 16 + lo);
    i += 2;
  }
  if (!ok || byte != 16)
    ThrowDataError("'" + std::string(text) + "' is not a class or interface id");
  return guid;
}

std::string Guid::ToString() const {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out = "{";
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Hyphens come after bytes 4, 6, 8 and 10, matching text positions 8, 13, 18 and 23 in Parse,
    // so the output parses back to the same id.
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 0xF];
  }
  return out + "}";
}

void RegisterClassObject(const Guid& class_id, ClassFactory factory) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  // A second registration of an id replaces the first.
  registry.factories[class_id] = std::move(factory);
}

void RevokeClassObject(const Guid& class_id) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  registry.factories.erase(class_id);
}

DispatchRef CreateObject(const Guid& class_id, const Guid& interface_id) {
  // The factory is copied under the lock and called after its release, so it may use the registry
  // itself; std::mutex must not be locked twice by one thread.
  ClassFactory factory;
  {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    auto it = registry.factories.find(class_id);
    if (it != registry.factories.end()) factory = it->second;
  }
  if (!factory) {
    ThrowAutomationError(AutomationErrorCode::ClassNotRegistered,
                         "class " + class_id.ToString() + " is not registered");
  }
  DispatchRef object = factory(interface_id);
  // A factory reports an interface it does not offer by returning null.
  if (!object) {
    ThrowAutomationError(
        AutomationErrorCode::NoInterface,
        "class " + class_id.ToString() + " does not offer interface " + interface_id.ToString());
  }
  return object;
}

ClassRegistration::ClassRegistration(const Guid& class_id, ClassFactory factory)
    : class_id_(class_id) {
  RegisterClassObject(class_id, std::move(factory));
}

ClassRegistration::~ClassRegistration() {
  RevokeClassObject(class_id_);
}

}  // namespace norv::automation
