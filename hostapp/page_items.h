// The page items of a host document: paths with their points, compound paths,
// groups (plain and clipping) and every other kind (text frames, placed
// images, ...) as a box. Coordinates are points, y up. Each item answers the
// host's automation members by name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "contracts/host_automation.h"
#include "hostapp/colors.h"
#include "hostapp/geometry.h"
#include "platform/automation/dispatch_object.h"

namespace norv::hostapp {

// Kind numbers as PageItemType reports them.
using host_contract::PageItemKind;

// Point types and selection states of path points as the host reports them.
enum class PointType : int32_t { Smooth = 1, Corner = 2 };
enum class PointSelection : int32_t { None = 1, Anchor = 2, Left = 3, Right = 4, LeftRight = 5 };

// Where an item's element starts in the document's source (the offset of its
// '<'), or why it has none of its own.
inline constexpr int64_t kCreatedItem = -1;  // made through automation or by hand
// Made from part of another element: a <use> copy, a clip path, a sub-path.
inline constexpr int64_t kPartOfElement = -2;

class PageItem : public automation::DispatchObject, public std::enable_shared_from_this<PageItem> {
 public:
  int32_t Kind() const { return kind_; }
  virtual HostRect Bounds() const = 0;
  virtual void Translate(double dx, double dy) = 0;
  // The members every page item has: where each kind's table starts.
  static automation::MemberTable BaseMembers(std::string type_name);

  std::string name;
  bool filled = false;
  ColorRef fill_color;
  bool stroked = false;
  ColorRef stroke_color;
  int64_t source_element = kCreatedItem;

 protected:
  PageItem(int32_t kind, const automation::MemberTable& members);

 private:
  int32_t kind_;
};

using PageItemRef = std::shared_ptr<PageItem>;

class PathPoint : public automation::DispatchObject {
 public:
  PathPoint();
  explicit PathPoint(const BezierNode& node, PointType type = PointType::Corner,
                     PointSelection selection = PointSelection::None);

  HostPoint anchor;
  HostPoint left;
  HostPoint right;
  int32_t point_type = static_cast<int32_t>(PointType::Corner);
  int32_t selected = static_cast<int32_t>(PointSelection::None);
};

class PathItem : public PageItem {
 public:
  PathItem();
  HostRect Bounds() const override;
  void Translate(double dx, double dy) override;

  std::vector<BezierNode> Nodes() const;
  void SetNodes(const std::vector<BezierNode>& nodes);
  double Length() const;

  bool closed = false;
  bool evenodd = false;
  std::vector<std::shared_ptr<PathPoint>> points;
};

class CompoundPathItem : public PageItem {
 public:
  CompoundPathItem();
  HostRect Bounds() const override;
  void Translate(double dx, double dy) override;
  // A new member path taking the compound path's paint.
  std::shared_ptr<PathItem> AddPath();

  std::vector<std::shared_ptr<PathItem>> paths;
};

class GroupItem : public PageItem {
 public:
  GroupItem();
  // A clipping group shows only what lies inside its first member.
  HostRect Bounds() const override;
  void Translate(double dx, double dy) override;

  bool clipped = false;
  std::vector<PageItemRef> members;
};

// Any other kind of page item, known by its box; text frames keep their text
// and placed images their file reference, so documents can be written back.
class OtherItem : public PageItem {
 public:
  OtherItem(int32_t kind, HostRect bounds);
  HostRect Bounds() const override { return bounds; }
  void Translate(double dx, double dy) override;

  HostRect bounds;
  std::string contents;  // text of a text frame
  std::string file;      // reference of a placed image
};

}  // namespace norv::hostapp
