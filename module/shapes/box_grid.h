// A uniform grid over rectangles for searches among many paths: a query
// hands back every entry whose rectangle can meet the asked one, each once,
// in ascending id order, so that a search visits its candidates in the order
// a full scan would.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "module/shapes/shape_path.h"
#include "module/shapes/shape_types.h"

namespace norv {

class BoxGrid {
 public:
  static constexpr double kUnbounded = std::numeric_limits<double>::infinity();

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

  // The cells that meet `box`, a column at a time (a row when not
  // `along_x`) in the running direction, for searches that can stop early.
  // `visit(ids, bound)` gets the ids first met in that slice and a bound no
  // entry not yet handed back comes nearer than: its rectangle's near side
  // along the axis (Left, or Right when `backward`; Bottom or Top along Y)
  // lies at or beyond it. Returning false stops the sweep. Entries entered
  // everywhere come with the first slice; a box with a NaN meets no cell.
  template <typename Visit>
  void Sweep(const TRectDbl& box, bool along_x, bool backward, Visit&& visit);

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
  void StartQuery();
  // False when the id was handed back before in this query.
  bool FirstTime(int32_t id) {
    uint32_t& seen = seen_[static_cast<size_t>(id)];
    if (seen == query_) return false;
    seen = query_;
    return true;
  }

  double left_ = 0;
  double bottom_ = 0;
  double cell_ = 1;
  int32_t columns_ = 1;
  int32_t rows_ = 1;
  std::vector<std::vector<int32_t>> cells_;
  std::vector<int32_t> everywhere_;
  std::vector<uint32_t> seen_;  // by id: the query that last handed it back
  std::vector<int32_t> sweep_batch_;
  uint32_t query_ = 0;
};

template <typename Visit>
void BoxGrid::Sweep(const TRectDbl& box, bool along_x, bool backward, Visit&& visit) {
  StartQuery();
  std::vector<int32_t>& batch = sweep_batch_;
  batch.clear();
  for (const int32_t id : everywhere_) {
    if (FirstTime(id)) batch.push_back(id);
  }
  if (std::isnan(box.Left) || std::isnan(box.Right) || std::isnan(box.Top) ||
      std::isnan(box.Bottom)) {
    if (!batch.empty()) visit(static_cast<const std::vector<int32_t>&>(batch), -kUnbounded);
    return;
  }
  const CellRange r = Range(box);
  const int32_t first = along_x ? r.column0 : r.row0;
  const int32_t last = along_x ? r.column1 : r.row1;
  const int32_t across0 = along_x ? r.row0 : r.column0;
  const int32_t across1 = along_x ? r.row1 : r.column1;
  const double origin = along_x ? left_ : bottom_;
  const int32_t step = backward ? -1 : 1;
  for (int32_t k = backward ? last : first; backward ? k >= first : k <= last; k += step) {
    for (int32_t a = across0; a <= across1; ++a) {
      for (const int32_t id : along_x ? Cell(k, a) : Cell(a, k)) {
        if (FirstTime(id)) batch.push_back(id);
      }
    }
    // An entry first met here begins in this slice; one more cell absorbs
    // rounding at the borders, and the border slices hold what lies beyond.
    double bound;
    if (k == (backward ? last : first)) {
      bound = backward ? kUnbounded : -kUnbounded;
    } else if (backward) {
      bound = origin + (k + 2) * cell_;
    } else {
      bound = origin + (k - 1) * cell_;
    }
    if (!visit(static_cast<const std::vector<int32_t>&>(batch), bound)) return;
    batch.clear();
  }
}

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
