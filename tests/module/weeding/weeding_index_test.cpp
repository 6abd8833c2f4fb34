// The indexed steps of the weeding generator against plain scans over every
// shape and path, on seeded random layouts: rows of letters with counters,
// touching and overlapping, one letter a shape, words a shape or everything
// in one shape. The output must be the same line for line, bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "module/base/norv_math.h"
#include "module/shapes/shapes.h"
#include "module/weeding/weeding_generator.h"

namespace norv::weeding {
namespace {

// ---- Random layouts ---------------------------------------------------

void AddEllipse(TNorvOneCurve& curve, double cx, double cy, double rx, double ry) {
  // Scales the control handles of the four cubic quarter curves, so that together they come close
  // to an ellipse.
  const double k = 0.5523;
  TNorvOnePath path;
  TNorvOneSegment s;
  // The quarters run from the right extreme over the top, the left and the bottom. Each starts at
  // the exact point where the previous one ended, and the last returns to the first point, so the
  // outline closes on itself.
  s.MakeCurve(cx + rx, cy, cx + rx, cy + k * ry, cx + k * rx, cy + ry, cx, cy + ry);
  path.AddSegment(s);
  s.MakeCurve(cx, cy + ry, cx - k * rx, cy + ry, cx - rx, cy + k * ry, cx - rx, cy);
  path.AddSegment(s);
  s.MakeCurve(cx - rx, cy, cx - rx, cy - k * ry, cx - k * rx, cy - ry, cx, cy - ry);
  path.AddSegment(s);
  s.MakeCurve(cx, cy - ry, cx + k * rx, cy - ry, cx + rx, cy - k * ry, cx + rx, cy);
  path.AddSegment(s);
  curve.AddPath(path);
}

// One letter in the cell [x, x + w] × [y, y + h]: a box or a ring, with a
// counter, sometimes two, sometimes an island in the counter, sometimes an
// open stroke beside it.
void AddLetter(std::mt19937& random, TNorvOneCurve& curve, double x, double y, double w, double h) {
  // Gives 0 to n - 1 and consumes one value of the generator. The sequence of std::mt19937 is
  // fixed by the standard, so a seed names the same layout everywhere, which
  // std::uniform_int_distribution does not promise. A draw added or removed here changes
  // everything that follows it for that seed.
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  switch (pick(4)) {
    case 0:
      curve.AddPathRectangle(x, y, x + w, y + h);
      break;
    case 1:
      curve.AddPathRectangle(x, y, x + w, y + h);
      curve.AddPathRectangle(x + w * 0.25, y + h * 0.2, x + w * 0.75, y + h * 0.45);
      curve.AddPathRectangle(x + w * 0.25, y + h * 0.55, x + w * 0.75, y + h * 0.8);
      break;
    case 2:
      AddEllipse(curve, x + w / 2, y + h / 2, w / 2, h / 2);
      AddEllipse(curve, x + w / 2, y + h / 2, w / 4, h / 3);
      // An island lies in the counter, which lies in the ring. Its first node is inside two closed
      // paths, so its type flips twice and comes out positive again.
      if (pick(2) == 0) AddEllipse(curve, x + w / 2, y + h / 2, w / 10, h / 8);
      break;
    default:
      curve.AddPathRectangle(x, y, x + w, y + h);
      curve.AddPathRectangle(x + w * 0.3, y + h * 0.3, x + w * 0.7, y + h * 0.7);
      // With a gap of 0 or -1 the next letter starts left of this stroke, so the stroke can end up
      // inside that letter.
      if (pick(3) == 0) curve.AddPathLine(x + w + 0.2, y, x + w + 0.2, y + h * 0.6);
      break;
  }
}

// Letters in rows, spaced so that some touch exactly and some overlap;
// grouping 0: a shape per letter, 1: a shape per word, 2: one shape; 3: a
// shape per letter, strewn at random so that merged boxes take odd shapes.
void RandomLayout(uint32_t seed, int letters, int grouping, TNorvShapes& shapes) {
  std::mt19937 random(seed);
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  // A gap of -1 overlaps the next letter by one unit. The 0.0 stands twice, so letters that touch
  // exactly come up in two of seven draws.
  const double gaps[] = {-1.0, 0.0, 0.0, 0.5, 1.5, 3.0, 6.0};
  // Letters are 8 to 9.5 high and shifted up by at most 0.5, so with a pitch of 8 the rows touch
  // or overlap by up to 2, while with 12 at least 2 stays free between them.
  const double pitches[] = {8.0, 12.0, 15.0};
  const double pitch = pitches[pick(3)];
  const int per_row = 4 + pick(20);
  auto shape = std::make_unique<TNorvOneShape>();
  double x = 0;
  int word_left = 1 + pick(6);
  for (int i = 0; i < letters; ++i) {
    const int row = i / per_row;
    if (i % per_row == 0) x = pick(3);
    const double w = 4 + pick(5);
    const double h = 8 + pick(4) * 0.5;
    double y = row * pitch + pick(3) * 0.25;
    // Replaces the row position, but only after its draws were made. The comma operator fixes that
    // x is drawn before y. Quarter steps from 0 to 59.75 make box edges that coincide exactly
    // fairly likely.
    if (grouping == 3) x = pick(240) * 0.25, y = pick(240) * 0.25;
    AddLetter(random, shape->Curve(), x, y, w, h);
    x += w + gaps[pick(7)];
    // The decrement is the left operand of ||, so it runs for each letter. A word also ends with
    // its row, so no word is split over two rows.
    const bool word_ends = --word_left == 0 || (i + 1) % per_row == 0;
    if (word_ends) word_left = 1 + pick(6);
    if (grouping == 0 || grouping == 3 || (grouping == 1 && word_ends)) {
      shapes.AddShape(*shape, false);
      shape = std::make_unique<TNorvOneShape>();
    }
  }
  // Takes what the loop left over: the whole layout for grouping 2, or a last word that was cut
  // short for grouping 1. After a letter that was just added the shape is empty, and no empty
  // shape goes in.
  if (shape->Curve().HasPath()) shapes.AddShape(*shape, false);
  shapes.ApproximateShapes(kWeedingRecDivMaxLev, true);
}

// ---- The plain scans --------------------------------------------------

// Every path's type from a test of its first node against every other
// closed path of its curve.
std::vector<int8_t> ScannedTypes(TNorvOneCurve& curve) {
  std::vector<int8_t> types;
  for (int32_t i = 0; i < curve.PathCount(); ++i) {
    TNorvOnePath& path = curve.GetPath(i);
    int8_t type = 0;
    if (path.Closed()) {
      // Starts at 1 and changes sign for each closed path around the first node: an even depth
      // ends at 1, an odd one at -1. A ring, its counter and an island in it give 1, -1, 1. Open
      // paths keep 0 and enclose nothing.
      type = 1;
      const TNodeSimple first = path.GetSegment(0).StartNode();
      for (int32_t j = 0; j < curve.PathCount(); ++j) {
        if (j == i || !curve.GetPath(j).Closed()) continue;
        if (curve.GetPath(j).IsPointInsidePath(first.X, first.Y)) type = static_cast<int8_t>(-type);
      }
    }
    types.push_back(type);
  }
  return types;
}

// Shortens the segment from p to q in place, along one axis. Hits on the own path move p outward,
// hits on other paths pull q in, and only hits on paths that are neither own nor target clear the
// Clear flag. With own_shape -1 no path counts as own or target, so every hit is an obstacle.
CastResult ScannedCast(TNorvShapes& source, int32_t own_shape, int32_t own_path,
                       int32_t target_path, bool horizontal, bool backward, TNodeSimple& p,
                       TNodeSimple& q) {
  // References to the coordinate that varies, so that the same code serves both axes and writes
  // straight into the caller's points.
  double& p_along = horizontal ? p.X : p.Y;
  double& q_along = horizontal ? q.X : q.Y;
  const double inset = backward ? kCastInsetBackward : kCastInsetForward;
  const double step = backward ? -inset : inset;
  p_along += step;
  q_along -= step;
  // True if a lies beyond b in the direction of the cast. For a backward cast the smaller value is
  // the further one, so 3 is further than 5.
  const auto further = [backward](double a, double b) { return backward ? a < b : a > b; };
  // Built once from the shifted ends, before any hit moves p or q. All paths are therefore tested
  // against the same full segment, and the scan order cannot change which hits are found.
  TNorvOnePath line;
  line.CreatePathFromTwoPoints(p.X, p.Y, q.X, q.Y);
  line.ApproximatePath(kWeedingRecDivMaxLev);
  const TRectDbl line_box = line.BoundBox();
  CastResult result;
  for (int32_t s = 0; s < source.ShapeCount(); ++s) {
    TNorvOneShape& shape = source.GetShape(s);
    if (!BoxesOverlap(shape.BoundBox(), line_box)) continue;
    for (int32_t i = 0; i < shape.Curve().PathCount(); ++i) {
      const bool own = s == own_shape && i == own_path;
      const bool target = s == own_shape && i == target_path;
      for (const TNodeSimple& x : shape.Curve().GetPath(i).GetIntersections(line, 1e-5)) {
        const double x_along = horizontal ? x.X : x.Y;
        if (own) {
          // Keeps the furthest own hit: if the cast crosses its own outline at 2 and at 8, it
          // starts at 8, where it finally leaves the path.
          if (further(x_along, p_along)) p_along = x_along;
        } else if (target) {
          if (further(q_along, x_along)) q_along = x_along;
        } else {
          // Set for each foreign hit, even one that does not bring q nearer. If a target met
          // earlier in the scan already pulled q closer, the cast is not clear and yet the hit is
          // not recorded.
          result.Clear = false;
          // The comparison is strict, so of two paths hit at the same coordinate the first in scan
          // order is recorded. An indexed cast has to visit its candidates in that order to report
          // the same path.
          if (further(q_along, x_along)) {
            q_along = x_along;
            result.HitShape = s;
            result.HitPath = i;
          }
        }
      }
    }
  }
  return result;
}

struct Line {
  TNodeSimple a, b;
  bool operator==(const Line&) const = default;
};

double Sqr(double v) {
  return v * v;
}

// Closed intervals, so ranges that only share an end count as meeting: 0 to 5 meets 5 to 9.
bool Meet(double low1, double high1, double low2, double high2) {
  return high1 >= low2 && high2 >= low1;
}

bool Kept(const TNodeSimple& a, const TNodeSimple& b, bool horizontal, bool backward) {
  const double from = horizontal ? a.X : a.Y;
  const double to = horizontal ? b.X : b.Y;
  // Hits can push the start past the end. Such a line now runs against its direction, or has no
  // length, and is dropped.
  if (backward ? !(to < from) : !(to > from)) return false;
  return PointDistance(a.X, a.Y, b.X, b.Y) >= kMinCastLineLength;
}

// The lines of one run, every neighbour search and cast a scan over all
// paths, then every pair of lines trimmed.
std::vector<Line> ScannedLines(TNorvShapes& source, CrossPathShapes cross, const TRectDbl& frame,
                               double s) {
  // The records come in by value, so the Exist flags set below stay in this copy. The first pass
  // sets flags that the later ones read, so the order of the passes matters as well as the order
  // of the lines.
  std::vector<Line> out;
  // Takes its points by value, since shortening changes them. The length is tested before the
  // shortening, and a line that ShortenLine refuses is left out too.
  const auto add = [&](TNodeSimple a, TNodeSimple b, bool horizontal, bool backward) {
    if (Kept(a, b, horizontal, backward) && ShortenLine(a, b, s)) out.push_back({a, b});
  };
  for (int32_t si = 0; si < source.ShapeCount(); ++si) {
    TNorvOneCurve& curve = source.GetShape(si).Curve();
    CrossPathShape& record = cross.Shape[static_cast<size_t>(si)];
    const bool ph = record.HorizontalDirection;
    for (int32_t pi = 0; pi < curve.PathCount(); ++pi) {
      TNorvOnePath& path = curve.GetPath(pi);
      // Only paths of positive type send out lines. Counters and open strokes can be aimed at or
      // hit, but start nothing.
      if (path.Type_() <= 0) continue;
      const CrossPathPoints cp = record.CurveCP[static_cast<size_t>(pi)];
      const TRectDbl own_box = path.BoundBox();
      const TNodeSimple first = path.GetSegment(0).StartNode();
      // The best squared distances start at the distance to the frame, so a neighbour must be
      // nearer than that to win. With the frame 10 away the bound is 100, and a neighbour at dx 6
      // and dy 0 wins with 36.
      double gh = Sqr(frame.Right - cp.Right.X), gv = Sqr(frame.Top - cp.Top.Y);
      int32_t h = -1, v = -1;
      TNodeSimple href, vref;
      for (int32_t qi = 0; qi < curve.PathCount(); ++qi) {
        if (qi == pi) continue;
        TNorvOnePath& other = curve.GetPath(qi);
        // A counter matters only to a path inside it, such as an island, whose line can then end
        // on the counter's wall.
        if (other.Type_() < 0 && !other.IsPointInsidePath(first.X, first.Y)) continue;
        const CrossPathPoints& cq = record.CurveCP[static_cast<size_t>(qi)];
        const bool outer = other.Type_() > 0;
        // An outer path is met on its near side, left or bottom. Anything else is met on its far
        // side, right or top, because a line from inside a counter reaches that wall from within.
        const TNodeSimple rh = outer ? cq.Left : cq.Right;
        const TNodeSimple rv = outer ? cq.Bottom : cq.Top;
        // A neighbour that is both left of and below the path would fail both tests further down
        // as well, so leaving early changes no result.
        if (rh.X < cp.Right.X && cp.Top.Y > rv.Y) continue;
        const TRectDbl& ob = other.BoundBox();
        if (rh.X > cp.Right.X) {
          const double dx = rh.X - cp.Right.X, dy = rh.Y - cp.Right.Y;
          // The neighbour must share some height with this path or lie within a cone: with dx 3, a
          // dy of 6 still passes and 7 does not.
          const bool ok = Meet(own_box.Bottom, own_box.Top, ob.Bottom, ob.Top) ||
                          std::abs(dy) <= 2 * std::abs(dx);
          // Strictly nearer, so of two neighbours at equal distance the one with the lower path
          // index stays.
          if (ok && dx * dx + dy * dy < gh) h = qi, href = rh, gh = dx * dx + dy * dy;
        }
        if (rv.Y > cp.Top.Y) {
          const double dx = rv.X - cp.Top.X, dy = rv.Y - cp.Top.Y;
          const bool ok = Meet(own_box.Left, own_box.Right, ob.Left, ob.Right) ||
                          std::abs(dx) <= 2 * std::abs(dy);
          if (ok && dx * dx + dy * dy < gv) v = qi, vref = rv, gv = dx * dx + dy * dy;
        }
      }
      const TNodeSimple right_frame{frame.Right, cp.Right.Y}, top_frame{cp.Top.X, frame.Top};
      TNodeSimple a, b;
      bool horizontal = ph;
      int32_t target = -1;
      if (h < 0 && v < 0) {
        a = ph ? cp.Right : cp.Top;
        b = ph ? right_frame : top_frame;
        // Nothing to aim at, so the line heads for the frame in the preferred direction. Paths of
        // all shapes can stop it, and the one that does is marked as reached from its left or
        // bottom, which spares it a backward line in pass 2 if that is its preferred axis.
        const CastResult cast = ScannedCast(source, -1, -1, -1, horizontal, false, a, b);
        if (cast.HitShape >= 0) {
          CrossPathNeighbors& hit = cross.Shape[static_cast<size_t>(cast.HitShape)]
                                        .CurveNeighbor[static_cast<size_t>(cast.HitPath)];
          (horizontal ? hit.Left : hit.Bottom).Exist = true;
        }
      } else {
        if (ph) {
          // With both neighbours found, one is dropped in favour of the preferred direction. The
          // distances are squared: gh 90 against gv 10 keeps the horizontal neighbour since 90 <
          // 100, while gh 100 loses to the vertical one.
          if (h >= 0 && v >= 0) (gh < 10 * gv ? v : h) = -1;
          if (h >= 0) {
            a = cp.Right, b = href, target = h, horizontal = true;
          } else if (gv > Sqr(frame.Right - cp.Right.X)) {
            // Only an upward neighbour is left and the right frame edge is nearer than it, so the
            // line keeps the preferred direction and has no target.
            a = cp.Right, b = right_frame, horizontal = true;
          } else {
            a = cp.Top, b = vref, target = v, horizontal = false;
          }
        } else {
          // The same choice with the axes exchanged.
          if (h >= 0 && v >= 0) (gv < 10 * gh ? h : v) = -1;
          if (v >= 0) {
            a = cp.Top, b = vref, target = v, horizontal = false;
          } else if (gh > Sqr(frame.Top - cp.Top.Y)) {
            a = cp.Top, b = top_frame, horizontal = false;
          } else {
            a = cp.Right, b = href, target = h, horizontal = true;
          }
        }
        // Another path stands between this one and its target, so the line is started afresh
        // towards the frame in the preferred direction. Both points must be set again because the
        // first cast has already moved them. The target stays as chosen and is still marked below.
        if (!ScannedCast(source, si, pi, target, horizontal, false, a, b).Clear) {
          horizontal = ph;
          a = horizontal ? cp.Right : cp.Top;
          b = horizontal ? right_frame : top_frame;
          ScannedCast(source, si, pi, target, horizontal, false, a, b);
        }
      }
      // The sides are marked whether or not the line survives the length test in add, so a dropped
      // line still counts as made for the later passes.
      CrossPathNeighbors& own = record.CurveNeighbor[static_cast<size_t>(pi)];
      (horizontal ? own.Right : own.Top).Exist = true;
      if (target >= 0) {
        CrossPathNeighbors& aimed = record.CurveNeighbor[static_cast<size_t>(target)];
        (horizontal ? aimed.Left : aimed.Bottom).Exist = true;
      }
      add(a, b, horizontal, false);
    }
  }
  for (int pass = 2; pass <= 3; ++pass) {
    for (int32_t si = 0; si < source.ShapeCount(); ++si) {
      TNorvOneCurve& curve = source.GetShape(si).Curve();
      CrossPathShape& record = cross.Shape[static_cast<size_t>(si)];
      const bool ph = record.HorizontalDirection;
      for (int32_t pi = 0; pi < curve.PathCount(); ++pi) {
        if (curve.GetPath(pi).Type_() <= 0) continue;
        const CrossPathPoints& cp = record.CurveCP[static_cast<size_t>(pi)];
        CrossPathNeighbors& own = record.CurveNeighbor[static_cast<size_t>(pi)];
        TNodeSimple a, b;
        if (pass == 2) {
          // Pass 2 sends a line back to the left or bottom frame edge, but only from paths that no
          // line of the first pass has marked on that side.
          CrossPathNeighbor& side = ph ? own.Left : own.Bottom;
          if (side.Exist) continue;
          side.Exist = true;
          a = ph ? cp.Left : cp.Bottom;
          b = ph ? TNodeSimple{frame.Left, cp.Left.Y} : TNodeSimple{cp.Bottom.X, frame.Bottom};
        } else {
          const int reached = own.Left.Exist + own.Top.Exist + own.Right.Exist + own.Bottom.Exist;
          if (reached >= 2) continue;
          (ph ? own.Right : own.Top).Exist = true;
          a = ph ? cp.Right : cp.Top;
          b = ph ? TNodeSimple{frame.Right, cp.Right.Y} : TNodeSimple{cp.Top.X, frame.Top};
        }
        // Without an own path or target, whatever lies in the way ends the line. The path it hits
        // gets no mark here, unlike in the first pass.
        ScannedCast(source, -1, -1, -1, ph, pass == 2, a, b);
        add(a, b, ph, pass == 2);
      }
    }
  }
  // Every pair, k before m.
  TNorvOneShape lines;
  // Each line becomes a path of one segment, in the order of out, so that path intersection can be
  // used and the result keeps its order.
  for (const Line& l : out) lines.Curve().AddPathLine(l.a.X, l.a.Y, l.b.X, l.b.Y);
  TNorvOneCurve& curve = lines.Curve();
  const auto length = [](const TNorvOnePath& p) {
    const TNorvOneSegment& g = p.GetSegment(0);
    return PointDistance(g.StartNode().X, g.StartNode().Y, g.EndNode().X, g.EndNode().Y);
  };
  // A line cut for one pair goes into the later pairs with its new length, so another pair order
  // could give other ends.
  for (int32_t k = 0; k < curve.PathCount(); ++k) {
    for (int32_t m = k + 1; m < curve.PathCount(); ++m) {
      TNorvOnePath& pk = curve.GetPath(k);
      TNorvOnePath& pm = curve.GetPath(m);
      const TNodeSimpleArr crossings = pk.GetIntersections(pm, -1e-5);
      if (crossings.empty()) continue;
      // Of two lines of equal length the later one, pm, is cut.
      TNorvOnePath& longer = length(pk) > length(pm) ? pk : pm;
      TNorvOneSegment& g = longer.GetSegment(0);
      const TNodeSimple start = g.StartNode();
      // Starting at the full length means that a crossing at the very end cuts nothing. The start
      // never moves, and the end goes to the crossing nearest to it.
      double best = PointDistance(start.X, start.Y, g.EndNode().X, g.EndNode().Y);
      std::optional<TNodeSimple> end;
      for (const TNodeSimple& x : crossings) {
        const double d = PointDistance(start.X, start.Y, x.X, x.Y);
        if (d < best) best = d, end = x;
      }
      if (end) {
        g.EndNode(*end);
        // The approximation is made anew from the moved end before the line is tested against
        // others.
        longer.ApproximatePath(kWeedingRecDivMaxLev);
      }
    }
  }
  std::vector<Line> trimmed;
  for (int32_t i = 0; i < curve.PathCount(); ++i) {
    const TNorvOneSegment& g = curve.GetPath(i).GetSegment(0);
    trimmed.push_back({g.StartNode(), g.EndNode()});
  }
  return trimmed;
}

// Every enabled box swallows what it overlaps, a full scan after each change.
std::vector<TRectDbl> ScannedBoxes(std::vector<CrossRect> rects) {
  for (CrossRect& r : rects) {
    if (!r.Enable) continue;
    // A grown box can reach boxes it missed before, hence the repeat. Take spans 0 to 2, 3 to 5
    // and 1 to 4 at equal height: the first scan passes the second and takes the third, giving 0
    // to 4, and the next scan takes the second. Each change disables one box, so the loop ends.
    for (bool changed = true; changed;) {
      changed = false;
      for (CrossRect& other : rects) {
        if (&other == &r || !other.Enable || !BoxesOverlap(r.BoundBox, other.BoundBox)) continue;
        other.Enable = false;
        // Y grows upward, so the union takes the larger Top and the smaller Bottom. The result
        // keeps the place of r in the list, which fixes the output order.
        r.BoundBox = {std::min(r.BoundBox.Left, other.BoundBox.Left),
                      std::max(r.BoundBox.Top, other.BoundBox.Top),
                      std::max(r.BoundBox.Right, other.BoundBox.Right),
                      std::min(r.BoundBox.Bottom, other.BoundBox.Bottom)};
        changed = true;
      }
    }
  }
  std::vector<TRectDbl> out;
  for (const CrossRect& r : rects) {
    if (r.Enable) out.push_back(r.BoundBox);
  }
  return out;
}

// ---- The comparisons --------------------------------------------------

std::vector<Line> LinesOf(const TNorvOneShape& shape) {
  std::vector<Line> lines;
  for (int32_t i = 0; i < shape.Curve().PathCount(); ++i) {
    const TNorvOneSegment& g = shape.Curve().GetPath(i).GetSegment(0);
    lines.push_back({g.StartNode(), g.EndNode()});
  }
  return lines;
}

struct Layout {
  uint32_t seed;
  int letters;
  int grouping;
};

std::vector<Layout> Layouts() {
  std::vector<Layout> layouts;
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    // Seed 1 gives 27 letters grouped by word, and seed 20 gives 20 letters, one a shape. The
    // counts stay between 20 and 153, and each of the four groupings comes up 15 times.
    layouts.push_back({seed, 20 + static_cast<int>(seed * 7 % 140), static_cast<int>(seed % 4)});
  }
  return layouts;
}

TEST(WeedingIndex, PathTypesMatchTheTestAgainstEveryPath) {
  for (const Layout& layout : Layouts()) {
    TNorvShapes shapes;
    RandomLayout(layout.seed, layout.letters, layout.grouping, shapes);
    for (int32_t s = 0; s < shapes.ShapeCount(); ++s) {
      TNorvOneCurve& curve = shapes.GetShape(s).Curve();
      std::vector<int8_t> types;
      for (int32_t i = 0; i < curve.PathCount(); ++i) types.push_back(curve.GetPath(i).Type_());
      ASSERT_EQ(types, ScannedTypes(curve)) << "seed " << layout.seed << " shape " << s;
    }
  }
}

TEST(WeedingIndex, LinesMatchThePlainScans) {
  for (const Layout& layout : Layouts()) {
    // The gap moves the outer frame, and with it the bounds that decide between a neighbour and
    // the frame.
    for (const double gap : {0.0, 2.0}) {
      TWeedingGenerator gen;
      RandomLayout(layout.seed, layout.letters, layout.grouping, gen.SourceShapes());
      gen.Parameters.Lines = {gap, 0.3, false, SeparatorsMode::No};
      gen.PrepareWeedingRun();
      gen.FindCrossPoints();
      gen.ChooseShapeDirections(true);
      // A copy taken before BuildContourLines runs, so that the plain scan starts from the same
      // directions and marks as the generator did.
      const CrossPathShapes records = gen.WorkingRecords();
      gen.BuildContourLines();
      gen.TrimCrossingLines();
      ASSERT_EQ(gen.LineShapes().ShapeCount(), 1);
      const std::vector<Line> expected =
          ScannedLines(gen.SourceShapes(), records, gen.OuterFrame(), 0.3);
      // Without this, two empty results would pass as equal.
      ASSERT_GT(expected.size(), 0U);
      EXPECT_TRUE(LinesOf(gen.LineShapes().GetShape(0)) == expected)
          << "seed " << layout.seed << " gap " << gap;
    }
  }
}

TEST(WeedingIndex, CastsMatchThePlainScanWithOwnPathsAndTargets) {
  for (const Layout& layout : Layouts()) {
    TWeedingGenerator gen;
    TNorvShapes& source = gen.SourceShapes();
    RandomLayout(layout.seed, layout.letters, layout.grouping, source);
    gen.PrepareWeedingRun();
    std::mt19937 random(layout.seed);
    const TRectDbl box = source.BoundBox();
    for (int cast = 0; cast < 200; ++cast) {
      const int32_t s = static_cast<int32_t>(random() % static_cast<unsigned>(source.ShapeCount()));
      const int32_t paths = source.GetShape(s).Curve().PathCount();
      // Every third cast names no own shape, so the own and target indices passed with it must
      // have no effect.
      const int32_t own_shape = cast % 3 == 0 ? -1 : s;
      const int32_t own = static_cast<int32_t>(random() % static_cast<unsigned>(paths));
      // The target may turn out to be the own path itself. The plain scan then treats it as own,
      // since it asks for that first.
      const int32_t target = cast % 2 == 0 ? -1 : static_cast<int32_t>(random() % paths);
      const bool horizontal = random() % 2 == 0;
      const bool backward = random() % 2 == 0;
      const TRectDbl& pb = source.GetShape(s).Curve().GetPath(own).BoundBox();
      // Starts at one of five evenly spaced places including both edges: for a box from 0 to 8
      // these are 0, 2, 4, 6 and 8. Starts exactly on an outline are thus common.
      const double x = pb.Left + (pb.Right - pb.Left) * (random() % 5) / 4;
      const double y = pb.Bottom + (pb.Top - pb.Bottom) * (random() % 5) / 4;
      TNodeSimple p{x, y};
      // One unit beyond the box of the whole layout, so the cast passes everything that lies ahead
      // of it.
      TNodeSimple q = horizontal ? TNodeSimple{backward ? box.Left - 1 : box.Right + 1, y}
                                 : TNodeSimple{x, backward ? box.Bottom - 1 : box.Top + 1};
      // Both casts change their ends in place, so each needs its own pair, and the moved ends are
      // compared as well.
      TNodeSimple p2 = p, q2 = q;
      const CastResult got = gen.CastLine(own_shape, own, target, horizontal, backward, p, q);
      const CastResult want =
          ScannedCast(source, own_shape, own, target, horizontal, backward, p2, q2);
      ASSERT_TRUE(got.Clear == want.Clear && got.HitShape == want.HitShape &&
                  got.HitPath == want.HitPath && p == p2 && q == q2)
          << "seed " << layout.seed << " cast " << cast;
    }
  }
}

TEST(WeedingIndex, BoxesMatchThePlainScans) {
  for (const Layout& layout : Layouts()) {
    for (const double grow : {0.0, 0.5, 3.0}) {
      TWeedingGenerator gen;
      TNorvShapes& source = gen.SourceShapes();
      RandomLayout(layout.seed, layout.letters, layout.grouping, source);
      gen.Parameters.Boxes = {grow, grow / 2, true};
      gen.MakeWeedingBoxes();
      std::vector<CrossRect> rects;
      for (int32_t s = 0; s < source.ShapeCount(); ++s) {
        const bool along_x = gen.WorkingRecords().Shape[static_cast<size_t>(s)].HorizontalDirection;
        // The full growth goes along the direction of the shape and half of it across: with grow
        // 3, a horizontal shape gains 3 on the left and right and 1.5 at the top and bottom.
        const double gx = along_x ? grow : grow / 2, gy = along_x ? grow / 2 : grow;
        const TNorvOneCurve& curve = source.GetShape(s).Curve();
        // Counters and open strokes go in too. The box of a counter lies within that of its letter
        // and is merged into it.
        for (int32_t i = 0; i < curve.PathCount(); ++i) {
          const TRectDbl& b = curve.GetPath(i).BoundBox();
          rects.push_back({{b.Left - gx, b.Top + gy, b.Right + gx, b.Bottom - gy}, true});
        }
      }
      std::vector<TRectDbl> got;
      const TNorvOneCurve& result = gen.BoxShapes().GetShape(0).Curve();
      for (int32_t i = 0; i < result.PathCount(); ++i) {
        const TNorvOnePath& path = result.GetPath(i);
        // The start of the first segment is read as the lower left corner and the end of the
        // second as the upper right one, so the comparison also pins where a box path starts and
        // which way it runs.
        const TNodeSimple ll = path.GetSegment(0).StartNode(), ur = path.GetSegment(1).EndNode();
        got.push_back({ll.X, ur.Y, ur.X, ll.Y});
      }
      EXPECT_TRUE(got == ScannedBoxes(rects)) << "seed " << layout.seed << " grow " << grow;
    }
  }
}

}  // namespace
}  // namespace norv::weeding
