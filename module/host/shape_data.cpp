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
  points_.reset();
  std::vector<XY>& points = Own();
  points.reserve(nodes.size());
  for (const TBezierNodeData& node : nodes) points.push_back(XY{node.X, node.Y});
}

TSegmentData SegmentOfPolygon(const std::vector<TOrderedNodeList::XY>& polygon, size_t s) {
  const size_t base = s * 3;
  TSegmentData seg;
  seg.StartNodePositionX = polygon[base].X;
  seg.StartNodePositionY = polygon[base].Y;
  seg.StartingControlPointX = polygon[base + 1].X;
  seg.StartingControlPointY = polygon[base + 1].Y;
  seg.EndingControlPointX = polygon[base + 2].X;
  seg.EndingControlPointY = polygon[base + 2].Y;
  seg.EndNodePositionX = polygon[base + 3].X;
  seg.EndNodePositionY = polygon[base + 3].Y;
  const bool straight = seg.StartingControlPointX == seg.StartNodePositionX &&
                        seg.StartingControlPointY == seg.StartNodePositionY &&
                        seg.EndingControlPointX == seg.EndNodePositionX &&
                        seg.EndingControlPointY == seg.EndNodePositionY;
  if (straight) {
    const double mid_x = (seg.StartNodePositionX + seg.EndNodePositionX) / 2;
    const double mid_y = (seg.StartNodePositionY + seg.EndNodePositionY) / 2;
    seg.StartingControlPointX = seg.EndingControlPointX = mid_x;
    seg.StartingControlPointY = seg.EndingControlPointY = mid_y;
  }
  seg.Type_ = 0;
  return seg;
}

void TSegmentList::Derive(const TOrderedNodeList& polygon, size_t count) {
  own_.clear();
  own_.shrink_to_fit();
  polygon_ = polygon.Shared();
  derived_ = 0;
  if (!polygon_ || polygon_->empty()) {
    polygon_.reset();
    return;
  }
  derived_ = std::min(count, (polygon_->size() - 1) / 3);
}

TSegmentData TSegmentList::operator[](size_t i) const {
  return polygon_ ? SegmentOfPolygon(*polygon_, i) : own_[i];
}

void TSegmentList::Keep() {
  if (!polygon_) return;
  std::vector<TSegmentData> kept;
  kept.reserve(derived_);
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
  std::vector<TOneShapeData>().swap(store.Shape);
}

}  // namespace norv
