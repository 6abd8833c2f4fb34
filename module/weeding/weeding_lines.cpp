// The auto-lines run: a line from every outer contour to its nearest
// neighbour of the same shape or to the frame, lines back to the frame for
// sides nothing reached, trimming of crossing lines, the optional frame and
// the separators between rows and columns.
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "module/base/norv_math.h"
#include "module/shapes/box_grid.h"
#include "module/weeding/weeding_generator.h"

namespace norv::weeding {
namespace {

double Sqr(double v) {
  return v * v;
}

// Closed ranges [low1, high1] and [low2, high2] share a point.
bool RangesMeet(double low1, double high1, double low2, double high2) {
  return high1 >= low2 && high2 >= low1;
}

int32_t ReachedSides(const CrossPathNeighbors& n) {
  return int32_t{n.Left.Exist} + int32_t{n.Top.Exist} + int32_t{n.Right.Exist} +
         int32_t{n.Bottom.Exist};
}

// A neighbour path chosen as the end of a line, with the point the line aims at.
struct Candidate {
  int32_t Path = -1;
  TNodeSimple Reference;
  bool Exists() const { return Path >= 0; }
};

// The neighbour search of one outer contour P among the paths of its shape.
struct NeighbourSearch {
  TNorvOneCurve& curve;
  const CrossPathShape& record;
  int32_t pi;
  CrossPathPoints cp;
  TRectDbl own_box;
  TNodeSimple first_node;

  // A hole counts only for the contours inside it.
  bool Considered(int32_t qi) const {
    if (qi == pi) return false;
    TNorvOnePath& other = curve.GetPath(qi);
    return other.Type_() >= 0 || other.IsPointInsidePath(first_node.X, first_node.Y);
  }
  // The point of Q a line along X (to its left side) or along Y (to its
  // bottom) aims at: an outer contour is reached from outside, a hole or an
  // open path from inside.
  TNodeSimple Reference(int32_t qi, bool horizontal) const {
    const CrossPathPoints& cq = record.CurveCP[static_cast<size_t>(qi)];
    const bool outer = curve.GetPath(qi).Type_() > 0;
    if (horizontal) return outer ? cq.Left : cq.Right;
    return outer ? cq.Bottom : cq.Top;
  }
  // Q replaces the best so far when it lies beyond P, is acceptable and is
  // nearer; of equally near ones the first in the path list stays, as a scan
  // in path order keeps it.
  static void Offer(int32_t qi, TNodeSimple ref, double d, Candidate& best, double& g) {
    if (d < g || (d == g && best.Exists() && qi < best.Path)) {
      best = {qi, ref};
      g = d;
    }
  }
  void TryHorizontal(int32_t qi, Candidate& best, double& g) const {
    const TNodeSimple ref = Reference(qi, true);
    if (!(ref.X > cp.Right.X)) return;
    const TRectDbl& other_box = curve.GetPath(qi).BoundBox();
    const double dx = ref.X - cp.Right.X;
    const double dy = ref.Y - cp.Right.Y;
    const bool acceptable =
        RangesMeet(own_box.Bottom, own_box.Top, other_box.Bottom, other_box.Top) ||
        std::abs(dy) <= 2 * std::abs(dx);
    if (acceptable) Offer(qi, ref, dx * dx + dy * dy, best, g);
  }
  void TryVertical(int32_t qi, Candidate& best, double& g) const {
    const TNodeSimple ref = Reference(qi, false);
    if (!(ref.Y > cp.Top.Y)) return;
    const TRectDbl& other_box = curve.GetPath(qi).BoundBox();
    const double dx = ref.X - cp.Top.X;
    const double dy = ref.Y - cp.Top.Y;
    const bool acceptable =
        RangesMeet(own_box.Left, own_box.Right, other_box.Left, other_box.Right) ||
        std::abs(dx) <= 2 * std::abs(dy);
    if (acceptable) Offer(qi, ref, dx * dx + dy * dy, best, g);
  }
};

// The reference points of a shape's paths in two grids, one for lines along
// X and one for lines along Y, so that the nearest neighbour is found by
// looking outward from P ring by ring until no nearer point can remain.
class NeighbourGrid {
 public:
  // Below this many paths a scan is as quick. A path not yet flattened
  // would be flattened by the hole test of a scan: such shapes are scanned.
  static bool Worthwhile(const TNorvOneCurve& curve) {
    if (curve.PathCount() < kMinPaths) return false;
    for (int32_t i = 0; i < curve.PathCount(); ++i) {
      if (!curve.GetPath(i).Approximated()) return false;
    }
    return true;
  }

