/*
 * Measures directions, lengths, knife leads and turns of job-unit segments in doubles, keeping no
 * state. KnifeLead tries the inline cosine shortcut first and falls back on SegmentAngle.
 */
#include "module/plot/plot_geometry.h"

#include <cmath>
#include <numbers>

#include "module/plot/plot_job.h"
#include "platform/format/numbers.h"

namespace norv {

namespace {
constexpr double kPi = std::numbers::pi;
}

double SegmentAngle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const double dx = static_cast<double>(x2) - static_cast<double>(x1);
  const double dy = static_cast<double>(y2) - static_cast<double>(y1);
  // Taken first because the later cases divide by dx; an empty segment also ends here, with −π/2.
  if (dx == 0) return dy > 0 ? kPi / 2 : -kPi / 2;
  if (dy == 0) return dx > 0 ? 0.0 : kPi;
  // atan only covers the right half plane, so leftward vectors are mirrored: (−1, 1) gives π − π/4
  // = 3π/4.
  if (dy > 0) return dx > 0 ? std::atan(dy / dx) : kPi - std::atan(std::fabs(dy / dx));
  return dx > 0 ? -std::atan(std::fabs(dy / dx)) : std::atan(std::fabs(dy / dx)) - kPi;
}

int32_t SegmentLength(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const double dx = JobUnitsToMm(static_cast<double>(x2) - static_cast<double>(x1));
  const double dy = JobUnitsToMm(static_cast<double>(y2) - static_cast<double>(y1));
  return format::TruncInt32(MmToJobUnits(std::sqrt(dx * dx + dy * dy)));
}

SegmentLead KnifeLead(int32_t x1, int32_t y1, int32_t x2, int32_t y2, double k) {
  SegmentLead lead;
  if (KnifeLeadFromCosines(x1, y1, x2, y2, k, lead)) return lead;
  const double angle = SegmentAngle(x1, y1, x2, y2);
  return {format::TruncInt32(k * std::cos(angle)), format::TruncInt32(k * std::sin(angle))};
}

double AngleDifference(double a, double b) {
  // From 3 to −3 rad, b becomes 3.283 and the difference 0.283, the short way across π.
  double d = (b < 0 ? b + 2 * kPi : b) - (a < 0 ? a + 2 * kPi : a);
  if (d > kPi) d -= 2 * kPi;
  if (d < -kPi) d += 2 * kPi;
  return d;
}

}  // namespace norv
