// The uniform grid over rectangles of the path searches.
#include "module/shapes/box_grid.h"

#include <algorithm>
#include <cmath>

namespace norv {
namespace {

// More cells than entries only up to this factor; keeps sparse layouts small.
constexpr double kMaxCellsPerEntry = 4;
constexpr int32_t kMaxCellsPerAxis = 1 << 15;

bool HasNan(const TRectDbl& b) {
  return std::isnan(b.Left) || std::isnan(b.Right) || std::isnan(b.Top) || std::isnan(b.Bottom);
}

// The negated test sends NaN, zero and negatives to cell 0. The upper bound is compared as a
// double, so an infinite or huge value never reaches the integer cast, where it would be
// undefined.
int32_t Clamp(double cell, int32_t count) {
  if (!(cell > 0)) return 0;
  if (cell >= count - 1) return count - 1;
  return static_cast<int32_t>(cell);
}

}  // namespace

BoxGrid::BoxGrid(const TRectDbl& extent, size_t expected_entries) {
  const double width = std::max(0.0, extent.Right - extent.Left);
  const double height = std::max(0.0, extent.Top - extent.Bottom);
  const double n = static_cast<double>(std::max<size_t>(expected_entries, 1));
  left_ = extent.Left;
  bottom_ = extent.Bottom;
  // columns_, rows_ and cell_ keep their initial 1 here, so every lookup clamps to cell 0.
  if (!std::isfinite(width) || !std::isfinite(height) || !std::isfinite(left_) ||
      !std::isfinite(bottom_)) {
    left_ = bottom_ = 0;
    cells_.resize(1);  // one cell holds everything
    return;
  }
  // Square cells, each one entry's share of the area: 100 × 50 with 50 entries gives side 10,
  // hence 11 columns by 6 rows.
  if (width * height > 0) {
    cell_ = std::sqrt(width * height / n);
  } else if (width + height > 0) {
    // A flat extent is divided along its length instead: 100 × 0 with 50 entries gives side 2.
    cell_ = (width + height) / n;
  }
  if (!(cell_ > 0) || !std::isfinite(cell_)) cell_ = 1;
  // Every point of the extent gets a cell of its own: no column or row is
  // clamped, which the ring searches rely on.
  const auto count = [&](double length) { return std::floor(length / cell_) + 1; };
  // A long thin extent can yield far more cells than entries: 1000 × 0.001 with one entry starts
  // at side 1 and 1001 columns, then doubles to side 64, where 16 columns fit the limit of 20.
  while (count(width) > kMaxCellsPerAxis || count(height) > kMaxCellsPerAxis ||
         count(width) * count(height) > kMaxCellsPerEntry * n + 16) {
    cell_ *= 2;
  }
  columns_ = static_cast<int32_t>(count(width));
  rows_ = static_cast<int32_t>(count(height));
  cells_.resize(static_cast<size_t>(columns_) * static_cast<size_t>(rows_));
}

int32_t BoxGrid::Column(double x) const {
  return Clamp(std::floor((x - left_) / cell_), columns_);
}

int32_t BoxGrid::Row(double y) const {
  return Clamp(std::floor((y - bottom_) / cell_), rows_);
}

BoxGrid::CellRange BoxGrid::Range(const TRectDbl& box) const {
  const int32_t c0 = Column(box.Left), c1 = Column(box.Right);
  const int32_t r0 = Row(box.Bottom), r1 = Row(box.Top);
  return {std::min(c0, c1), std::max(c0, c1), std::min(r0, r1), std::max(r0, r1)};
}

void BoxGrid::Insert(int32_t id, const TRectDbl& box) {
  // Ids index seen_ directly, so they must not be negative. The 0 given to new places matches no
  // query, since StartQuery never leaves query_ at 0.
  if (static_cast<size_t>(id) >= seen_.size()) seen_.resize(static_cast<size_t>(id) + 1, 0);
  if (HasNan(box)) {
    everywhere_.push_back(id);
    return;
  }
  const CellRange r = Range(box);
  for (int32_t row = r.row0; row <= r.row1; ++row) {
    for (int32_t column = r.column0; column <= r.column1; ++column) {
      cells_[static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column)]
          .push_back(id);
    }
  }
}

void BoxGrid::InsertEverywhere(int32_t id) {
  if (static_cast<size_t>(id) >= seen_.size()) seen_.resize(static_cast<size_t>(id) + 1, 0);
  everywhere_.push_back(id);
}

void BoxGrid::StartQuery() {
  // Once the counter wraps, old stamps could equal new query numbers and hide entries, so all are
  // cleared and counting restarts at 1.
  if (++query_ == 0) {
    std::fill(seen_.begin(), seen_.end(), 0);
    query_ = 1;
  }
}

void BoxGrid::Query(const TRectDbl& box, std::vector<int32_t>& ids) {
  ids.clear();
  // Sweep uses the same stamps: a Query made from inside its visit starts a new number, and the
  // sweep would then deliver ids again.
  StartQuery();
  const auto take = [&](int32_t id) {
    if (FirstTime(id)) ids.push_back(id);
  };
  for (int32_t id : everywhere_) take(id);
  if (HasNan(box)) {
    // Compares false with everything; only NaN entries are handed back, as
    // a scan would find no other.
  } else {
    const CellRange r = Range(box);
    for (int32_t row = r.row0; row <= r.row1; ++row) {
      for (int32_t column = r.column0; column <= r.column1; ++column) {
        for (int32_t id : Cell(column, row)) take(id);
      }
    }
  }
  std::sort(ids.begin(), ids.end());
}

bool IndexBox(const TNorvOnePath& path, TRectDbl& box) {
  if (path.Approximated()) {
    box = path.BoundBox();
    return true;
  }
  box = kAccumulationStartBox;
  for (int32_t i = 0; i < path.SegmentCount(); ++i) {
    const TNorvOneSegment& segment = path.GetSegment(i);
    if (segment.Type_() != 0) return false;
    for (const TNodeSimple& node : {segment.StartNode(), segment.EndNode()}) {
      // std::min and std::max would keep the old bound when given NaN second, leaving the node out
      // of the box unnoticed.
      if (std::isnan(node.X) || std::isnan(node.Y)) return false;
      box.Left = std::min(box.Left, node.X);
      box.Right = std::max(box.Right, node.X);
      box.Bottom = std::min(box.Bottom, node.Y);
      box.Top = std::max(box.Top, node.Y);
    }
  }
  return true;
}

TRectDbl Grown(const TRectDbl& box, double margin) {
  return {box.Left - margin, box.Top + margin, box.Right + margin, box.Bottom - margin};
}

void ExtentBuilder::Add(const TRectDbl& box) {
  if (HasNan(box) || box.Left > box.Right || box.Bottom > box.Top) return;
  // An infinite side would reduce the grid to its single cell; such a box can still be inserted
  // and clamps to the border cells.
  if (!std::isfinite(box.Left) || !std::isfinite(box.Right) || !std::isfinite(box.Top) ||
      !std::isfinite(box.Bottom)) {
    return;
  }
  // Starting the union from the zero rectangle would stretch it to the origin.
  if (!any_) {
    extent_ = box;
    any_ = true;
    return;
  }
  extent_.Left = std::min(extent_.Left, box.Left);
  extent_.Right = std::max(extent_.Right, box.Right);
  extent_.Bottom = std::min(extent_.Bottom, box.Bottom);
  extent_.Top = std::max(extent_.Top, box.Top);
}

TRectDbl ExtentBuilder::Extent() const {
  return extent_;
}

}  // namespace norv