  NeighbourGrid(TNorvOneCurve& curve, const CrossPathShape& record)
      : horizontal_(Build(curve, record, true, off_grid_h_)),
        vertical_(Build(curve, record, false, off_grid_v_)) {}

  void Nearest(const NeighbourSearch& search, bool horizontal, Candidate& best, double& g) const {
    const BoxGrid& grid = horizontal ? horizontal_ : vertical_;
    const auto offer = [&](int32_t qi) {
      if (!search.Considered(qi)) return;
      if (horizontal) {
        search.TryHorizontal(qi, best, g);
      } else {
        search.TryVertical(qi, best, g);
      }
    };
    for (const int32_t qi : horizontal ? off_grid_h_ : off_grid_v_) offer(qi);
    const TNodeSimple from = horizontal ? search.cp.Right : search.cp.Top;
    const int32_t cx = grid.Column(from.X);
    const int32_t cy = grid.Row(from.Y);
    // Points beyond P along the line's axis lie in its column (row) or after.
    const int32_t column0 = horizontal ? cx : 0;
    const int32_t row0 = horizontal ? 0 : cy;
    const int32_t last_ring = std::max({cx, grid.Columns() - 1 - cx, cy, grid.Rows() - 1 - cy});
    for (int32_t r = 0; r <= last_ring; ++r) {
      // A point in ring r lies at least r − 1 cells away; one more cell
      // absorbs rounding at the cell borders. Equal distances still count.
      const double nearest = (r - 2) * grid.CellSize();
      if (nearest > 0 && nearest * nearest > g) break;
      for (int32_t row = std::max(cy - r, row0); row <= std::min(cy + r, grid.Rows() - 1); ++row) {
        const bool edge_row = row == cy - r || row == cy + r;
        const int32_t step = edge_row ? 1 : 2 * r;
        for (int32_t column = cx - r; column <= cx + r; column += std::max(step, 1)) {
          if (column < column0 || column >= grid.Columns()) continue;
          for (const int32_t qi : grid.Cell(column, row)) offer(qi);
        }
      }
    }
  }

 private:
  static constexpr int32_t kMinPaths = 64;

  static BoxGrid Build(TNorvOneCurve& curve, const CrossPathShape& record, bool horizontal,
                       std::vector<int32_t>& off_grid) {
    std::vector<TNodeSimple> refs;
    ExtentBuilder extent;
    for (int32_t qi = 0; qi < curve.PathCount(); ++qi) {
      const CrossPathPoints& cq = record.CurveCP[static_cast<size_t>(qi)];
      const bool outer = curve.GetPath(qi).Type_() > 0;
      const TNodeSimple ref =
          horizontal ? (outer ? cq.Left : cq.Right) : (outer ? cq.Bottom : cq.Top);
      refs.push_back(ref);
      extent.Add({ref.X, ref.Y, ref.X, ref.Y});
    }
    BoxGrid grid(extent.Extent(), refs.size());
    for (int32_t qi = 0; qi < curve.PathCount(); ++qi) {
      const TNodeSimple ref = refs[static_cast<size_t>(qi)];
      // Outside the extent (not finite) the ring bound would not hold.
      if (std::isfinite(ref.X) && std::isfinite(ref.Y)) {
        grid.Insert(qi, {ref.X, ref.Y, ref.X, ref.Y});
      } else if (!std::isnan(ref.X) && !std::isnan(ref.Y)) {
        off_grid.push_back(qi);
      }
    }
    return grid;
  }

