// A 1-based collection as the host's automation answers it: `count` (any
// case), `Item` and the default member take an index from 1, and an optional
// `Add` (with its own identifier where the host has one) makes a new element.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/automation/dispatch_object.h"

namespace norv::hostapp {

class Collection : public automation::DispatchObject {
 public:
  using Elements = std::function<std::vector<automation::DispatchRef>()>;
  using Adder = std::function<automation::DispatchRef()>;

  // `elements` is asked afresh at every call, so the collection stays current.
  Collection(std::string type_name, Elements elements);
  void EnableAdd(Adder add, std::optional<automation::DispId> id = std::nullopt);

 protected:
  automation::Variant ItemAt(automation::Args args) const;
  Elements elements_;
  Adder add_;
};

}  // namespace norv::hostapp
