/*
 * Turns collected artwork into numbered job records, bounds them and groups them by colour.
 * ConvertStoreToJob appends to the job, so a fresh job needs ResetJob first. It fills the control
 * polygons only; a flattening step has to fill Point before ComputePathRects can measure it, and
 * GroupJobByColor relies on PointRect being current.
 */
#include "module/plot/plot_job.h"

#include <algorithm>

#include "platform/format/numbers.h"

namespace norv {
namespace {

// Truncation goes toward zero: 1.23456 mm becomes 12345 and -1.23456 mm becomes -12345.
TPoint ToJobUnits(double x_mm, double y_mm) {
  TPoint p;
  p.X = format::TruncInt32(x_mm * kJobUnitsPerMm);
  p.Y = format::TruncInt32(y_mm * kJobUnitsPerMm);
  return p;
}

void Widen(TCMXRect& r, const TCMXRect& other) {
  r.Left = std::min(r.Left, other.Left);
  r.Right = std::max(r.Right, other.Right);
  r.Bottom = std::min(r.Bottom, other.Bottom);
  r.Top = std::max(r.Top, other.Top);
}

}  // namespace

void ResetJob(TCMXRecords& job) {
  job.Sbp.Clear();
}

bool ConvertStoreToJob(const TShapeData& store, TCMXRecords& job) {
  for (const TOneShapeData& shape : store.Shape) {
    for (const TSbpData& sbp : shape.Sbp) {
      if (!sbp.IsCurve) continue;
      const int32_t n = sbp.BezierCount;
      // An empty host path has no node to start a polyline from; it yields a
      // record without nodes rather than a negative node count.
      TCMXOneRecord record;
      record.ColorFill = shape.Color;
      record.ColorOut = record.ColorFill;
      // Each segment after the first anchor adds two handles and an anchor, so 3 anchors give 2 ×
      // 3 + 1 = 7 nodes. The guard keeps a count of 0 from wrapping to a huge size.
      if (n > 0) record.Node.reserve(static_cast<size_t>(n - 1) * 3 + 1);
      for (int32_t m = 0; m < n; ++m) {
        const TBezierNodeData& node = sbp.Bezier[static_cast<size_t>(m)];
        // The first anchor has no incoming handle and the last no outgoing one, so the polygon
        // starts and ends on an anchor.
        if (m > 0) record.Node.push_back(ToJobUnits(node.plx, node.ply));
        record.Node.push_back(ToJobUnits(node.X, node.Y));
        if (m < n - 1) record.Node.push_back(ToJobUnits(node.prx, node.pry));
      }
      job.Sbp.Append(std::move(record));
    }
  }
  return true;
}

void ComputePathRects(TCMXRecords& job) {
  for (TCMXOneRecord& record : job.Sbp) {
    if (record.PreviewPointsPending) continue;
    TCMXRect r = kEmptyJobRect;
    for (const TPoint& p : record.Point) {
      r.Left = std::min(r.Left, p.X);
      r.Right = std::max(r.Right, p.X);
      r.Bottom = std::min(r.Bottom, p.Y);
      r.Top = std::max(r.Top, p.Y);
    }
    record.PointRect = r;
  }
}

void GroupJobByColor(const TCMXRecords& job, TCMXColorOrder& colors) {
  colors.Item.Clear();
  for (int32_t i = 1; i <= job.SbpCount(); ++i) {
    const TCMXOneRecord& record = job.Sbp[i];
    // A fill colour of 0 counts as none and the outline colour takes its place. Records with keys
    // 5, 9, 5 give group 5 with members 1 and 3, then group 9 with member 2.
    const int32_t key = record.ColorFill != 0 ? record.ColorFill : record.ColorOut;
    TCMXColorOneRec* group = nullptr;
    for (TCMXColorOneRec& g : colors.Item) {
      if (g.Color == key) {
        group = &g;
        break;
      }
    }
    if (group == nullptr) {
      group = &colors.Item.Append();
      group->Color = key;
      group->Rect = kEmptyJobRect;
      group->Enable = true;
    }
    group->Shape.Append(i);
  }
  // A group whose members have no points keeps kEmptyJobRect.
  for (TCMXColorOneRec& g : colors.Item) {
    for (int32_t member : g.Shape) Widen(g.Rect, job.Sbp[member].PointRect);
  }
}

bool ComputeSelectionRect(const TShapeData& store, int32_t& lost_object_count,
                          TCMXRect& selection_rect) {
  try {
    int32_t lost = 0;
    for (const TOneShapeData& shape : store.Shape) {
      for (const TSbpData& sbp : shape.Sbp) {
        if (!sbp.IsCurve) ++lost;
      }
    }
    lost_object_count = lost;
    TCMXRect r;
    r.Left = format::RoundInt32(store.BoundBox.Left * kJobUnitsPerMm);
    r.Right = format::RoundInt32(store.BoundBox.Right * kJobUnitsPerMm);
    r.Bottom = format::RoundInt32(store.BoundBox.Bottom * kJobUnitsPerMm);
    r.Top = format::RoundInt32(store.BoundBox.Top * kJobUnitsPerMm);
    // Assigned only after all four sides have converted, so a bound that does not fit leaves the
    // caller's rectangle as it was.
    selection_rect = r;
    return true;
  } catch (const Error&) {
    return false;
  }
}

}  // namespace norv
