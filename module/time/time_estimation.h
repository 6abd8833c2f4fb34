// The cutting-time estimate: every path of the collected artwork becomes a
// chain of cubic Bézier control points in units of 0.0001 mm, and the chains
// are walked in store order adding up knife-up travel, knife-down cutting,
// turning at corners and one lift-and-lower per path.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "module/host/shape_data.h"
#include "module/time/time_parameters.h"
#include "platform/base/one_based.h"

namespace norv::timing {

// The π of every speed formula and of radians-to-degrees. LineAngle has its
// own, coarser half and quarter turns.
inline constexpr double kPi = 3.14159265358;
inline constexpr double kLineAngleHalfTurn = 3.14;
inline constexpr double kLineAngleQuarterTurn = 1.57;

inline constexpr int32_t kChainUnitsPerMm = 10000;  // chain unit = 0.0001 mm
inline constexpr int kBezierLengthChords = 32;

// One chain: the control polygon of one path (anchor, outgoing handle,
// incoming handle of the next node, next anchor, ...). Only X and Y are used.
struct TCMXOneRecord {
  int32_t NodeCount = 0;
  std::vector<TPoint> Node;
};

using TChainList = OneBased<TCMXOneRecord>;

// A point in millimetres, as the measurement sees a chain node.
struct TMmPoint {
  double X = 0.0;
  double Y = 0.0;
};

TMmPoint ChainPointMm(const TPoint& p);

// Direction from (x1, y1) to (x2, y2) in radians, built from atan with 3.14
// and 1.57 for the half and quarter turns; a zero vector gives -1.57.
double LineAngle(double x1, double y1, double x2, double y2);

// Knife speed in mm/s for a move of length d mm: (800 / π) · atan(d / 25 + atan(d) / 9),
// towards 400 mm/s for long moves.
double MoveSpeed(double d);

// Knife speed in mm/s along a curve whose tenth turns on a circle of diameter
// d mm: a table for tight curves below 12 mm, a formula above.
double CurveSpeed(double d);

// Sum of the n chords between the samples of the cubic at t = i / n.
double BezierLength(const TMmPoint& p0, const TMmPoint& p1, const TMmPoint& p2, const TMmPoint& p3,
                    int n);

// Segment k of a chain is straight when both handles lie on their anchors
// (nodes 3k = 3k+1 and 3k+2 = 3k+3, as integers).
bool IsStraightSegment(const TCMXOneRecord& chain, int32_t k);

// How far the tangent of the cubic turns between t = (i - 1) / 10 and i / 10,
// i = 1 … 10, in radians, at most a half turn.
double TenthTurnAngle(const TMmPoint& p0, const TMmPoint& p1, const TMmPoint& p2,
                      const TMmPoint& p3, int i);

// Time of one tenth of a segment of length l cut at the straight speed:
// (l / 10) / MoveSpeed(l). Empty when that is not a finite number.
std::optional<double> LineTenthTime(double l);

// Refills the list with one chain per path of the store, shapes and paths in
// store order (the cutting order); a path without nodes has nothing to cut and
// gives no chain. False, with the list left empty, when not one chain could be
// made or when a coordinate does not fit the 32-bit chain units: an estimate
// of part of the artwork would pass for the whole. `failure`, when given, is
// set to what failed and where (the shape, by number and name).
bool ConvertStoreToChains(const TShapeData& store, TChainList& chains,
                          std::string* failure = nullptr);

// What the measurement reports to the dialog while it runs.
struct TMeasureHooks {
  // The whole-percent position, called whenever it differs from the one shown
  // (which starts at 0); the place to process pending window messages.
  std::function<void(int32_t position)> Progress;
  // Polled after every chain; true ends the walk.
  std::function<bool()> StopRequested;
  // The straight tenth time of a segment of this length was not a number; the
  // segment is measured on without it.
  std::function<void(double length)> LineTimeFailed;
};

struct TTimeEstimate {
  int32_t ChainCount = 0;   // N, the chains converted
  int32_t ChainsDone = 0;   // chains measured before the walk ended
  double UpTime = 0.0;      // knife-up travel, seconds
  double DownTime = 0.0;    // knife-down cutting, seconds
  double CornerTime = 0.0;  // turning at corners before the knife-offset scaling, seconds
  double T = 0.0;           // the weighted total in seconds, raised to at least 1 after the walk
  // T split after the last completed chain, before T was raised to 1 second.
  double Hours = 0.0;
  double Minutes = 0.0;
  double Seconds = 0.0;
  int32_t DownShare = 0;  // knife-down share of T in per cent
  bool Stopped = false;   // the walk ended on a stop request
};

// Walks the chains in order with the given parameters. An error in the
// middle ends the walk; what the completed chains added up is the result. A
// share that does not fit 32 bits (only with absurd parameters) is a DataError.
TTimeEstimate MeasureChains(const TChainList& chains, const TTimeParameters& parameters,
                            const TMeasureHooks& hooks = {});

// What ConvertStoreToChains and MeasureChains give, without a list of the
// chains: the check tells whether the conversion would succeed (and how many
// chains it would make), the walk then makes each chain as it reaches it.
// A failed check says in `failure` (when given) which shape failed and why, as
// ConvertStoreToChains does.
bool CheckStoreForChains(const TShapeData& store, int32_t& chain_count,
                         std::string* failure = nullptr);
TTimeEstimate MeasureStore(const TShapeData& store, int32_t chain_count,
                           const TTimeParameters& parameters, const TMeasureHooks& hooks = {});

}  // namespace norv::timing
