/*
 * Supplies the member table that collection classes start from and the lookup behind it, which
 * checks the caller's index and hands the derived view's At a 0-based one.
 */
#include "hostapp/collection.h"

namespace norv::hostapp {

using automation::Args;
using automation::AutomationErrorCode;
using automation::MemberTable;
using automation::ThrowAutomationError;
using automation::Variant;

MemberTable Collection::Members(std::string type_name) {
  MemberTable table(std::move(type_name));
  automation::MembersOf<Collection>(table)
      .Property("count", [](Collection& self, Args) { return Variant(self.Count()); })
      .Alias("length", "count")
      .Property(automation::kDefaultMember, "Item",
                [](Collection& self, Args args) { return self.ItemAt(args); })
      .Alias("Index", automation::kDefaultMember);
  return table;
}

void Collection::ThrowNoItem(int32_t index, size_t count) const {
  ThrowAutomationError(
      AutomationErrorCode::BadIndex,
      TypeName() + ": no item " + std::to_string(index) + " of " + std::to_string(count));
}

Variant Collection::ItemAt(Args args) const {
  ExpectArgs(args, 1, "Item");
  const int32_t index = args[0].ToInteger();
  const size_t count = Count();
  // With three elements, 1 to 3 become 0 to 2, while 0 and 4 raise BadIndex. Testing for less than
  // 1 first keeps a negative index from being cast to a huge size_t.
  if (index < 1 || static_cast<size_t>(index) > count) ThrowNoItem(index, count);
  return Variant(At(static_cast<size_t>(index) - 1));
}

}  // namespace norv::hostapp
