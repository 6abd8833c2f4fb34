/*
 * Checks that the collections handed out to automation are views on their owner and not lists of
 * their own. The tests take a collection as a Variant, change the owner's container directly or
 * through the collection, and read count and Item again through that same Variant. Collection
 * indexes start at 1 and the owners' vectors at 0, so item n is compared with element n - 1. The
 * last two tests cover how a view holds on to its owner and which code and text a failed call
 * reports.
 */
#include "hostapp/collection.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "hostapp/document.h"

namespace norv::hostapp {
namespace {

using automation::AutomationError;
using automation::AutomationErrorCode;
using automation::DispatchRef;
using automation::Variant;

// Both handles lie on the anchor, so the segments between such nodes are straight lines.
BezierNode Corner(double x, double y) {
  return {{x, y}, {x, y}, {x, y}};
}

// Node i sits at (i, i). The tests built on it look at identity and number, so the positions only
// need to exist.
std::shared_ptr<PathItem> Path(int points) {
  auto path = std::make_shared<PathItem>();
  std::vector<BezierNode> nodes;
  for (int i = 0; i < points; ++i) nodes.push_back(Corner(i, i));
  path->SetNodes(nodes);
  return path;
}

int Count(const Variant& collection) {
  return collection.Get("count").ToInteger();
}
// The index goes through unchanged, so it counts from 1. Callers compare the result with an
// element of the owner's vector, which asks for the same object and not for one with equal values.
DispatchRef ItemOf(const Variant& collection, int index) {
  return collection.Call("Item", {index}).ToObject();
}

TEST(CollectionTest, PathPointsAreTheStoredPointsAndSeeEveryAdd) {
  auto path = Path(2);
  const Variant points = Variant(path).Get("PathPoints");
  ASSERT_EQ(Count(points), 2);
  EXPECT_EQ(ItemOf(points, 2), path->points[1]);

  // Add both grows the path's own vector from 2 to 3 and returns the new element, so what a script
  // then changes is the stored point.
  const Variant added = points.Call("Add");
  ASSERT_EQ(Count(points), 3);
  EXPECT_EQ(added.ToObject(), path->points[2]);
  EXPECT_EQ(ItemOf(points, 3), path->points[2]);

  // This push goes past the collection; the view taken while the path had two points must still
  // count it.
  auto direct = std::make_shared<PathPoint>(Corner(7, 8));
  path->points.push_back(direct);
  EXPECT_EQ(Count(points), 4);
  EXPECT_EQ(ItemOf(points, 4), direct);

  // SetNodes puts a whole new list of points in place, so a view that remembered earlier elements
  // would fail here.
  path->SetNodes({Corner(0, 0), Corner(1, 0), Corner(2, 0), Corner(3, 0), Corner(4, 0)});
  EXPECT_EQ(Count(points), 5);
  EXPECT_EQ(ItemOf(points, 5), path->points[4]);
  // "length" answers like "count", and the default member with an index answers like Item: {1}
  // gives points[0].
  EXPECT_EQ(points.Get("length").ToInteger(), 5);
  EXPECT_EQ(points.Get(automation::kDefaultMember, {1}).ToObject(), path->points[0]);
}

// Every collection sees an element put straight into its owner's container.
TEST(CollectionTest, EveryCollectionIsAViewOnItsOwner) {
  auto app = std::make_shared<Application>();
  auto doc = std::make_shared<Document>("a.svg");
  app->Open(doc);
  doc->AddArtboard("A", {0, 10, 10, 0, false});
  auto first = doc->AddLayer("one");
  auto second = doc->AddLayer("two");
  first->items.push_back(Path(1));
  auto group = std::make_shared<GroupItem>();
  auto compound = std::make_shared<CompoundPathItem>();
  compound->AddPath();
  second->items = {group, compound};

  // The collection is taken while the list is built, before the additions run. add_directly
  // changes the owner's container without asking the collection and returns the new object.
  struct Case {
    const char* label;
    Variant collection;
    std::function<DispatchRef()> add_directly;
  };
  // The cases share one document and run in order. The document starts with 1 + 2 items; the layer
  // case adds one to the first layer, so the document case starts from 4 and finds its own
  // addition as item 5.
  const std::vector<Case> cases = {
      {"group PageItems", Variant(group).Get("PageItems"),
       [&] { return group->members.emplace_back(Path(1)); }},
      {"compound PathItems", Variant(compound).Get("PathItems"),
       [&] { return compound->paths.emplace_back(Path(1)); }},
      {"layer PageItems", Variant(first).Get("PageItems"),
       [&] { return first->items.emplace_back(Path(1)); }},
      {"document PageItems", Variant(doc).Get("PageItems"),
       [&] { return second->items.emplace_back(Path(1)); }},
      {"Layers", Variant(doc).Get("Layers"), [&] { return DispatchRef(doc->AddLayer("three")); }},
      {"Artboards", Variant(doc).Get(dispid::kArtboards),
       [&] {
         return DispatchRef(doc->AddArtboard("B", {0, 5, 5, 0, false}));
       }},
      {"Documents", Variant(app).Get("Documents"),
       [&] { return app->documents.emplace_back(std::make_shared<Document>("b.svg")); }},
  };
  for (const Case& c : cases) {
    // Counted right before the addition, because an earlier case may already have added to the
    // same collection.
    const int before = Count(c.collection);
    const DispatchRef added = c.add_directly();
    ASSERT_EQ(Count(c.collection), before + 1) << c.label;
    EXPECT_EQ(ItemOf(c.collection, before + 1), added) << c.label;
  }
  // The document's items run through its layers in order.
  const Variant all = Variant(doc).Get("PageItems");
  // By now the first layer holds 2 items, the second 3 and the added third none, so item 3 is the
  // second layer's first and item 5 its last.
  EXPECT_EQ(ItemOf(all, 1), first->items[0]);
  EXPECT_EQ(ItemOf(all, 3), second->items[0]);
  EXPECT_EQ(ItemOf(all, Count(all)), second->items.back());
}

TEST(CollectionTest, LayerPathsAndCompoundPathsFollowTheLayer) {
  auto layer = std::make_shared<Layer>("one");
  auto p1 = Path(1), p2 = Path(1);
  // The other kinds stand between the two paths, so a view that merely passed the index on would
  // give the group as path 2.
  layer->items = {p1, std::make_shared<GroupItem>(), std::make_shared<CompoundPathItem>(), p2};
  const Variant paths = Variant(layer).Get(dispid::kPathItems);
  const Variant compounds = Variant(layer).Get(dispid::kCompoundPathItems);
  ASSERT_EQ(Count(paths), 2);
  EXPECT_EQ(ItemOf(paths, 2), p2);
  EXPECT_EQ(Count(compounds), 1);

  // Adding through a filtered view appends to the layer's full list, which is why the new path is
  // also items.back().
  const DispatchRef made = paths.Call(dispid::kAddPath).ToObject();
  EXPECT_EQ(made, layer->items.back());
  ASSERT_EQ(Count(paths), 3);
  EXPECT_EQ(ItemOf(paths, 3), made);
  EXPECT_EQ(Count(compounds), 1);

  layer->items.push_back(std::make_shared<CompoundPathItem>());
  EXPECT_EQ(Count(paths), 3);
  ASSERT_EQ(Count(compounds), 2);
  EXPECT_EQ(ItemOf(compounds, 2), layer->items.back());
  const DispatchRef made_compound = compounds.Call(dispid::kAddCompoundPath).ToObject();
  EXPECT_EQ(made_compound, layer->items.back());
  EXPECT_EQ(Count(compounds), 3);

  // An item of another kind put in place of a path is not taken for one.
  layer->items[0] = std::make_shared<GroupItem>();
  // The paths were p1, p2 and the made one. With p1 replaced by a group the later ones move up, so
  // p2 becomes item 1 and two remain.
  EXPECT_EQ(ItemOf(paths, 1), p2);
  EXPECT_EQ(Count(paths), 2);
}

TEST(CollectionTest, ViewKeepsItsOwnerAlive) {
  // A weak pointer watches the path without keeping it alive, so the only strong reference left
  // after the inner block is the view's.
  std::weak_ptr<PathItem> watch;
  Variant points;
  {
    auto path = Path(3);
    watch = path;
    points = Variant(path).Get("PathPoints");
  }
  ASSERT_FALSE(watch.expired());
  EXPECT_EQ(Count(points), 3);
  // Dropping the view must free the path; a strong reference back to the path from one of its
  // points would keep it alive and fail the next check.
  points = Variant();
  EXPECT_TRUE(watch.expired());
}

TEST(CollectionTest, FailedCallsNameTheCollection) {
  auto doc = std::make_shared<Document>("a.svg");
  doc->AddArtboard("A", {0, 10, 10, 0, false});
  const Variant points = Variant(Path(3)).Get("PathPoints");
  const Variant boards = Variant(doc).Get(dispid::kArtboards);
  struct Case {
    const char* label;
    std::function<void()> call;
    AutomationErrorCode code;
    std::string message;
  };
  // Messages give the member in the collection's own spelling, so writing "Count" reports
  // "PathPoints.count", while an unknown name is repeated as the caller wrote it. The active
  // artboard index counts from 0, unlike Item, so with one artboard index 1 is already out of
  // range.
  const std::vector<Case> cases = {
      {"past the end", [&] { points.Call("Item", {4}); }, AutomationErrorCode::BadIndex,
       "PathPoints: no item 4 of 3"},
      {"index 0", [&] { points.Get(automation::kDefaultMember, {0}); },
       AutomationErrorCode::BadIndex, "PathPoints: no item 0 of 3"},
      {"no index", [&] { points.Call("Item"); }, AutomationErrorCode::BadParamCount,
       "PathPoints.Item takes 1 argument(s), got 0"},
      {"Add with an argument", [&] { points.Call("Add", {1}); }, AutomationErrorCode::BadParamCount,
       "PathPoints.Add takes 0 argument(s), got 1"},
      {"count written", [&] { points.Put("Count", 1); }, AutomationErrorCode::MemberNotFound,
       "PathPoints.count cannot be written"},
      {"no Add", [&] { boards.Call("Add"); }, AutomationErrorCode::UnknownName,
       "Artboards has no member 'Add'"},
      {"no such page area", [&] { boards.Call("SetActiveArtboardIndex", {1}); },
       AutomationErrorCode::BadIndex, "no artboard at index 1"},
  };
  for (const Case& c : cases) {
    try {
      c.call();
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << c.label << ": no error";
    } catch (const AutomationError& e) {
      EXPECT_EQ(e.Code(), c.code) << c.label;
      EXPECT_EQ(std::string(e.what()), c.message) << c.label;
    }
  }
}

}  // namespace
}  // namespace norv::hostapp
