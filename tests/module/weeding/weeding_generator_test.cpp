#include "module/weeding/weeding_generator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "module/shapes/shapes.h"
#include "tests/module/shapes/shape_test_support.h"

namespace norv::weeding {
namespace {

constexpr double kEps = 1e-9;

struct Line {
  TNodeSimple a;
  TNodeSimple b;
};

void PrintTo(const Line& line, std::ostream* os) {
  *os << "(" << line.a.X << ", " << line.a.Y << ") -> (" << line.b.X << ", " << line.b.Y << ")";
}

MATCHER_P4(IsLine, ax, ay, bx, by, "") {
  return std::abs(arg.a.X - ax) < kEps && std::abs(arg.a.Y - ay) < kEps &&
         std::abs(arg.b.X - bx) < kEps && std::abs(arg.b.Y - by) < kEps;
}

// The single-segment paths of a result shape, start and end.
std::vector<Line> LinesOf(const TNorvOneShape& shape) {
  std::vector<Line> lines;
  const TNorvOneCurve& curve = shape.Curve();
  for (int32_t i = 0; i < curve.PathCount(); ++i) {
    const TNorvOnePath& path = curve.GetPath(i);
    EXPECT_EQ(path.SegmentCount(), 1);
    lines.push_back({path.GetSegment(0).StartNode(), path.GetSegment(0).EndNode()});
  }
  return lines;
}

struct Box {
  double left, bottom, right, top;
};

// One shape whose curve holds a rectangle path per box, in order.
void AddRectanglesShape(TNorvShapes& shapes, std::initializer_list<Box> boxes) {
  TNorvOneShape shape;
  for (const Box& b : boxes) shape.Curve().AddPathRectangle(b.left, b.bottom, b.right, b.top);
  shapes.AddShape(shape, true);
}

// The rectangles of a boxes result as boxes, in order.
std::vector<TRectDbl> RectanglesOf(const TNorvOneShape& shape) {
  std::vector<TRectDbl> out;
  const TNorvOneCurve& curve = shape.Curve();
  for (int32_t i = 0; i < curve.PathCount(); ++i) {
    const TNorvOnePath& path = curve.GetPath(i);
    EXPECT_EQ(path.SegmentCount(), 4);
    const TNodeSimple lower_left = path.GetSegment(0).StartNode();
    const TNodeSimple upper_right = path.GetSegment(1).EndNode();
    out.push_back({lower_left.X, upper_right.Y, upper_right.X, lower_left.Y});
  }
  return out;
}

class RecordingDisplay : public WeedingResultDisplay {
 public:
  void ClearDisplay() override { calls.push_back("clear"); }
  void ShowShapesInPreview(TNorvShapes& shapes, bool refit) override {
    calls.push_back(std::to_string(shapes.ShapeCount()) + (refit ? " refit" : " kept"));
  }
  std::vector<std::string> calls;
};

TEST(ShortenLine, KeepsMovesOrDrops) {
  TNodeSimple p{0, 0}, q{10, 0};
  EXPECT_TRUE(ShortenLine(p, q, 0));
  EXPECT_EQ(p, (TNodeSimple{0, 0}));
  EXPECT_EQ(q, (TNodeSimple{10, 0}));

  EXPECT_TRUE(ShortenLine(p, q, 1));
  EXPECT_EQ(p, (TNodeSimple{1, 0}));
  EXPECT_EQ(q, (TNodeSimple{9, 0}));

  TNodeSimple a{0, 0}, b{0, 8};
  EXPECT_FALSE(ShortenLine(a, b, 4));  // exactly twice the shortening goes too
  TNodeSimple c{0, 0}, d{3, 4};
  EXPECT_TRUE(ShortenLine(c, d, 1));
  EXPECT_NEAR(c.X, 0.6, kEps);
  EXPECT_NEAR(c.Y, 0.8, kEps);
  EXPECT_NEAR(d.X, 2.4, kEps);
  EXPECT_NEAR(d.Y, 3.2, kEps);
}

TEST(BoxesOverlap, TouchingCountsAndGapsDoNot) {
  const TRectDbl a{0, 10, 10, 0};
  EXPECT_TRUE(BoxesOverlap(a, {10, 10, 20, 0}));   // shares the right edge
  EXPECT_TRUE(BoxesOverlap(a, {10, 20, 20, 10}));  // shares a corner
  EXPECT_FALSE(BoxesOverlap(a, {10.001, 10, 20, 0}));
  EXPECT_FALSE(BoxesOverlap(a, {0, 30, 10, 10.5}));
}

class WeedingLinesTest : public ::testing::Test {
 protected:
  TWeedingGenerator gen;
  TNorvShapes& source = gen.SourceShapes();

