// Directions and lengths of job-unit segments, as the cut preparation and the
// HPGL writer measure them. Angles are radians, 0 along +x, counter-clockwise.
#pragma once

#include <cmath>
#include <cstdint>

namespace norv {

// Direction of the vector from point 1 to point 2, in −π..π.
double SegmentAngle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// Length of that vector in whole job units (truncated).
int32_t SegmentLength(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// b − a reduced to −π..π, both first taken into 0..2π.
double AngleDifference(double a, double b);

// The knife's lead along the vector from point 1 to point 2 for an offset of
// k job units: (Trunc(k × cos θ), Trunc(k × sin θ)) with θ = SegmentAngle(…),
// what the HPGL writer adds to every cut target.
struct SegmentLead {
  int32_t X;
  int32_t Y;
};
SegmentLead KnifeLead(int32_t x1, int32_t y1, int32_t x2, int32_t y2, double k);

// The same lead where the vector's direction cosines settle it without the
// angle (nearly always); false where KnifeLead must compute it.
inline bool KnifeLeadFromCosines(int32_t x1, int32_t y1, int32_t x2, int32_t y2, double k,
                                 SegmentLead& lead);

// SegmentLength(…) >= length, for 0 ≤ length ≤ 2^30, mostly without measuring.
inline bool SegmentAtLeast(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t length);

// True when the direction changes at point 1, from the segment from point 0
// to the one to point 2, by certainly less than 30° as SegmentAngle measures
// the two directions and a turn reduced to −π..π compares them; false when it
// may be 30° or more. Neither segment is empty.
inline bool TurnBelowThirtyDegrees(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2,
                                   int32_t y2);

// Inline: the HPGL writer calls these for every point it writes.

inline bool KnifeLeadFromCosines(int32_t x1, int32_t y1, int32_t x2, int32_t y2, double k,
                                 SegmentLead& lead) {
  // The direction cosines dx/|v|, dy/|v| lie within a few units in the last
  // place of cos and sin of the segment's angle; where every value within
  // kSlack × k of k·dx/|v| truncates alike, that is the lead. Near a whole
  // number, and for offsets beyond kMaxK, the angle decides.
  constexpr double kSlack = 1e-9;
  constexpr double kMaxK = 1e9;  // job units; the leads then fit 32 bits
  const double dx = static_cast<double>(x2) - x1;
  const double dy = static_cast<double>(y2) - y1;
  if (!(k > 0 && k <= kMaxK) || (dx == 0 && dy == 0)) return false;
  const double scale = k / std::sqrt(dx * dx + dy * dy);
  const double slack = k * kSlack;
  const double lx = scale * dx;
  const double ly = scale * dy;
  // Conversion truncates toward zero, as Trunc does.
  lead.X = static_cast<int32_t>(lx - slack);
  lead.Y = static_cast<int32_t>(ly - slack);
  return lead.X == static_cast<int32_t>(lx + slack) && lead.Y == static_cast<int32_t>(ly + slack);
}

inline bool SegmentAtLeast(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t length) {
  // SegmentLength is within a few units in the last place of the exact
  // length; a squared length a whole unit clear of length² decides. Lengths
  // from 2^30 on are measured, so that one too long for 32 bits fails as it
  // would.
  constexpr int64_t kShort = int64_t{1} << 30;
  const int64_t dx = static_cast<int64_t>(x2) - x1;
  const int64_t dy = static_cast<int64_t>(y2) - y1;
  if (dx < kShort && dx > -kShort && dy < kShort && dy > -kShort) {
    const int64_t square = dx * dx + dy * dy;
    const int64_t above = static_cast<int64_t>(length) + 1;
    const int64_t below = static_cast<int64_t>(length) - 1;
    if (square < kShort * kShort && square >= above * above) return true;
    if (below >= 0 && square <= below * below) return false;
  }
  return SegmentLength(x1, y1, x2, y2) >= length;
}

inline bool TurnBelowThirtyDegrees(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2,
                                   int32_t y2) {
  // A little below tan 30°: a turn under atan(this) is more than 10^-7 rad
  // below 30°, out of reach of the angles' rounding (10^-14 at most).
  constexpr double kTan = 0.57735;
  const double ux = static_cast<double>(x1) - x0;
  const double uy = static_cast<double>(y1) - y0;
  const double vx = static_cast<double>(x2) - x1;
  const double vy = static_cast<double>(y2) - y1;
  // tan of the turn is |u × v| / (u · v), both within a few units in the last
  // place of |u||v|.
  const double dot = ux * vx + uy * vy;
  const double cross = ux * vy - uy * vx;
  return dot > 0 && std::fabs(cross) < kTan * dot;
}

}  // namespace norv
