// The roll-down, origin and outline commands: their exact texts in the usual
// dialect, the feed's scale factor truncated to whole millimetres, the
// rotated outline and the pricked corners.
#include "module/plot/output/plotter_commands.h"

#include <gtest/gtest.h>

#include "platform/base/errors.h"

namespace norv {
namespace {

TParameters Usual(bool rotate) {
  TParameters params;
  params.HPGL.DEV = ",";
  params.RotateAxis = rotate;
  return params;
}

TEST(MoveCommandTest, OriginAndRollDown) {
  EXPECT_EQ(MoveCommandText(Usual(false), 0), "IN;;PU0,0;");
  EXPECT_EQ(MoveCommandText(Usual(true), 0), "IN;;PU0,0;") << "the origin also with rotation";
  EXPECT_EQ(MoveCommandText(Usual(false), 100), "IN;;PU0,4000;");
  EXPECT_EQ(MoveCommandText(Usual(true), 100), "IN;;PU4000,0;");
}

TEST(MoveCommandTest, FeedScaleIsTruncatedToWholeMillimetres) {
  TParameters params = Usual(false);
  params.ScaleFactorY = 99.5;
  params.ScaleFactorX = 150;  // not the feed's
  EXPECT_EQ(MoveCommandText(params, 100), "IN;;PU0,3960;");
  params.RotateAxis = true;  // now the feed runs along x and ScaleFactorX applies
  EXPECT_EQ(MoveCommandText(params, 100), "IN;;PU6000,0;");
}

TEST(MoveCommandTest, EndCommandOnlyWhenAsked) {
  TParameters params = Usual(false);
  params.HPGL.END_ = "!PG;";
  EXPECT_EQ(MoveCommandText(params, 10), "IN;;PU0,400;");
  params.WriteEndOnRollDown = true;
  EXPECT_EQ(MoveCommandText(params, 10), "IN;;PU0,400;!PG;");
}

TEST(MoveCommandTest, DistanceBeyondThePlotterRangeIsAnError) {
  EXPECT_THROW(MoveCommandText(Usual(false), 100000000), DataError);
}

TEST(OutlineCheckTest, CornersRoundTheJobFromTheOrigin) {
  // 20 mm × 10 mm in job units: 800 × 400 plotter units.
  EXPECT_EQ(OutlineCheckText(Usual(false), 200000, 100000, false),
            "IN;;PU0,0;PU800,0;PU800,400;PU0,400;PU0,0;");
  EXPECT_EQ(OutlineCheckText(Usual(true), 200000, 100000, false),
            "IN;;PU0,0;PU0,800;PU400,800;PU400,0;PU0,0;");
}

TEST(OutlineCheckTest, DrawDotsPricksEveryCorner) {
  EXPECT_EQ(OutlineCheckText(Usual(false), 200000, 100000, true),
            "IN;;PU0,0;PD0,0;PU0,0;PU800,0;PD800,0;PU800,0;PU800,400;PD800,400;PU800,400;"
            "PU0,400;PD0,400;PU0,400;PU0,0;PD0,0;PU0,0;");
}

TEST(OutlineCheckTest, ScaleFactorsAndDivisionTruncate) {
  TParameters params = Usual(false);
  params.ScaleFactorX = 99.5;
  params.ScaleFactorY = 50;
  params.HPGL.END_ = "@";
  params.WriteEndOnRollDown = true;
  // Trunc(100999 × 0.995) = 100494 → 401; Trunc(999 × 0.5) = 499 → 1.
  EXPECT_EQ(OutlineCheckText(params, 100999, 999, false),
            "IN;;PU0,0;PU401,0;PU401,1;PU0,1;PU0,0;@");
}

}  // namespace
}  // namespace norv
