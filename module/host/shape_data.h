// The collected artwork store: the one in-memory picture of the user's
// selection that the plot and time tools work from, as cubic Bézier nodes in
// millimetres (page frame, y up) together with the host objects they came from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/automation/variant.h"

namespace norv {

// Bounds in millimetres. Field order is Left, Right, Bottom, Top; Bottom is
// the smaller y value.
struct TBoundRect {
  double Left = 0.0;
  double Right = 0.0;
  double Bottom = 0.0;
  double Top = 0.0;
};

// One node of a cubic Bézier path. The left control point is the incoming
// handle (used by the segment that ends here), the right one the outgoing handle.
struct TBezierNodeData {
  double X = 0.0;
  double Y = 0.0;
  double plx = 0.0;
  double ply = 0.0;
  double prx = 0.0;
  double pry = 0.0;
  int32_t Type_ = 0;     // the host's point type, as reported
  int32_t Selected = 0;  // the host's selection state of the point, as reported
};

// A node in integer units of 0.0001 mm.
struct TBezierINTNodeData {
  int32_t X = 0;
  int32_t Y = 0;
  int32_t plx = 0;
  int32_t ply = 0;
  int32_t prx = 0;
  int32_t pry = 0;
  int32_t Type_ = 0;
};

struct TSegmentData {
  double StartNodePositionX = 0.0;
  double StartNodePositionY = 0.0;
  double EndNodePositionX = 0.0;
  double EndNodePositionY = 0.0;
  double StartingControlPointX = 0.0;
  double StartingControlPointY = 0.0;
  double EndingControlPointX = 0.0;
  double EndingControlPointY = 0.0;
  int16_t Type_ = 0;
};

// The control polygon of a sub-path. Only a point's X and Y are ever set
// there, so only those are kept (16 bytes a point instead of a whole node);
// a point reads back as a node with everything else zero. The points may be
// shared with the segment list made from them (and with copies of the list):
// a change to a shared list is made on a copy of its own.
class TOrderedNodeList {
 public:
  struct XY {
    double X;
    double Y;
  };
  class const_iterator {
   public:
    using value_type = TBezierNodeData;
    using difference_type = std::ptrdiff_t;
    const_iterator() = default;
    explicit const_iterator(const XY* at) : at_(at) {}
    TBezierNodeData operator*() const { return Node(*at_); }
    const_iterator& operator++() {
      ++at_;
      return *this;
    }
    const_iterator operator++(int) {
      const const_iterator before = *this;
      ++at_;
      return before;
    }
    bool operator==(const const_iterator&) const = default;

   private:
    const XY* at_ = nullptr;
  };

  TOrderedNodeList() = default;
  TOrderedNodeList(std::initializer_list<TBezierNodeData> nodes) { Assign(nodes); }
  TOrderedNodeList& operator=(std::initializer_list<TBezierNodeData> nodes) {
    Assign(nodes);
    return *this;
  }

  size_t size() const { return points_ ? points_->size() : 0; }
  bool empty() const { return size() == 0; }
  void clear() { points_.reset(); }
  void reserve(size_t n) { Own().reserve(n); }
  void push_back(const TBezierNodeData& node) { Own().push_back(XY{node.X, node.Y}); }
  void push_back(double x, double y) { Own().push_back(XY{x, y}); }
  TBezierNodeData operator[](size_t i) const { return Node((*points_)[i]); }
  const XY& Point(size_t i) const { return (*points_)[i]; }
  const_iterator begin() const { return const_iterator(points_ ? points_->data() : nullptr); }
  const_iterator end() const {
    return const_iterator(points_ ? points_->data() + points_->size() : nullptr);
  }
  // The points as they are now, for a list that reads them later.
  std::shared_ptr<const std::vector<XY>> Shared() const { return points_; }

 private:
  static TBezierNodeData Node(const XY& p) {
    TBezierNodeData node;
    node.X = p.X;
    node.Y = p.Y;
    return node;
  }
  std::vector<XY>& Own();
  void Assign(std::initializer_list<TBezierNodeData> nodes);

  std::shared_ptr<std::vector<XY>> points_;
};

// The segments of a sub-path. The collector's segments follow from the
// control polygon (see SegmentOfPolygon) and are read from it, so they take
// no memory of their own; segments set one by one are kept as they are.
class TSegmentList {
 public:
  TSegmentList() = default;
  TSegmentList(std::initializer_list<TSegmentData> segments) : own_(segments) {}

