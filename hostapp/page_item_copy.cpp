/*
 * Makes deep copies of page items and their colours. CopyPageItem picks the concrete type, builds
 * a new item, takes over the shared paint fields through CopyPaint and then copies what is
 * specific to the type. Groups recurse into their members. The copy is returned without being put
 * into a layer or the selection.
 */
#include "hostapp/page_item_copy.h"

#include <memory>

namespace norv::hostapp {
namespace {

void CopyPaint(const PageItem& from, PageItem& to) {
  to.name = from.name;
  to.filled = from.filled;
  // The colour is held by pointer, so it is cloned; sharing it would let a change to the copy
  // recolour the original.
  to.fill_color = CopyColor(from.fill_color);
  to.stroked = from.stroked;
  to.stroke_color = CopyColor(from.stroke_color);
  to.source_element = from.source_element;
}

std::shared_ptr<PathItem> CopyPath(const PathItem& from) {
  auto to = std::make_shared<PathItem>();
  CopyPaint(from, *to);
  to->closed = from.closed;
  to->evenodd = from.evenodd;
  to->points.reserve(from.points.size());
  for (const auto& p : from.points) {
    // Each point is a new object for the same reason: moving a point of the copy must leave the
    // original path alone.
    auto q = std::make_shared<PathPoint>(BezierNode{p->anchor, p->left, p->right});
    q->point_type = p->point_type;
    q->selected = p->selected;
    to->points.push_back(std::move(q));
  }
  return to;
}

}  // namespace

// A null colour stays null. The model decides the cast, so each class must report the model that
// matches its type.
ColorRef CopyColor(const ColorRef& color) {
  if (!color) return nullptr;
  switch (color->Model()) {
    case ColorModel::Rgb: {
      const auto& c = static_cast<const RgbColor&>(*color);
      return std::make_shared<RgbColor>(c.red, c.green, c.blue);
    }
    case ColorModel::Cmyk: {
      const auto& c = static_cast<const CmykColor&>(*color);
      return std::make_shared<CmykColor>(c.cyan, c.magenta, c.yellow, c.black);
    }
    case ColorModel::Gray:
      return std::make_shared<GrayColor>(static_cast<const GrayColor&>(*color).gray);
    case ColorModel::Gradient:
      return std::make_shared<GradientColor>(
          static_cast<const GradientColor&>(*color).gradient_name);
  }
  return nullptr;
}

PageItemRef CopyPageItem(const PageItem& item) {
  if (const auto* path = dynamic_cast<const PathItem*>(&item)) return CopyPath(*path);
  if (const auto* compound = dynamic_cast<const CompoundPathItem*>(&item)) {
    auto to = std::make_shared<CompoundPathItem>();
    CopyPaint(*compound, *to);
    to->paths.reserve(compound->paths.size());
    for (const auto& p : compound->paths) to->paths.push_back(CopyPath(*p));
    return to;
  }
  if (const auto* group = dynamic_cast<const GroupItem*>(&item)) {
    auto to = std::make_shared<GroupItem>();
    CopyPaint(*group, *to);
    to->clipped = group->clipped;
    to->members.reserve(group->members.size());
    for (const auto& m : group->members) to->members.push_back(CopyPageItem(*m));
    return to;
  }
  // Reached only when the three casts above failed. This cast is unchecked, so a new kind of page
  // item that does not derive from OtherItem needs its own branch before it.
  const auto& other = static_cast<const OtherItem&>(item);
  auto to = std::make_shared<OtherItem>(other.Kind(), other.bounds);
  CopyPaint(other, *to);
  to->contents = other.contents;
  to->file = other.file;
  return to;
}

}  // namespace norv::hostapp
