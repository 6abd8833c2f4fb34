#include "platform/automation/dispatch_object.h"

#include <cassert>

namespace norv::automation {

namespace {

// The class of objects that describe all their members themselves.
const MemberTable& NoMembers() {
  // An empty table shared by such objects, so members_ has a target and the lookups need no null
  // test.
  static const MemberTable table("object");
  return table;
}

// Automation runs on one thread.
uint64_t call_count = 0;

// Out of line, so the lookup every by-name call makes stays short.
[[noreturn, gnu::noinline]] void ThrowUnknownName(const DispatchObject& object,
                                                  std::string_view name) {
  ThrowAutomationError(AutomationErrorCode::UnknownName,
                       object.TypeName() + " has no member '" + std::string(name) + "'");
}

}  // namespace

DispatchObject::DispatchObject(std::string type_name)
    : members_(&NoMembers()), own_(std::make_unique<MemberTable>(std::move(type_name))) {}

MemberTable& DispatchObject::Own() {
  // If the class's next free identifier is 12, the own table hands out 12, 13 and so on, leaving 1
  // to 11 to the class.
  if (!own_) {
    own_ = std::make_unique<MemberTable>(members_->TypeName());
    // Own name-only members must not take an identifier of the class's.
    own_->StartFreeIdsAt(members_->PeekNextFreeId());
  }
  return *own_;
}

std::string DispatchObject::TypeName() const {
  return own_ ? own_->TypeName() : members_->TypeName();
}

DispId DispatchObject::NextFreeId() {
  return Own().NextFreeId();
}

void DispatchObject::AddProperty(DispId id, std::string_view name, Getter get, Putter put) {
  MemberTable::Getter table_get;
  // The wrapper drops the self argument, since the body belongs to this one object. An empty
  // function stays empty because Invoke tests it to see what the member allows.
  if (get) table_get = [get = std::move(get)](DispatchObject&, Args args) { return get(args); };
  MemberTable::Putter table_put;
  if (put) {
    table_put = [put = std::move(put)](DispatchObject&, Args args, const Variant& value) {
      put(args, value);
    };
  }
  Own().AddProperty(id, name, std::move(table_get), std::move(table_put));
}

void DispatchObject::AddMethod(DispId id, std::string_view name, Method call) {
  MemberTable::Method table_call;
  if (call)
    table_call = [call = std::move(call)](DispatchObject&, Args args) { return call(args); };
  Own().AddMethod(id, name, std::move(table_call));
}

void DispatchObject::AddAlias(std::string_view alias, DispId id) {
  // The member may sit in the class's table: the own table then holds just the name, and FindEntry
  // gets the entry from the class.
  assert(FindEntry(id) != nullptr);
  Own().AddAlias(alias, id);
}

// Inline: on the path of every call, and used only here.
inline const MemberTable::Entry* DispatchObject::FindEntry(DispId id) const {
  if (own_) {
    if (const MemberTable::Entry* entry = own_->Find(id)) return entry;
  }
  return members_->Find(id);
}

DispId DispatchObject::GetIdOfName(std::string_view name) {
  // An own name hides the class's equal name here, yet the class's member still answers to its
  // identifier if the two differ.
  if (own_) {
    if (auto id = own_->FindName(name)) return *id;
  }
  if (auto id = members_->FindName(name)) return *id;
  ThrowUnknownName(*this, name);
}

DispId DispatchObject::GetIdOfCachedName(CachedName& name) {
  // Members of the object's own may stand in for its class's.
  if (own_) return GetIdOfName(name.Name());
  if (name.table == members_ && name.version == members_->NamesVersion()) return name.id;
  const std::optional<DispId> id = members_->FindName(name.Name());
  if (!id) ThrowUnknownName(*this, name.Name());
  name.table = members_;
  name.version = members_->NamesVersion();
  name.id = *id;
  return *id;
}

uint64_t DispatchObject::CallCount() {
  return call_count;
}

Variant DispatchObject::Invoke(DispId id, InvokeKind kind, Args args) {
  // Counted before the lookup, so calls that fail count too, as do calls made from inside a member
  // body.
  ++call_count;
  const MemberTable::Entry* found = FindEntry(id);
  if (!found) {
    ThrowAutomationError(AutomationErrorCode::MemberNotFound,
                         TypeName() + " has no member " + Member(id).Describe());
  }
  const MemberTable::Entry& entry = *found;
  switch (kind) {
    case InvokeKind::PropertyGet:
      // Get and method calls stand in for each other, because a late-bound caller may not know
      // which kind a member is; the kind asked for is tried first.
      if (entry.get) return entry.get(*this, args);
      if (entry.call) return entry.call(*this, args);
      break;
    case InvokeKind::Method:
      if (entry.call) return entry.call(*this, args);
      if (entry.get) return entry.get(*this, args);
      break;
    case InvokeKind::PropertyPut:
      if (entry.put) {
        if (args.empty()) {
          ThrowAutomationError(AutomationErrorCode::BadParamCount,
                               TypeName() + "." + entry.name + " written without a value");
        }
        // The value comes last and the indexes before it: arguments (3, "x") write "x" with index
        // 3.
        entry.put(*this, args.first(args.size() - 1), args.back());
        return {};
      }
      ThrowAutomationError(AutomationErrorCode::MemberNotFound,
                           TypeName() + "." + entry.name + " cannot be written");
  }
  // Reached when a member that has only a putter is read or called.
  ThrowAutomationError(AutomationErrorCode::MemberNotFound,
                       TypeName() + "." + entry.name + " cannot be called that way");
}

void DispatchObject::ExpectArgs(Args args, size_t count, std::string_view member) const {
  // The count must match exactly, so a body with optional arguments has to test the size itself.
  if (args.size() != count) {
    ThrowAutomationError(AutomationErrorCode::BadParamCount,
                         TypeName() + "." + std::string(member) + " takes " +
                             std::to_string(count) + " argument(s), got " +
                             std::to_string(args.size()));
  }
}

}  // namespace norv::automation
