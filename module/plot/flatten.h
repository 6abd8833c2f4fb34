// Turning a job record's cubic Bézier chain into a polyline within a squared
// tolerance, and thinning the polyline where its points add nothing.
#pragma once

#include <cstdint>

#include "module/plot/plot_job.h"

namespace norv {

// Points closer to a line than this count as on it (mm², see SubdivideCubic).
inline constexpr double kCollinearEpsilon = 1e-20;

// Recursion limit and squared tolerance of the plot run and of the preview.
inline constexpr int kRunRecursionLimit = 15;
inline constexpr int kPreviewRecursionLimit = 4;

struct FlattenSettings {
  int RecursionLimit = kRunRecursionLimit;
  double ToleranceSq = 0;  // mm²
  bool ComputeLength = false;
};

// Flattens one record (record_index ≥ 1) or, with −1 or less, all records.
// False when the job has no record, the index names none, or a step failed.
bool FlattenRecords(TCMXRecords& job, const FlattenSettings& settings, int32_t record_index);

// What flattening every record for the preview and ComputePathRects give
// their BoundBox, PointRect and Length, without keeping the points: each
// record's Point is left empty and marked pending until a run flattens it.
void MeasurePreviewRecords(TCMXRecords& job);

// Thins the record's polyline: a point goes when it lies within q²/2 mm of the
// chord from the last kept point (compared as squared distances).
void SimplifyRecord(TCMXOneRecord& record, double tolerance_sq);

// Squared distance in mm² of C from the line through A and B (0 when A = B).
struct PointMm {
  double X;
  double Y;
};
double LineDistanceSq(PointMm a, PointMm b, PointMm c);

}  // namespace norv
