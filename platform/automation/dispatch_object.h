// Server side of late binding: an object that answers members from its class's
// member table, shared by every instance. An object may also register members
// of its own; they are searched before the class's and may stand in for them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/automation/member_table.h"
#include "platform/automation/variant.h"

namespace norv::automation {

// Objects that hand out shared references to themselves say so in their own
// class: a small object such as a path point carries no weak reference.
class DispatchObject : public Dispatch {
 public:
  DispId GetIdOfName(std::string_view name) override;
  // Takes the remembered identifier when the object answers only its class's
  // members and the class's names have not changed since.
  DispId GetIdOfCachedName(CachedName& name) override;
  Variant Invoke(DispId id, InvokeKind kind, Args args) override;
  std::string TypeName() const override;

  // Argument checks for member bodies; they raise BadParamCount.
  void ExpectArgs(Args args, size_t count, std::string_view member) const;

  // How many calls objects have answered so far, counted as each begins: an
  // object can tell from it whether anything at all was called in between.
  static uint64_t CallCount();

 protected:
  // An object answering the members of its class; `members` outlives it.
  explicit DispatchObject(const MemberTable& members) : members_(&members) {}
  // An object of no described class: every member is its own.
  explicit DispatchObject(std::string type_name);

  using Getter = std::function<Variant(Args args)>;
  using Putter = std::function<void(Args args, const Variant& value)>;
  using Method = std::function<Variant(Args args)>;

  // Identifiers for members that are only ever called by name.
  DispId NextFreeId();

  // Members of this object only. A property: read by get (or method), written
  // by put when a putter is given.
  void AddProperty(DispId id, std::string_view name, Getter get, Putter put = {});
  void AddProperty(std::string_view name, Getter get, Putter put = {}) {
    AddProperty(NextFreeId(), name, std::move(get), std::move(put));
  }
  // A method: called by method (or get, as late-bound callers without
  // parentheses do).
  void AddMethod(DispId id, std::string_view name, Method call);
  void AddMethod(std::string_view name, Method call) {
    AddMethod(NextFreeId(), name, std::move(call));
  }
  // A second name for a member registered before.
  void AddAlias(std::string_view alias, DispId id);

 private:
  const MemberTable::Entry* FindEntry(DispId id) const;
  MemberTable& Own();

  const MemberTable* members_;
  std::unique_ptr<MemberTable> own_;  // null unless the object added members
};

}  // namespace norv::automation
