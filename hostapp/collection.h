// A 1-based collection as the host's automation answers it: `count` (any
// case), `Item` and the default member take an index from 1, and an optional
// `Add` (with its own identifier where the host has one) makes a new element.
// A collection is a view on its owner's container, which it keeps alive, so it
// sees every element added since it was made and copies nothing.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/automation/dispatch_object.h"

namespace norv::hostapp {

class Collection : public automation::DispatchObject {
 public:
  virtual size_t Count() const = 0;
  // The element at a 0-based index below Count().
  virtual automation::DispatchRef At(size_t index) const = 0;

  // The members every collection starts from: count (also length) and Item,
  // the default member (also Index).
  static automation::MemberTable Members(std::string type_name);

  // Adds `Add` to a collection class's table: a method taking no arguments
  // that returns the element `add` made.
  template <typename View>
  static void AddAdder(automation::MemberTable& table, std::optional<automation::DispId> id,
                       automation::DispatchRef (*add)(View& view)) {
    table.AddMethod(id ? *id : table.NextFreeId(), "Add",
                    [add](automation::DispatchObject& self, automation::Args args) {
                      auto& view = static_cast<View&>(self);
                      view.ExpectArgs(args, 0, "Add");
                      return automation::Variant(add(view));
                    });
  }

 protected:
  explicit Collection(const automation::MemberTable& members) : DispatchObject(members) {}
  [[noreturn]] void ThrowNoItem(int32_t index, size_t count) const;

 private:
  automation::Variant ItemAt(automation::Args args) const;
};

// The elements of a vector of references that the owner holds as a member.
template <typename OwnerType, typename Element>
class VectorView final : public Collection {
 public:
  using Items = std::vector<std::shared_ptr<Element>> OwnerType::*;

  VectorView(const automation::MemberTable& members, std::shared_ptr<OwnerType> owner, Items items)
      : Collection(members), owner_(std::move(owner)), items_(items) {}

  size_t Count() const override { return ((*owner_).*items_).size(); }
  automation::DispatchRef At(size_t index) const override { return ((*owner_).*items_)[index]; }
  OwnerType& Owner() const { return *owner_; }

 private:
  std::shared_ptr<OwnerType> owner_;
  Items items_;
};

// The shared reference to an object that automation reaches, typed as its class.
template <typename T>
std::shared_ptr<T> SharedFrom(T& object) {
  return std::static_pointer_cast<T>(object.shared_from_this());
}

}  // namespace norv::hostapp
