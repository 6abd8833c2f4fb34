// Choice rules of the weeding generator on the smallest layouts that show
// them: which neighbour a contour's line goes to, when it falls back to the
// frame, what a cast line keeps, which of two crossing lines is trimmed, the
// direction vote, the separators' bands and the repeated merging of boxes.
// Every expected value is worked out in the comment beside its case.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <ostream>
#include <vector>

#include "module/shapes/shapes.h"
#include "module/weeding/weeding_generator.h"
#include "tests/module/shapes/shape_test_support.h"

namespace norv::weeding {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

constexpr double kEps = 1e-9;

struct Line {
  TNodeSimple a;
  TNodeSimple b;
};

void PrintTo(const Line& line, std::ostream* os) {
  *os << "(" << line.a.X << ", " << line.a.Y << ") -> (" << line.b.X << ", " << line.b.Y << ")";
}

bool Near(const TNodeSimple& p, const TNodeSimple& q) {
  return std::abs(p.X - q.X) < kEps && std::abs(p.Y - q.Y) < kEps;
}

MATCHER_P4(IsLine, ax, ay, bx, by, "") {
  return std::abs(arg.a.X - ax) < kEps && std::abs(arg.a.Y - ay) < kEps &&
         std::abs(arg.b.X - bx) < kEps && std::abs(arg.b.Y - by) < kEps;
}

std::vector<Line> LinesOf(const TNorvOneShape& shape) {
  std::vector<Line> lines;
  const TNorvOneCurve& curve = shape.Curve();
  for (int32_t i = 0; i < curve.PathCount(); ++i) {
    const TNorvOneSegment& s = curve.GetPath(i).GetSegment(0);
    lines.push_back({s.StartNode(), s.EndNode()});
  }
  return lines;
}

struct Box {
  double left, bottom, right, top;
};

void AddRectanglesShape(TNorvShapes& shapes, std::initializer_list<Box> boxes) {
  TNorvOneShape shape;
  for (const Box& b : boxes) shape.Curve().AddPathRectangle(b.left, b.bottom, b.right, b.top);
  shapes.AddShape(shape, true);
}

// The generator on a source built by the test, its steps run one by one so
// that trimming and separators stay out of the contour lines' cases.
class WeedingRulesTest : public ::testing::Test {
 protected:
  TWeedingGenerator gen;
  TNorvShapes& source = gen.SourceShapes();