  std::vector<int32_t> off_grid_h_;
  std::vector<int32_t> off_grid_v_;
  BoxGrid horizontal_;
  BoxGrid vertical_;
};

// A contour on the frame (a gap of 0) gives a line of no length, which the
// cast's pull-in turns around; such a line and one too short to weed with
// are not cut.
bool CastLineKept(const TNodeSimple& a, const TNodeSimple& b, bool horizontal, bool backward) {
  const double from = horizontal ? a.X : a.Y;
  const double to = horizontal ? b.X : b.Y;
  if (backward ? !(to < from) : !(to > from)) return false;
  return PointDistance(a.X, a.Y, b.X, b.Y) >= kMinCastLineLength;
}

// A crossing needs the boxes of the two edges' segments to meet within the
// intersection tolerance (1e-5 mm); index boxes grown by more miss none.
constexpr double kIndexMargin = 1e-3;

double FirstSegmentLength(const TNorvOnePath& p) {
  const TNorvOneSegment& seg = p.GetSegment(0);
  return PointDistance(seg.StartNode().X, seg.StartNode().Y, seg.EndNode().X, seg.EndNode().Y);
}

// When the two lines cross, the longer one (on equal lengths the later one)
// ends at the crossing nearest its start.
void TrimPair(TNorvOnePath& path_k, TNorvOnePath& path_m) {
  const TNodeSimpleArr crossings = path_k.GetIntersections(path_m, kTrimHotArea);
  if (crossings.empty()) return;
  TNorvOnePath& longer = FirstSegmentLength(path_k) > FirstSegmentLength(path_m) ? path_k : path_m;
  TNorvOneSegment& seg = longer.GetSegment(0);
  const TNodeSimple start = seg.StartNode();
  double best = PointDistance(start.X, start.Y, seg.EndNode().X, seg.EndNode().Y);
  std::optional<TNodeSimple> new_end;
  for (const TNodeSimple& x : crossings) {
    const double d = PointDistance(start.X, start.Y, x.X, x.Y);
    if (d < best) {
      best = d;
      new_end = x;
    }
  }
  if (new_end) {
    seg.EndNode(*new_end);
    longer.ApproximatePath(kWeedingRecDivMaxLev);
  }
}

// A line kept after the cast's pull-in and the shortening goes into the result.
void AddCutLine(TNorvOneCurve& out, TNodeSimple a, TNodeSimple b, bool horizontal, bool backward,
                double shortening) {
  if (!CastLineKept(a, b, horizontal, backward)) return;
  if (ShortenLine(a, b, shortening)) out.AddPathLine(a.X, a.Y, b.X, b.Y);
}

// 1. The nearest neighbour of a contour to its right (H) and above it (V), with
// the squared distances to beat, which start at those to the frame.
struct LineCandidates {
  Candidate H;
  Candidate V;
  double GH = 0;
  double GV = 0;
};

LineCandidates FindCandidates(const NeighbourSearch& search, const NeighbourGrid* neighbours,
                              const TRectDbl& frame) {
  LineCandidates found;
  found.GH = Sqr(frame.Right - search.cp.Right.X);
  found.GV = Sqr(frame.Top - search.cp.Top.Y);
  if (neighbours != nullptr) {
    neighbours->Nearest(search, true, found.H, found.GH);
    neighbours->Nearest(search, false, found.V, found.GV);
    return found;
  }
  for (int32_t qi = 0; qi < search.curve.PathCount(); ++qi) {
    if (!search.Considered(qi)) continue;
    search.TryHorizontal(qi, found.H, found.GH);
    search.TryVertical(qi, found.V, found.GV);
  }
  return found;
}

// The line a contour gets in the first pass: its ends, its direction, the
// path of its shape it aims at and, for a line cast with no neighbour, the
// path it ran into.
struct ContourLine {
  TNodeSimple A;
  TNodeSimple B;
  bool Horizontal = true;
  int32_t Target = -1;
  int32_t HitShape = -1;
  int32_t HitPath = -1;
};

// 2. With no neighbour the line runs to the frame in the preferred
// direction; else to the neighbour that wins or to the frame, and when
// something lies in the way, to the frame in the preferred direction.
ContourLine ChooseContourLine(TWeedingGenerator& gen, int32_t si, int32_t pi,
                              const LineCandidates& found) {
  const TRectDbl& frame = gen.OuterFrame();
  const CrossPathShape& record = gen.WorkingRecords().Shape[static_cast<size_t>(si)];
  const bool prefers_horizontal = record.HorizontalDirection;
  const CrossPathPoints cp = record.CurveCP[static_cast<size_t>(pi)];
  const TNodeSimple to_right_frame{frame.Right, cp.Right.Y};
  const TNodeSimple to_top_frame{cp.Top.X, frame.Top};
  ContourLine line;
  line.Horizontal = prefers_horizontal;
  Candidate h = found.H, v = found.V;
  if (!h.Exists() && !v.Exists()) {
    line.A = prefers_horizontal ? cp.Right : cp.Top;
    line.B = prefers_horizontal ? to_right_frame : to_top_frame;
    const CastResult cast = gen.CastLine({.Horizontal = line.Horizontal}, line.A, line.B);
    line.HitShape = cast.HitShape;
    line.HitPath = cast.HitPath;
    return line;
  }
  const double gh = found.GH, gv = found.GV;
  if (prefers_horizontal) {
    if (h.Exists() && v.Exists()) (gh < 10 * gv ? v : h) = Candidate{};
    if (h.Exists()) {
      line.A = cp.Right, line.B = h.Reference, line.Target = h.Path, line.Horizontal = true;
    } else if (gv > Sqr(frame.Right - cp.Right.X)) {
      line.A = cp.Right, line.B = to_right_frame, line.Horizontal = true;
    } else {
      line.A = cp.Top, line.B = v.Reference, line.Target = v.Path, line.Horizontal = false;
    }
  } else {
    if (h.Exists() && v.Exists()) (gv < 10 * gh ? h : v) = Candidate{};
    if (v.Exists()) {
      line.A = cp.Top, line.B = v.Reference, line.Target = v.Path, line.Horizontal = false;
    } else if (gh > Sqr(frame.Top - cp.Top.Y)) {
      line.A = cp.Top, line.B = to_top_frame, line.Horizontal = false;
    } else {
      line.A = cp.Right, line.B = h.Reference, line.Target = h.Path, line.Horizontal = true;
    }
  }
  CastRequest request{
      .OwnShape = si, .OwnPath = pi, .TargetPath = line.Target, .Horizontal = line.Horizontal};
  if (!gen.CastLine(request, line.A, line.B).Clear) {
    // Something lies in the way: go to the frame in the preferred direction.
    line.Horizontal = request.Horizontal = prefers_horizontal;
    line.A = line.Horizontal ? cp.Right : cp.Top;
    line.B = line.Horizontal ? to_right_frame : to_top_frame;
    gen.CastLine(request, line.A, line.B);
  }
  return line;
}

// 3. The sides the line touches: the contour's own, the one of the path it
// aims at, and the one of the path a line with no neighbour ran into.
void MarkReachedSides(CrossPathShapes& cross, int32_t si, int32_t pi, const ContourLine& line) {
  CrossPathShape& record = cross.Shape[static_cast<size_t>(si)];
  if (line.HitShape >= 0) {
    CrossPathNeighbors& hit = cross.Shape[static_cast<size_t>(line.HitShape)]
                                  .CurveNeighbor[static_cast<size_t>(line.HitPath)];
    (line.Horizontal ? hit.Left : hit.Bottom).Exist = true;
  }
  CrossPathNeighbors& own = record.CurveNeighbor[static_cast<size_t>(pi)];
  (line.Horizontal ? own.Right : own.Top).Exist = true;
  if (line.Target >= 0) {
    CrossPathNeighbors& aimed = record.CurveNeighbor[static_cast<size_t>(line.Target)];
    (line.Horizontal ? aimed.Left : aimed.Bottom).Exist = true;
  }
}

}  // namespace

void TWeedingGenerator::MakeWeedingLines() {
  if (source_shapes_->ShapeCount() == 0) return;
  source_shapes_->ApproximateShapes(kWeedingRecDivMaxLev, true);
  PrepareWeedingRun();
  FindCrossPoints();
  ChooseShapeDirections(true);
  BuildContourLines();
  TrimCrossingLines();
  AddSeparators();
  ShowResult(*line_shapes_);
}

void TWeedingGenerator::BuildContourLines() {
  TNorvOneShape lines;
  AddNeighbourLines(lines.Curve());
  AddFarSideLines(lines.Curve());
  AddLinesToLooseContours(lines.Curve());
  line_shapes_->AddShape(lines, false);
}

// First pass: every outer contour is tied to its nearest neighbour to the
// right or above, or to the frame.
void TWeedingGenerator::AddNeighbourLines(TNorvOneCurve& out) {
  for (int32_t si = 0; si < source_shapes_->ShapeCount(); ++si) {
    TNorvOneCurve& curve = source_shapes_->GetShape(si).Curve();
    CrossPathShape& record = cross_.Shape[static_cast<size_t>(si)];
    std::optional<NeighbourGrid> neighbours;
    if (NeighbourGrid::Worthwhile(curve)) neighbours.emplace(curve, record);
    for (int32_t pi = 0; pi < curve.PathCount(); ++pi) {
      TNorvOnePath& path = curve.GetPath(pi);
      if (path.Type_() <= 0) continue;
      const CrossPathPoints cp = record.CurveCP[static_cast<size_t>(pi)];
      const NeighbourSearch search{curve, record,          pi,
                                   cp,    path.BoundBox(), path.GetSegment(0).StartNode()};
      const LineCandidates found =
          FindCandidates(search, neighbours ? &*neighbours : nullptr, outer_frame_);
      const ContourLine line = ChooseContourLine(*this, si, pi, found);
      MarkReachedSides(cross_, si, pi, line);
      AddCutLine(out, line.A, line.B, line.Horizontal, false, Parameters.Lines.Shortening);
    }
  }
}

// Second pass: the side facing away from the first line goes to the frame.
void TWeedingGenerator::AddFarSideLines(TNorvOneCurve& out) {
  const TRectDbl& frame = outer_frame_;
  for (int32_t si = 0; si < source_shapes_->ShapeCount(); ++si) {
    TNorvOneCurve& curve = source_shapes_->GetShape(si).Curve();
    CrossPathShape& record = cross_.Shape[static_cast<size_t>(si)];
    const bool horizontal = record.HorizontalDirection;
    for (int32_t pi = 0; pi < curve.PathCount(); ++pi) {
      if (curve.GetPath(pi).Type_() <= 0) continue;
      const CrossPathPoints& cp = record.CurveCP[static_cast<size_t>(pi)];
      CrossPathNeighbors& own = record.CurveNeighbor[static_cast<size_t>(pi)];
      CrossPathNeighbor& side = horizontal ? own.Left : own.Bottom;
      if (side.Exist) continue;
      side.Exist = true;
      TNodeSimple a = horizontal ? cp.Left : cp.Bottom;
      TNodeSimple b =
          horizontal ? TNodeSimple{frame.Left, cp.Left.Y} : TNodeSimple{cp.Bottom.X, frame.Bottom};
      CastLine({.Horizontal = horizontal, .Backward = true}, a, b);
      AddCutLine(out, a, b, horizontal, true, Parameters.Lines.Shortening);
    }
  }
}

// Third pass: a contour still held by fewer than two lines gets one more.
void TWeedingGenerator::AddLinesToLooseContours(TNorvOneCurve& out) {
  const TRectDbl& frame = outer_frame_;
  for (int32_t si = 0; si < source_shapes_->ShapeCount(); ++si) {
    TNorvOneCurve& curve = source_shapes_->GetShape(si).Curve();
    CrossPathShape& record = cross_.Shape[static_cast<size_t>(si)];
    const bool horizontal = record.HorizontalDirection;
    for (int32_t pi = 0; pi < curve.PathCount(); ++pi) {
      if (curve.GetPath(pi).Type_() <= 0) continue;
      CrossPathNeighbors& own = record.CurveNeighbor[static_cast<size_t>(pi)];
      if (ReachedSides(own) >= 2) continue;
      const CrossPathPoints& cp = record.CurveCP[static_cast<size_t>(pi)];
      (horizontal ? own.Right : own.Top).Exist = true;
      TNodeSimple a = horizontal ? cp.Right : cp.Top;
      TNodeSimple b =
          horizontal ? TNodeSimple{frame.Right, cp.Right.Y} : TNodeSimple{cp.Top.X, frame.Top};
      CastLine({.Horizontal = horizontal}, a, b);
      AddCutLine(out, a, b, horizontal, false, Parameters.Lines.Shortening);
    }
  }
}

void TWeedingGenerator::TrimCrossingLines() {
  std::vector<int32_t> near;
  for (int32_t si = 0; si < line_shapes_->ShapeCount(); ++si) {
    TNorvOneCurve& curve = line_shapes_->GetShape(si).Curve();
    // Cuts only shorten a line, so boxes entered before any cut cover every
    // crossing met later; the pairs are still taken k before m, m ascending.
    ExtentBuilder extent;
    for (int32_t k = 0; k < curve.PathCount(); ++k) {
      TRectDbl box;
      if (IndexBox(curve.GetPath(k), box)) extent.Add(box);
    }
    BoxGrid grid(extent.Extent(), static_cast<size_t>(curve.PathCount()));
    for (int32_t k = 0; k < curve.PathCount(); ++k) {
      TRectDbl box;
      if (IndexBox(curve.GetPath(k), box)) {
        grid.Insert(k, Grown(box, kIndexMargin));
      } else {
        grid.InsertEverywhere(k);
      }
    }
    for (int32_t k = 0; k < curve.PathCount(); ++k) {
      TRectDbl box;
      if (IndexBox(curve.GetPath(k), box)) {
        grid.Query(Grown(box, kIndexMargin), near);
      } else {
        near.clear();
        for (int32_t m = k + 1; m < curve.PathCount(); ++m) near.push_back(m);
      }
      for (const int32_t m : near) {
        if (m <= k) continue;
        TrimPair(curve.GetPath(k), curve.GetPath(m));
      }
    }
  }

  if (Parameters.Lines.DrawFrame) {
    const TRectDbl& f = outer_frame_;
    TNorvOneShape frame;
    TNorvOneCurve& curve = frame.Curve();
    curve.AddPathLine(f.Left, f.Bottom, f.Right, f.Bottom);
    curve.AddPathLine(f.Right, f.Bottom, f.Right, f.Top);
    curve.AddPathLine(f.Right, f.Top, f.Left, f.Top);
    curve.AddPathLine(f.Left, f.Top, f.Left, f.Bottom);
    line_shapes_->AddShape(frame, false);
  }

  for (int32_t si = 0; si < line_shapes_->ShapeCount(); ++si) {
    line_shapes_->GetShape(si).ColorSet(kResultColor, kResultColor, kResultWidth);
  }
}

namespace {

// A band of contours along one axis: [Low, High] is the range the separators
// keep out of.
struct Band {
  double Low;
  double High;
};

// Bands from the boxes' ranges along one axis, each box joining the first
// band it meets; then the separator positions through the middle of every gap
// to the nearest band beyond, unless the band's end lies inside another band.
std::vector<double> SeparatorPositions(const std::vector<Band>& boxes) {
  std::vector<Band> bands;
  for (const Band& box : boxes) {
    auto meets = [&](const Band& band) { return band.High >= box.Low && box.High >= band.Low; };
    auto it = std::find_if(bands.begin(), bands.end(), meets);
    if (it == bands.end()) {
      bands.push_back(box);
    } else {
      it->Low = std::min(it->Low, box.Low);
      it->High = std::max(it->High, box.High);
    }
  }
  // Neighbour swaps only on a strictly larger Low, so equal bands keep their order.
  std::stable_sort(bands.begin(), bands.end(),
                   [](const Band& a, const Band& b) { return a.Low < b.Low; });

  std::vector<double> positions;
  for (size_t j = 0; j + 1 < bands.size(); ++j) {
    const double end = bands[j].High;
    bool covered = false;
    std::optional<double> gap;
    for (size_t o = 0; o < bands.size(); ++o) {
      if (o == j) continue;
      if (bands[o].High > end && end > bands[o].Low) covered = true;
      if (bands[o].Low > end) {
        const double f = bands[o].Low - end;
        if (!gap || f < *gap) gap = f;
      }
    }
    if (!covered && gap) positions.push_back(end + *gap / 2);
  }
  return positions;
}

}  // namespace

void TWeedingGenerator::AddSeparators() {
  const SeparatorsMode mode = Parameters.Lines.Separators;
  if (mode == SeparatorsMode::No) return;
  TNorvOneShape separators;
  if (mode == SeparatorsMode::Horizontal || mode == SeparatorsMode::Both) {
    AddRowSeparators(separators.Curve());
  }
  if (mode == SeparatorsMode::Vertical || mode == SeparatorsMode::Both) {
    AddColumnSeparators(separators.Curve());
  }
  if (!separators.Curve().HasPath()) return;
  separators.ColorSet(kSeparatorFill, kSeparatorColor, kSeparatorWidth);
  line_shapes_->AddShape(separators, false);
}

void TWeedingGenerator::AddRowSeparators(TNorvOneCurve& separators) {
  std::vector<Band> boxes;
  for (int32_t si = 0; si < source_shapes_->ShapeCount(); ++si) {
    const TNorvOneCurve& curve = source_shapes_->GetShape(si).Curve();
    for (int32_t pi = 0; pi < curve.PathCount(); ++pi) {
      const TRectDbl& box = curve.GetPath(pi).BoundBox();
      boxes.push_back({box.Bottom, box.Top});
    }
  }
  for (double y : SeparatorPositions(boxes)) {
    separators.AddPathLine(outer_frame_.Left, y, outer_frame_.Right, y);
  }
}

void TWeedingGenerator::AddColumnSeparators(TNorvOneCurve& separators) {
  std::vector<Band> boxes;
  for (int32_t si = 0; si < source_shapes_->ShapeCount(); ++si) {
    const TNorvOneCurve& curve = source_shapes_->GetShape(si).Curve();
    for (int32_t pi = 0; pi < curve.PathCount(); ++pi) {
      const TRectDbl& box = curve.GetPath(pi).BoundBox();
      boxes.push_back({box.Left, box.Right});
    }
  }
  for (double x : SeparatorPositions(boxes)) {
    separators.AddPathLine(x, outer_frame_.Bottom, x, outer_frame_.Top);
  }
}

}  // namespace norv::weeding
