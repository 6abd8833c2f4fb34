#include "module/plot/cut_preparation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <random>
#include <vector>

#include "module/plot/job_layout.h"
#include "tests/module/plot/plain_cut_preparation.h"

namespace norv {
namespace {

using Xy = std::vector<std::pair<int32_t, int32_t>>;

Xy Points(const TCMXOneRecord& r) {
  Xy out;
  for (const auto& p : r.Point) out.emplace_back(p.X, p.Y);
  return out;
}

std::vector<int32_t> Order(const PlotState& plot) {
  return {plot.PlotOrder.Item.begin(), plot.PlotOrder.Item.end()};
}

// A plot state whose records are the given polylines, all in one enabled
// group, ordered as given.
PlotState StateWith(const std::vector<Xy>& paths) {
  PlotState plot;
  TCMXColorOneRec& group = plot.JobColors.Item.Append();
  group.Enable = true;
  for (const Xy& path : paths) {
    TCMXOneRecord& r = plot.JobRecords.Sbp.Append();
    for (auto [x, y] : path) r.Point.push_back(TPoint{x, y, false, 0});
    group.Shape.Append(plot.JobRecords.SbpCount());
  }
  ComputePathRects(plot.JobRecords);
  BuildPlotOrder(plot);
  return plot;
}

Xy Square(int32_t x, int32_t y, int32_t side) {
  return {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}, {x, y}};
}

TEST(BuildPlotOrder, EnabledGroupsInOrderAndTheTolerance) {
  PlotState plot;
  for (int i = 0; i < 5; ++i) plot.JobRecords.Sbp.Append();
  for (auto [enable, members] :
       {std::pair{true, std::vector{2, 5}}, std::pair{false, std::vector{1}},
        std::pair{true, std::vector{3, 4}}}) {
    TCMXColorOneRec& g = plot.JobColors.Item.Append();
    g.Enable = enable;
    for (int m : members) g.Shape.Append(m);
  }
  plot.PenIsUp = false;
  plot.SortFailed = true;
  const double expected[] = {0.025, 0.05, 0.1, 0.5, 1.0};
  for (int combo = 0; combo <= 4; ++combo) {
    plot.Parameters.CurveQualityCombo = combo;
    BuildPlotOrder(plot);
    EXPECT_DOUBLE_EQ(plot.Parameters.CurveQualityVal, expected[combo]);
  }
  EXPECT_EQ(Order(plot), (std::vector<int32_t>{2, 5, 3, 4}));
  EXPECT_TRUE(plot.PenIsUp);
  EXPECT_FALSE(plot.SortFailed);
}

TEST(SortPlotOrder, BlockSortCutsBandsFromTheBottomUp) {
  // Lowest points at 20, 250 and 90 mm; bands of 100 mm.
  PlotState plot =
      StateWith({Square(0, 200000, 10000), Square(0, 2500000, 10000), Square(0, 900000, 10000)});
  plot.Parameters.SortCombo = 1;
  plot.Layout.BlockHeight = 100 * 10000;
  SortPlotOrder(plot);
  EXPECT_EQ(Order(plot), (std::vector<int32_t>{1, 3, 2}));
}

TEST(SortPlotOrder, NoBlockHeightNoSorting) {
  for (int combo : {1, 2}) {
    PlotState plot =
        StateWith({Square(0, 2500000, 10000), Square(0, 200000, 10000), Square(0, 900000, 10000)});
    plot.Parameters.SortCombo = combo;
    plot.Layout.BlockHeight = 0;
    plot.JobRect = {0, 100000, 0, 2600000};
    SortPlotOrder(plot);
    EXPECT_EQ(Order(plot), (std::vector<int32_t>{1, 2, 3}));
  }
}

TEST(SortPlotOrder, OptimisingSortChainsNearestStartsBandByBand) {
  // Band 0 (below 100 mm) holds two records, kept in order; band 1 holds
  // three, chained from the origin (not from the end of band 0).
  PlotState plot =
      StateWith({Square(500000, 0, 10000), Square(0, 0, 10000), Square(900000, 1000000, 10000),
                 Square(10000, 1000000, 10000), Square(400000, 1000000, 10000)});
  plot.Parameters.SortCombo = 2;
  plot.Layout.BlockHeight = 1000000;
  plot.JobRect = {0, 910000, 0, 1010000};
  SortPlotOrder(plot);
  EXPECT_FALSE(plot.SortFailed);
  EXPECT_EQ(Order(plot), (std::vector<int32_t>{1, 2, 4, 5, 3}));
}

TEST(SortPlotOrder, ARingOfThreeNeverMovesANode) {
  // A chain of three whose ring travel could be shortened by moving a node:
  // with three nodes every other node is a neighbour, so nothing moves.
  PlotState plot =
      StateWith({Square(0, 0, 10000), Square(300000, 0, 10000), Square(20000, 0, 10000)});
  plot.Parameters.SortCombo = 2;
  plot.Layout.BlockHeight = 1000000;
  plot.JobRect = {0, 310000, 0, 10000};
  SortPlotOrder(plot);
  EXPECT_EQ(Order(plot), (std::vector<int32_t>{1, 3, 2}));  // the greedy chain itself
}

TEST(SortPlotOrder, OptimisingSortKeepsEveryRecordOnce) {
  std::vector<Xy> paths;
  for (int i = 0; i < 60; ++i) {
    paths.push_back(Square((i * 7919) % 900000, (i * 104729) % 2000000, 5000));
  }
  PlotState plot = StateWith(paths);
  plot.Parameters.SortCombo = 2;
  plot.Layout.BlockHeight = 500000;
  plot.JobRect = {0, 905000, 0, 2005000};
  SortPlotOrder(plot);
  std::vector<int32_t> order = Order(plot);
  std::sort(order.begin(), order.end());
  std::vector<int32_t> all(60);
  std::iota(all.begin(), all.end(), 1);
  EXPECT_EQ(order, all);
}

// Seeded jobs for comparing the sorts with their plain forms: open paths of
// two to four points, some on a coarse grid (records sharing a band, a start
// or a travel), some starting where the one before ends; `shift` moves them
// down, below zero in part. The order is shuffled; JobRect is the job's.
PlotState RandomJob(std::mt19937& random, int count, int32_t width, int32_t height,
                    int32_t shift = 0) {
  std::uniform_int_distribution<int32_t> x_of(0, width);
  std::uniform_int_distribution<int32_t> y_of(0, height);
  std::uniform_int_distribution<int> kind(0, 9);
  std::uniform_int_distribution<int> length(2, 4);
  std::vector<Xy> paths;
  for (int i = 0; i < count; ++i) {
    Xy path;
    const int k = kind(random);
    const int n = length(random);
    for (int j = 0; j < n; ++j) {
      int32_t x = x_of(random);
      int32_t y = y_of(random);
      if (k < 3) {
        x -= x % 50000;
        y -= y % 50000;
      }
      path.emplace_back(x, y - shift);
    }
    if (k == 9 && !paths.empty()) path.front() = paths.back().back();
    paths.push_back(path);
  }
  PlotState plot = StateWith(paths);
  std::shuffle(plot.PlotOrder.Item.begin(), plot.PlotOrder.Item.end(), random);
  ComputeJobRect(plot, kOriginJobRect);
  return plot;
}

TEST(SortPlotOrder, BlockSortGivesTheExchangeSortsOrder) {
  std::mt19937 random(0xB10C5);
  const double heights[] = {1, 0.75, 30000, 100000, 123456.5, 1e6, 3e9};
  for (int trial = 0; trial < 140; ++trial) {
    const int32_t shift = trial % 4 == 3 ? 300000 : 0;  // lowest points around zero
    PlotState plot = RandomJob(random, 1 + trial % 70 * 3, 900000, 1000000, shift);
    plot.Parameters.SortCombo = 1;
    plot.Layout.BlockHeight = heights[trial % 7];
    PlotState plain = plot;
    SortPlotOrder(plot);
    test::plain::BlockSort(plain);
    ASSERT_EQ(Order(plot), Order(plain)) << "trial " << trial;
  }
}

TEST(SortPlotOrder, OptimisingSortGivesThePlainOrder) {
  std::mt19937 random(0x0971);
  const double heights[] = {30000, 100000, 250000, 1e6, 123456.5};
  for (int trial = 0; trial < 60; ++trial) {
    PlotState plot = RandomJob(random, 3 + trial % 20 * 7, 900000, 1000000);
    plot.Parameters.SortCombo = 2;
    plot.Layout.BlockHeight = heights[trial % 5];
    if (trial % 10 == 7) plot.JobRect.Top = 500000;  // records above it: order kept
    PlotState plain = plot;
    SortPlotOrder(plot);
    test::plain::OptimisingSort(plain);
    ASSERT_EQ(Order(plot), Order(plain)) << "trial " << trial;
    ASSERT_EQ(plot.SortFailed, plain.SortFailed) << "trial " << trial;
  }
}

TEST(SortPlotOrder, OptimisingSortOfLargeBandsAndFailedChains) {
  std::mt19937 random(0x400);
  // One band of 450 records (no improvement pass) and one of 399 (the last
  // size that has it), many sharing starts on the grid.
  for (int count : {450, 399}) {
    PlotState plot = RandomJob(random, count, 2000000, 90000);
    plot.Parameters.SortCombo = 2;
    plot.Layout.BlockHeight = 100000;
    PlotState plain = plot;
    SortPlotOrder(plot);
    test::plain::OptimisingSort(plain);
    EXPECT_EQ(Order(plot), Order(plain)) << count;
  }
  // A record without points in a band of three cannot be chained: the sort
  // fails and the order stays.
  PlotState plot = RandomJob(random, 6, 900000, 90000);
  plot.JobRecords.Sbp[2].Point.clear();
  plot.JobRecords.Sbp[2].PointRect.Bottom = 0;
  plot.Parameters.SortCombo = 2;
  plot.Layout.BlockHeight = 100000;
  const std::vector<int32_t> before = Order(plot);
  SortPlotOrder(plot);
  EXPECT_TRUE(plot.SortFailed);
  EXPECT_EQ(Order(plot), before);
}

TEST(ChangeFirstPoints, ByAngleStartsFiveMillimetresIntoAnUpwardEdge) {
  PlotState plot = StateWith({Square(0, 0, 200000)});  // 20 mm square, counter-clockwise
  plot.Parameters.ChangeFirstPointCombo = 1;
  plot.Parameters.RotateAxis = false;  // reference π/2: upwards
  ChangeFirstPoints(plot);
  // The upward edge runs from (20,0) to (20,20) mm; the cut starts 5 mm into it.
  EXPECT_EQ(
      Points(plot.JobRecords.Sbp[1]),
      (Xy{{200000, 49999}, {200000, 200000}, {0, 200000}, {0, 0}, {200000, 0}, {200000, 49999}}));
}

TEST(ChangeFirstPoints, ShortFirstEdgeGetsNoStretchStart) {
  PlotState plot = StateWith({Square(0, 0, 8000)});  // 0.8 mm sides
  plot.Parameters.ChangeFirstPointCombo = 1;
  plot.Parameters.RotateAxis = true;  // reference 0: the bottom edge, already first
  ChangeFirstPoints(plot);
  EXPECT_EQ(Points(plot.JobRecords.Sbp[1]), Square(0, 0, 8000));
}

TEST(ChangeFirstPoints, FixedAngleAppliesFromTheSecondRecordOn) {
  // With "0" the first record still uses the upward reference (no RotateAxis);
  // the second uses 0 and starts at its rightward edge.
  PlotState plot = StateWith({Square(0, 0, 8000), Square(100000, 0, 8000)});
  plot.Parameters.ChangeFirstPointCombo = 1;
  plot.Parameters.ChangeFirstPointAngleCombo = 1;
  plot.Parameters.RotateAxis = false;
  ChangeFirstPoints(plot);
  EXPECT_EQ(plot.JobRecords.Sbp[1].Point[0].X, 8000);  // upward edge of the first
  EXPECT_EQ(Points(plot.JobRecords.Sbp[2]), Square(100000, 0, 8000));
}

TEST(ChangeFirstPoints, ByDistanceStartsNearestThePreviousEnd) {
  PlotState plot = StateWith({Square(100000, 100000, 100000), {{0, 0}, {50000, 0}}});
  plot.Parameters.ChangeFirstPointCombo = 2;
  ChangeFirstPoints(plot);
  EXPECT_EQ(Points(plot.JobRecords.Sbp[1]), Square(100000, 100000, 100000));  // nearest is P0
  PlotState second = StateWith({{{0, 0}, {500000, 500000}}, Square(100000, 100000, 100000)});
  second.Parameters.ChangeFirstPointCombo = 2;
  ChangeFirstPoints(second);
  // After the open path ends at (50, 50) mm the square starts at its far corner.
  EXPECT_EQ(Points(second.JobRecords.Sbp[2]), (Xy{{200000, 200000},
                                                  {100000, 200000},
                                                  {100000, 100000},
                                                  {200000, 100000},
                                                  {200000, 200000}}));
}

// Closed paths whose nearest direction is often tied or nearly so: regular
// polygons turned by a random angle, axis-parallel rectangles, and random
// polygons with repeated points (empty segments).
TEST(ChangeFirstPoints, ByAngleChoosesAsTheFullScanDoes) {
  constexpr double kPi = std::numbers::pi;
  std::mt19937 random(0xA461E);
  std::uniform_real_distribution<double> turn(0, 2 * kPi);
  std::uniform_int_distribution<int32_t> coord(0, 400000);
  std::uniform_int_distribution<int> sides(3, 24);
  for (int trial = 0; trial < 120; ++trial) {
    std::vector<Xy> paths;
    for (int r = 0; r < 8; ++r) {
      Xy path;
      const int n = sides(random);
      if (r % 3 == 0) {
        const double a0 = r == 0 ? 0 : turn(random);
        for (int k = 0; k < n; ++k) {
          const double a = a0 + 2 * kPi * k / n;
          path.emplace_back(200000 + static_cast<int32_t>(std::lround(150000 * std::cos(a))),
                            200000 + static_cast<int32_t>(std::lround(150000 * std::sin(a))));
        }
      } else if (r % 3 == 1) {
        const int32_t w = coord(random) + 1;
        const int32_t h = coord(random) + 1;
        path = {{0, 0}, {w, 0}, {w, h}, {0, h}};
      } else {
        for (int k = 0; k < n; ++k) {
          if (k > 0 && k % 5 == 0) {
            path.push_back(path.back());
          } else {
            path.emplace_back(coord(random), coord(random));
          }
        }
      }
      path.push_back(path.front());
      paths.push_back(path);
    }
    PlotState plot = StateWith(paths);
    plot.Parameters.ChangeFirstPointCombo = 1;
    plot.Parameters.RotateAxis = trial % 2 == 0;
    plot.Parameters.ChangeFirstPointAngleCombo = trial % 3;
    PlotState plain = plot;
    ChangeFirstPoints(plot);
    test::plain::FirstPointsByAngle(plain);
    for (int32_t i = 1; i <= plot.JobRecords.SbpCount(); ++i) {
      ASSERT_EQ(Points(plot.JobRecords.Sbp[i]), Points(plain.JobRecords.Sbp[i]))
          << "trial " << trial << " record " << i;
    }
  }
}

TEST(AddOvercut, RunsPastTheStartByTheLength) {
  PlotState plot = StateWith({Square(0, 0, 100000), Square(0, 0, 28000)});
  plot.Parameters.CloseCurve = true;
  plot.Parameters.CloseCurveVal = 3;
  plot.Layout.PassCount = 1;
  AddOvercut(plot);
  Xy ten = Square(0, 0, 100000);
  ten.push_back({30000, 0});
  EXPECT_EQ(Points(plot.JobRecords.Sbp[1]), ten);
  Xy small = Square(0, 0, 28000);
  small.push_back({28000, 0});  // 2.8 × 1.1 > 3: stops at the first corner
  EXPECT_EQ(Points(plot.JobRecords.Sbp[2]), small);
}

TEST(AddOvercut, SkippedWithSeveralPassesOrOpenPaths) {
  PlotState plot = StateWith({Square(0, 0, 100000), {{0, 0}, {100000, 0}}});
  plot.Parameters.CloseCurve = true;
  plot.Parameters.CloseCurveVal = 3;
  plot.Layout.PassCount = 2;
  AddOvercut(plot);
  EXPECT_EQ(plot.JobRecords.Sbp[1].PointCount(), 5);
  plot.Layout.PassCount = 1;
  AddOvercut(plot);
  EXPECT_EQ(plot.JobRecords.Sbp[1].PointCount(), 6);
  EXPECT_EQ(plot.JobRecords.Sbp[2].PointCount(), 2);
}

}  // namespace
}  // namespace norv
