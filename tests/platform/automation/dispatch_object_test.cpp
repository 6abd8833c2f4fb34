/*
 * Checks how a scripted object answers calls made through a Variant: by name, by four-character
 * identifier, by default member and by cached name. Numbers registers its members per instance,
 * while ObjectA and ObjectB each draw on a static table shared by all instances of the class. The
 * tests drive such an object with Get, Put and Call, then compare the result, the error code or
 * the object's lifetime. A static table outlives the test that changes it, so an alias moved there
 * has to be moved back.
 */
#include "platform/automation/dispatch_object.h"

#include <gtest/gtest.h>

#include <vector>

namespace norv::automation {
namespace {

// A small collection with a count, a 1-based Item, a default member and a method.
class Numbers : public DispatchObject {
 public:
  Numbers() : DispatchObject("Numbers") {
    // Registered without a setter, so it can be read but a Put raises MemberNotFound. The
    // identifier must fill four characters, hence the trailing space.
    AddProperty(FourCharCode("cnt "), "count",
                [this](Args) { return Variant(int(values_.size())); });
    AddProperty(kDefaultMember, "Item", [this](Args args) { return At(args); });
    AddMethod("Add", [this](Args args) {
      // Checked before args[0] is read, so a call without arguments raises BadParamCount. The
      // conversion on the next line runs before the append, so text that is no integer leaves the
      // list as it was.
      ExpectArgs(args, 1, "Add");
      values_.push_back(args[0].ToInteger());
      return Variant(int(values_.size()));
    });
    // The getter answers 0 for an empty list; the setter overwrites the last element and does not
    // append.
    AddProperty(
        "Last", [this](Args) { return Variant(values_.empty() ? 0 : values_.back()); },
        [this](Args, const Variant& value) { values_.back() = value.ToInteger(); });
  }
  std::vector<int> values_;