  void Prepare(double gap, SeparatorsMode separators = SeparatorsMode::No) {
    gen.Parameters.Lines = {gap, 0, false, separators};
    source.ApproximateShapes(kWeedingRecDivMaxLev, true);
    gen.PrepareWeedingRun();
  }
  // The lines of BuildContourLines, the first pass's first (that of path 0
  // of shape 0) first.
  std::vector<Line> ContourLines(double gap) {
    Prepare(gap);
    gen.FindCrossPoints();
    gen.ChooseShapeDirections(true);
    gen.BuildContourLines();
    return LinesOf(gen.LineShapes().GetShape(0));
  }
  bool Horizontal(int32_t shape) const {
    return gen.WorkingRecords().Shape[static_cast<size_t>(shape)].HorizontalDirection;
  }
};

// P [0,10]², Q above it [0,10]×[20,30], R to the right [x0,x0+10]×[0,10], one
// shape. Vote: P–Q overlap in X, P–R in Y: a tie, and the shape is wider
// than tall, so it prefers X. Gap 5: the frame's right edge is x0 + 15, its
// top 35, so the start values gH = (x0 + 5)², gV = 25² are beaten by
// R (gH = (x0 − 10)², its left point (x0, 5)) and Q (gV = 10², its bottom
// point (5, 20)). H wins when gH < 10 · gV = 1000.
TEST_F(WeedingRulesTest, HorizontalPreferenceTakesHUnderTenTimesGV) {
  struct Case {
    double x0;
    bool to_r;
  };
  for (const Case c : {Case{41, true}, Case{42, false}}) {  // 961 < 1000; 1024 ≥ 1000
    source.Clear();
    AddRectanglesShape(source, {{0, 0, 10, 10}, {0, 20, 10, 30}, {c.x0, 0, c.x0 + 10, 10}});
    const std::vector<Line> lines = ContourLines(5);
    ASSERT_TRUE(Horizontal(0));
    ASSERT_FALSE(lines.empty());
    // Cast lines lose 0.01 mm at both ends.
    if (c.to_r) {
      EXPECT_THAT(lines[0], IsLine(10.01, 5, c.x0 - 0.01, 5)) << "x0 " << c.x0;
    } else {
      EXPECT_THAT(lines[0], IsLine(5, 10.01, 5, 19.99)) << "x0 " << c.x0;
    }
  }
}

// The same layout turned: Q to the right [20,30]×[0,10] (gH = 10²), R above
// [0,10]×[y0,y0+10] (gV = (y0 − 10)²); the shape is taller than wide and
// prefers Y. V wins when gV < 10 · gH = 1000.
TEST_F(WeedingRulesTest, VerticalPreferenceTakesVUnderTenTimesGH) {
  struct Case {
    double y0;
    bool to_r;
  };
  for (const Case c : {Case{41, true}, Case{42, false}}) {
    source.Clear();
    AddRectanglesShape(source, {{0, 0, 10, 10}, {20, 0, 30, 10}, {0, c.y0, 10, c.y0 + 10}});
    const std::vector<Line> lines = ContourLines(5);
    ASSERT_FALSE(Horizontal(0));
    ASSERT_FALSE(lines.empty());
    if (c.to_r) {
      EXPECT_THAT(lines[0], IsLine(5, 10.01, 5, c.y0 - 0.01)) << "y0 " << c.y0;
    } else {
      EXPECT_THAT(lines[0], IsLine(10.01, 5, 19.99, 5)) << "y0 " << c.y0;
    }
  }
}

// A neighbour off the line's axis, its box range not overlapping P's: it is
// acceptable while the offset across is at most twice the offset along.
// Along X: Q [20,60]×[−y0−10,−y0] below right of P [0,10]²; its left point
// (20, −y0 − 5) from P's right point (10, 5): dx = 10, |dy| = y0 + 10. Q is
// never above P, so with no H the line goes to the frame (x 65).
// Along Y, the same turned: Q [−y0−10,−y0]×[20,60], its bottom point
// (−y0 − 5, 20) from P's top (5, 10): dy = 10, |dx| = y0 + 10; the frame's
// top is 65. Both shapes tie in the vote and the longer side decides.
TEST_F(WeedingRulesTest, AnOffAxisNeighbourIsAcceptableUpToTwiceTheOffsetAlong) {
  struct Case {
    bool along_x;
    double y0;
    Line expected;
  };
  for (const Case& c : {
           Case{true, 10, {{10.01, 5}, {19.99, -15}}},  // |dy| = 20 ≤ 2 · 10
           Case{true, 11, {{10.01, 5}, {64.99, 5}}},    // 21 > 20: to the frame
           Case{false, 10, {{5, 10.01}, {-15, 19.99}}},
           Case{false, 11, {{5, 10.01}, {5, 64.99}}},
       }) {
    source.Clear();
    if (c.along_x) {
      AddRectanglesShape(source, {{0, 0, 10, 10}, {20, -c.y0 - 10, 60, -c.y0}});
    } else {
      AddRectanglesShape(source, {{0, 0, 10, 10}, {-c.y0 - 10, 20, -c.y0, 60}});
    }
    const std::vector<Line> lines = ContourLines(5);
    ASSERT_EQ(Horizontal(0), c.along_x);
    ASSERT_FALSE(lines.empty());
    EXPECT_THAT(lines[0], IsLine(c.expected.a.X, c.expected.a.Y, c.expected.b.X, c.expected.b.Y))
        << (c.along_x ? "along X, y0 " : "along Y, y0 ") << c.y0;
  }
}

// The only neighbour lies across the preferred direction: it is taken only
// when it is no farther than the frame edge ahead. Along X: P [0,10]², Q
// above [0,10]×[20,30] (gV = 100), R left of P [−30,−20]×[0,10] (skipped: left
// of and below P); the vote ties, the shape is 40 wide and 30 tall. The
// frame's right edge lies g beyond P: the frame wins when 100 > g².
// Turned: Q right of P [20,30]×[0,10] (gH = 100), R below [0,10]×[−30,−20],
// and the frame's top lies g above P.
TEST_F(WeedingRulesTest, ALineAcrossThePreferenceGoesToTheFrameWhenThatIsNearer) {
  struct Case {
    bool along_x;
    double gap;
    Line expected;
  };
  for (const Case& c : {
           Case{true, 9, {{10.01, 5}, {18.99, 5}}},   // 100 > 81: to the frame
           Case{true, 10, {{5, 10.01}, {5, 19.99}}},  // 100 > 100 fails: to Q
           Case{true, 11, {{5, 10.01}, {5, 19.99}}},
           Case{false, 9, {{5, 10.01}, {5, 18.99}}},
           Case{false, 10, {{10.01, 5}, {19.99, 5}}},
       }) {
    source.Clear();
    if (c.along_x) {
      AddRectanglesShape(source, {{0, 0, 10, 10}, {0, 20, 10, 30}, {-30, 0, -20, 10}});
    } else {
      AddRectanglesShape(source, {{0, 0, 10, 10}, {20, 0, 30, 10}, {0, -30, 10, -20}});
    }
    const std::vector<Line> lines = ContourLines(c.gap);
    ASSERT_EQ(Horizontal(0), c.along_x);
    ASSERT_FALSE(lines.empty());
    EXPECT_THAT(lines[0], IsLine(c.expected.a.X, c.expected.a.Y, c.expected.b.X, c.expected.b.Y))
        << (c.along_x ? "along X, gap " : "along Y, gap ") << c.gap;
  }
}

// The layout above along X with gap 11, so P's line would go up to Q, and a
// contour of another shape B [2,8]×[14,16] in its way: the line is replaced
// by P's line to the right frame edge (x 21), and Q, still its target, has
// its left side reached, so the second pass gives Q no line to the left.
//   first pass: P (10,5)→(21,5); Q nothing near: (10,25)→(21,25);
//               R's H is P at (0,5): (−20,5)→(0,5), P's left reached;
//               B to the frame: (8,15)→(21,15)
//   second pass (backward, 0.02 mm): R (−30,5)→(−41,5), B (2,15)→(−41,15)
TEST_F(WeedingRulesTest, ABlockedLineFallsBackToTheFrameAndKeepsItsTarget) {
  AddRectanglesShape(source, {{0, 0, 10, 10}, {0, 20, 10, 30}, {-30, 0, -20, 10}});
  AddRectanglesShape(source, {{2, 14, 8, 16}});
  const std::vector<Line> lines = ContourLines(11);
  ASSERT_TRUE(Horizontal(0));
  EXPECT_THAT(lines, ElementsAre(IsLine(10.01, 5, 20.99, 5), IsLine(10.01, 25, 20.99, 25),
                                 IsLine(-19.99, 5, -0.01, 5), IsLine(8.01, 15, 20.99, 15),
                                 IsLine(-30.02, 5, -40.98, 5), IsLine(1.98, 15, -40.98, 15)));
}

// CastLine on shape 0: P [0,10]×[0,10], T [20,30]×[0,10], O [40,50]×[0,10];
// shape 1: F [60,70]×[0,10]. All lines run at y = 5 (or x = 65).
TEST_F(WeedingRulesTest, CastLineTreatsTheOwnPathTheTargetAndOthersApart) {
  AddRectanglesShape(source, {{0, 0, 10, 10}, {20, 0, 30, 10}, {40, 0, 50, 10}});
  AddRectanglesShape(source, {{60, 0, 70, 10}});
  Prepare(5);
  struct Case {
    const char* what;
    int32_t own_shape, own_path, target;
    bool horizontal, backward;
    TNodeSimple p, q;
    bool clear;
    int32_t hit_shape, hit_path;
    TNodeSimple p_after, q_after;
  };
  for (const Case& c : {
           // Pulled in to 5.01 … 34.99; the own edge at 10 lies ahead of the
           // start, which moves to it; the target's edges 20 and 30 end it at 20.
           Case{"own and target",
                0,
                0,
                1,
                true,
                false,
                {5, 5},
                {35, 5},
                true,
                -1,
                -1,
                {10, 5},
                {20, 5}},
           // Without an own shape the own contour's edge at 10 is in the way.
           Case{"no own shape",
                -1,
                -1,
                -1,
                true,
                false,
                {5, 5},
                {35, 5},
                false,
                0,
                0,
                {5.01, 5},
                {10, 5}},
           // Another path of the own shape is foreign: T's 20 ends the line
           // before the target O is reached.
           Case{"other own path",
                0,
                0,
                2,
                true,
                false,
                {5, 5},
                {45, 5},
                false,
                0,
                1,
                {10, 5},
                {20, 5}},
           // Path 0 of shape 1 is not the target path 0 of shape 0: F at 60
           // is in the way.
           Case{"target index in another shape",
                0,
                2,
                0,
                true,
                false,
                {45, 5},
                {75, 5},
                false,
                1,
                0,
                {50, 5},
                {60, 5}},
           // Backward, pulled in by 0.02 to 24.98 … −4.98: the own edge 20
           // lies further along, the target's 10 comes before its 0.
           Case{"backward", 0, 1, 0, true, true, {25, 5}, {-5, 5}, true, -1, -1, {20, 5}, {10, 5}},
           // Along Y through F: its bottom edge at 0 ends the line.
           Case{"vertical foreign",
                -1,
                -1,
                -1,
                false,
                false,
                {65, -5},
                {65, 20},
                false,
                1,
                0,
                {65, -4.99},
                {65, 0}},
       }) {
    TNodeSimple p = c.p, q = c.q;
    const CastResult r =
        gen.CastLine(c.own_shape, c.own_path, c.target, c.horizontal, c.backward, p, q);
    EXPECT_EQ(r.Clear, c.clear) << c.what;
    EXPECT_EQ(r.HitShape, c.hit_shape) << c.what;
    EXPECT_EQ(r.HitPath, c.hit_path) << c.what;
    EXPECT_TRUE(Near(p, c.p_after)) << c.what << ": p " << p.X << ", " << p.Y;
    EXPECT_TRUE(Near(q, c.q_after)) << c.what << ": q " << q.X << ", " << q.Y;
  }
}

// Two crossing lines of the same length (10): the later one of the pair is
// cut back to the crossing (5, 5), whichever way the pair lies.
TEST_F(WeedingRulesTest, OfTwoEquallyLongCrossingLinesTheLaterIsTrimmed) {
  AddRectanglesShape(source, {{0, 0, 1, 1}});
  struct Case {
    Line k, m, m_after;
  };
  for (const Case& c : {
           Case{{{0, 5}, {10, 5}}, {{5, 0}, {5, 10}}, {{5, 0}, {5, 5}}},
           Case{{{5, 0}, {5, 10}}, {{0, 5}, {10, 5}}, {{0, 5}, {5, 5}}},
       }) {
    Prepare(0);
    TNorvOneShape lines;
    lines.Curve().AddPathLine(c.k.a.X, c.k.a.Y, c.k.b.X, c.k.b.Y);
    lines.Curve().AddPathLine(c.m.a.X, c.m.a.Y, c.m.b.X, c.m.b.Y);
    gen.LineShapes().AddShape(lines, false);
    gen.TrimCrossingLines();
    EXPECT_THAT(LinesOf(gen.LineShapes().GetShape(0)),
                ElementsAre(IsLine(c.k.a.X, c.k.a.Y, c.k.b.X, c.k.b.Y),
                            IsLine(c.m_after.a.X, c.m_after.a.Y, c.m_after.b.X, c.m_after.b.Y)));
  }
}

// Path 0 [0,5]² and a path d places later [6,9]×[1,4] lie side by side (their
// Y ranges overlap, X ranges do not); the paths between form a staircase
// [10i,10i+5]×[10i,10i+8] that overlaps nothing. The shape is taller than
// wide, so without the pair's two votes it prefers Y; with them, X. The
// pair votes only while d is at most 5.
TEST_F(WeedingRulesTest, TheDirectionVoteReachesFivePathsAway) {
  for (const int32_t d : {5, 6}) {
    source.Clear();
    TNorvOneShape shape;
    shape.Curve().AddPathRectangle(0, 0, 5, 5);
    for (int32_t i = 1; i < d; ++i)
      shape.Curve().AddPathRectangle(10 * i, 10 * i, 10 * i + 5, 10 * i + 8);
    shape.Curve().AddPathRectangle(6, 1, 9, 4);
    source.AddShape(shape, true);
    Prepare(0);
    gen.ChooseShapeDirections(true);
    EXPECT_EQ(Horizontal(0), d == 5) << "d " << d;
  }
}

// A single contour has no votes: it prefers X only when strictly wider than tall.
TEST_F(WeedingRulesTest, ATiedVoteGoesToXOnlyForAWiderShape) {
  struct Case {
    Box box;
    bool horizontal;
  };
  for (const Case& c :
       {Case{{0, 0, 10, 10}, false}, Case{{0, 0, 10.5, 10}, true}, Case{{0, 0, 10, 10.5}, false}}) {
    source.Clear();
    AddRectanglesShape(source, {c.box});
    Prepare(0);
    gen.ChooseShapeDirections(true);
    EXPECT_EQ(Horizontal(0), c.horizontal) << "width " << c.box.right << " height " << c.box.top;
  }
}

std::vector<double> SeparatorPositions(TNorvShapes& lines, bool rows) {
  std::vector<double> at;
  if (lines.ShapeCount() == 0) return at;
  for (const Line& l : LinesOf(lines.GetShape(0))) at.push_back(rows ? l.a.Y : l.a.X);
  return at;
}

// Bands are sorted before the gaps are looked for: rows given top first, or
// middle first, still get both separators, bottom first (and columns given
// right first, left first). Rows [0,10], [20,30], [40,50]: gaps at 15 and 35.
TEST_F(WeedingRulesTest, SeparatorsComeBottomFirstWhateverTheOrderOfTheRows) {
  struct Case {
    const char* what;
    std::vector<double> lows;  // the rows' bottoms (columns' lefts), in source order
  };
  for (const Case& c : {Case{"top first", {40, 20, 0}}, Case{"middle first", {20, 40, 0}}}) {
    for (const bool rows : {true, false}) {
      source.Clear();
      // On a diagonal: three rows and three columns at once.
      for (const double low : c.lows) AddRectanglesShape(source, {{low, low, low + 10, low + 10}});
      Prepare(2, rows ? SeparatorsMode::Horizontal : SeparatorsMode::Vertical);
      gen.AddSeparators();
      EXPECT_THAT(SeparatorPositions(gen.LineShapes(), rows), ElementsAre(15, 35))
          << c.what << (rows ? " rows" : " columns");
    }
  }
}

// A band's top counts as covered only strictly inside another band. Each
// path joins the first band it meets, so the last path below grows a band
// to touch or to reach the top of another one.
TEST_F(WeedingRulesTest, ASeparatorIsLeftOutOnlyWhereAnotherBandStrictlyCoversTheTop) {
  struct Case {
    const char* what;
    std::vector<Box> paths;
    std::vector<double> separators;
  };
  for (const Case& c : {
           // Bands A [0,10], B [10,20], C [30,40]. A's top 10 is B's bottom,
           // not inside B; the nearest band above A beyond 10 is C, gap 20:
           // a separator at 20. B: gap 10 to C, at 25.
           Case{"touching",
                {{0, 0, 5, 5}, {0, 10, 5, 20}, {0, 30, 5, 40}, {10, 0, 15, 10}},
                {20, 25}},
           // Bands A [0,10] and B [5,10] share their top 10, not inside each
           // other: both get the separator in the gap to C [20,30], at 15.
           Case{"same top",
                {{0, 0, 5, 3}, {0, 5, 5, 10}, {0, 20, 5, 30}, {10, 0, 15, 10}},
                {15, 15}},
       }) {
    source.Clear();
    TNorvOneShape shape;
    for (const Box& b : c.paths) shape.Curve().AddPathRectangle(b.left, b.bottom, b.right, b.top);
    source.AddShape(shape, true);
    Prepare(2, SeparatorsMode::Horizontal);
    gen.AddSeparators();
    EXPECT_THAT(SeparatorPositions(gen.LineShapes(), true), ElementsAreArray(c.separators))
        << c.what;
  }
}

// Boxes in the order R0 [0,10], R1 [100,110], R2 [30,40], R3 [8,32]: R0 meets
// only R3 at first, and only the union [0,32] meets R2, so R0 needs a second
// scan to take R2 as well. Had it stopped after one, R2 would take R0's union
// later, and the merged box would come after R1.
TEST_F(WeedingRulesTest, MergingScansAgainUntilNothingChanges) {
  AddRectanglesShape(source, {{0, 0, 10, 10}, {100, 0, 110, 10}, {30, 0, 40, 10}, {8, 0, 32, 10}});
  gen.Parameters.Boxes = {0, 0, false};
  gen.MakeWeedingBoxes();
  ASSERT_EQ(gen.BoxShapes().ShapeCount(), 1);
  const TNorvOneCurve& boxes = gen.BoxShapes().GetShape(0).Curve();
  ASSERT_EQ(boxes.PathCount(), 2);
  const auto corners = [&](int32_t i) {
    const TNorvOnePath& path = boxes.GetPath(i);
    return Line{path.GetSegment(0).StartNode(), path.GetSegment(1).EndNode()};
  };
  EXPECT_THAT(corners(0), IsLine(0, 0, 40, 10));
  EXPECT_THAT(corners(1), IsLine(100, 0, 110, 10));
}

}  // namespace
}  // namespace norv::weeding
