/*
 * Checks the text form of Guid and the creation of objects by class and interface identifier. A
 * ClassRegistration ties a class to a factory for as long as it lives, and CreateObject passes the
 * wanted interface to that factory. Failures are told apart by code: a known class without the
 * interface, or a class that is not registered.
 */
#include "platform/automation/object_registry.h"

#include <gtest/gtest.h>

#include "platform/automation/dispatch_object.h"

namespace norv::automation {
namespace {

const Guid kClass = Guid::Parse("{04944403-7E10-4F7F-A276-816D0AAC7750}");
const Guid kInterface = Guid::Parse("{95CD20AA-AD72-11D3-B086-0010A4F5C335}");

class Thing : public DispatchObject {
 public:
  Thing() : DispatchObject("Thing") {
    AddProperty("Name", [](Args) { return Variant("thing"); });
  }
};

TEST(GuidTest, ParsesAndPrintsTheBracedForm) {
  EXPECT_EQ(kClass.ToString(), "{04944403-7E10-4F7F-A276-816D0AAC7750}");
  EXPECT_EQ(Guid::Parse("95cd20aa-ad72-11d3-b086-0010a4f5c335"), kInterface);
  // Bytes follow the order of the printed digits, from 04 at the front to 50 at the end.
  EXPECT_EQ(kClass.bytes[0], 0x04);
  EXPECT_EQ(kClass.bytes[15], 0x50);
  // In turn: no text, a last group one digit short, an underscore for a dash, and a letter that is
  // no hexadecimal digit.
  for (const char* bad :
       {"", "{04944403-7E10-4F7F-A276-816D0AAC775}", "04944403_7E10-4F7F-A276-816D0AAC7750",
        "{G4944403-7E10-4F7F-A276-816D0AAC7750}"}) {
    EXPECT_THROW(Guid::Parse(bad), DataError) << bad;
  }
}

TEST(ObjectRegistryTest, CreatesByClassAndInterface) {
  auto shared = std::make_shared<Thing>();
  {
    // Returning null is how a factory refuses an interface; the caller sees it as NoInterface.
    ClassRegistration registration(kClass, [shared](const Guid& iid) -> DispatchRef {
      return iid == kInterface ? shared : nullptr;
    });
    const Variant app(CreateObject(kClass, kInterface));
    EXPECT_EQ(app.Get("name").ToString(), "thing");
    EXPECT_EQ(app.ToObject(), shared);
    try {
      CreateObject(kClass, kClass);
      FAIL();
    } catch (const AutomationError& e) {
      EXPECT_EQ(e.Code(), AutomationErrorCode::NoInterface);
    }
  }
  // The registration ended with the block above, so the same request that succeeded there now
  // finds no class.
  try {
    CreateObject(kClass, kInterface);
    FAIL();
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.Code(), AutomationErrorCode::ClassNotRegistered);
  }
}

}  // namespace
}  // namespace norv::automation
