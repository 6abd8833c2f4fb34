#include "hostapp/collection.h"

namespace norv::hostapp {

using automation::Args;
using automation::AutomationErrorCode;
using automation::ThrowAutomationError;
using automation::Variant;

Collection::Collection(std::string type_name, Elements elements)
    : DispatchObject(std::move(type_name)), elements_(std::move(elements)) {
  AddProperty("count", [this](Args) { return Variant(elements_().size()); });
  AddAlias("length", GetIdOfName("count"));
  AddProperty(automation::kDefaultMember, "Item", [this](Args args) { return ItemAt(args); });
  AddAlias("Index", automation::kDefaultMember);
}

void Collection::EnableAdd(Adder add, std::optional<automation::DispId> id) {
  add_ = std::move(add);
  auto call = [this](Args args) {
    ExpectArgs(args, 0, "Add");
    return Variant(add_());
  };
  if (id) {
    AddMethod(*id, "Add", call);
  } else {
    AddMethod("Add", call);
  }
}

Variant Collection::ItemAt(Args args) const {
  ExpectArgs(args, 1, "Item");
  const auto elements = elements_();
  const int32_t index = args[0].ToInteger();
  if (index < 1 || static_cast<size_t>(index) > elements.size()) {
    ThrowAutomationError(AutomationErrorCode::BadIndex,
                         TypeName() + ": no item " + std::to_string(index) + " of " +
                             std::to_string(elements.size()));
  }
  return Variant(elements[static_cast<size_t>(index) - 1]);
}

}  // namespace norv::hostapp
