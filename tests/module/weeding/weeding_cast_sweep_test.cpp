// A cast that sweeps the index along its line stops once something is in the
// way; the own path can still move the start from beyond that point, and the
// nearest foreign path stays the hit, in every direction.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "module/shapes/shapes.h"
#include "module/weeding/weeding_generator.h"

namespace norv::weeding {
namespace {

struct Direction {
  bool horizontal;
  bool backward;
};

class CastSweep : public ::testing::TestWithParam<Direction> {
 protected:
  // A point given along the cast's axis and across it; a backward cast sees
  // the layout mirrored.
  TNodeSimple At(double along, double across) const {
    const auto [horizontal, backward] = GetParam();
    if (backward) along = 50 - along;
    return horizontal ? TNodeSimple{along, across} : TNodeSimple{across, along};
  }
  void AddBox(TNorvOneCurve& curve, double along0, double across0, double along1,
              double across1) const {
    const TNodeSimple a = At(along0, across0), b = At(along1, across1);
    curve.AddPathRectangle(a.X, a.Y, b.X, b.Y);
  }
  double Along(const TNodeSimple& p) const { return GetParam().horizontal ? p.X : p.Y; }
};

TEST_P(CastSweep, OwnPathBeyondTheFirstHitStillMovesTheStart) {
  const auto [horizontal, backward] = GetParam();
  TWeedingGenerator gen;
  TNorvShapes& source = gen.SourceShapes();
  // Shape 0: the contour the line starts in, and the own path far along it.
  TNorvOneShape start;
  AddBox(start.Curve(), 0, 0, 2, 2);
  AddBox(start.Curve(), 40, 0, 42, 2);
  source.AddShape(start, false);
  // Many small contours away from the line make the index fine.
  for (int i = 0; i < 300; ++i) {
    TNorvOneShape filler;
    AddBox(filler.Curve(), i * 0.9, 50, i * 0.9 + 0.5, 51);
    source.AddShape(filler, false);
  }
  source.ApproximateShapes(kWeedingRecDivMaxLev, true);
  gen.PrepareWeedingRun();

  TNodeSimple p = At(1, 1), q = At(400, 1);
  const CastResult got = gen.CastLine(
      {.OwnShape = 0, .OwnPath = 1, .Horizontal = horizontal, .Backward = backward}, p, q);
  EXPECT_FALSE(got.Clear);
  EXPECT_EQ(got.HitShape, 0);
  EXPECT_EQ(got.HitPath, 0);
  EXPECT_EQ(Along(q), Along(At(2, 1)));   // the first contour's far edge
  EXPECT_EQ(Along(p), Along(At(42, 1)));  // the own path's far edge

  // The same line with no own path ends at the same place and keeps its start.
  p = At(1, 1), q = At(400, 1);
  const CastResult foreign = gen.CastLine({.Horizontal = horizontal, .Backward = backward}, p, q);
  EXPECT_EQ(foreign.HitShape, 0);
  EXPECT_EQ(foreign.HitPath, 0);
  EXPECT_EQ(Along(q), Along(At(2, 1)));
  const double inset = backward ? -kCastInsetBackward : kCastInsetForward;
  EXPECT_EQ(Along(p), Along(At(1, 1)) + inset);
}

TEST_P(CastSweep, EquallyNearPathsGiveTheFirstInScanOrderAsHit) {
  const auto [horizontal, backward] = GetParam();
  TWeedingGenerator gen;
  TNorvShapes& source = gen.SourceShapes();
  for (int i = 0; i < 300; ++i) {
    TNorvOneShape filler;
    AddBox(filler.Curve(), i * 0.9, 50, i * 0.9 + 0.5, 51);
    source.AddShape(filler, false);
  }
  // Two shapes whose near edges lie on the same spot of the line, the later
  // one in scan order also reaching back towards the start.
  TNorvOneShape first, second;
  AddBox(first.Curve(), 20, 0, 22, 2);
  AddBox(second.Curve(), 20, 0.5, 30, 3);
  source.AddShape(first, false);
  source.AddShape(second, false);
  source.ApproximateShapes(kWeedingRecDivMaxLev, true);
  gen.PrepareWeedingRun();

  TNodeSimple p = At(5, 1), q = At(400, 1);
  const CastResult got = gen.CastLine({.Horizontal = horizontal, .Backward = backward}, p, q);
  EXPECT_EQ(got.HitShape, 300);
  EXPECT_EQ(got.HitPath, 0);
  EXPECT_EQ(Along(q), Along(At(20, 1)));
}

INSTANTIATE_TEST_SUITE_P(Directions, CastSweep,
                         ::testing::Values(Direction{true, false}, Direction{true, true},
                                           Direction{false, false}, Direction{false, true}),
                         [](const ::testing::TestParamInfo<Direction>& param_info) {
                           return std::string(param_info.param.horizontal ? "AlongX" : "AlongY") +
                                  (param_info.param.backward ? "Backward" : "Forward");
                         });

}  // namespace
}  // namespace norv::weeding
