// Exact approximated nodes of small curves, worked out by hand on the
// 0.0001 mm grid: where the flatness test stops the halving, how deep pieces
// with their handles on the chord are split, and how negative coordinates
// and negative halves are truncated.
#include <gtest/gtest.h>

#include "module/shapes/shapes.h"
#include "tests/module/shapes/shape_test_support.h"

namespace norv {
namespace {

using test::CubicSegment;

// Arches (0, 0), (10, h), (20, h), (30, 0), h = ±0.06 and ±0.07 mm. On the
// grid (×10000) the first halving gives the piece
//   (0, 0) (50000, 5000h) (100000, 7500h) (150000, 7500h)
// (y 300, 450, 450 for h = 0.06) and its mirror image. Each piece's
// flatness, in mm: dx = 15, dy = 0.75h, d2 = d3 = 3.75h, so the piece is flat
// when 0.001 · (225 + (0.75h)²) ≥ (7.5h)²:
//   h = 0.06: 0.225002 ≥ 0.2025, flat: its midpoint, y = (262 + 412) / 2 = 337
//     (from 150 + 375 = 525 → 262 and 375 + 450 = 825 → 412), is emitted;
//   h = 0.07: 0.225003 < 0.275625, halved again; the four pieces (d2 = d3 =
//     0.033) are flat, with midpoints y 228 and 492 (e.g. (163 + 294) / 2).
// For h < 0 every half truncates toward zero, so the nodes are the mirror
// images (−337, not −338). Close to the limit: h = 0.0632 gives the piece y
// 316, 474, 474, d2 = d3 = 0.237, 0.2250022 ≥ 0.224676, flat (midpoint
// (276 + 434) / 2 = 355); h = 0.0634 gives 317, 475, 475, d2 = 0.238,
// d3 = 0.2375, 0.2250023 < 0.2261, halved again.
TEST(FlatteningNodes, TheFlatnessToleranceStopsTheHalving) {
  struct Case {
    double h;
    TNodeSimpleArr interior;
  };
  for (const Case& c : {
           Case{0.06, {{7.5, 0.0337}, {22.5, 0.0337}}},
           Case{-0.06, {{7.5, -0.0337}, {22.5, -0.0337}}},
           Case{0.07, {{3.75, 0.0228}, {11.25, 0.0492}, {18.75, 0.0492}, {26.25, 0.0228}}},
           Case{-0.07, {{3.75, -0.0228}, {11.25, -0.0492}, {18.75, -0.0492}, {26.25, -0.0228}}},
           Case{0.0632, {{7.5, 0.0355}, {22.5, 0.0355}}},
           Case{0.0634, {{3.75, 0.0207}, {11.25, 0.0445}, {18.75, 0.0445}, {26.25, 0.0207}}},
       }) {
    TNorvOneSegment arch = CubicSegment({0, 0}, {10, c.h}, {20, c.h}, {30, 0});
    arch.ApproximateSegment(4);
    TNodeSimpleArr expected{{0, 0}};
    expected.insert(expected.end(), c.interior.begin(), c.interior.end());
    expected.push_back({30, 0});
    EXPECT_EQ(arch.ApproxNodes(), expected) << "h " << c.h;
  }
}

// x(t) = 30 t² along y = 0: handles (0, 0) and (10, 0) on the chord, so every
// piece goes to the midpoint test. A piece's midpoint lies 3 (b + c − a − d) / 8
// from its chord's middle, −75000 grid units for the whole curve and a
// quarter of that per level: still about 73 units at level 5, far beyond
// √0.001. So no piece is ever flat: with RecDivMaxLev 5 the 32 pieces of
// level 5 are halved once more and all 64 of level 6 are emitted; with 6 the
// pieces of level 6 are past the collinear limit of 5 and stop with nothing.
TEST(FlatteningNodes, PiecesOnTheChordAreSplitNoDeeperThanLevelFive) {
  struct Case {
    int32_t depth;
    int32_t nodes;
  };
  for (const Case c : {Case{4, 34}, Case{5, 66}, Case{6, 2}}) {
    TNorvOneSegment segment = CubicSegment({0, 0}, {0, 0}, {10, 0}, {30, 0});
    segment.ApproximateSegment(c.depth);
    EXPECT_EQ(segment.ApproxNodeCount(), c.nodes) << "depth " << c.depth;
  }
}

// Coordinates go to the grid truncated toward zero: −30.00005 mm becomes
// −300000 (not −300001) and −0.00005 becomes 0, so the evenly spaced handles
// give the grid points −300000, −200000, −100000, 0 at y 0. Each half of the
// curve is then flat at once (its midpoint is its chord's middle): the
// nodes are −22.5 and −7.5 at y 0, between the ends as given.
TEST(FlatteningNodes, NegativeCoordinatesAreTruncatedTowardZero) {
  const double y = -0.00005;
  TNorvOneSegment segment =
      CubicSegment({-30.00005, y}, {-20.00005, y}, {-10.00005, y}, {-0.00005, y});
  segment.ApproximateSegment(4);
  EXPECT_EQ(segment.ApproxNodes(),
            (TNodeSimpleArr{{-30.00005, y}, {-22.5, 0}, {-7.5, 0}, {-0.00005, y}}));
}

}  // namespace
}  // namespace norv
