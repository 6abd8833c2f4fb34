#include "module/plot/hpgl/hpgl_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "module/plot/hpgl/hpgl_writer_p.h"
#include "module/plot/plot_geometry.h"
#include "platform/base/errors.h"
#include "platform/files/file_ops.h"
#include "platform/files/run_folder.h"
#include "platform/format/numbers.h"
#include "tests/module/plot/hpgl/hpgl_test_support.h"
#include "tests/support/temp_run_folder.h"

namespace norv {
namespace {

using test::Path;
using test::PreparedJob;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// A closed 10 mm square placed 0.1 mm off the origin.
const Path kSquare = {{1000, 1000}, {101000, 1000}, {101000, 101000}, {1000, 101000}, {1000, 1000}};

// 1000 / 250 = 4 and 101000 / 250 = 404. The last two lines are not part of the square: the pen
// goes to the end position, then lifts.
const std::vector<std::string> kSquareLines = {"IN;;",     "PU4,4;", "PD404,4;", "PD404,404;",
                                               "PD4,404;", "PD4,4;", "PU0,0;",   "PU;"};

class HpglWriterTest : public test::RunFolderTest {
 protected:
  void SetUp() override { ASSERT_TRUE(files::ForceDirectories(files::MapPath("c:\\Norv\\temp"))); }

  static std::filesystem::path PltFile() { return files::MapPath("c:\\Norv\\temp\\temp.plt"); }

  // The PLT file's bytes after writing the job.
  static std::string WriteBytes(PlotState& plot) {
    WritePltFile(plot, PltFile());
    return files::ReadWholeFile(PltFile()).value_or("<missing>");
  }

