/*
 * Checks member tables, which hold a class's names, identifiers and handlers once for all its
 * instances, and the members an instance adds for itself. A call is resolved among the instance's
 * own members first and then in the class table, whose handlers receive the object as a parameter.
 * A derived class starts its table from the base's and extends it without changing the base.
 * Further tests work on bare tables to stress the name look-up, and the last one fixes the code
 * and exact text of failed calls.
 */
#include "platform/automation/member_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/automation/dispatch_object.h"

namespace norv::automation {
namespace {

// A counter described once for all its instances; a derived kind adds members.
class Counter : public DispatchObject {
 public:
  // Only the table is handed to the base; the members are not registered again for each object.
  Counter() : DispatchObject(Table()) {}
  static const MemberTable& Table() {
    // A function-local static is built on the first call and kept, so every Counter refers to the
    // same table. Its handlers must therefore take the counter as a parameter: a captured instance
    // would answer for all the others.
    static const MemberTable table = [] {
      MemberTable t("Counter");
      // The alias gets no handler of its own: Current resolves to the identifier of Value, so a
      // get or put by either name reaches the same field. Items, Item and It_ are near misses of
      // one another for the look-up test.
      MembersOf<Counter>(t)
          .Property(
              FourCharCode("vALU"), "Value", [](Counter& c, Args) { return Variant(c.value); },
              [](Counter& c, Args, const Variant& v) { c.value = v.ToInteger(); })
          .Property(kDefaultMember, "Plus",
                    [](Counter& c, Args args) {
                      c.ExpectArgs(args, 1, "Plus");
                      return Variant(c.value + args[0].ToInteger());
                    })
          .Method("Bump",
                  [](Counter& c, Args) {
                    ++c.value;
                    return Variant(c.value);
                  })
          .Property("Items", [](Counter&, Args) { return Variant("items"); })
          .Property("Item", [](Counter&, Args) { return Variant("item"); })
          .Property("It_", [](Counter&, Args) { return Variant("it_"); })
          .Alias("Current", "value");
      return t;
    }();
    return table;
  }
  int value = 0;

