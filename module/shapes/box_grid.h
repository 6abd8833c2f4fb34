// A uniform grid over rectangles for searches among many paths: a query
// hands back every entry whose rectangle can meet the asked one, each once,
// in ascending id order, so that a search visits its candidates in the order
// a full scan would.
#pragma once

#include <cstdint>
#include <vector>

#include "module/shapes/shape_path.h"
#include "module/shapes/shape_types.h"

namespace norv {

class BoxGrid {
 public:
  // About one cell per expected entry over `extent`; anything outside the
  // extent falls into the border cells.
  BoxGrid(const TRectDbl& extent, size_t expected_entries);

  // An inverted range (Left > Right or Bottom > Top) is entered over the span
  // of its two ends, since such a rectangle can still meet one that spans it.
  // A rectangle with a NaN is handed back by every query.
  void Insert(int32_t id, const TRectDbl& box);
  // Handed back by every query.
  void InsertEverywhere(int32_t id);
  // Every id entered with a rectangle whose cells meet those of `box`, ascending.
  void Query(const TRectDbl& box, std::vector<int32_t>& ids);

  int32_t Columns() const { return columns_; }
  int32_t Rows() const { return rows_; }
  double CellSize() const { return cell_; }
  int32_t Column(double x) const;
  int32_t Row(double y) const;
  const std::vector<int32_t>& Cell(int32_t column, int32_t row) const {
    return cells_[static_cast<size_t>(row) * static_cast<size_t>(columns_) +
                  static_cast<size_t>(column)];
  }

 private:
  struct CellRange {
    int32_t column0, column1, row0, row1;
  };
  CellRange Range(const TRectDbl& box) const;

  double left_ = 0;
  double bottom_ = 0;
  double cell_ = 1;
  int32_t columns_ = 1;
  int32_t rows_ = 1;
  std::vector<std::vector<int32_t>> cells_;
  std::vector<int32_t> everywhere_;
  std::vector<uint32_t> seen_;  // by id: the query that last handed it back
  uint32_t query_ = 0;
};

// The rectangle a path is entered with: its box once approximated, else
// the span of its line segments' ends; false when neither can be told
// without approximating (a curve not yet flattened).
bool IndexBox(const TNorvOnePath& path, TRectDbl& box);

// The rectangle grown by `margin` on every side.
TRectDbl Grown(const TRectDbl& box, double margin);

// The union of the rectangles' finite, non-inverted extents; all 0 when none.
class ExtentBuilder {
 public:
  void Add(const TRectDbl& box);
  TRectDbl Extent() const;

 private:
  bool any_ = false;
  TRectDbl extent_;
};

}  // namespace norv