  // The PLT file's lines; every line must end in CR LF and hold no other CR or LF.
  static std::vector<std::string> WriteLines(PlotState& plot) {
    const std::string bytes = WriteBytes(plot);
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
      const size_t end = bytes.find("\r\n", start);
      // Without the break the loop would not end: npos + 2 wraps to 1, and the scan would start
      // over near the front.
      if (end == std::string::npos) {
        ADD_FAILURE() << "last line has no CR LF: " << bytes.substr(start);
        break;
      }
      lines.push_back(bytes.substr(start, end - start));
      EXPECT_EQ(lines.back().find_first_of("\r\n"), std::string::npos) << lines.back();
      start = end + 2;
    }
    return lines;
  }
};

// With one command per curve the points after the first PD follow as ",x,y" lines and nothing
// closes the command. Each PU therefore brings a leading ";", even right after the init line where
// no command is open.
TEST_F(HpglWriterTest, SquareLineForLineWithAndWithoutOneCommandPerCurve) {
  PlotState plot = PreparedJob({kSquare});
  EXPECT_THAT(WriteLines(plot), ElementsAreArray(kSquareLines));
  EXPECT_TRUE(plot.PenIsUp);

  plot = PreparedJob({kSquare});
  plot.Parameters.OneComandPerCurve = true;
  EXPECT_THAT(WriteLines(plot), ElementsAre("IN;;", ";PU4,4;", "PD404,4", ",404,404", ",4,404",
                                            ",4,4", ";PU0,0;", ";PU;"));
  EXPECT_TRUE(plot.PenIsUp);

  // The next path's lift closes the running pen-down command.
  plot = PreparedJob({{{0, 0}, {1000, 0}}, {{5000, 5000}, {6000, 5000}}});
  plot.Parameters.OneComandPerCurve = true;
  plot.Parameters.DrawDots = true;
  // 5000 / 250 = 20 and 6000 / 250 = 24. DrawDots adds the PD0,0 at the end position, which stays
  // open until the final ";PU;".
  EXPECT_THAT(WriteLines(plot), ElementsAre("IN;;", ";PU0,0;", "PD4,0", ";PU20,20;", "PD24,20",
                                            ";PU0,0;", "PD0,0", ";PU;"));
}

// The init text gets a further ";" when written, hence "IN;;", while the end text goes out as it
// is. An empty text gives no line, not a blank one.
TEST_F(HpglWriterTest, EmptyInitAndEndWriteNoLine) {
  PlotState plot = PreparedJob({kSquare});
  plot.Parameters.HPGL.IN_.clear();
  plot.Parameters.HPGL.END_ = "!PG;";
  std::vector<std::string> expected(kSquareLines.begin() + 1, kSquareLines.end());
  expected.push_back("!PG;");
  EXPECT_THAT(WriteLines(plot), ElementsAreArray(expected));

  plot = PreparedJob({kSquare});
  plot.Parameters.HPGL.IN_.clear();
  expected.pop_back();
  EXPECT_THAT(WriteLines(plot), ElementsAreArray(expected));
}

TEST_F(HpglWriterTest, RecordsWithFewerThanTwoPointsAreSkipped) {
  PlotState plot = PreparedJob({{{500000, 500000}}, {}, kSquare});
  EXPECT_THAT(WriteLines(plot), ElementsAreArray(kSquareLines));
}

// A closed path ends where it starts, so the second pass goes on with PD404,4 and does not repeat
// PD4,4. The open path ends at 404,404 and needs the PU4,4 between the passes, or the way back
// would be cut.
TEST_F(HpglWriterTest, PassesOfClosedPathCutOnPassesOfOpenPathLiftAndReturn) {
  PlotState plot = PreparedJob({kSquare});
  plot.Layout.PassCount = 2;
  EXPECT_THAT(WriteLines(plot),
              ElementsAre("IN;;", "PU4,4;", "PD404,4;", "PD404,404;", "PD4,404;", "PD4,4;",
                          "PD404,4;", "PD404,404;", "PD4,404;", "PD4,4;", "PU0,0;", "PU;"));

  plot = PreparedJob({{{1000, 1000}, {101000, 1000}, {101000, 101000}}});
  plot.Layout.PassCount = 2;
  EXPECT_THAT(WriteLines(plot), ElementsAre("IN;;", "PU4,4;", "PD404,4;", "PD404,404;", "PU4,4;",
                                            "PD404,4;", "PD404,404;", "PU0,0;", "PU;"));
}

// The offset of 0.25 mm is 2500 units; right after a lift the radius is 2500 − 1800 = 700, so the
// lift goes to y 100700, which gives 402. At the corner's 30° point, 2500 × sin 30° falls just
// under 1250 in double and is cut to 1249: 101249 / 250 gives 404, not 405. Expected values must
// follow these cuts, not the exact geometry.
TEST_F(HpglWriterTest, RightAngleCornerGetsArcAtThirtyAndSixtyDegrees) {
  PlotState plot = PreparedJob({{{100000, 100000}, {200000, 100000}, {200000, 200000}}});
  plot.Parameters.KnifeOffset = 0.25;
  EXPECT_THAT(WriteLines(plot),
              ElementsAre("IN;;",
                          // lift radius 0.07 mm along the start direction +y
                          "PU400,402;",
                          // first turn after the lift: radius 700, from +y to +x
                          "PD401,402;", "PD402,401;", "PD410,400;",
                          // end of the first side, 2500 ahead along +x
                          "PD810,400;",
                          // the corner: radius 2500 at 30° and 60°, then the
                          // corner 2500 along +y, then the shifted end
                          "PD808,404;", "PD805,408;", "PD800,410;", "PD800,810;", "PU0,0;", "PU;"));
}

TEST_F(HpglWriterTest, TwentyDegreeCornerOnlyShiftsTheNextEnd) {
  // Up 10 mm, then 10 mm at 110°.
  PlotState plot = PreparedJob({{{100000, 100000}, {100000, 200000}, {65798, 293969}}});
  plot.Parameters.KnifeOffset = 0.25;
  // The start direction is already +y, so no turn follows the lift, and 20° is too little for an
  // arc. Only the ends are led by 2500 units: 202500 / 250 = 810, then 65798 − 855 = 64943 gives
  // 259 and 293969 + 2349 = 296318 gives 1185.
  EXPECT_THAT(WriteLines(plot),
              ElementsAre("IN;;", "PU400,402;", "PD400,810;", "PD259,1185;", "PU0,0;", "PU;"));
}

TEST_F(HpglWriterTest, SegmentsUpTo1249UnitsTurnNoCorner) {
  // Up, a short step right, down: the short step and the side after it turn
  // only when the step is 1250 units or more.
  auto job = [](int32_t step) {
    PlotState plot = PreparedJob(
        {{{100000, 100000}, {100000, 200000}, {100000 + step, 200000}, {100000 + step, 100000}}});
    plot.Parameters.KnifeOffset = 0.25;
    return plot;
  };
  // 1249 / 250 is 4 in whole numbers, and a turn needs more than 4. The ends are still led by the
  // offset: 101249 + 2500 = 103749 gives 414, and 100000 − 2500 = 97500 gives 390.
  PlotState plot = job(1249);
  EXPECT_THAT(WriteLines(plot), ElementsAre("IN;;", "PU400,402;", "PD400,810;", "PD414,800;",
                                            "PD404,390;", "PU0,0;", "PU;"));
  plot = job(1250);
  EXPECT_THAT(WriteLines(plot),
              ElementsAre("IN;;", "PU400,402;", "PD400,810;", "PD404,808;", "PD408,805;",
                          "PD410,800;", "PD415,800;", "PD413,795;", "PD410,791;", "PD405,790;",
                          "PD405,390;", "PU0,0;", "PU;"));
}

// One path cut as the steps read, driven through the writer's own moves:
// both angles and both lengths of every corner computed, the knife's lead
// from cos and sin of the segment's angle.
std::vector<std::string> PlainCut(PlotState plot, const Path& path) {
  test::LineSink sink;
  hpgl::PltWriter writer(plot, sink);
  // The lift comes first because the direction it leaves behind stands in for the incoming segment
  // at i == 1.
  writer.MoveToPathStart(path[0].first, path[0].second);
  const double k = plot.Parameters.KnifeOffset * 10000;
  for (size_t i = 1; i < path.size(); ++i) {
    const auto [ax, ay] = path[i - 1];
    const auto [bx, by] = path[i];
    if (!(plot.Parameters.KnifeOffset > 0)) {
      writer.EmitMove(bx, by, true);
      continue;
    }
    const double out = SegmentAngle(ax, ay, bx, by);
    const int32_t len = SegmentLength(ax, ay, bx, by);
    // Whole-number division: a segment counts from 1250 units on, since 1249 / 250 = 4. Both sides
    // of the corner must be long enough; the first segment has none before it and is judged on its
    // own length.
    if (len / 250 > 4 &&
        (i == 1 || SegmentLength(path[i - 2].first, path[i - 2].second, ax, ay) / 250 > 4)) {
      const double in =
          i >= 2 ? SegmentAngle(path[i - 2].first, path[i - 2].second, ax, ay) : writer.Direction();
      // The turn swings the knife at the segment's start, so it must come out before the move to
      // the segment's end.
      writer.KnifeCornerTurn(ax, ay, in, out, len);
    }
    // The knife trails, so the end is led by k along the segment. The shift is cut to a whole
    // number before it is added: 65798 + 2500 × cos 110° becomes 65798 − 855 = 64943, while
    // cutting the sum would give 64942.
    writer.EmitMove(bx + format::TruncInt32(k * std::cos(out)),
                    by + format::TruncInt32(k * std::sin(out)), true);
  }
  return sink.lines;
}

// Paths of long sides with turns of any size (many near 30°), runs of short
// steps as flattening leaves them, axis-parallel corners and repeated points.
Path RandomPath(std::mt19937& random) {
  constexpr double kQuarter = std::numbers::pi / 2;
  std::uniform_real_distribution<double> any_turn(-3.1, 3.1);
  // π/6 is about 0.5236, so these turns fall on both sides of the limit below which no corner is
  // made.
  std::uniform_real_distribution<double> near_thirty(0.51, 0.54);
  std::uniform_real_distribution<double> gentle(-0.2, 0.2);
  std::uniform_real_distribution<double> long_side(1000, 60000);
  // Spans the 1250-unit limit, so steps that turn and steps that do not can both occur.
  std::uniform_real_distribution<double> short_step(100, 1600);
  std::uniform_int_distribution<int> kind(0, 5);
  Path path{{400000, 400000}};
  double heading = any_turn(random);
  for (int i = 0; i < 60; ++i) {
    double step = 0;
    switch (kind(random)) {
      case 0:
        heading += any_turn(random);
        step = long_side(random);
        break;
      case 1:
        heading += near_thirty(random) * (i % 2 ? 1 : -1);
        step = long_side(random);
        break;
      case 2:
        // Snaps to the nearest quarter turn and goes one further: 0.2 rounds to 0 and becomes π/2.
        // From a heading already on an axis this is a right angle.
        heading = (std::round(heading / kQuarter) + 1) * kQuarter;  // a square corner
        step = long_side(random);
        break;
      case 3:
        path.push_back(path.back());
        continue;
      default:
        heading += gentle(random);
        step = short_step(random);
        break;
    }
    path.emplace_back(
        path.back().first + static_cast<int32_t>(std::lround(step * std::cos(heading))),
        path.back().second + static_cast<int32_t>(std::lround(step * std::sin(heading))));
  }
  return path;
}

TEST_F(HpglWriterTest, CutGivesThePlainCutsLines) {
  std::mt19937 random(0xC0711);
  for (int trial = 0; trial < 150; ++trial) {
    const Path path = RandomPath(random);
    PlotState plot = PreparedJob({path});
    plot.Parameters.HPGL.IN_.clear();
    // The settings move in step: 6 is a multiple of 3, so an offset keeps one angle choice, such
    // as 0.25 with 0, and one command per curve falls on the offsets 0.5, 0.05 and 0.
    plot.Parameters.KnifeOffset = std::vector<double>{0.25, 0.05, 0.18, 0.5, 1.0, 0}[trial % 6];
    plot.Parameters.OneComandPerCurve = trial % 4 == 3;
    plot.Parameters.ChangeFirstPointAngleCombo = trial % 3;
    // Taken before WritePlt, which gets the plot itself and could change it.
    std::vector<std::string> want = PlainCut(plot, path);
    test::LineSink sink;
    WritePlt(plot, sink);
    // With fewer than two lines, size() - 2 would wrap to a huge count.
    ASSERT_GE(sink.lines.size(), 2u);
    sink.lines.resize(sink.lines.size() - 2);  // the end position and the last pen-up
    ASSERT_EQ(sink.lines, want) << "trial " << trial;
  }
}

TEST_F(HpglWriterTest, LiftRadiusAndDirectionOfThePathStart) {
  struct Case {
    int32_t angle_combo;
    double knife_offset;
    const char* lift;
  };
  const Case cases[] = {
      {0, 0, "PU399,399;"},     // no knife: the point itself
      {0, 0.1, "PU399,400;"},   // 1000 − 1800 is below the least radius 100; along +y
      {2, 0.1, "PU399,400;"},   // "90"
      {1, 0.1, "PU400,399;"},   // "0": along +x
      {0, 0.25, "PU399,402;"},  // 2500 − 1800 = 700
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lift);
    // 99900 / 250 = 399.6 is cut to 399, and the least radius of 100 is just enough to reach
    // 100000, which gives 400. The raised coordinate thus shows which way the lift leans.
    PlotState plot = PreparedJob({{{99900, 99900}, {99900, 200000}}});
    plot.Parameters.ChangeFirstPointAngleCombo = c.angle_combo;
    plot.Parameters.KnifeOffset = c.knife_offset;
    EXPECT_EQ(WriteLines(plot).at(1), c.lift);
  }