  // The first `count` segments of the polygon (count ≤ (points − 1) / 3).
  void Derive(const TOrderedNodeList& polygon, size_t count);

  size_t size() const { return polygon_ ? derived_ : own_.size(); }
  bool empty() const { return size() == 0; }
  inline TSegmentData operator[](size_t i) const;
  void clear();
  void resize(size_t n);
  void assign(size_t n, const TSegmentData& value);
  void push_back(const TSegmentData& segment);

 private:
  void Keep();  // a derived list becomes one of its own

  std::shared_ptr<const std::vector<TOrderedNodeList::XY>> polygon_;
  size_t derived_ = 0;
  std::vector<TSegmentData> own_;
};

// Segment s of a control polygon: anchor, handle, handle, anchor from points
// 3s … 3s + 3; a straight segment (both handles on their anchors) has both
// handles at its middle.
inline TSegmentData SegmentOfPolygon(const std::vector<TOrderedNodeList::XY>& polygon, size_t s) {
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

// Reading a store is header-only: a program that is lent one (norv) reads it
// without any of the module's code.
inline TSegmentData TSegmentList::operator[](size_t i) const {
  return polygon_ ? SegmentOfPolygon(*polygon_, i) : own_[i];
}

// A point of a flattened outline: Key is true for an anchor of the path, whose
// index in Bezier is ParentIndex; inserted points have ParentIndex -1.
struct TNodeData {
  double X = 0.0;
  double Y = 0.0;
  bool Key = false;
  int32_t ParentIndex = 0;
};

// One sub-path. A closed path repeats its first node at the end of Bezier.
struct TSbpData {
  uint16_t Attr = 0;
  double Length = 0.0;
  bool Closed = false;
  bool Evenodd = false;
  bool IsCurve = false;  // false for the rectangle standing in for an item that is not a path
  automation::Variant OriginalPath;  // the host path item; empty for rectangles
  bool IsOutside = false;
  double Area = 0.0;
  int16_t Direction = 0;
  int32_t BezierCount = 0;
  std::vector<TBezierNodeData> Bezier;
  int32_t BezierINTCount = 0;
  std::vector<TBezierINTNodeData> BezierINT;
  // Control polygon: anchor, right control point, left control point of the
  // next node, next anchor, ...; 3 * BezierCount - 2 entries, only X and Y set.
  int32_t BezierORDEREDCount = 0;
  TOrderedNodeList BezierORDERED;
  int32_t SegmentCount = 0;
  TSegmentList Segment;
  int32_t NodeCount = 0;
  std::vector<TNodeData> Node;
  TBoundRect BoundBox;
};

// One selected item.
struct TOneShapeData {
  int32_t SbpCount = 0;
  std::vector<TSbpData> Sbp;
  automation::Variant OriginalShape;  // the selected host page item
  TBoundRect BoundBox;
  double Length = 0.0;
  int32_t Color = 0;  // packed R + G * 256 + B * 65536; 0 when no colour could be read
  std::string Name;
  bool Enabled = false;
};

struct TShapeData {
  int32_t count = 0;
  std::vector<TOneShapeData> Shape;  // in selection order
  std::string FileName;
  int32_t NotCurves = 0;  // items stored as rectangles because they are not paths
  double PageSizeX = 0.0;
  double PageSizeY = 0.0;
  double PageOriginX = 0.0;
  double PageOriginY = 0.0;
  TBoundRect BoundBox;
};

// The module's own point of the plot job, in job units; not the platform's
// two-field point.
struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
  bool b = false;
  int32_t ParentIndex = 0;
};
static_assert(sizeof(TPoint) == 16);

// The library-wide store, filled by the selection collector and refilled by
// every call that uses it.
extern TShapeData ShapeData;

// Frees the store's shapes (count 0) and keeps the file name, the page and the
// selection's bounds: before the collector refills the store, and for a tool
// that has taken what it needs, so the geometry is not held twice while it works.
void ReleaseShapes(TShapeData& store);

// Frees every sub-path's control polygon and segments (counts kept), for a
// tool that reads only the nodes: the memory then takes what the tool makes.
void ReleaseControlPolygons(TShapeData& store);

}  // namespace norv
