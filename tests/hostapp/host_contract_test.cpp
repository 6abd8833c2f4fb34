/*
 * Holds the member table of the host contract against a live application object. For each table
 * row the test finds the owning object by name, compares the id the object gives for the member's
 * name with the id in the table, then uses the member through that id.
 */
#include <gtest/gtest.h>

#include "contracts/host_automation.h"
#include "hostapp/document.h"

namespace norv::hostapp {
namespace {

using automation::Variant;
using host_contract::MemberOwner;

// A host with one document: two artboards, a layer with a path, a selection.
struct Host {
  std::shared_ptr<Application> app = std::make_shared<Application>();
  std::shared_ptr<Document> doc = std::make_shared<Document>("/tmp/contract.svg");
  Host() {
    doc->AddArtboard("A", {0, 200, 300, 0, false});
    doc->AddArtboard("B", {400, 200, 700, 0, false});
    auto path = doc->CurrentLayer()->AddPath();
    path->SetNodes({{{10, 10}, {10, 10}, {10, 10}}, {{50, 10}, {50, 10}, {50, 10}}});
    doc->selection = {path};
    app->Open(doc);
  }

  // The owner reached by member names only, so that the ids are what is tested.
  Variant Owner(MemberOwner owner) const {
    const Variant application(app);
    const Variant document = application.Get("ActiveDocument");
    switch (owner) {
      case MemberOwner::Application:
        return application;
      case MemberOwner::Document:
        return document;
      case MemberOwner::Artboards:
        return document.Get("Artboards");
      case MemberOwner::Artboard:
        return document.Get("Artboards").Call("Item", {1});
      case MemberOwner::Layer:
        return document.Get("ActiveLayer");
      case MemberOwner::CompoundPathItems:
        return document.Get("ActiveLayer").Get("CompoundPathItems");
      case MemberOwner::PathItems:
        return document.Get("ActiveLayer").Get("PathItems");
    }
    // Reached only for an owner value without a case above.
    return Variant();
  }
};

TEST(HostContractTest, HostAnswersEveryMemberByItsIdAndItsName) {
  // One host serves the whole loop, so whatever a called method changes is what later rows see.
  Host host;
  for (const auto& member : host_contract::kMembers) {
    SCOPED_TRACE(std::string(member.name));
    const Variant owner = host.Owner(member.owner);
    // Stops the test here, since the next line dereferences the object.
    ASSERT_TRUE(owner.IsObject());
    EXPECT_EQ(owner.ToObject()->GetIdOfName(member.name), member.id);
    Variant result;
    ASSERT_NO_THROW(result = member.method ? owner.Call(member.id) : owner.Get(member.id));
    // A method may rightly return nothing, so only properties must hold a value.
    if (!member.method) {
      EXPECT_FALSE(result.IsEmpty());
    }
  }
}

}  // namespace
}  // namespace norv::hostapp