  // The next start is approached along the last cut direction (here −x).
  PlotState plot =
      PreparedJob({{{100000, 100000}, {50000, 100000}}, {{300000, 300000}, {300000, 400000}}});
  plot.Parameters.KnifeOffset = 0.25;
  std::vector<std::string> lifts;
  for (const std::string& line : WriteLines(plot)) {
    if (line.starts_with("PU")) lifts.push_back(line);
  }
  // After the cut along −x the second lift leans 700 units that way: 299300 / 250 is cut to 1197.
  // The filter also keeps the end position and the last pen-up.
  EXPECT_THAT(lifts, ElementsAre("PU400,402;", "PU1197,1200;", "PU0,0;", "PU;"));
}

TEST_F(HpglWriterTest, PathStartingAtMinusOneIsStillReached) {
  // (−1, −1) is also the "no previous end" position; the first path is lifted to anyway.
  PlotState plot = PreparedJob({{{-1, -1}, {1000, 1000}}});
  // −1 / 250 is cut to 0, so the lift reads PU0,0. If it were dropped as already reached, the cut
  // would begin from wherever the pen stood.
  EXPECT_THAT(WriteLines(plot), ElementsAre("IN;;", "PU0,0;", "PD4,4;", "PU0,0;", "PU;"));
}

TEST_F(HpglWriterTest, EndPositionRollDownAndDots) {
  struct Case {
    bool roll_down;
    bool rotate_axis;
    bool draw_dots;
    std::vector<std::string> tail;
  };
  // The file has 40 units per mm: (101 + 50) × 40 = 6040 along x when rotated, (51 + 50) × 40 =
  // 4040 along y when not. With RollDown off the value of 50 has no effect.
  const Case cases[] = {
      {true, true, false, {"PU6040,0;", "PU;"}},   // 50 mm past the right edge 101 mm
      {true, false, false, {"PU0,4040;", "PU;"}},  // 50 mm past the top edge 51 mm
      {false, true, false, {"PU0,0;", "PU;"}},
      {false, false, false, {"PU0,0;", "PU;"}},
      {true, true, true, {"PU6040,0;", "PD6040,0;", "PU;"}},
      {false, false, true, {"PU0,0;", "PD0,0;", "PU;"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.roll_down << c.rotate_axis << c.draw_dots);
    PlotState plot = PreparedJob({kSquare});
    plot.JobRect = {0, 1010000, 0, 510000};
    plot.Parameters.RollDown = c.roll_down;
    plot.Parameters.RollDownValue = 50;
    plot.Parameters.RotateAxis = c.rotate_axis;
    plot.Parameters.DrawDots = c.draw_dots;
    const std::vector<std::string> lines = WriteLines(plot);
    ASSERT_GE(lines.size(), c.tail.size());
    EXPECT_THAT(
        std::vector<std::string>(lines.end() - static_cast<long>(c.tail.size()), lines.end()),
        ElementsAreArray(c.tail));
  }
}

TEST_F(HpglWriterTest, NegativeCoordinatesTruncateTowardZero) {
  PlotState plot = PreparedJob({{{-249, -250}, {-501, 1000}}});
  // −249 gives 0, −250 gives −1 and −501 gives −2; rounding down would give −1, −1 and −3.
  EXPECT_THAT(WriteLines(plot), ElementsAre("IN;;", "PU0,-1;", "PD-2,4;", "PU0,0;", "PU;"));
}

TEST_F(HpglWriterTest, ScaleCompensationChangesPointsNotJobRect) {
  for (bool rotate : {false, true}) {
    SCOPED_TRACE(rotate);
    PlotState plot = PreparedJob({{{1001, -1001}, {200000, 100000}}});
    plot.JobRect = {0, 200000, 0, 100000};
    plot.Parameters.ScaleFactorX = 99.9;
    plot.Parameters.ScaleFactorY = 50;
    plot.Parameters.RotateAxis = rotate;
    const std::vector<std::string> lines = WriteLines(plot);
    // Records count from 1. The factors are applied to the job's own points, and the file is made
    // from the result: 199800 / 250 gives 799.
    const std::vector<TPoint>& p = plot.JobRecords.Sbp[1].Point;
    if (!rotate) {
      EXPECT_EQ(p[0].X, 999);  // 1001 × 99.9 / 100 = 999.999
      EXPECT_EQ(p[0].Y, -500);
      EXPECT_EQ(p[1].X, 199800);
      EXPECT_EQ(p[1].Y, 50000);
      EXPECT_EQ(lines.at(2), "PD799,200;");
    } else {
      // The plotter's x is the job's y: x gets the y factor.
      EXPECT_EQ(p[0].X, 500);
      EXPECT_EQ(p[0].Y, -999);
      EXPECT_EQ(p[1].X, 100000);
      EXPECT_EQ(p[1].Y, 99900);
      EXPECT_EQ(lines.at(2), "PD400,399;");
    }
    EXPECT_EQ(plot.JobRect, (TCMXRect{0, 200000, 0, 100000}));
  }
}

TEST_F(HpglWriterTest, CropMarkJobIsWrappedInPjl) {
  const std::string header =
      "\x1b"
      "E"
      "\x1b"
      "%-12345X@PJL RESET\n@PJL DO CROPMARK ";
  const std::string language = "\n@PJL ENTER LANGUAGE = CAMMGL3\n\x03;";
  const std::string trailer =
      "\n\x1b"
      "%-12345X@PJL RESET\n@PJL ENTER LANGUAGE = RESET\n";
  // The sizes catch a slip in the escapes above. A hex escape takes in every hex digit that
  // follows, so "\x1b" and "E" must stay separate literals.
  ASSERT_EQ(header.size(), 39u);
  ASSERT_EQ(language.size(), 33u);
  ASSERT_EQ(trailer.size(), 49u);

  PlotState plot = PreparedJob(
      {{{500000, 250000}, {510000, 250000}, {510000, 260000}, {500000, 260000}, {500000, 250000}}});
  THPGL& cmd = plot.Parameters.HPGL;
  cmd.IN_ = "IN;EC0;";
  cmd.END_ = "!PG;!PG-20;";
  plot.Parameters.RotateAxis = false;
  plot.Parameters.CropMark = 1;
  plot.JobRect = {0, 1010000, 0, 510000};
  // Compared as bytes because the PJL parts end their lines with a bare LF, which WriteLines would
  // report; the job's own lines between them keep CR LF.
  EXPECT_EQ(WriteBytes(plot), header + "200,200,3636,1636,4" + language +
                                  "IN;EC0;;\r\nPU2000,1000;\r\nPD2040,1000;\r\nPD2040,1040;\r\n"
                                  "PD2000,1040;\r\nPD2000,1000;\r\nPU0,0;\r\nPU;\r\n"
                                  "!PG;!PG-20;\r\n" +
                                  trailer);
}

TEST_F(HpglWriterTest, CropMarkCornerZonesAreLeftOut) {
  // Job 101 × 51 mm: the zones are x < 6 or x > 95 combined with y < 6 or y > 45.
  struct Case {
    double cx, cy;  // centre, mm
    bool cut;
  };
  // The limits are strict and lie 6 mm from each edge: 101 − 6 = 95 and 51 − 6 = 45. A centre at
  // exactly 6 or 95 is still cut, and so is one near an edge in only one direction.
  const Case cases[] = {
      {3, 3, false}, {3, 48, false},   {98, 3, false}, {98, 48, false},
      {3, 25, true}, {50, 3, true},    {50, 48, true}, {98, 25, true},
      {6, 3, true},  {5.99, 3, false}, {95, 48, true}, {95.01, 45.01, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cx << "," << c.cy);
    const int32_t x = static_cast<int32_t>(c.cx * 10000);
    const int32_t y = static_cast<int32_t>(c.cy * 10000);
    // A diagonal 0.2 mm wide around the centre. At 6,3 it reaches from 5.9 to 6.1 and is still
    // cut, so the centre decides, not the outermost point.
    PlotState plot = PreparedJob({{{x - 1000, y - 1000}, {x + 1000, y + 1000}}});
    plot.Parameters.CropMark = 1;
    plot.JobRect = {0, 1010000, 0, 510000};
    EXPECT_EQ(WriteBytes(plot).find("\r\nPD") != std::string::npos, c.cut);
  }
}

// The zone test takes the centre of the whole box, whichever point the path
// starts from: each path here has its centre elsewhere than its first point.
TEST_F(HpglWriterTest, CropMarkCornerZonesJudgeThePathsWholeBox) {
  struct Case {
    std::vector<std::pair<double, double>> points;  // mm
    bool cut;
  };
  const Case cases[] = {
      {{{98, 3}, {3, 3}}, true},     {{{3, 3}, {98, 3}}, true},     {{{10, 3}, {0, 3}}, false},
      {{{0, 3}, {10, 3}}, false},    {{{98, 48}, {98, 3}}, true},   {{{98, 3}, {98, 48}}, true},
      {{{98, 50}, {98, 42}}, false}, {{{98, 42}, {98, 50}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.points));
    test::Path path;
    for (const auto& [x, y] : c.points) {
      path.emplace_back(static_cast<int32_t>(x * 10000), static_cast<int32_t>(y * 10000));
    }
    PlotState plot = PreparedJob({path});
    plot.Parameters.CropMark = 1;
    plot.JobRect = {0, 1010000, 0, 510000};  // 101 × 51 mm
    EXPECT_EQ(WriteBytes(plot).find("\r\nPD") != std::string::npos, c.cut);
  }
}

TEST_F(HpglWriterTest, CutLengthOnlyWithLogs) {
  PlotState plot = PreparedJob({kSquare});
  plot.CutLength = 5;
  plot.LastLoggedX = 300;
  WriteLines(plot);
  EXPECT_EQ(plot.CutLength, 5);
  EXPECT_EQ(plot.LastLoggedX, 300);

  plot = PreparedJob({kSquare});
  plot.Parameters.WriteLOGS = true;
  plot.Parameters.DrawDots = true;
  plot.CutLength = 5;
  plot.LastLoggedX = 300;  // left from an earlier run; the first move is a lift
  // The length already counted is kept: 5 + 4 × 10 = 45 mm.
  WriteLines(plot);
  // Four 10 mm sides; lifts and the dot at the end position add nothing.
  EXPECT_NEAR(plot.CutLength, 45, 1e-9);
  EXPECT_EQ(plot.LastLoggedX, 0);
  EXPECT_EQ(plot.LastLoggedY, 0);
}

TEST_F(HpglWriterTest, FileAndRangeErrors) {
  PlotState plot = PreparedJob({kSquare});
  EXPECT_THROW(WritePltFile(plot, files::MapPath("c:\\Norv\\missing\\temp.plt")), PlatformError);

  plot = PreparedJob({{{2000000000, 0}, {0, 0}}});
  plot.Parameters.ScaleFactorX = 200;
  // Rotation is off so that x takes the X factor: 2000000000 × 200 / 100 = 4000000000, past the
  // limit of 2147483647.
  plot.Parameters.RotateAxis = false;
  EXPECT_THROW(WritePltFile(plot, PltFile()), DataError);

  // A knife shift past the 32-bit range fails rather than wraps.
  plot = PreparedJob({{{0, 0}, {2147483000, 0}}});
  // Both ends fit 32 bits, but 2147483000 + 10000 does not.
  plot.Parameters.KnifeOffset = 1;
  EXPECT_THROW(WritePltFile(plot, PltFile()), DataError);
}

}  // namespace
}  // namespace norv