 protected:
  // Lets a derived kind pass its own, larger table in place of Counter's.
  explicit Counter(const MemberTable& table) : DispatchObject(table) {}
};

class StepCounter : public Counter {
 public:
  StepCounter() : Counter(Table()) {}
  static const MemberTable& Table() {
    static const MemberTable table = [] {
      // Naming the base table here also builds it first if no Counter has been made yet, so the
      // order in which the classes are first used does not matter.
      MemberTable t("StepCounter", Counter::Table());
      // The handlers added here receive a StepCounter and can reach step; the inherited ones go on
      // working through Counter.
      MembersOf<StepCounter>(t).Property(
          "Step", [](StepCounter& c, Args) { return Variant(c.step); },
          [](StepCounter& c, Args, const Variant& v) { c.step = v.ToInteger(); });
      return t;
    }();
    return table;
  }
  int step = 1;
};

// An instance that replaces one class member by name and adds one of its own.
class PatchedCounter : public Counter {
 public:
  // Counter's default constructor has already attached the class table, so these two members
  // belong to this object alone.
  PatchedCounter() {
    AddProperty("Value", [](Args) { return Variant(-1); });
    AddProperty("Extra", [](Args) { return Variant("extra"); });
  }
};

TEST(MemberTableTest, ClassMembersAnswerEveryInstanceByNameAndIdentifier) {
  auto a = std::make_shared<Counter>();
  auto b = std::make_shared<Counter>();
  const Variant va(a), vb(b);
  va.Put("VALUE", 4);
  vb.Put(FourCharCode("vALU"), 9);
  EXPECT_EQ(va.Get("value").ToInteger(), 4);
  EXPECT_EQ(vb.Get("Current").ToInteger(), 9);
  // Plus adds its argument to the stored 4, giving 7.
  EXPECT_EQ(va.Get(kDefaultMember, {3}).ToInteger(), 7);
  EXPECT_EQ(vb.Call("bump").ToInteger(), 10);
  EXPECT_EQ(a->value, 4);
  EXPECT_EQ(a->GetIdOfName("CURRENT"), FourCharCode("vALU"));
  // Names that share a prefix or differ only in case are told apart.
  EXPECT_EQ(va.Get("ITEMS").ToString(), "items");
  EXPECT_EQ(va.Get("item").ToString(), "item");
  EXPECT_EQ(va.Get("IT_").ToString(), "it_");
  // It is the beginning of three registered names but is none of them: only a whole name matches.
  EXPECT_THROW(va.Get("It"), AutomationError);
  EXPECT_THROW(va.Get("Itemss"), AutomationError);
}

TEST(MemberTableTest, DerivedTableStartsFromTheBase) {
  const Variant step(std::make_shared<StepCounter>());
  step.Put("Step", 5);
  step.Put("Value", 2);
  EXPECT_EQ(step.Get("step").ToInteger(), 5);
  // Bump comes from the base table and works on the same object: the 2 put above becomes 3, which
  // the inherited alias then reads.
  EXPECT_EQ(step.Call("Bump").ToInteger(), 3);
  EXPECT_EQ(step.Get("Current").ToInteger(), 3);
  EXPECT_THROW(Variant(std::make_shared<Counter>()).Get("Step"), AutomationError);
}

TEST(MemberTableTest, InstanceMembersComeFirstAndStayWithTheirInstance) {
  auto patched = std::make_shared<PatchedCounter>();
  const Variant p(patched), plain(std::make_shared<Counter>());
  EXPECT_EQ(p.Get("value").ToInteger(), -1);
  EXPECT_EQ(p.Get("Extra").ToString(), "extra");
  EXPECT_EQ(p.Call("Bump").ToInteger(), 1);  // class members not replaced still answer
  // Value was replaced by name only. The class identifier still leads to the class getter, which
  // reads the 1 left by Bump, while the name gives -1.
  EXPECT_EQ(p.Get(FourCharCode("vALU")).ToInteger(), 1);
  EXPECT_EQ(plain.Get("Value").ToInteger(), 0);
  EXPECT_THROW(plain.Get("Extra"), AutomationError);
  // The instance's own identifiers are new, not those of class members.
  for (const char* name : {"Value", "Plus", "Bump", "Items", "Item", "It_"}) {
    // Dereferenced without a check because each name in the list is registered in Counter's table.
    const DispId class_id = *Counter::Table().FindName(name);
    EXPECT_NE(patched->GetIdOfName("Extra"), class_id) << name;
    EXPECT_NE(patched->GetIdOfName("Value"), class_id) << name;
  }
}

TEST(MemberTableTest, NamesThatHashAlikeAreToldApart) {
  // Same length, first, middle and last letters; bytes that differ only in
  // bit 5 without being letters; and enough names to fill many slots.
  MemberTable t("Many");
  // '@' is 0x40 and '`' is 0x60, '_' is 0x5F and the last byte of the sixth name is 0x7F: each
  // pair differs by 0x20, just as 'A' and 'a' do. Folding case by setting that bit in every byte
  // would make them equal.
  const std::vector<std::string> names = {"AxBxC", "AyByC", "A@B@C", "A`B`C", "It_", "It\x7f"};
  // The handlers are left empty since nothing is called through this table; only names and
  // identifiers matter.
  for (const std::string& name : names) t.AddProperty(t.NextFreeId(), name, {});
  for (int i = 0; i < 100; ++i) t.AddProperty(t.NextFreeId(), "Member" + std::to_string(i), {});
  std::vector<DispId> ids;
  for (const std::string& name : names) {
    const std::optional<DispId> id = t.FindName(name);
    ASSERT_TRUE(id.has_value()) << name;
    ids.push_back(*id);
  }
  // A set drops duplicates, so an equal size means that no two names share an identifier.
  EXPECT_EQ(std::set<DispId>(ids.begin(), ids.end()).size(), names.size());
  EXPECT_EQ(t.FindName("axbxc"), ids[0]);
  EXPECT_EQ(t.FindName("a@b@c"), ids[2]);
  EXPECT_FALSE(t.FindName("AzBzC").has_value());
  // The first separator fits only the fourth name and the second only the third, so neither may
  // match.
  EXPECT_FALSE(t.FindName("a`B@C").has_value());
  for (int i = 0; i < 100; ++i) {
    EXPECT_TRUE(t.FindName("MEMBER" + std::to_string(i)).has_value()) << i;
  }
  // The loop registered 0 to 99, so this is one past the last.
  EXPECT_FALSE(t.FindName("Member100").has_value());
  EXPECT_FALSE(t.FindName("").has_value());
  // A derived table finds the base's names and its own.
  MemberTable derived("More", t);
  derived.AddProperty(derived.NextFreeId(), "Extra", {});
  // An inherited name keeps the identifier it had in the base table.
  EXPECT_EQ(derived.FindName("ayByc"), ids[1]);
  EXPECT_TRUE(derived.FindName("EXTRA").has_value());
  EXPECT_FALSE(t.FindName("Extra").has_value());
}

// A name found once is found again from the same text quickly; the same
// buffer holding another name, or the same name in another case, still gets
// the right answer, and names registered later are found.
TEST(MemberTableTest, RepeatedLookupsFromOneBufferStayRight) {
  MemberTable t("Remembering");
  t.AddProperty(1, "Anchor", {});
  t.AddProperty(2, "Height", {});
  char buffer[] = "Anchor";
  // The view keeps one address and one length throughout, so each name copied into the buffer must
  // have six letters, and only the bytes tell one from another.
  const std::string_view text(buffer, 6);
  // The later passes repeat the look-up with address, length and bytes all unchanged.
  for (int pass = 0; pass < 3; ++pass) EXPECT_EQ(t.FindName(text), 1);
  std::memcpy(buffer, "Height", 6);
  EXPECT_EQ(t.FindName(text), 2);
  std::memcpy(buffer, "anchor", 6);
  EXPECT_EQ(t.FindName(text), 1);
  std::memcpy(buffer, "Widths", 6);
  EXPECT_FALSE(t.FindName(text).has_value());
  // The buffer still holds the name that was just looked up in vain, so a miss must not be
  // remembered past a registration.
  t.AddProperty(3, "Widths", {});  // inserted before the others: indices move
  EXPECT_EQ(t.FindName(text), 3);
  std::memcpy(buffer, "Height", 6);
  EXPECT_EQ(t.FindName(text), 2);
  // A copy answers from its own names.
  MemberTable derived("Derived", t);
  // Height had identifier 2 in the copied names; the alias redirects it to 1 in the derived table,
  // and the original goes on answering 2.
  derived.AddAlias("HEIGHT", 1);  // a later registration of a name wins
  EXPECT_EQ(derived.FindName(text), 1);
  EXPECT_EQ(t.FindName(text), 2);
}

// A put-only member, to reach every message of a failed call.
class Sink : public DispatchObject {
 public:
  // Each member lacks one half: Drop has an empty getter and so cannot be read, while Fixed has no
  // setter and cannot be written.
  Sink() : DispatchObject("Sink") {
    AddProperty("Drop", {}, [](Args, const Variant&) {});
    AddProperty("Fixed", [](Args) { return Variant(1); });
  }
};

TEST(MemberTableTest, FailedCallsKeepTheirCodeAndMessage) {
  struct Case {
    const char* label;
    std::function<void()> call;
    AutomationErrorCode code;
    std::string message;
  };
  const Variant counter(std::make_shared<Counter>());
  const Variant sink(std::make_shared<Sink>());
  // The number in the second message is the identifier as an integer: 'none' is 0x6E6F6E65, or
  // 1852796517. The characters are added only when they can be printed, which 77 does not allow,
  // its upper three bytes being zero. A known member is reported as registered, so drop appears as
  // Drop, while an unknown name is repeated as the caller wrote it.
  const std::vector<Case> cases = {
      {"unknown name", [&] { counter.Get("Missing"); }, AutomationErrorCode::UnknownName,
       "Counter has no member 'Missing'"},
      {"unknown id", [&] { counter.Get(FourCharCode("none")); },
       AutomationErrorCode::MemberNotFound, "Counter has no member #1852796517 ('none')"},
      {"unprintable id", [&] { counter.Get(77); }, AutomationErrorCode::MemberNotFound,
       "Counter has no member #77"},
      {"read-only", [&] { counter.Put("Bump", 1); }, AutomationErrorCode::MemberNotFound,
       "Counter.Bump cannot be written"},
      {"put without value", [&] { counter.Invoke("Value", InvokeKind::PropertyPut, {}); },
       AutomationErrorCode::BadParamCount, "Counter.Value written without a value"},
      {"argument count", [&] { counter.Get(kDefaultMember); }, AutomationErrorCode::BadParamCount,
       "Counter.Plus takes 1 argument(s), got 0"},
      {"write-only", [&] { sink.Get("drop"); }, AutomationErrorCode::MemberNotFound,
       "Sink.Drop cannot be called that way"},
      {"instance read-only", [&] { sink.Put("Fixed", 2); }, AutomationErrorCode::MemberNotFound,
       "Sink.Fixed cannot be written"},
      {"instance unknown", [&] { sink.Call("Fill"); }, AutomationErrorCode::UnknownName,
       "Sink has no member 'Fill'"},
  };
  for (const Case& c : cases) {
    try {
      c.call();
      // Records the failure without leaving the test, so the remaining cases still run.
      ADD_FAILURE() << c.label << ": no error";
    } catch (const AutomationError& e) {
      EXPECT_EQ(e.Code(), c.code) << c.label;
      EXPECT_EQ(std::string(e.what()), c.message) << c.label;
    }
  }
}

}  // namespace
}  // namespace norv::automation