 private:
  Variant At(Args args) {
    ExpectArgs(args, 1, "Item");
    const int index = args[0].ToInteger();
    // Indexes start at 1: with {5, 7}, index 2 reads values_[1], which is 7, and 3 raises
    // BadIndex. Refusing 0 and below here keeps the cast to size_t from turning a negative offset
    // into a huge one.
    if (index < 1 || index > int(values_.size())) {
      ThrowAutomationError(AutomationErrorCode::BadIndex, "no item " + std::to_string(index));
    }
    return Variant(values_[size_t(index - 1)]);
  }
};

// Both spellings of Add must reach the same method, or the count would not be 2. The identifier
// found for a name is the one given at registration.
TEST(DispatchObjectTest, NamesAreCaseInsensitiveAndMatchIdentifiers) {
  const Variant numbers(std::make_shared<Numbers>());
  numbers.Call("Add", {5});
  numbers.Call("ADD", {7});
  EXPECT_EQ(numbers.Get("count").ToInteger(), 2);
  EXPECT_EQ(numbers.Get("Count").ToInteger(), 2);
  EXPECT_EQ(numbers.Get(FourCharCode("cnt ")).ToInteger(), 2);
  EXPECT_EQ(numbers.ToObject()->GetIdOfName("COUNT"), FourCharCode("cnt "));
}

TEST(DispatchObjectTest, DefaultMemberTakesItsArgument) {
  const Variant numbers(std::make_shared<Numbers>());
  numbers.Call("Add", {5});
  numbers.Call("Add", {7});
  EXPECT_EQ(numbers.Get(kDefaultMember, {2}).ToInteger(), 7);
  EXPECT_EQ(numbers.Get("item", {1}).ToInteger(), 5);
}

TEST(DispatchObjectTest, GetPutAndMethodInvocation) {
  auto object = std::make_shared<Numbers>();
  const Variant numbers(object);
  numbers.Get("Add", {1});  // a method reached by get, as callers without parentheses do
  numbers.Put("last", 9);
  // The Get must have run Add, storing 1, for Put to have an element to replace with 9.
  EXPECT_EQ(object->values_, std::vector<int>{9});
  EXPECT_EQ(numbers.Call("Last").ToInteger(), 9);
}

TEST(DispatchObjectTest, FailedCallsRaiseWithTheirReason) {
  const Variant numbers(std::make_shared<Numbers>());
  // Returns the code of the error a call raises. When nothing is raised it records a failure and
  // returns Exception, a code none of the checks below expects.
  auto code_of = [&](auto&& call) {
    try {
      call();
    } catch (const AutomationError& e) {
      return e.Code();
    }
    ADD_FAILURE() << "no error raised";
    return AutomationErrorCode::Exception;
  };
  // A name fails while being resolved, an identifier only when its member is sought, so the two
  // codes differ.
  EXPECT_EQ(code_of([&] { numbers.Get("Missing"); }), AutomationErrorCode::UnknownName);
  EXPECT_EQ(code_of([&] { numbers.Get(FourCharCode("none")); }),
            AutomationErrorCode::MemberNotFound);
  EXPECT_EQ(code_of([&] { numbers.Put("count", 1); }), AutomationErrorCode::MemberNotFound);
  EXPECT_EQ(code_of([&] { numbers.Call("Add"); }), AutomationErrorCode::BadParamCount);
  // The list is still empty here, because the Add before it was refused; any index would be out of
  // range.
  EXPECT_EQ(code_of([&] { numbers.Get(kDefaultMember, {3}); }), AutomationErrorCode::BadIndex);
  EXPECT_EQ(code_of([&] { numbers.Call("Add", {"x"}); }), AutomationErrorCode::TypeMismatch);
}

TEST(DispatchObjectTest, UnknownIdentifierIsNamedInTheMessage) {
  const Variant numbers(std::make_shared<Numbers>());
  try {
    numbers.Get(FourCharCode("aiAD"));
    FAIL();
  } catch (const AutomationError& e) {
    EXPECT_NE(std::string(e.what()).find("'aiAD'"), std::string::npos) << e.what();
  }
}

TEST(DispatchObjectTest, VariantsShareOwnership) {
  // Watches the object without owning it, so expiry shows the moment the last Variant lets go.
  std::weak_ptr<Numbers> watch;
  Variant held;
  {
    auto object = std::make_shared<Numbers>();
    watch = object;
    held = Variant(object);
  }
  EXPECT_FALSE(watch.expired());
  Variant copy = held;
  // The copy is now the sole owner; clearing it below destroys the object.
  held = Variant();
  EXPECT_FALSE(watch.expired());
  copy = Variant();
  EXPECT_TRUE(watch.expired());
}

// Two classes answering "Value" under different identifiers, one of them with
// instances that may add a "Value" of their own.
MemberTable& TableA() {
  // Built on first use and returned by non-const reference, so aliases can be added later. The
  // handlers receive the object as a parameter because one table serves many instances and cannot
  // capture a particular one.
  static MemberTable table = [] {
    MemberTable t("A");
    t.AddProperty(10, "Value", [](DispatchObject&, Args) { return Variant(1); });
    t.AddProperty(11, "Other", [](DispatchObject&, Args) { return Variant(2); });
    return t;
  }();
  return table;
}

class ObjectA : public DispatchObject {
 public:
  explicit ObjectA(bool own_value = false) : DispatchObject(TableA()) {
    // Goes into this instance alone and wins over the class's "Value": such an object answers 3,
    // the others 1.
    if (own_value) AddProperty("Value", [](Args) { return Variant(3); });
  }
};

class ObjectB : public DispatchObject {
 public:
  ObjectB() : DispatchObject(Table()) {}
  static const MemberTable& Table() {
    static const MemberTable table = [] {
      MemberTable t("B");
      t.AddProperty(20, "Value", [](DispatchObject&, Args) { return Variant(4); });
      return t;
    }();
    return table;
  }
};

TEST(DispatchObjectTest, CachedNamesAnswerAsLookingTheNameUp) {
  const Variant a(std::make_shared<ObjectA>());
  // One cache serves all the objects, so an answer kept from the previous one would show. Plain
  // ObjectA gives 1, ObjectB 4 and the instance with its own member 3; as the first and last share
  // a table, remembering by class alone would be wrong for one of them.
  const Variant b(std::make_shared<ObjectB>());
  const Variant own(std::make_shared<ObjectA>(true));
  CachedName value("value");
  // Every order of classes and of an object whose own member stands in.
  for (const Variant* v : {&a, &a, &b, &a, &own, &a, &own, &own, &b, &b}) {
    EXPECT_EQ(v->Get(value).ToInteger(), v->Get("value").ToInteger());
  }
  EXPECT_EQ(own.Get(value).ToInteger(), 3);

  // A later registration of the name in the class is seen.
  EXPECT_EQ(a.Get(value).ToInteger(), 1);
  // Points the name at identifier 11, whose getter gives 2; a cache still holding 10 would give 1.
  // The second alias restores the table.
  TableA().AddAlias("Value", 11);
  EXPECT_EQ(a.Get(value).ToInteger(), 2);
  TableA().AddAlias("Value", 10);
  EXPECT_EQ(a.Get(value).ToInteger(), 1);

  CachedName missing("Missing");
  // The second round shows that a failed look-up fails the same way when the cached name is used
  // again.
  for (int round = 0; round < 2; ++round) {
    try {
      a.Get(missing);
      ADD_FAILURE() << "no error raised";
    } catch (const AutomationError& e) {
      EXPECT_EQ(e.Code(), AutomationErrorCode::UnknownName);
    }
  }
}

}  // namespace
}  // namespace norv::automation
