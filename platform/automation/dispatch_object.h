// Server side of late binding: an object that answers members from a table of
// identifiers and names. Hosts derive their automation objects from it and
// register each member once, with a getter, a putter and/or a method.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/automation/variant.h"

namespace norv::automation {

using Args = std::span<const Variant>;

class DispatchObject : public Dispatch, public std::enable_shared_from_this<DispatchObject> {
 public:
  DispId GetIdOfName(std::string_view name) override;
  Variant Invoke(DispId id, InvokeKind kind, Args args) override;
  std::string TypeName() const override { return type_name_; }

 protected:
  explicit DispatchObject(std::string type_name) : type_name_(std::move(type_name)) {}

  using Getter = std::function<Variant(Args args)>;
  using Putter = std::function<void(Args args, const Variant& value)>;
  using Method = std::function<Variant(Args args)>;

  // Identifiers for members that are only ever called by name.
  DispId NextFreeId() { return next_free_id_++; }

  // A property: read by get (or method), written by put when a putter is given.
  void AddProperty(DispId id, std::string_view name, Getter get, Putter put = {});
  void AddProperty(std::string_view name, Getter get, Putter put = {}) {
    AddProperty(NextFreeId(), name, std::move(get), std::move(put));
  }
  // A method: called by method (or get, as late-bound callers without
  // parentheses do).
  void AddMethod(DispId id, std::string_view name, Method call);
  void AddMethod(std::string_view name, Method call) { AddMethod(NextFreeId(), name, std::move(call)); }
  // A second name for a member registered before.
  void AddAlias(std::string_view alias, DispId id);

  // Argument checks for member bodies; they raise BadParamCount.
  void ExpectArgs(Args args, size_t count, std::string_view member) const;

 private:
  struct Entry {
    std::string name;
    Getter get;
    Putter put;
    Method call;
  };
  Entry& Insert(DispId id, std::string_view name);

  std::string type_name_;
  std::map<DispId, Entry> members_;
  std::map<std::string, DispId, std::less<>> names_;  // lower-case name to identifier
  DispId next_free_id_ = 1;
};

}  // namespace norv::automation
