// Directions and lengths of job-unit segments, as the cut preparation and the
// HPGL writer measure them. Angles are radians, 0 along +x, counter-clockwise.
#pragma once

#include <cstdint>

namespace norv {

// Direction of the vector from point 1 to point 2, in −π..π.
double SegmentAngle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// Length of that vector in whole job units (truncated).
int32_t SegmentLength(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// b − a reduced to −π..π, both first taken into 0..2π.
double AngleDifference(double a, double b);

}  // namespace norv
