/*
 * Feeds SVG path data to the parser and compares the resulting sub-paths, node by node, with
 * positions worked out by hand. Lines, cubics, quadratics and arcs all arrive as cubic nodes with
 * an anchor and two handles. Further tests take the number scanner alone, comparing its results
 * bit for bit with the standard library and checking that it stays inside its view. The last tests
 * cover bad data: one entry point throws with an offset, the other returns what was read before
 * the error.
 */
#include "hostapp/svg_path_data.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

namespace norv::hostapp {
namespace {

::testing::AssertionResult Near(HostPoint actual, HostPoint expected, double tolerance = 1e-9) {
  // The tolerance applies to x and y separately, not to the distance between the points.
  if (std::abs(actual.x - expected.x) <= tolerance &&
      std::abs(actual.y - expected.y) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") is not ("
                                       << expected.x << ", " << expected.y << ")";
}

std::vector<HostPoint> Anchors(const SubPath& sp) {
  std::vector<HostPoint> out;
  for (const auto& n : sp.nodes) out.push_back(n.anchor);
  return out;
}

TEST(SvgPathDataTest, LinesAbsoluteRelativeAndImplicit) {
  // M with extra pairs continues as lineto; h/v/H/V; packed signs and dots.
  const auto paths = ParsePathData("M10,20 30 20l0-10h-5.5.5V0v5L1e1 2E1");
  ASSERT_EQ(paths.size(), 1u);
  // The run "-5.5.5" holds two numbers, since a second dot starts a new one: x goes from 30 to
  // 24.5 and then to 25.
  const std::vector<HostPoint> expected = {{10, 20}, {30, 20}, {30, 10}, {24.5, 10},
                                           {25, 10}, {25, 0},  {25, 5},  {10, 20}};
  EXPECT_EQ(Anchors(paths[0]), expected);
  // Ending on the start point does not close a path; without a Z the eighth node stays a node of
  // its own.
  EXPECT_FALSE(paths[0].closed);
  for (const auto& n : paths[0].nodes) {
    EXPECT_EQ(n.left, n.anchor);
    EXPECT_EQ(n.right, n.anchor);
  }
}

TEST(SvgPathDataTest, RelativeMovetoRepeatsAsRelativeLineto) {
  const auto paths = ParsePathData("m 1 1 2 0 0 2 z m 10 0 l 1 0");
  ASSERT_EQ(paths.size(), 2u);
  // The leading relative m counts from (0,0), and the pairs after it are steps: (1,1) plus (2,0)
  // is (3,1), plus (0,2) is (3,3).
  EXPECT_EQ(Anchors(paths[0]), (std::vector<HostPoint>{{1, 1}, {3, 1}, {3, 3}}));
  EXPECT_TRUE(paths[0].closed);
  // After z the current point is the sub-path's start.
  EXPECT_EQ(Anchors(paths[1]), (std::vector<HostPoint>{{11, 1}, {12, 1}}));
}

TEST(SvgPathDataTest, CubicsAndSmoothReflections) {
  const auto paths = ParsePathData("M0 0 C 0 10 10 10 10 0 S 20 -10 20 0 s 10 10 10 0");
  ASSERT_EQ(paths.size(), 1u);
  const auto& n = paths[0].nodes;
  ASSERT_EQ(n.size(), 4u);
  EXPECT_EQ(n[0].right, (HostPoint{0, 10}));
  EXPECT_EQ(n[1].left, (HostPoint{10, 10}));
  EXPECT_EQ(n[1].right, (HostPoint{10, -10}));  // reflection of (10, 10) about (10, 0)
  EXPECT_EQ(n[2].left, (HostPoint{20, -10}));
  EXPECT_EQ(n[2].right, (HostPoint{20, 10}));
  // Relative control points count from the segment's start, not from the previous control point:
  // (20,0) plus (10,10) is (30,10).
  EXPECT_EQ(n[3].left, (HostPoint{30, 10}));
  EXPECT_EQ(n[3].anchor, (HostPoint{30, 0}));
}

TEST(SvgPathDataTest, SmoothCurveAfterALineUsesTheCurrentPoint) {
  const auto n = ParsePathData("M0 0 L 10 0 S 20 10 20 0")[0].nodes;
  // Only a preceding cubic has a control point to reflect. After a line the first handle falls on
  // the current point, here (10,0).
  EXPECT_EQ(n[1].right, (HostPoint{10, 0}));
}

TEST(SvgPathDataTest, QuadraticsBecomeCubicsWithExactEnds) {
  const auto n = ParsePathData("M0 0 Q 30 30 60 0 T 120 0 t 60 0")[0].nodes;
  ASSERT_EQ(n.size(), 4u);
  // A cubic's handles lie two thirds of the way from each end to the quadratic's control point:
  // from (0,0) towards (30,30) gives (20,20), and from (60,0) gives (40,20). The thirds may round,
  // so handles are compared with a tolerance and anchors exactly.
  EXPECT_TRUE(Near(n[0].right, {20, 20}));
  EXPECT_TRUE(Near(n[1].left, {40, 20}));
  EXPECT_EQ(n[1].anchor, (HostPoint{60, 0}));
  // T reflects the control point (30, 30) about (60, 0) to (90, -30).
  EXPECT_TRUE(Near(n[1].right, {80, -20}));
  EXPECT_TRUE(Near(n[2].left, {100, -20}));
  EXPECT_EQ(n[2].anchor, (HostPoint{120, 0}));
  EXPECT_TRUE(Near(n[2].right, {140, 20}));  // reflected again: (150, 30)
  EXPECT_EQ(n[3].anchor, (HostPoint{180, 0}));
}

TEST(SvgPathDataTest, ArcsEndExactlyAndStayOnTheEllipse) {
  // A half circle of radius 50 from (0,0) to (100,0), with packed flags.
  const auto half = ParsePathData("M0,0 a50,50 0 1,1 100,0")[0].nodes;
  ASSERT_EQ(half.size(), 3u);  // two quarter turns
  // The end must be the very point in the data, because a relative command after the arc would
  // carry any rounding along.
  EXPECT_EQ(half.back().anchor, (HostPoint{100, 0}));
  // The middle anchor is the top or bottom of the circle centred at (50, 0).
  EXPECT_TRUE(Near(half[1].anchor, {50, -50}) || Near(half[1].anchor, {50, 50}));
  // Points along the cubics stay within 0.03 % of the radius.
  for (size_t i = 0; i + 1 < half.size(); ++i) {
    // The step 0.125 is exact in binary, so t reaches 1.0 exactly and both ends of the cubic are
    // sampled.
    for (double t = 0; t <= 1.0; t += 0.125) {
      const double u = 1 - t;
      const HostPoint a = half[i].anchor, b = half[i].right, c = half[i + 1].left,
                      d = half[i + 1].anchor;
      const double x =
          u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * c.x + t * t * t * d.x;
      const double y =
          u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * c.y + t * t * t * d.y;
      EXPECT_NEAR(std::hypot(x - 50, y), 50, 50 * 3e-4);
    }
  }
}

TEST(SvgPathDataTest, ArcSpecialCases) {
  // Packed flags, a full sweep split in quarters, a radius too small scaled up,
  // zero radius as a line, and an arc to its own start drawing nothing.
  auto packed = ParsePathData("M0 0a10 10 0 1010 0")[0].nodes;
  // After the rotation 0, "1010" reads as flag 1, flag 0 and then x = 10, because a flag is a
  // single character.
  EXPECT_EQ(packed.back().anchor, (HostPoint{10, 0}));
  auto small = ParsePathData("M0 0 A 1 1 0 0 0 100 0")[0].nodes;
  // Ends 100 apart need a radius of at least 50. The radius of 1 grows to just that, giving a half
  // circle in two quarter turns and so three nodes.
  EXPECT_EQ(small.size(), 3u);
  EXPECT_EQ(small.back().anchor, (HostPoint{100, 0}));
  auto line = ParsePathData("M0 0 A 0 5 0 0 0 7 8")[0].nodes;
  ASSERT_EQ(line.size(), 2u);
  // The handle sits on the end point, which marks the segment as straight.
  EXPECT_EQ(line[1].left, (HostPoint{7, 8}));
  auto nothing = ParsePathData("M3 3 A 5 5 0 0 0 3 3")[0].nodes;
  // Only the node from the moveto remains.
  EXPECT_EQ(nothing.size(), 1u);
  auto rotated = ParsePathData("M0 0 A 20 10 45 0 1 30 30")[0].nodes;
  EXPECT_EQ(rotated.back().anchor, (HostPoint{30, 30}));
}

TEST(SvgPathDataTest, CloseMergesAClosingAnchorIntoTheFirstNode) {
  const auto paths = ParsePathData("M0 0 C 0 10 10 10 10 0 C 10 -10 0 -10 0 0 Z");
  ASSERT_EQ(paths.size(), 1u);
  const auto& n = paths[0].nodes;
  // The second cubic ends on the first anchor, so Z leaves two nodes instead of three. The
  // incoming handle (0,-10) must move to the first node, or the closing segment would lose its
  // shape.
  ASSERT_EQ(n.size(), 2u);
  EXPECT_TRUE(paths[0].closed);
  EXPECT_EQ(n[0].left, (HostPoint{0, -10}));
  // A single moveto is a one-point sub-path; a moveto-close a closed one.
  const auto lone = ParsePathData("M5 5 M 1 1 z");
  ASSERT_EQ(lone.size(), 2u);
  EXPECT_EQ(lone[0].nodes.size(), 1u);
  EXPECT_TRUE(lone[1].closed);
  // Empty or blank data is valid and gives no sub-paths.
  EXPECT_TRUE(ParsePathData("").empty());
  EXPECT_TRUE(ParsePathData("  \n ").empty());
}

// Every number reads as the correctly rounded double, bit for bit, whether it
// takes the short way (few digits, small scale) or the long one.
TEST(SvgPathDataTest, NumbersReadBitForBitAsFromChars) {
  // The fixed texts sit around the edges of exact arithmetic: 15 and 16 digits, powers of ten at
  // 22 and 23 (1e22 is the last one a double holds exactly), and the ends of the double range.
  // 9007199254740993 is 2^53 + 1, halfway between two doubles.
  std::vector<std::string> texts = {"0",
                                    "-0",
                                    "+0",
                                    "0.0",
                                    "-0.0",
                                    ".5",
                                    "-.5",
                                    "5.",
                                    "+5",
                                    "1e5",
                                    "1E-5",
                                    "1.e3",
                                    ".5e-3",
                                    "123456789012345",
                                    "1234567890123456",
                                    "0.1",
                                    "0.2",
                                    "0.3",
                                    "2.675",
                                    "1.005",
                                    "9007199254740993",
                                    "4.35",
                                    "1e22",
                                    "1e23",
                                    "1e-22",
                                    "1e-23",
                                    "123e20",
                                    "123e-25",
                                    "0.000000000000000000000001",
                                    "999999999999999e22",
                                    "999999999999999e-22",
                                    "1.7976931348623157e308",
                                    "2.2250738585072014e-308",
                                    "4.9e-324",
                                    "0012.50",
                                    "3e0010"};
  // A fixed seed gives the same texts on each run, so a failure can be repeated.
  std::mt19937_64 random(15);
  for (int k = 0; k < 20000; ++k) {
    std::string t = random() % 4 == 0 ? "-" : "";
    const int whole = static_cast<int>(random() % 9), fraction = static_cast<int>(random() % 12);
    for (int d = 0; d < whole; ++d) t += static_cast<char>('0' + random() % 10);
    t += '.';
    for (int d = 0; d < fraction; ++d) t += static_cast<char>('0' + random() % 10);
    // A dot without digits is no number, so a digit is added: "." becomes ".7".
    if (whole + fraction == 0) t += '7';
    // Exponents run from -30 to 29, past the exact powers of ten on both sides.
    if (random() % 3 == 0) t += "e" + std::to_string(static_cast<int>(random() % 60) - 30);
    texts.push_back(t);
  }
  for (const std::string& text : texts) {
    size_t pos = 0;
    double value = 0;
    ASSERT_TRUE(ScanNumber(text, pos, value)) << text;
    EXPECT_EQ(pos, text.size()) << text;
    double expected = 0;
    // std::from_chars does not accept a leading plus, so it is skipped for the expected value.
    const char* from = text.c_str() + (text[0] == '+' ? 1 : 0);
    std::from_chars(from, text.c_str() + text.size(), expected);
    // Comparing bytes tells -0 from 0, which == would treat as equal.
    EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0)
        << text << " read as " << value << ", not " << expected;
  }
}

// Attribute values are views into the whole file: the digits and exponent
// that follow a view are not part of its number, on the short path and on
// the long one (more than 15 digits).
TEST(SvgPathDataTest, ANumberEndsWhereItsViewEnds) {
  struct Case {
    const char* text;
    // The number of leading characters the scanner gets to see.
    size_t view;
    double value;
  };
  // "1e23" cut to three characters is "1e2", so 100, and "2e-5" cut to two is "2e", where the e
  // has no digits and the value stays 2.
  for (const Case& c :
       {Case{"1234", 2, 12.0}, Case{"1.5e3", 3, 1.5}, Case{"1e23", 3, 100.0}, Case{"2e-5", 2, 2.0},
        Case{"-.25", 3, -0.2}, Case{"12345678901234567890", 17, 12345678901234567.0},
        Case{"1.0000000000000001e300", 18, 1.0000000000000001}}) {
    const std::string_view view = std::string_view(c.text).substr(0, c.view);
    size_t pos = 0;
    double value = 0;
    ASSERT_TRUE(ScanNumber(view, pos, value)) << c.text;
    EXPECT_EQ(value, c.value) << c.text << " viewed as " << view;
    // The scan may stop before the view ends, as an e without an exponent need not be consumed.
    EXPECT_LE(pos, c.view) << c.text;
  }
}

TEST(SvgPathDataTest, ErrorsNameTheOffset) {
  struct Case {
    const char* data;
    size_t offset;
  };
  // The offset is that of the offending character, as in "M 1 2 X 3" with X at 6, or the text
  // length when data runs out, as in "M 1" with 3. A number too large for a double is reported at
  // its first character.
  for (const Case& c :
       {Case{"L 1 2", 0}, Case{"M 1", 3}, Case{"M 1 2 X 3", 6}, Case{"M 1 2 L 3 #", 10},
        Case{"M0 0 A 1 1 0 2 0 5 5", 13}, Case{"M 1 2 C 1 2 3", 13}, Case{"M 1e999 0", 2}}) {
    try {
      ParsePathData(c.data);
      // Reached only if nothing was thrown; it records a failure and lets the remaining cases run.
      ADD_FAILURE() << c.data << " was accepted";
    } catch (const SvgSyntaxError& e) {
      EXPECT_EQ(e.Offset(), c.offset) << c.data << ": " << e.what();
    }
  }
}

TEST(SvgPathDataTest, UpToTheErrorKeepsEveryWholeSegmentBeforeIt) {
  struct Case {
    const char* data;
    size_t subpaths;
    size_t last_nodes;  // of the last sub-path
    size_t offset;      // of the error
  };
  // In the second row the C lacks a pair, so the last sub-path keeps just the node of "M 5 5", and
  // the error lies at the end of the text, offset 29.
  for (const Case& c : {Case{"M 0 0 L 1 1 L 2", 1, 2, 15},  // a pair cut short
                        Case{"M 0 0 L 1 1 Z M 5 5 C 1 2 3 4", 2, 1, 29},
                        Case{"M 0 0 h 5 a 1 1 0 2 0 5 5", 1, 2, 18},  // a flag of 2
                        Case{"M 0 0 a1 1 0 00 1 1 a1,1,0,1,1,1,1", 1, 0, 0}}) {
    std::optional<SvgSyntaxError> error;
    const auto paths = ParsePathDataUpToError(c.data, error);
    ASSERT_EQ(paths.size(), c.subpaths) << c.data;
    // Zero nodes marks the row that must parse without an error. Its flags "00" are two separate
    // zeros; the first arc ends at (1,1) and the second, also relative, at (2,2).
    if (c.last_nodes == 0) {  // valid: compact arc flags
      EXPECT_FALSE(error) << c.data << ": " << error->what();
      EXPECT_EQ(paths.back().nodes.back().anchor, (HostPoint{2, 2}));
      continue;
    }
    ASSERT_TRUE(error) << c.data;
    EXPECT_EQ(error->Offset(), c.offset) << c.data;
    // The unfinished segment must leave no node behind: "L 2" adds nothing to the two nodes before
    // it.
    EXPECT_EQ(paths.back().nodes.size(), c.last_nodes) << c.data;
  }
}

}  // namespace
}  // namespace norv::hostapp
