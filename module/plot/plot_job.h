// The plot job: one record per curve sub-path of the collected artwork, its
// Bézier control polygon and its flattened polyline in job units (0.0001 mm),
// grouped by colour. Records, colour groups and the plot order are numbered
// from 1.
#pragma once

#include <cstdint>
#include <vector>

#include "module/host/shape_data.h"
#include "platform/base/one_based.h"

namespace norv {

inline constexpr int32_t kJobUnitsPerMm = 10000;         // job unit = 0.0001 mm
inline constexpr int32_t kJobUnitsPerPlotterUnit = 250;  // plotter unit = 0.025 mm

// Job units to millimetres and back, in doubles: the division and the
// product the job's arithmetic is written with, so every result keeps its bits.
constexpr double JobUnitsToMm(double units) {
  return units / kJobUnitsPerMm;
}
constexpr double MmToJobUnits(double mm) {
  return mm * kJobUnitsPerMm;
}

// Left, Right, Bottom, Top in job units; Bottom is the smaller y.
struct TCMXRect {
  int32_t Left = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  int32_t Top = 0;
  bool operator==(const TCMXRect&) const = default;
};

// The start of every accumulated bounds: ±2147483647, not the int32 minimum.
inline constexpr TCMXRect kEmptyJobRect{2147483647, -2147483647, 2147483647, -2147483647};

struct TCMXOneRecord {
  uint16_t Attr = 0;
  int32_t WidthOut = 0;
  int32_t ColorOut = 0;
  int32_t ColorFill = 0;
  TCMXRect BoundBox;          // bounds of the flattened points
  std::vector<TPoint> Node;   // control polygon: anchor, handle, handle, anchor, …
  std::vector<TPoint> Point;  // the path as a polyline
  TCMXRect PointRect;         // bounds of Point
  // Point is the preview's flattening, left unmade: nothing reads those
  // points before the run flattens the record again, only their bounds,
  // which BoundBox and PointRect hold.
  bool PreviewPointsPending = false;
  double Length = 0;  // polyline length in mm, when asked for

  int32_t NodeCount() const { return static_cast<int32_t>(Node.size()); }
  int32_t PointCount() const { return static_cast<int32_t>(Point.size()); }
};

struct TCMXRecords {
  OneBased<TCMXOneRecord> Sbp;
  int32_t SbpCount() const { return Sbp.Count(); }
};

struct TCMXColorOneRec {
  int32_t Color = 0;
  OneBased<int32_t> Shape;  // record numbers, ascending
  TCMXRect Rect;
  bool Enable = false;
  int32_t ShapeCount() const { return Shape.Count(); }
};

struct TCMXColorOrder {
  OneBased<TCMXColorOneRec> Item;
  int32_t Count() const { return Item.Count(); }
};

// Record numbers in cutting order.
struct TOrderType {
  OneBased<int32_t> Item;
  int32_t Count() const { return Item.Count(); }
};

// Empties the job.
void ResetJob(TCMXRecords& job);

// Appends one record per curve sub-path of the store: shapes in order,
// sub-paths in order; coordinates truncated to job units.
bool ConvertStoreToJob(const TShapeData& store, TCMXRecords& job);

// Every record's PointRect from its points (kEmptyJobRect when it has none);
// a record whose preview points are pending keeps the bounds it has.
void ComputePathRects(TCMXRecords& job);

// Rebuilds the colour groups in the order of their colours' first occurrence.
void GroupJobByColor(const TCMXRecords& job, TCMXColorOrder& colors);

// The number of stored sub-paths that are not curves, and the store's bounds
// in job units rounded halves to even. False (and nothing set) when the bounds
// do not fit 32-bit job units.
bool ComputeSelectionRect(const TShapeData& store, int32_t& lost_object_count,
                          TCMXRect& selection_rect);

}  // namespace norv