  void RunLines(double gap, double shorter, bool frame = false,
                SeparatorsMode separators = SeparatorsMode::No) {
    gen.Parameters.Lines = {gap, shorter, frame, separators};
    gen.MakeWeedingLines();
  }
};

TEST_F(WeedingLinesTest, SingleWideContourGetsOneLineEachWayAlongX) {
  AddRectanglesShape(source, {{0, 0, 20, 10}});
  RunLines(5, 1);
  EXPECT_EQ(gen.OuterFrame(), (TRectDbl{-5, 15, 25, -5}));
  const CrossPathPoints& cp = gen.WorkingRecords().Shape[0].CurveCP[0];
  EXPECT_EQ(cp.Left, (TNodeSimple{0, 5}));
  EXPECT_EQ(cp.Right, (TNodeSimple{20, 5}));
  EXPECT_EQ(cp.Top, (TNodeSimple{10, 10}));
  EXPECT_EQ(cp.Bottom, (TNodeSimple{10, 0}));
  EXPECT_TRUE(gen.WorkingRecords().Shape[0].HorizontalDirection);

  ASSERT_EQ(gen.LineShapes().ShapeCount(), 1);
  // Cast lines start and end 0.01 mm (backward 0.02 mm) inside, then lose s.
  EXPECT_THAT(LinesOf(gen.LineShapes().GetShape(0)),
              ::testing::ElementsAre(IsLine(21.01, 5, 23.99, 5), IsLine(-1.02, 5, -3.98, 5)));
  EXPECT_EQ(gen.LineShapes().GetShape(0).Color(), (TShapeColor{255, 255, 2.0}));
}

TEST_F(WeedingLinesTest, SingleTallContourGetsOneLineEachWayAlongY) {
  AddRectanglesShape(source, {{0, 0, 10, 20}});
  RunLines(5, 1);
  EXPECT_FALSE(gen.WorkingRecords().Shape[0].HorizontalDirection);
  ASSERT_EQ(gen.LineShapes().ShapeCount(), 1);
  EXPECT_THAT(LinesOf(gen.LineShapes().GetShape(0)),
              ::testing::ElementsAre(IsLine(5, 21.01, 5, 23.99), IsLine(5, -1.02, 5, -3.98)));
}

TEST_F(WeedingLinesTest, OWithIslandTiesTheIslandToTheHole) {
  // Outer contour, hole, and an island inside the hole, as one shape.
  AddRectanglesShape(source, {{0, 0, 40, 30}, {10, 10, 30, 20}, {17, 13, 23, 17}});
  RunLines(5, 0);
  const TNorvOneCurve& o = source.GetShape(0).Curve();
  ASSERT_EQ(o.GetPath(1).Type_(), -1);
  ASSERT_EQ(o.GetPath(2).Type_(), 1);
  ASSERT_EQ(gen.LineShapes().ShapeCount(), 1);
  EXPECT_THAT(LinesOf(gen.LineShapes().GetShape(0)),
              ::testing::ElementsAre(
                  // outer contour: the hole is not its neighbour, so to the frame
                  IsLine(40.01, 15, 44.99, 15),
                  // island to the inner right edge of the hole
                  IsLine(23.01, 15, 29.99, 15),
                  // back to the frame from the outer contour
                  IsLine(-0.02, 15, -4.98, 15),
                  // and from the island, stopped by the hole's left edge
                  IsLine(16.98, 15, 10, 15)));
  const CrossPathNeighbors& hole = gen.WorkingRecords().Shape[0].CurveNeighbor[1];
  EXPECT_TRUE(hole.Left.Exist);
  EXPECT_FALSE(hole.Right.Exist);
}

TEST_F(WeedingLinesTest, LettersInARowAreChainedBySeparateShapes) {
  AddRectanglesShape(source, {{0, 0, 10, 8}});
  AddRectanglesShape(source, {{20, 0, 30, 8}});
  RunLines(5, 0);
  EXPECT_THAT(LinesOf(gen.LineShapes().GetShape(0)),
              ::testing::ElementsAre(IsLine(10.01, 4, 20, 4),  // stops at the next letter
                                     IsLine(30.01, 4, 34.99, 4), IsLine(-0.02, 4, -4.98, 4)));
  // The second letter's left side was reached by the first letter's line.
  EXPECT_TRUE(gen.WorkingRecords().Shape[1].CurveNeighbor[0].Left.Exist);
}

TEST_F(WeedingLinesTest, NeighbourAboveInTheSameShapeIsTheTarget) {
  // A tall shape: two contours stacked, so the lines run along Y.
  AddRectanglesShape(source, {{0, 0, 10, 8}, {2, 14, 8, 22}});
  RunLines(4, 0);
  EXPECT_FALSE(gen.WorkingRecords().Shape[0].HorizontalDirection);
  EXPECT_THAT(LinesOf(gen.LineShapes().GetShape(0)),
              ::testing::ElementsAre(IsLine(5, 8.01, 5, 13.99),   // lower to upper
                                     IsLine(5, 22.01, 5, 25.99),  // upper to the frame
                                     IsLine(5, -0.02, 5, -3.98)));
}

TEST_F(WeedingLinesTest, ShorteningBeyondHalfALineDropsIt) {
  AddRectanglesShape(source, {{0, 0, 20, 10}});
  RunLines(5, 2.5);  // the cast lines are 4.98 mm long
  ASSERT_EQ(gen.LineShapes().ShapeCount(), 1);
  EXPECT_EQ(gen.LineShapes().GetShape(0).Curve().PathCount(), 0);
  RunLines(5, 2.48);
  EXPECT_EQ(gen.LineShapes().GetShape(0).Curve().PathCount(), 2);
}

TEST_F(WeedingLinesTest, FrameIsAddedAsFourRedLines) {
  AddRectanglesShape(source, {{0, 0, 20, 10}});
  RunLines(5, 0, true);
  ASSERT_EQ(gen.LineShapes().ShapeCount(), 2);
  EXPECT_THAT(LinesOf(gen.LineShapes().GetShape(1)),
              ::testing::ElementsAre(IsLine(-5, -5, 25, -5), IsLine(25, -5, 25, 15),
                                     IsLine(25, 15, -5, 15), IsLine(-5, 15, -5, -5)));
  EXPECT_EQ(gen.LineShapes().GetShape(1).Color(), (TShapeColor{255, 255, 2.0}));
}

TEST_F(WeedingLinesTest, TwoRowsGetAHorizontalSeparatorThroughTheGap) {
  AddRectanglesShape(source, {{0, 0, 10, 10}, {15, 2, 25, 9}});
  AddRectanglesShape(source, {{0, 24, 10, 30}, {15, 20, 25, 30}});
  RunLines(3, 0, false, SeparatorsMode::Horizontal);
  ASSERT_EQ(gen.LineShapes().ShapeCount(), 2);
  const TNorvOneShape& separators = gen.LineShapes().GetShape(1);
  EXPECT_THAT(LinesOf(separators), ::testing::ElementsAre(IsLine(-3, 15, 28, 15)));
  EXPECT_EQ(separators.Color().Outline, 65280);
}

TEST_F(WeedingLinesTest, ColumnsGetVerticalSeparatorsAndBothModesAddBoth) {
  AddRectanglesShape(source, {{0, 0, 10, 10}});
  AddRectanglesShape(source, {{16, 0, 26, 10}});
  RunLines(2, 0, false, SeparatorsMode::Vertical);
  ASSERT_EQ(gen.LineShapes().ShapeCount(), 2);
  EXPECT_THAT(LinesOf(gen.LineShapes().GetShape(1)),
              ::testing::ElementsAre(IsLine(13, -2, 13, 12)));
  // One row only: "Both" adds the column separator and no row separator.
  RunLines(2, 0, false, SeparatorsMode::Both);
  EXPECT_EQ(LinesOf(gen.LineShapes().GetShape(1)).size(), 1u);
}

TEST_F(WeedingLinesTest, NoSeparatorWhereABandOverlapsTheGap) {
  AddRectanglesShape(source, {{0, 0, 10, 10}});
  AddRectanglesShape(source, {{0, 20, 10, 30}});
  // This contour joins the lower band and lifts its top into the upper band,
  // so no gap is left between them.
  AddRectanglesShape(source, {{40, 5, 50, 25}});
  RunLines(2, 0, false, SeparatorsMode::Horizontal);
  EXPECT_EQ(gen.LineShapes().ShapeCount(), 1);  // no separator shape at all
}

// A contour on the frame gives lines of no length that the cast's pull-in
// would turn around; they and lines under 0.05 mm are not cut.
TEST_F(WeedingLinesTest, CastLinesTurnedAroundOrTooShortAreDropped) {
  AddRectanglesShape(source, {{0, 0, 20, 10}});
  struct Case {
    double gap;
    size_t lines;
  };
  // The cast pulls each end in by 0.01 mm (0.02 mm backward), so a line to
  // the frame keeps gap − 0.02 mm forward and gap − 0.04 mm backward.
  for (const Case c : {Case{0, 0}, Case{0.03, 0}, Case{0.08, 1}, Case{0.1, 2}}) {
    RunLines(c.gap, 0);
    ASSERT_EQ(gen.LineShapes().ShapeCount(), 1);
    EXPECT_EQ(LinesOf(gen.LineShapes().GetShape(0)).size(), c.lines) << "gap " << c.gap;
  }
  RunLines(0, 0);
  EXPECT_TRUE(LinesOf(gen.LineShapes().GetShape(0)).empty());
  // A tall contour on a gap of 0: no reversed vertical line either.
  source.Clear();
  AddRectanglesShape(source, {{10, 0, 20, 30}});
  RunLines(0, 0);
  EXPECT_TRUE(LinesOf(gen.LineShapes().GetShape(0)).empty());
  RunLines(1, 0);
  EXPECT_THAT(LinesOf(gen.LineShapes().GetShape(0)),
              ::testing::ElementsAre(IsLine(15, 30.01, 15, 30.99), IsLine(15, -0.02, 15, -0.98)));
}

TEST_F(WeedingLinesTest, DisplayIsToldAfterTheRun) {
  RecordingDisplay display;
  gen.Display(&display);
  gen.MakeWeedingLines();  // no source: nothing
  EXPECT_TRUE(display.calls.empty());
  AddRectanglesShape(source, {{0, 0, 20, 10}});
  RunLines(5, 0, true);
  EXPECT_THAT(display.calls, ::testing::ElementsAre("clear", "1 kept", "2 kept"));
}

// The third pass (a line for every outer contour held by fewer than two
// sides) cannot be reached: the first pass marks every outer contour's Right
// or Top, the second its Left or Bottom, so each has two sides after them.
// Seen from outside: every outer contour has a side of each pair, and the
// lines are the first pass's, running forward (at most one per contour), then
// the second pass's, running backward; no forward line follows.
TEST(WeedingLinesProperty, TheFirstTwoPassesReachTwoSidesOfEveryOuterContour) {
  std::mt19937 random(31);
  const auto uniform = [&](double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
  };
  for (int trial = 0; trial < 60; ++trial) {
    SCOPED_TRACE(trial);
    TWeedingGenerator gen;
    TNorvShapes& source = gen.SourceShapes();
    const int shapes = 1 + static_cast<int>(random() % 4);
    for (int s = 0; s < shapes; ++s) {
      TNorvOneShape shape;
      const int boxes = 1 + static_cast<int>(random() % 8);
      for (int b = 0; b < boxes; ++b) {
        const double left = uniform(0, 100), bottom = uniform(0, 100);
        const double right = left + uniform(1, 30), top = bottom + uniform(1, 30);
        shape.Curve().AddPathRectangle(left, bottom, right, top);
        if (random() % 3 == 0) {  // a hole, sometimes with an island
          const double w = (right - left) / 5, h = (top - bottom) / 5;
          shape.Curve().AddPathRectangle(left + w, bottom + h, right - w, top - h);
          if (random() % 2 == 0) {
            shape.Curve().AddPathRectangle(left + 2 * w, bottom + 2 * h, right - 2 * w,
                                           top - 2 * h);
          }
        }
      }
      source.AddShape(shape, true);
    }
    gen.Parameters.Lines = {uniform(0.5, 5), 0, false, SeparatorsMode::No};
    source.ApproximateShapes(4, true);
    gen.PrepareWeedingRun();
    gen.FindCrossPoints();
    gen.ChooseShapeDirections(true);
    gen.BuildContourLines();

    int outer_contours = 0;
    for (int32_t si = 0; si < source.ShapeCount(); ++si) {
      const TNorvOneCurve& curve = source.GetShape(si).Curve();
      for (int32_t pi = 0; pi < curve.PathCount(); ++pi) {
        if (curve.GetPath(pi).Type_() <= 0) continue;
        ++outer_contours;
        const CrossPathNeighbors& sides = gen.WorkingRecords()
                                              .Shape[static_cast<size_t>(si)]
                                              .CurveNeighbor[static_cast<size_t>(pi)];
        EXPECT_TRUE(sides.Right.Exist || sides.Top.Exist) << "shape " << si << " path " << pi;
        EXPECT_TRUE(sides.Left.Exist || sides.Bottom.Exist) << "shape " << si << " path " << pi;
      }
    }
    ASSERT_GT(outer_contours, 0);
    ASSERT_EQ(gen.LineShapes().ShapeCount(), 1);
    int forward = 0;
    bool backward_seen = false;
    for (const Line& line : LinesOf(gen.LineShapes().GetShape(0))) {
      const bool runs_forward = line.b.X > line.a.X || line.b.Y > line.a.Y;
      if (runs_forward) {
        ++forward;
        EXPECT_FALSE(backward_seen) << ::testing::PrintToString(line) << " after a backward line";
      } else {
        backward_seen = true;
      }
    }
    EXPECT_LE(forward, outer_contours);
  }
}

TEST(TrimCrossingLines, TheLongerOfTwoCrossingLinesEndsAtTheCrossing) {
  TWeedingGenerator gen;
  AddRectanglesShape(gen.SourceShapes(), {{0, 0, 1, 1}});
  gen.SourceShapes().ApproximateShapes(4, true);
  gen.PrepareWeedingRun();
  TNorvOneShape lines;
  lines.Curve().AddPathLine(0, 5, 10, 5);   // 10 long
  lines.Curve().AddPathLine(5, 0, 5, 20);   // 20 long, crosses at (5, 5)
  lines.Curve().AddPathLine(20, 0, 20, 4);  // 4 long, crosses nothing
  lines.Curve().AddPathLine(7, 8, 7, 2);    // 6 long, crosses the first line
  gen.LineShapes().AddShape(lines, false);
  gen.TrimCrossingLines();
  EXPECT_THAT(LinesOf(gen.LineShapes().GetShape(0)),
              ::testing::ElementsAre(IsLine(0, 5, 7, 5), IsLine(5, 0, 5, 5), IsLine(20, 0, 20, 4),
                                     IsLine(7, 8, 7, 2)));
}

class WeedingBoxesTest : public ::testing::Test {
 protected:
  TWeedingGenerator gen;
  TNorvShapes& source = gen.SourceShapes();

