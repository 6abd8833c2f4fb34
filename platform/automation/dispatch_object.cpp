#include "platform/automation/dispatch_object.h"

#include <cassert>

namespace norv::automation {

namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

DispatchObject::Entry& DispatchObject::Insert(DispId id, std::string_view name) {
  auto [it, inserted] = members_.try_emplace(id);
  assert(inserted && "member identifier registered twice");
  (void)inserted;
  it->second.name = std::string(name);
  names_[Lower(name)] = id;
  return it->second;
}

void DispatchObject::AddProperty(DispId id, std::string_view name, Getter get, Putter put) {
  Entry& entry = Insert(id, name);
  entry.get = std::move(get);
  entry.put = std::move(put);
}

void DispatchObject::AddMethod(DispId id, std::string_view name, Method call) {
  Insert(id, name).call = std::move(call);
}

void DispatchObject::AddAlias(std::string_view alias, DispId id) {
  assert(members_.count(id) == 1);
  names_[Lower(alias)] = id;
}

DispId DispatchObject::GetIdOfName(std::string_view name) {
  auto it = names_.find(Lower(name));
  if (it == names_.end()) {
    ThrowAutomationError(AutomationErrorCode::UnknownName,
                         type_name_ + " has no member '" + std::string(name) + "'");
  }
  return it->second;
}

Variant DispatchObject::Invoke(DispId id, InvokeKind kind, Args args) {
  auto it = members_.find(id);
  if (it == members_.end()) {
    ThrowAutomationError(AutomationErrorCode::MemberNotFound,
                         type_name_ + " has no member " + Member(id).Describe());
  }
  const Entry& entry = it->second;
  switch (kind) {
    case InvokeKind::PropertyGet:
      if (entry.get) return entry.get(args);
      if (entry.call) return entry.call(args);
      break;
    case InvokeKind::Method:
      if (entry.call) return entry.call(args);
      if (entry.get) return entry.get(args);
      break;
    case InvokeKind::PropertyPut:
      if (entry.put) {
        if (args.empty()) {
          ThrowAutomationError(AutomationErrorCode::BadParamCount,
                               type_name_ + "." + entry.name + " written without a value");
        }
        entry.put(args.first(args.size() - 1), args.back());
        return {};
      }
      ThrowAutomationError(AutomationErrorCode::MemberNotFound,
                           type_name_ + "." + entry.name + " cannot be written");
  }
  ThrowAutomationError(AutomationErrorCode::MemberNotFound,
                       type_name_ + "." + entry.name + " cannot be called that way");
}

void DispatchObject::ExpectArgs(Args args, size_t count, std::string_view member) const {
  if (args.size() != count) {
    ThrowAutomationError(AutomationErrorCode::BadParamCount,
                         type_name_ + "." + std::string(member) + " takes " +
                             std::to_string(count) + " argument(s), got " +
                             std::to_string(args.size()));
  }
}

}  // namespace norv::automation
