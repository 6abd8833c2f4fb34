/*
 * Holds the store and manages the memory of its control polygons, which node lists and the segment
 * lists derived from them share. A node list copies shared points before it changes them; a
 * derived segment list turns into stored segments, through Keep, before a single change.
 */
#include "module/host/shape_data.h"

#include <algorithm>

namespace norv {

TShapeData ShapeData;

std::vector<TOrderedNodeList::XY>& TOrderedNodeList::Own() {
  if (!points_) {
    points_ = std::make_shared<std::vector<XY>>();
  } else if (points_.use_count() > 1) {
    points_ = std::make_shared<std::vector<XY>>(*points_);
  }
  return *points_;
}

void TOrderedNodeList::Assign(std::initializer_list<TBezierNodeData> nodes) {
  // Lets go of shared points first, so Own starts a new list instead of copying the old one.
  points_.reset();
  std::vector<XY>& points = Own();
  points.reserve(nodes.size());
  for (const TBezierNodeData& node : nodes) points.push_back(XY{node.X, node.Y});
}

void TSegmentList::Derive(const TOrderedNodeList& polygon, size_t count) {
  own_.clear();
  own_.shrink_to_fit();
  polygon_ = polygon.Shared();
  derived_ = 0;
  // With no points, the size minus one below would wrap around.
  if (!polygon_ || polygon_->empty()) {
    polygon_.reset();
    return;
  }
  // 7 points hold (7 - 1) / 3 = 2 segments, so a larger count is cut to 2.
  derived_ = std::min(count, (polygon_->size() - 1) / 3);
}

void TSegmentList::Keep() {
  if (!polygon_) return;
  std::vector<TSegmentData> kept;
  kept.reserve(derived_);
  // Reads the polygon, so it has to come before the reset.
  for (size_t i = 0; i < derived_; ++i) kept.push_back(SegmentOfPolygon(*polygon_, i));
  polygon_.reset();
  derived_ = 0;
  own_ = std::move(kept);
}

void TSegmentList::clear() {
  polygon_.reset();
  derived_ = 0;
  own_.clear();
}

void TSegmentList::resize(size_t n) {
  Keep();
  own_.resize(n);
}

void TSegmentList::assign(size_t n, const TSegmentData& value) {
  polygon_.reset();
  derived_ = 0;
  own_.assign(n, value);
}

void TSegmentList::push_back(const TSegmentData& segment) {
  Keep();
  own_.push_back(segment);
}

void ReleaseControlPolygons(TShapeData& store) {
  for (TOneShapeData& shape : store.Shape) {
    for (TSbpData& sbp : shape.Sbp) {
      sbp.BezierORDERED.clear();
      sbp.Segment.clear();
    }
  }
}

void ReleaseShapes(TShapeData& store) {
  store.count = 0;
  // The swap frees the memory as well; clear() would keep the capacity.
  std::vector<TOneShapeData>().swap(store.Shape);
}

}  // namespace norv
