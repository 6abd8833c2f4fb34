// The auto-lines run: a line from every outer contour to its nearest
// neighbour of the same shape or to the frame, lines back to the frame for
// sides nothing reached, trimming of crossing lines, the optional frame and
// the separators between rows and columns.
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "module/preview/norv_math.h"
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
  const double s = Parameters.Lines.Shortening;
  const TRectDbl frame = outer_frame_;
  TNorvOneShape lines;
  TNorvOneCurve& out = lines.Curve();
  const auto add_line = [&](TNodeSimple a, TNodeSimple b) {
    if (ShortenLine(a, b, s)) out.AddPathLine(a.X, a.Y, b.X, b.Y);
  };

  for (int32_t si = 0; si < source_shapes_->ShapeCount(); ++si) {
    TNorvOneCurve& curve = source_shapes_->GetShape(si).Curve();
    CrossPathShape& record = cross_.Shape[static_cast<size_t>(si)];
    const bool prefers_horizontal = record.HorizontalDirection;
    for (int32_t pi = 0; pi < curve.PathCount(); ++pi) {
      TNorvOnePath& path = curve.GetPath(pi);
      if (path.Type_() <= 0) continue;
      const CrossPathPoints cp = record.CurveCP[static_cast<size_t>(pi)];
      const TRectDbl own_box = path.BoundBox();
      const TNodeSimple first_node = path.GetSegment(0).StartNode();

      // 1. The nearest neighbour to the right (H) and above (V).
      double gh = Sqr(frame.Right - cp.Right.X);
      double gv = Sqr(frame.Top - cp.Top.Y);
      Candidate h, v;
      for (int32_t qi = 0; qi < curve.PathCount(); ++qi) {
        if (qi == pi) continue;
        TNorvOnePath& other = curve.GetPath(qi);
        // A hole counts only for the contours inside it.
        if (other.Type_() < 0 && !other.IsPointInsidePath(first_node.X, first_node.Y)) continue;
        const CrossPathPoints& cq = record.CurveCP[static_cast<size_t>(qi)];
        const bool outer = other.Type_() > 0;
        const TNodeSimple ref_h = outer ? cq.Left : cq.Right;
        const TNodeSimple ref_v = outer ? cq.Bottom : cq.Top;
        if (ref_h.X < cp.Right.X && cp.Top.Y > ref_v.Y) continue;  // neither right nor above
        const TRectDbl& other_box = other.BoundBox();
        if (ref_h.X > cp.Right.X) {
          const double dx = ref_h.X - cp.Right.X;
          const double dy = ref_h.Y - cp.Right.Y;
          const bool acceptable =
              RangesMeet(own_box.Bottom, own_box.Top, other_box.Bottom, other_box.Top) ||
              std::abs(dy) <= 2 * std::abs(dx);
          const double d = dx * dx + dy * dy;
          if (acceptable && d < gh) {
            h = {qi, ref_h};
            gh = d;
          }
        }
        if (ref_v.Y > cp.Top.Y) {
          const double dx = ref_v.X - cp.Top.X;
          const double dy = ref_v.Y - cp.Top.Y;
          const bool acceptable =
              RangesMeet(own_box.Left, own_box.Right, other_box.Left, other_box.Right) ||
              std::abs(dx) <= 2 * std::abs(dy);
          const double d = dx * dx + dy * dy;
          if (acceptable && d < gv) {
            v = {qi, ref_v};
            gv = d;
          }
        }
      }

      // 2. The line: its ends, its direction and the path it aims at.
      const TNodeSimple to_right_frame{frame.Right, cp.Right.Y};
      const TNodeSimple to_top_frame{cp.Top.X, frame.Top};
      TNodeSimple a, b;
      bool horizontal = prefers_horizontal;
      int32_t target = -1;
      if (!h.Exists() && !v.Exists()) {
        a = prefers_horizontal ? cp.Right : cp.Top;
        b = prefers_horizontal ? to_right_frame : to_top_frame;
        const CastResult cast = CastLine(-1, -1, -1, horizontal, false, a, b);
        if (cast.HitShape >= 0) {
          CrossPathNeighbors& hit = cross_.Shape[static_cast<size_t>(cast.HitShape)]
                                        .CurveNeighbor[static_cast<size_t>(cast.HitPath)];
          (horizontal ? hit.Left : hit.Bottom).Exist = true;
        }
      } else {
        if (prefers_horizontal) {
          if (h.Exists() && v.Exists()) (gh < 10 * gv ? v : h) = Candidate{};
          if (h.Exists()) {
            a = cp.Right, b = h.Reference, target = h.Path, horizontal = true;
          } else if (gv > Sqr(frame.Right - cp.Right.X)) {
            a = cp.Right, b = to_right_frame, horizontal = true;
          } else {
            a = cp.Top, b = v.Reference, target = v.Path, horizontal = false;
          }
        } else {
          if (h.Exists() && v.Exists()) (gv < 10 * gh ? h : v) = Candidate{};
          if (v.Exists()) {
            a = cp.Top, b = v.Reference, target = v.Path, horizontal = false;
          } else if (gh > Sqr(frame.Top - cp.Top.Y)) {
            a = cp.Top, b = to_top_frame, horizontal = false;
          } else {
            a = cp.Right, b = h.Reference, target = h.Path, horizontal = true;
          }
        }
        if (!CastLine(si, pi, target, horizontal, false, a, b).Clear) {
          // Something lies in the way: go to the frame in the preferred direction.
          horizontal = prefers_horizontal;
          a = horizontal ? cp.Right : cp.Top;
          b = horizontal ? to_right_frame : to_top_frame;
          CastLine(si, pi, target, horizontal, false, a, b);
        }
      }

      // 3. The sides the line touches.
      CrossPathNeighbors& own = record.CurveNeighbor[static_cast<size_t>(pi)];
      (horizontal ? own.Right : own.Top).Exist = true;
      if (target >= 0) {
        CrossPathNeighbors& aimed = record.CurveNeighbor[static_cast<size_t>(target)];
        (horizontal ? aimed.Left : aimed.Bottom).Exist = true;
      }
      add_line(a, b);
    }
  }

  // Second pass: the side facing away from the first line goes to the frame.
  for (int32_t si = 0; si < source_shapes_->ShapeCount(); ++si) {
    TNorvOneCurve& curve = source_shapes_->GetShape(si).Curve();
    CrossPathShape& record = cross_.Shape[static_cast<size_t>(si)];
    for (int32_t pi = 0; pi < curve.PathCount(); ++pi) {
      if (curve.GetPath(pi).Type_() <= 0) continue;
      const CrossPathPoints& cp = record.CurveCP[static_cast<size_t>(pi)];
      CrossPathNeighbors& own = record.CurveNeighbor[static_cast<size_t>(pi)];
      TNodeSimple a, b;
      if (record.HorizontalDirection) {
        if (own.Left.Exist) continue;
        own.Left.Exist = true;
        a = cp.Left;
        b = {frame.Left, cp.Left.Y};
      } else {
        if (own.Bottom.Exist) continue;
        own.Bottom.Exist = true;
        a = cp.Bottom;
        b = {cp.Bottom.X, frame.Bottom};
      }
      CastLine(-1, -1, -1, record.HorizontalDirection, true, a, b);
      add_line(a, b);
    }
  }

  // Third pass: a contour still held by fewer than two lines gets one more.
  for (int32_t si = 0; si < source_shapes_->ShapeCount(); ++si) {
    TNorvOneCurve& curve = source_shapes_->GetShape(si).Curve();
    CrossPathShape& record = cross_.Shape[static_cast<size_t>(si)];
    for (int32_t pi = 0; pi < curve.PathCount(); ++pi) {
      if (curve.GetPath(pi).Type_() <= 0) continue;
      CrossPathNeighbors& own = record.CurveNeighbor[static_cast<size_t>(pi)];
      if (ReachedSides(own) >= 2) continue;
      const CrossPathPoints& cp = record.CurveCP[static_cast<size_t>(pi)];
      TNodeSimple a, b;
      if (record.HorizontalDirection) {
        own.Right.Exist = true;
        a = cp.Right;
        b = {frame.Right, cp.Right.Y};
      } else {
        own.Top.Exist = true;
        a = cp.Top;
        b = {cp.Top.X, frame.Top};
      }
      CastLine(-1, -1, -1, record.HorizontalDirection, false, a, b);
      add_line(a, b);
    }
  }

  line_shapes_->AddShape(lines, false);
}

void TWeedingGenerator::TrimCrossingLines() {
  for (int32_t si = 0; si < line_shapes_->ShapeCount(); ++si) {
    TNorvOneCurve& curve = line_shapes_->GetShape(si).Curve();
    for (int32_t k = 0; k < curve.PathCount(); ++k) {
      for (int32_t m = k + 1; m < curve.PathCount(); ++m) {
        TNorvOnePath& path_k = curve.GetPath(k);
        TNorvOnePath& path_m = curve.GetPath(m);
        const TNodeSimpleArr crossings = path_k.GetIntersections(path_m, kTrimHotArea);
        if (crossings.empty()) continue;
        const auto first_length = [](const TNorvOnePath& p) {
          const TNorvOneSegment& seg = p.GetSegment(0);
          return PointDistance(seg.StartNode().X, seg.StartNode().Y, seg.EndNode().X,
                               seg.EndNode().Y);
        };
        // The longer line gives way; on equal lengths the later one.
        TNorvOnePath& longer = first_length(path_k) > first_length(path_m) ? path_k : path_m;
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
