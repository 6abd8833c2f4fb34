// The items kept as read for saving: copies that share nothing with the live
// items, so that saving with the layout recorded at reading gives the same
// bytes as reading the source again, whatever automation changed in place.
#include "hostapp/page_item_copy.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "hostapp/document.h"
#include "hostapp/svg_reader.h"
#include "hostapp/svg_writer.h"

namespace norv::hostapp {
namespace {

const std::string kCard = std::string(NORV_TEST_SVG_DIR) + "/editor-card.svg";

TEST(PageItemCopy, SharesNoPointOrColourAndKeepsEveryValue) {
  const auto doc = ReadSvgFile(kCard);
  const auto r = std::dynamic_pointer_cast<PathItem>(doc->FindByName("R"));
  ASSERT_TRUE(r);
  r->points[1]->point_type = static_cast<int32_t>(PointType::Smooth);
  r->points[1]->selected = static_cast<int32_t>(PointSelection::Anchor);
  const auto copy = std::dynamic_pointer_cast<PathItem>(CopyPageItem(*r));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->name, "R");
  EXPECT_EQ(copy->source_element, r->source_element);
  EXPECT_EQ(copy->closed, r->closed);
  EXPECT_EQ(copy->evenodd, r->evenodd);
  ASSERT_EQ(copy->points.size(), r->points.size());
  for (size_t i = 0; i < r->points.size(); ++i) {
    EXPECT_NE(copy->points[i], r->points[i]);
    EXPECT_TRUE(copy->points[i]->anchor == r->points[i]->anchor);
    EXPECT_TRUE(copy->points[i]->left == r->points[i]->left);
    EXPECT_TRUE(copy->points[i]->right == r->points[i]->right);
    EXPECT_EQ(copy->points[i]->point_type, r->points[i]->point_type);
    EXPECT_EQ(copy->points[i]->selected, r->points[i]->selected);
  }
  ASSERT_TRUE(copy->fill_color);
  EXPECT_NE(copy->fill_color, r->fill_color);
  const auto& was = static_cast<const RgbColor&>(*r->fill_color);
  const auto& now = static_cast<const RgbColor&>(*copy->fill_color);
  EXPECT_EQ(now.red, was.red);
  EXPECT_EQ(now.green, was.green);
  EXPECT_EQ(now.blue, was.blue);

  // A compound path's member paths are copies too.
  const auto b = std::dynamic_pointer_cast<CompoundPathItem>(doc->FindByName("B"));
  ASSERT_TRUE(b);
  const auto b_copy = std::dynamic_pointer_cast<CompoundPathItem>(CopyPageItem(*b));
  ASSERT_TRUE(b_copy);
  ASSERT_EQ(b_copy->paths.size(), b->paths.size());
  for (size_t i = 0; i < b->paths.size(); ++i) {
    EXPECT_NE(b_copy->paths[i], b->paths[i]);
    EXPECT_EQ(b_copy->paths[i]->points.size(), b->paths[i]->points.size());
    EXPECT_EQ(b_copy->paths[i]->evenodd, b->paths[i]->evenodd);
  }

  // Groups, clipping and other kinds come along member by member.
  const auto badge = std::dynamic_pointer_cast<GroupItem>(doc->FindByName("badge"));
  ASSERT_TRUE(badge);
  const auto badge_copy = std::dynamic_pointer_cast<GroupItem>(CopyPageItem(*badge));
  ASSERT_TRUE(badge_copy);
  EXPECT_EQ(badge_copy->clipped, badge->clipped);
  ASSERT_EQ(badge_copy->members.size(), badge->members.size());
  for (size_t i = 0; i < badge->members.size(); ++i) {
    EXPECT_NE(badge_copy->members[i], badge->members[i]);
    EXPECT_EQ(badge_copy->members[i]->name, badge->members[i]->name);
  }
  const auto hours = doc->FindByName("hours");
  ASSERT_TRUE(hours);
  const auto hours_copy = std::dynamic_pointer_cast<OtherItem>(CopyPageItem(*hours));
  ASSERT_TRUE(hours_copy);
  EXPECT_EQ(hours_copy->Kind(), hours->Kind());
  EXPECT_EQ(hours_copy->contents, static_cast<const OtherItem&>(*hours).contents);
}

// What a save writes with the layout recorded at reading, and with the
// source read again.
void ExpectSameSave(Document& doc) {
  ASSERT_TRUE(doc.source_layout);
  const std::string recorded = WriteSvg(doc, "Weeding lines");
  const auto layout = doc.source_layout;
  doc.source_layout = nullptr;
  const std::string read_again = WriteSvg(doc, "Weeding lines");
  doc.source_layout = layout;
  EXPECT_EQ(recorded, read_again);
}

TEST(PageItemCopy, SavingWithTheRecordedLayoutWritesWhatReadingAgainWould) {
  auto doc = ReadSvgFile(kCard);
  const std::string& source = *doc->source;
  ExpectSameSave(*doc);

  // A colour changed in place on the live item must show as a change.
  auto r = std::dynamic_pointer_cast<PathItem>(doc->FindByName("R"));
  ASSERT_TRUE(r);
  static_cast<RgbColor&>(*r->fill_color).red = 200;
  const std::string out = WriteSvg(*doc, "Weeding lines");
  EXPECT_NE(out, source);
  ExpectSameSave(*doc);

  // Moved points, a removed item, a renamed group and a new path.
  doc->FindByName("B")->Translate(1, 2);
  auto& card = doc->layers[0]->items;
  card.erase(card.begin());
  doc->FindByName("badge")->name = "badge-2";
  auto line = doc->CurrentLayer()->AddPath();
  line->SetNodes({{{0, 0}, {0, 0}, {0, 0}}, {{5, 5}, {5, 5}, {5, 5}}});
  ExpectSameSave(*doc);
}

TEST(PageItemCopy, ASourceReplacedAfterReadingIsReadAgainForSaving) {
  auto doc = ReadSvgFile(kCard);
  const auto other = ReadSvgText(
      R"(<svg xmlns="http://www.w3.org/2000/svg"><path id="a" d="M0 0H5"/></svg>)", "other.svg");
  // The items stay the card's, the text is another: the recorded layout
  // belongs to the old text and must not be used.
  doc->source = other->source;
  doc->layers = other->layers;
  const std::string out = WriteSvg(*doc, "Weeding lines");
  EXPECT_EQ(out, *other->source);
}

}  // namespace
}  // namespace norv::hostapp
