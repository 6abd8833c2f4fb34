// The knife's swing at one corner, driven call by call: corner (1000000,
// 1000000) job units, i.e. (4000, 4000) in the file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "module/plot/hpgl/hpgl_writer_p.h"
#include "tests/module/plot/hpgl/hpgl_test_support.h"

namespace norv {
namespace {

using ::testing::ElementsAreArray;

constexpr double kPi = std::numbers::pi;
constexpr int32_t kCorner = 1000000;

struct TurnCase {
  const char* name;
  double knife_offset;  // mm
  bool after_pen_up;
  double a, b;         // incoming and outgoing direction
  int32_t seg_length;  // outgoing segment, job units
  std::vector<std::string> lines;
};

std::vector<std::string> Turn(const TurnCase& c) {
  PlotState plot = test::PreparedJob({});
  plot.Parameters.KnifeOffset = c.knife_offset;
  test::LineSink sink;
  hpgl::PltWriter writer(plot, sink);
  writer.SetAfterPenUp(c.after_pen_up);
  writer.KnifeCornerTurn(kCorner, kCorner, c.a, c.b, c.seg_length);
  EXPECT_FALSE(writer.AfterPenUp());
  return sink.lines;
}

TEST(KnifeCornerTurn, CasesOfAngleRadiusAndSegment) {
  // clang-format off
  const TurnCase cases[] = {
      // Every axis-parallel right angle: radius 2500 at 30° and 60° from the
      // incoming direction, then the corner 2500 along the outgoing one.
      {"0 to pi/2",    0.25, false, 0,        kPi / 2,  100000, {"PD4008,4004;", "PD4005,4008;", "PD4000,4010;"}},
      {"pi/2 to 0",    0.25, false, kPi / 2,  0,        100000, {"PD4004,4008;", "PD4008,4005;", "PD4010,4000;"}},
      {"pi/2 to pi",   0.25, false, kPi / 2,  kPi,      100000, {"PD3995,4008;", "PD3991,4005;", "PD3990,4000;"}},
      {"pi to pi/2",   0.25, false, kPi,      kPi / 2,  100000, {"PD3991,4004;", "PD3995,4008;", "PD4000,4010;"}},
      {"pi to -pi/2",  0.25, false, kPi,      -kPi / 2, 100000, {"PD3991,3995;", "PD3995,3991;", "PD4000,3990;"}},
      {"-pi/2 to pi",  0.25, false, -kPi / 2, kPi,      100000, {"PD3995,3991;", "PD3991,3995;", "PD3990,4000;"}},
      {"-pi/2 to 0",   0.25, false, -kPi / 2, 0,        100000, {"PD4005,3991;", "PD4008,3995;", "PD4010,4000;"}},
      {"0 to -pi/2",   0.25, false, 0,        -kPi / 2, 100000, {"PD4008,3995;", "PD4005,3991;", "PD4000,3990;"}},
      // A reversal swings through 150°.
      {"0 to pi",      0.25, false, 0,        kPi,      100000, {"PD4008,4004;", "PD4005,4008;", "PD4000,4010;",
                                                                 "PD3995,4008;", "PD3991,4005;", "PD3990,4000;"}},
      // Right after a lift the radius is 2500 − 1800; the corner keeps the full offset.
      {"after lift",   0.25, true,  0,        kPi / 2,  100000, {"PD4002,4001;", "PD4001,4002;", "PD4000,4010;"}},
      // 1000 − 1800 is below the least radius 100: the arc points fall on the
      // start point in plotter units and are not repeated.
      {"least radius", 0.1,  true,  0,        kPi / 2,  100000, {"PD4000,4004;"}},
      // Below 30° nothing at all, the double π/6 included.
      {"20 degrees",   0.25, false, 0,        20 * kPi / 180, 100000, {}},
      {"pi/6",         0.25, false, 0,        kPi / 6,  100000, {}},
      {"same",         0.25, true,  1,        1,        100000, {}},
      // Exactly the limit 0.5235987755982989: only onto a segment over 2 mm,
      // and then only the corner.
      {"limit, 2 mm",      0.25, false, 0, 0.5235987755982989, 20000, {}},
      {"limit, over 2 mm", 0.25, false, 0, 0.5235987755982989, 20001, {"PD4008,4005;"}},
  };
  // clang-format on
  for (const TurnCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THAT(Turn(c), ElementsAreArray(c.lines));
  }
}

}  // namespace
}  // namespace norv
