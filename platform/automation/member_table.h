// The members of one kind of automation object: names, dispatch identifiers and
// what each member does. A class describes its members once, in a table shared
// by every instance; a derived class's table starts from its base's.
#pragma once

#include <array>
#include <cassert>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/automation/member_table_p.h"
#include "platform/automation/variant.h"

namespace norv::automation {

using Args = std::span<const Variant>;

class DispatchObject;

class MemberTable {
 public:
  // Member bodies receive the object they are called on.
  using Getter = std::function<Variant(DispatchObject& self, Args args)>;
  using Putter = std::function<void(DispatchObject& self, Args args, const Variant& value)>;
  using Method = std::function<Variant(DispatchObject& self, Args args)>;

  struct Entry {
    DispId id = 0;
    std::string name;  // as registered, for messages
    Getter get;
    Putter put;
    Method call;
  };

  explicit MemberTable(std::string type_name) : type_name_(std::move(type_name)) {}
  // The members of `base` under another type name; identifiers for name-only
  // members continue after the base's.
  MemberTable(std::string type_name, const MemberTable& base);

  const std::string& TypeName() const { return type_name_; }

  // Identifiers for members that are only ever called by name.
  DispId NextFreeId() { return next_free_id_++; }
  DispId PeekNextFreeId() const { return next_free_id_; }
  void StartFreeIdsAt(DispId id) { next_free_id_ = id; }

  void AddProperty(DispId id, std::string_view name, Getter get, Putter put = {});
  void AddMethod(DispId id, std::string_view name, Method call);
  // A second name for a member registered before, here or in a table searched
  // after this one.
  void AddAlias(std::string_view alias, DispId id);

  // Changes whenever a name is added or mapped anew, and differs between
  // tables: a name found under one version is found alike while it holds.
  uint64_t NamesVersion() const { return names_version_; }

  const Entry* Find(DispId id) const;
  // Case-insensitive, without allocating.
  std::optional<DispId> FindName(std::string_view name) const;

 private:
  Entry& Insert(DispId id, std::string_view name);
  void MapName(std::string_view name, DispId id);
  void IndexNames();
  void IndexSmallIds();

  std::string type_name_;
  std::vector<Entry> entries_;  // by identifier
  // Name-only members have small identifiers: their entries by identifier,
  // 1 + index into entries_, 0 for none.
  static constexpr DispId kSmallIds = 1024;
  std::vector<uint16_t> small_ids_;
  std::vector<std::pair<std::string, DispId>> names_;  // lower case, by length, then text
  std::vector<std::string> spelled_;                   // names_ as first registered
  using Slot = member_table_detail::Slot;
  using Remembered = member_table_detail::Remembered;
  static constexpr size_t kRemembered = member_table_detail::kRemembered;
  std::vector<Slot> slots_;                                   // names_ by hash, open addressing
  mutable std::array<Remembered, kRemembered> remembered_{};  // names found before
  DispId next_free_id_ = 1;
  uint64_t names_version_ = NewNamesVersion();
  static uint64_t NewNamesVersion();
};

// Registers the members of class T; the bodies are plain functions taking the
// object as T&, so a table holds no per-instance state.
template <typename T>
class MembersOf {
 public:
  using Get = Variant (*)(T& self, Args args);
  using Put = void (*)(T& self, Args args, const Variant& value);

  explicit MembersOf(MemberTable& table) : table_(table) {}

  MembersOf& Property(DispId id, std::string_view name, Get get, Put put = nullptr) {
    table_.AddProperty(id, name, Wrap(get), Wrap(put));
    return *this;
  }
  MembersOf& Property(std::string_view name, Get get, Put put = nullptr) {
    return Property(table_.NextFreeId(), name, get, put);
  }
  MembersOf& Method(DispId id, std::string_view name, Get call) {
    table_.AddMethod(id, name, Wrap(call));
    return *this;
  }
  MembersOf& Method(std::string_view name, Get call) {
    return Method(table_.NextFreeId(), name, call);
  }
  MembersOf& Alias(std::string_view alias, DispId id) {
    assert(table_.Find(id) != nullptr);
    table_.AddAlias(alias, id);
    return *this;
  }
  MembersOf& Alias(std::string_view alias, std::string_view of) {
    const std::optional<DispId> id = table_.FindName(of);
    assert(id.has_value());
    return Alias(alias, *id);
  }

 private:
  static MemberTable::Getter Wrap(Get get) {
    if (!get) return {};
    return [get](DispatchObject& self, Args args) { return get(static_cast<T&>(self), args); };
  }
  static MemberTable::Putter Wrap(Put put) {
    if (!put) return {};
    return [put](DispatchObject& self, Args args, const Variant& value) {
      put(static_cast<T&>(self), args, value);
    };
  }

  MemberTable& table_;
};

}  // namespace norv::automation