  std::vector<TRectDbl> RunBoxes(double w, double h, bool search) {
    gen.Parameters.Boxes = {w, h, search};
    gen.MakeWeedingBoxes();
    EXPECT_EQ(gen.BoxShapes().ShapeCount(), 1);
    if (gen.BoxShapes().ShapeCount() != 1) return {};
    EXPECT_EQ(gen.BoxShapes().GetShape(0).Color(), (TShapeColor{255, 255, 2.0}));
    return RectanglesOf(gen.BoxShapes().GetShape(0));
  }
};

TEST_F(WeedingBoxesTest, BestDirectionSwapsTheIncreasesForStackedContours) {
  AddRectanglesShape(source, {{0, 0, 10, 4}, {0, 10, 10, 14}});  // stacked: overlap in X
  EXPECT_THAT(RunBoxes(1, 2, false),
              ::testing::ElementsAre(TRectDbl{-1, 6, 11, -2}, TRectDbl{-1, 16, 11, 8}));
  EXPECT_THAT(RunBoxes(1, 2, true),
              ::testing::ElementsAre(TRectDbl{-2, 5, 12, -1}, TRectDbl{-2, 15, 12, 9}));
}

TEST_F(WeedingBoxesTest, BoxesThatTouchAfterGrowingAreMerged) {
  AddRectanglesShape(source, {{0, 0, 10, 10}});
  AddRectanglesShape(source, {{14, 0, 24, 10}});
  AddRectanglesShape(source, {{40, 0, 50, 10}});
  EXPECT_THAT(RunBoxes(2, 0, false),
              ::testing::ElementsAre(TRectDbl{-2, 10, 26, 0}, TRectDbl{38, 10, 52, 0}));
  // Merging repeats until nothing changes: a chain merges into its first box.
  EXPECT_THAT(RunBoxes(8, 0, false), ::testing::ElementsAre(TRectDbl{-8, 10, 58, 0}));
}

TEST_F(WeedingBoxesTest, ABoxesRunEmptiesTheLinesResultAndTheOtherWayRound) {
  AddRectanglesShape(source, {{0, 0, 20, 10}});
  gen.Parameters.Lines = {5, 0, true, SeparatorsMode::No};
  gen.MakeWeedingLines();
  ASSERT_EQ(gen.LineShapes().ShapeCount(), 2);
  RunBoxes(1, 1, true);
  EXPECT_EQ(gen.LineShapes().ShapeCount(), 0);
  gen.MakeWeedingLines();
  EXPECT_EQ(gen.BoxShapes().ShapeCount(), 0);
  EXPECT_EQ(gen.LineShapes().ShapeCount(), 2);
}

}  // namespace
}  // namespace norv::weeding
