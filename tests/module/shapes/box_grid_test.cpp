// The box grid's sweep along one axis against its plain query: the same ids,
// each once, slice by slice in the running direction, every id beyond the
// bound its slice gives, on seeded random boxes.
#include "module/shapes/box_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace norv {
namespace {

struct SweepCase {
  bool along_x;
  bool backward;
};

class BoxGridSweep : public ::testing::TestWithParam<SweepCase> {};

// Where a box begins seen from a sweep in that direction.
double NearSide(const TRectDbl& b, bool along_x, bool backward) {
  if (along_x) return backward ? std::max(b.Left, b.Right) : std::min(b.Left, b.Right);
  return backward ? std::max(b.Top, b.Bottom) : std::min(b.Top, b.Bottom);
}

TEST_P(BoxGridSweep, HandsBackWhatTheQueryDoesSliceBySliceWithinTheBounds) {
  const auto [along_x, backward] = GetParam();
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    std::mt19937 random(seed);
    const auto uniform = [&](double low, double high) {
      return std::uniform_real_distribution<double>(low, high)(random);
    };
    std::vector<TRectDbl> boxes;
    ExtentBuilder extent;
    for (int i = 0; i < 300; ++i) {
      const double x = uniform(0, 100), y = uniform(0, 60);
      TRectDbl b{x, y + uniform(0, 4), x + uniform(0, 6), y};
      if (i % 37 == 0) std::swap(b.Left, b.Right);           // inverted
      if (i % 53 == 0) b.Right = b.Left;                     // a vertical line
      if (i % 61 == 0) b = {-50, 200, -40, 190};             // outside the extent
      if (i % 97 == 0) b = {x, INFINITY, x + 1, -INFINITY};  // unbounded
      boxes.push_back(b);
      if (i % 61 != 0) extent.Add(b);
    }
    BoxGrid grid(extent.Extent(), boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
      if (i == 5) {
        grid.InsertEverywhere(static_cast<int32_t>(i));
      } else {
        grid.Insert(static_cast<int32_t>(i), boxes[i]);
      }
    }
    for (int query = 0; query < 40; ++query) {
      // Thin boxes along the axis, as a cast line's, and a few wide ones.
      const double a = uniform(-10, 110), b = uniform(-10, 110);
      const double c = uniform(-5, 65), w = query % 5 == 0 ? uniform(0, 20) : 0.002;
      const TRectDbl box = along_x ? TRectDbl{std::min(a, b), c + w, std::max(a, b), c}
                                   : TRectDbl{c, std::max(a, b), c + w, std::min(a, b)};
      std::vector<int32_t> want;
      grid.Query(box, want);

      std::vector<int32_t> got;
      double last_bound = backward ? INFINITY : -INFINITY;
      grid.Sweep(box, along_x, backward, [&](const std::vector<int32_t>& ids, double bound) {
        EXPECT_TRUE(backward ? bound <= last_bound : bound >= last_bound) << "seed " << seed;
        last_bound = bound;
        for (const int32_t id : ids) {
          got.push_back(id);
          if (id == 5) continue;  // entered everywhere: comes first, unbounded
          const double near = NearSide(boxes[static_cast<size_t>(id)], along_x, backward);
          EXPECT_TRUE(backward ? near <= bound : near >= bound)
              << "seed " << seed << " query " << query << " id " << id;
        }
        return true;
      });
      std::vector<int32_t> sorted = got;
      std::sort(sorted.begin(), sorted.end());
      EXPECT_TRUE(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end());
      EXPECT_EQ(sorted, want) << "seed " << seed << " query " << query;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Directions, BoxGridSweep,
                         ::testing::Values(SweepCase{true, false}, SweepCase{true, true},
                                           SweepCase{false, false}, SweepCase{false, true}),
                         [](const ::testing::TestParamInfo<SweepCase>& param_info) {
                           return std::string(param_info.param.along_x ? "AlongX" : "AlongY") +
                                  (param_info.param.backward ? "Backward" : "Forward");
                         });

TEST(BoxGridSweepStop, EndsAtTheSliceItsVisitorRefusesAndForgetsNothingForTheNextQuery) {
  BoxGrid grid({0, 1, 100, 0}, 100);
  for (int32_t i = 0; i < 100; ++i) grid.Insert(i, {i + 0.25, 1, i + 0.75, 0});
  std::vector<int32_t> met;
  grid.Sweep({10, 0.5, 90, 0.5}, true, false, [&](const std::vector<int32_t>& ids, double) {
    met.insert(met.end(), ids.begin(), ids.end());
    return met.size() < 3;
  });
  EXPECT_EQ(met, (std::vector<int32_t>{10, 11, 12}));

  std::vector<int32_t> all;
  grid.Query({10, 0.5, 90, 0.5}, all);
  EXPECT_EQ(all.size(), 81U);  // 10 … 90

  // A box with a NaN meets no cell; only what is everywhere comes back.
  grid.InsertEverywhere(100);
  met.clear();
  grid.Sweep({NAN, 0.5, 90, 0.5}, true, true, [&](const std::vector<int32_t>& ids, double) {
    met.insert(met.end(), ids.begin(), ids.end());
    return true;
  });
  EXPECT_EQ(met, (std::vector<int32_t>{100}));
}

}  // namespace
}  // namespace norv
