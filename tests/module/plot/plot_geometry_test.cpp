/*
 * Checks the plot's segment geometry against plain trigonometry, over one shared set of segments
 * and some hand-picked cases. Segments() feeds the lead and length tests, which compare a direct
 * yes or no, or a settled lead, with the value worked out from SegmentAngle or SegmentLength.
 * Turn() plays the same part for the thirty-degree test, which draws its own random corners.
 * Angles and leads are compared exactly, so one last bit that tips a truncation fails the run.
 */
#include "module/plot/plot_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "platform/format/numbers.h"

namespace norv {
namespace {

constexpr double kPi = std::numbers::pi;

// Segments of every direction: axis-parallel, diagonal, at whole degrees, at
// random, from a unit to the whole 32-bit range long.
struct Segment {
  int32_t x1, y1, x2, y2;
};

// Returns 5684 segments: 4000 + 500 random, 360 × 3 by degree, 80 from the triples and 24 long or
// boundary ones. The seed is fixed, so a failure repeats with the same standard library.
std::vector<Segment> Segments() {
  std::vector<Segment> out;
  std::mt19937 random(0x6E0);
  std::uniform_int_distribution<int32_t> coord(-1000000, 1000000);
  std::uniform_int_distribution<int32_t> tiny(-3, 3);
  for (int i = 0; i < 4000; ++i)
    out.push_back({coord(random), coord(random), coord(random), coord(random)});
  // With both steps in −3..3 some of these are (0, 0) to (0, 0), which brings segments without a
  // direction into the tests.
  for (int i = 0; i < 500; ++i) out.push_back({0, 0, tiny(random), tiny(random)});
  for (int degrees = 0; degrees < 360; ++degrees) {
    for (double length : {1250.0, 100000.0, 1e9}) {
      const double a = degrees * kPi / 180;
      out.push_back({7, -3, 7 + static_cast<int32_t>(std::lround(length * std::cos(a))),
                     -3 + static_cast<int32_t>(std::lround(length * std::sin(a)))});
    }
  }
  // Whole-number cosines, where cos(atan) may land either side: 3-4-5 gives
  // 2500 × sin = 1999.9999999999998, not 2000.
  for (auto [a, b] : {std::pair{3, 4}, {5, 12}, {8, 15}, {7, 24}, {20, 21}}) {
    for (int32_t scale : {1, 1000}) {
      for (int sx : {-1, 1}) {
        for (int sy : {-1, 1}) {
          out.push_back({0, 0, sx * a * scale, sy * b * scale});
          out.push_back({0, 0, sx * b * scale, sy * a * scale});
        }
      }
    }
  }
  for (int32_t d : {1, 1249, 1250, 1251, 100000, 2147483647}) {
    out.push_back({0, 0, d, 0});
    out.push_back({0, 0, 0, -d});
    out.push_back({0, 0, d, d});
    // The x difference is 4294967295, which fits no int32_t, so the functions under test have to
    // widen before they subtract.
    out.push_back({-2147483647 - 1, 0, 2147483647, 0});
  }
  return out;
}

// The smallest steps along and between the axes: one job unit up is "up".
TEST(SegmentAngle, UnitStepsInEveryDirection) {
  struct Case {
    int32_t dx, dy;
    double angle;
  };
  // Doubles are compared for equality, so kPi - kPi / 4 must not be rewritten in a form that may
  // round differently. A step of (0, 0) counts as pointing down, −π/2.
  for (const Case& c :
       {Case{0, 1, kPi / 2}, Case{0, -1, -kPi / 2}, Case{0, 0, -kPi / 2}, Case{1, 0, 0},
        Case{-1, 0, kPi}, Case{1, 1, kPi / 4}, Case{-1, 1, kPi - kPi / 4},
        Case{-1, -1, kPi / 4 - kPi}, Case{1, -1, -kPi / 4}, Case{0, 1250, kPi / 2}}) {
    EXPECT_EQ(SegmentAngle(-5, 9, -5 + c.dx, 9 + c.dy), c.angle) << c.dx << ", " << c.dy;
  }
}

TEST(KnifeLead, IsTruncKTimesCosAndSinOfTheSegmentAngle) {
  for (double offset_mm : {0.05, 0.17, 0.25, 0.26, 0.3333, 0.58, 0.75, 1.0, 7.5}) {
    const double k = offset_mm * 10000;
    int settled = 0;
    for (const Segment& s : Segments()) {
      const double angle = SegmentAngle(s.x1, s.y1, s.x2, s.y2);
      // Truncation makes a product just under a whole number count: with k = 2500 the 3-4-5
      // segment wants Y = 1999, where rounding would give 2000.
      const SegmentLead want{format::TruncInt32(k * std::cos(angle)),
                             format::TruncInt32(k * std::sin(angle))};
      SegmentLead lead{};
      // True means the lead is settled and has to be exact. False leaves the answer to the angle,
      // so only KnifeLead is checked for such a segment.
      if (KnifeLeadFromCosines(s.x1, s.y1, s.x2, s.y2, k, lead)) {
        ++settled;
        ASSERT_EQ(lead.X, want.X) << s.x1 << "," << s.y1 << " " << s.x2 << "," << s.y2;
        ASSERT_EQ(lead.Y, want.Y) << s.x1 << "," << s.y1 << " " << s.x2 << "," << s.y2;
      }
      const SegmentLead either = KnifeLead(s.x1, s.y1, s.x2, s.y2, k);
      ASSERT_EQ(either.X, want.X);
      ASSERT_EQ(either.Y, want.Y);
    }
    // The cosines settle nearly every lead; the angle only near whole numbers.
    EXPECT_GT(settled, 4000) << offset_mm;
  }
  SegmentLead lead{};
  EXPECT_FALSE(KnifeLeadFromCosines(5, 5, 5, 5, 2500, lead));  // no direction: the angle's
  EXPECT_FALSE(KnifeLeadFromCosines(0, 0, 1, 0, 0, lead));     // no offset
  EXPECT_FALSE(KnifeLeadFromCosines(0, 0, 3, 4, 2e9, lead));   // beyond 32 bits
}

TEST(SegmentAtLeast, AgreesWithSegmentLength) {
  for (const Segment& s : Segments()) {
    int32_t length = 0;
    try {
      length = SegmentLength(s.x1, s.y1, s.x2, s.y2);
    } catch (const DataError&) {
      // Too long for 32 bits: fails as SegmentLength does.
      EXPECT_THROW(SegmentAtLeast(s.x1, s.y1, s.x2, s.y2, 1250), DataError);
      continue;
    }
    // Widened so that l + 1 does not overflow for the segment of length 2147483647.
    const int64_t l = length;
    for (int64_t limit :
         {int64_t{0}, int64_t{1}, int64_t{1249}, int64_t{1250}, int64_t{1251}, l - 1, l, l + 1}) {
      // Drops l - 1 = −1 of a zero-length segment and limits above 2^30, so the cast below loses
      // nothing.
      if (limit < 0 || limit > (int64_t{1} << 30)) continue;
      ASSERT_EQ(SegmentAtLeast(s.x1, s.y1, s.x2, s.y2, static_cast<int32_t>(limit)), l >= limit)
          << s.x1 << "," << s.y1 << " " << s.x2 << "," << s.y2 << " limit " << limit;
    }
  }
}

// The turn at a corner as the knife turn measures it: both directions in
// 0..2π, their difference reduced to −π..π.
double Turn(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  double a = SegmentAngle(x0, y0, x1, y1);
  double b = SegmentAngle(x1, y1, x2, y2);
  if (a < 0) a += 2 * kPi;
  if (b < 0) b += 2 * kPi;
  // From 350° to 10° this is −340°, which the reduction turns into 20°.
  double d = b - a;
  if (d > kPi) {
    d -= 2 * kPi;
  } else if (d < -kPi) {
    d += 2 * kPi;
  }
  return d;
}

TEST(TurnBelowThirtyDegrees, OnlyForTurnsTheAnglesPutUnderThirty) {
  constexpr double kThirty = 0.5235987755982989;  // the knife turn's limit
  std::mt19937 random(0x7E0);
  std::uniform_real_distribution<double> heading(0, 2 * kPi);
  std::uniform_real_distribution<double> near_thirty(-1e-6, 1e-6);
  std::uniform_real_distribution<double> any_turn(-kPi, kPi);
  std::uniform_real_distribution<double> length(1250, 2e6);
  int below = 0;
  for (int i = 0; i < 20000; ++i) {
    const double a = heading(random);
    // Odd i lies within 1e-6 rad of thirty degrees, positive for i % 4 == 1 and negative for 3;
    // even i takes a turn from the full range.
    const double turn =
        i % 2 ? (kPi / 6 + near_thirty(random)) * (i % 4 == 1 ? 1 : -1) : any_turn(random);
    const double l1 = length(random), l2 = length(random);
    // Cutting to whole units shifts the direction by roughly 1/1250 rad on the shortest segments,
    // far more than 1e-6. That is why the assertion measures the turn again from the final points.
    const int32_t x1 = 1000000 + static_cast<int32_t>(l1 * std::cos(a));
    const int32_t y1 = 1000000 + static_cast<int32_t>(l1 * std::sin(a));
    const int32_t x2 = x1 + static_cast<int32_t>(l2 * std::cos(a + turn));
    const int32_t y2 = y1 + static_cast<int32_t>(l2 * std::sin(a + turn));
    // Checked one way: a true has to be under the limit, while a false may still be a turn under
    // thirty.
    if (TurnBelowThirtyDegrees(1000000, 1000000, x1, y1, x2, y2)) {
      ++below;
      ASSERT_LT(std::fabs(Turn(1000000, 1000000, x1, y1, x2, y2)), kThirty) << i;
    }
  }
  // Catches a function that answers false too often: about a sixth of the 10000 full-range turns,
  // some 1667, lie under thirty degrees.
  EXPECT_GT(below, 1500);
  // Straight on, reversed and square turns of axis-parallel segments.
  EXPECT_TRUE(TurnBelowThirtyDegrees(0, 0, 5000, 0, 9000, 0));
  EXPECT_FALSE(TurnBelowThirtyDegrees(0, 0, 5000, 0, 0, 0));
  EXPECT_FALSE(TurnBelowThirtyDegrees(0, 0, 5000, 0, 5000, 5000));
}

}  // namespace
}  // namespace norv
