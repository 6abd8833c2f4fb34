#include "module/time/time_estimation.h"

#include <cmath>
#include <exception>
#include <limits>

#include "platform/base/errors.h"
#include "platform/format/number_text.h"
#include "platform/format/numbers.h"

namespace norv::timing {
namespace {

// Seconds of turning for a full reversal (180°) at the reference knife offset.
constexpr double kReversalSeconds = 0.06;
// The reference knife offset, micrometres, and lift-and-lower time, milliseconds.
constexpr double kReferenceOffset = 350.0;
constexpr double kReferenceLiftMs = 150.0;
constexpr double kReferenceLiftSeconds = 0.15;
// Keeps a segment's length positive, so the speed and the diameter divide safely.
constexpr double kLengthAddend = 1e-20;
// Below this length (mm) a curved segment is taken as not turning at all.
constexpr double kShortestTurningLength = 0.2;
// Stands in for a tenth that does not turn, so the diameter stays finite.
constexpr double kNoTurn = 1e-43;

// Upper bounds (mm, exclusive) of the tight-curve diameters and their speeds (mm/s).
struct TightCurve {
  double below;
  double speed;
};
constexpr TightCurve kTightCurves[] = {
    {1, 20}, {2, 32}, {3, 40}, {4, 42},  {5, 43},  {6, 44},
    {7, 50}, {8, 56}, {9, 60}, {10, 63}, {11, 65}, {12, 75},
};

double Lerp(double a, double b, double t) {
  return a + (b - a) * t;
}

TMmPoint Lerp(const TMmPoint& a, const TMmPoint& b, double t) {
  return {Lerp(a.X, b.X, t), Lerp(a.Y, b.Y, t)};
}

TMmPoint BezierPoint(const TMmPoint& p0, const TMmPoint& p1, const TMmPoint& p2, const TMmPoint& p3,
                     double t) {
  const TMmPoint a = Lerp(p0, p1, t);
  const TMmPoint b = Lerp(p1, p2, t);
  const TMmPoint c = Lerp(p2, p3, t);
  return Lerp(Lerp(a, b, t), Lerp(b, c, t), t);
}

double Distance(const TMmPoint& a, const TMmPoint& b) {
  const double dx = b.X - a.X;
  const double dy = b.Y - a.Y;
  return std::sqrt(dx * dx + dy * dy);
}

double Direction(const TMmPoint& a, const TMmPoint& b) {
  return LineAngle(a.X, a.Y, b.X, b.Y);
}

// Tangent direction at t = step / 10, step = 0 … 10; the ends use the handles.
double TenthTangent(const TMmPoint& p0, const TMmPoint& p1, const TMmPoint& p2, const TMmPoint& p3,
                    int step) {
  if (step == 0) return Direction(p0, p1);
  if (step == 10) return Direction(p2, p3);
  const double t = step / 10.0;
  const TMmPoint q1 = Lerp(Lerp(p0, p1, t), Lerp(p1, p2, t), t);
  const TMmPoint q2 = Lerp(Lerp(p1, p2, t), Lerp(p2, p3, t), t);
  return Direction(q1, q2);
}

double TurnBetween(double from, double to) {
  const double difference = std::fabs(from - to);
  return difference > kPi ? 2 * kPi - difference : difference;
}

// Direction in degrees from 0 up to (not including) 360.
double CompassDegrees(double radians) {
  double degrees = radians * 180 / kPi;
  if (degrees < 0) degrees += 360;
  return degrees;
}

TPoint ChainNode(double x_mm, double y_mm) {
  TPoint p;
  try {
    p.X = format::TruncInt32(x_mm * kChainUnitsPerMm);
    p.Y = format::TruncInt32(y_mm * kChainUnitsPerMm);
  } catch (const DataError&) {
    // Said in the artwork's terms, not in chain units.
    ThrowDataError("the point (" + format::FloatToStr(x_mm) + ", " + format::FloatToStr(y_mm) +
                   ") mm lies beyond the " +
                   format::FloatToStr(std::numeric_limits<int32_t>::max() / kChainUnitsPerMm) +
                   " mm from the origin that the time tool measures");
  }
  return p;
}

// The path's chain into `chain`, which keeps its memory for the next.
void FillChain(const TSbpData& path, TCMXOneRecord& chain) {
  const auto& nodes = path.Bezier;
  const int64_t n = static_cast<int64_t>(nodes.size());
  chain.NodeCount = format::CheckedInt32(3 * n - 2, "chain node count");
  chain.Node.clear();
  chain.Node.reserve(static_cast<size_t>(chain.NodeCount));
  for (int64_t m = 0; m < n; ++m) {
    const TBezierNodeData& node = nodes[static_cast<size_t>(m)];
    if (m > 0) chain.Node.push_back(ChainNode(node.plx, node.ply));
    chain.Node.push_back(ChainNode(node.X, node.Y));
    if (m < n - 1) chain.Node.push_back(ChainNode(node.prx, node.pry));
  }
}

TCMXOneRecord ChainOfPath(const TSbpData& path) {
  TCMXOneRecord chain;
  FillChain(path, chain);
  return chain;
}

// Whether every path of the store makes a chain (the errors of FillChain),
// without keeping any; the number of chains.
int32_t CheckStoreChains(const TShapeData& store) {
  int32_t count = 0;
  for (const TOneShapeData& shape : store.Shape) {
    for (const TSbpData& path : shape.Sbp) {
      if (path.Bezier.empty()) continue;
      format::CheckedInt32(3 * static_cast<int64_t>(path.Bezier.size()) - 2, "chain node count");
      for (const TBezierNodeData& node : path.Bezier) {
        ChainNode(node.plx, node.ply);
        ChainNode(node.X, node.Y);
        ChainNode(node.prx, node.pry);
      }
      count = format::CheckedInt32(int64_t{count} + 1, "chain count");
    }
  }
  return count;
}

// The chains of a list, by number.
struct ListedChains {
  const TChainList& chains;
  int32_t Count() const { return chains.Count(); }
  const TCMXOneRecord& At(int32_t j) { return chains[j]; }
};

// The chains of a store made one at a time as the walk reaches them, in the
// order ConvertStoreToChains lists them; numbers are asked in ascending order.
class StoreChains {
 public:
  StoreChains(const TShapeData& store, int32_t count) : store_(store), count_(count) {}
  int32_t Count() const { return count_; }
  const TCMXOneRecord& At(int32_t j) {
    while (made_ < j) {
      const TSbpData& path = NextPath();
      FillChain(path, chain_);
      ++made_;
    }
    return chain_;
  }

 private:
  const TSbpData& NextPath() {
    for (;;) {
      const std::vector<TSbpData>& paths = store_.Shape[shape_].Sbp;
      if (path_ < paths.size()) {
        const TSbpData& path = paths[path_++];
        if (!path.Bezier.empty()) return path;
        continue;
      }
      ++shape_;
      path_ = 0;
    }
  }

  const TShapeData& store_;
  int32_t count_;
  int32_t made_ = 0;
  size_t shape_ = 0;
  size_t path_ = 0;
  TCMXOneRecord chain_;
};

// What the walk adds up; copied per chain so that an error inside a chain
// leaves the sums of the chains before it.
struct Sums {
  double up = 0.0;
  double down = 0.0;
  double corner = 0.0;
};

double Total(const Sums& s, int32_t chain_count, const TTimeParameters& p) {
  return s.up * p.etUSK + s.down * p.etDSK + s.corner / kReferenceOffset * p.etOFF +
         chain_count * kReferenceLiftSeconds / kReferenceLiftMs * p.etUD;
}

void MeasureSegment(const TCMXOneRecord& chain, int32_t k, int32_t segment_count,
                    const TMeasureHooks& hooks, Sums& sums) {
  const auto point = [&](int32_t index) {
    return ChainPointMm(chain.Node[static_cast<size_t>(index)]);
  };
  const TMmPoint p0 = point(3 * k), p1 = point(3 * k + 1), p2 = point(3 * k + 2),
                 p3 = point(3 * k + 3);
  const bool straight = IsStraightSegment(chain, k);

  const double length = BezierLength(p0, p1, p2, p3, kBezierLengthChords) + kLengthAddend;
  const double tenth = length / 10;

  double t_line = 0.0;
  if (const auto t = LineTenthTime(length)) {
    t_line = *t;
  } else if (hooks.LineTimeFailed) {
    hooks.LineTimeFailed(length);
  }

  // Corner into the next segment; the last one joins the chain's first.
  const int32_t next = k + 1 < segment_count ? k + 1 : 0;
  const TMmPoint q0 = point(3 * next), q1 = point(3 * next + 1), q3 = point(3 * next + 3);
  const double out_direction = straight ? Direction(p0, p3) : Direction(p2, p3);
  const double in_direction =
      IsStraightSegment(chain, next) ? Direction(q0, q3) : Direction(q0, q1);
  double turn = std::fabs(CompassDegrees(out_direction) - CompassDegrees(in_direction));
  if (turn > 180) turn = 360 - turn;
  sums.corner += turn * kReversalSeconds / 180;

  if (straight) {
    sums.down += 10 * t_line;
    return;
  }
  // Each tenth is slowed for the circle it turns on, never below the straight speed.
  double tangent[11] = {};
  if (length > kShortestTurningLength) {
    for (int step = 0; step <= 10; ++step) tangent[step] = TenthTangent(p0, p1, p2, p3, step);
  }
  for (int i = 1; i <= 10; ++i) {
    double phi = 0.0;
    if (length > kShortestTurningLength) phi = TurnBetween(tangent[i - 1], tangent[i]);
    if (phi == 0.0) phi = kNoTurn;
    const double diameter = 2 * tenth / phi;
    const double t_tenth = tenth / CurveSpeed(diameter);
    sums.down += t_tenth < t_line ? t_line : t_tenth;
  }
}

}  // namespace

TMmPoint ChainPointMm(const TPoint& p) {
  return {static_cast<double>(p.X) / kChainUnitsPerMm, static_cast<double>(p.Y) / kChainUnitsPerMm};
}

double LineAngle(double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  if (dx == 0) return dy > 0 ? kLineAngleQuarterTurn : -kLineAngleQuarterTurn;
  if (dy == 0) return dx > 0 ? 0.0 : kLineAngleHalfTurn;
  const double slope = std::fabs(dy / dx);
  if (dy > 0) return dx > 0 ? std::atan(dy / dx) : kLineAngleHalfTurn - std::atan(slope);
  return dx > 0 ? -std::atan(slope) : std::atan(slope) - kLineAngleHalfTurn;
}

double MoveSpeed(double d) {
  return (800 / kPi) * std::atan(d / 25 + std::atan(d) / 9);
}

double CurveSpeed(double d) {
  for (const TightCurve& row : kTightCurves) {
    if (d < row.below) return row.speed;
  }
  return (800 / kPi) * std::atan(d / 100 + std::atan(d) / (3 * kPi)) + 10;
}

namespace {

// One coordinate of the samples at t = i / n, i = 1 … n, into out[0 … n - 1],
// evaluated as BezierPoint does; the first level's differences do not depend on t.
template <int n>
void BezierSamples(double c0, double c1, double c2, double c3, double* out) {
  const double d01 = c1 - c0;
  const double d12 = c2 - c1;
  const double d23 = c3 - c2;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i + 1) / n;
    const double a = c0 + d01 * t;
    const double b = c1 + d12 * t;
    const double c = c2 + d23 * t;
    const double ab = a + (b - a) * t;
    const double bc = b + (c - b) * t;
    out[i] = ab + (bc - ab) * t;
  }
}

// The usual chord count: samples first (independent of each other), then the
// chords summed in order, so the result is that of the plain loop below.
double BezierLengthOf32(const TMmPoint& p0, const TMmPoint& p1, const TMmPoint& p2,
                        const TMmPoint& p3) {
  constexpr int n = kBezierLengthChords;
  double xs[n + 1], ys[n + 1];
  const TMmPoint start = BezierPoint(p0, p1, p2, p3, 0.0);
  xs[0] = start.X;
  ys[0] = start.Y;
  BezierSamples<n>(p0.X, p1.X, p2.X, p3.X, xs + 1);
  BezierSamples<n>(p0.Y, p1.Y, p2.Y, p3.Y, ys + 1);
  // The chords do not depend on each other either; only their sum runs in order.
  double chords[n];
  for (int i = 0; i < n; ++i) {
    chords[i] = Distance(TMmPoint{xs[i], ys[i]}, TMmPoint{xs[i + 1], ys[i + 1]});
  }
  double length = 0.0;
  for (int i = 0; i < n; ++i) length += chords[i];
  return length;
}

}  // namespace

double BezierLength(const TMmPoint& p0, const TMmPoint& p1, const TMmPoint& p2, const TMmPoint& p3,
                    int n) {
  if (n == kBezierLengthChords) return BezierLengthOf32(p0, p1, p2, p3);
  double length = 0.0;
  TMmPoint previous = BezierPoint(p0, p1, p2, p3, 0.0);
  for (int i = 1; i <= n; ++i) {
    const TMmPoint sample = BezierPoint(p0, p1, p2, p3, static_cast<double>(i) / n);
    length += Distance(previous, sample);
    previous = sample;
  }
  return length;
}

bool IsStraightSegment(const TCMXOneRecord& chain, int32_t k) {
  const auto node = [&](int32_t index) -> const TPoint& {
    return chain.Node[static_cast<size_t>(index)];
  };
  const auto same = [](const TPoint& a, const TPoint& b) { return a.X == b.X && a.Y == b.Y; };
  return same(node(3 * k), node(3 * k + 1)) && same(node(3 * k + 2), node(3 * k + 3));
}

double TenthTurnAngle(const TMmPoint& p0, const TMmPoint& p1, const TMmPoint& p2,
                      const TMmPoint& p3, int i) {
  return TurnBetween(TenthTangent(p0, p1, p2, p3, i - 1), TenthTangent(p0, p1, p2, p3, i));
}

std::optional<double> LineTenthTime(double l) {
  const double t = (l / 10) / MoveSpeed(l);
  if (!std::isfinite(t)) return std::nullopt;
  return t;
}

bool ConvertStoreToChains(const TShapeData& store, TChainList& chains, std::string* failure) {
  chains.Clear();
  size_t number = 0;
  const TOneShapeData* at = nullptr;
  try {
    for (const TOneShapeData& shape : store.Shape) {
      ++number;
      at = &shape;
      for (const TSbpData& path : shape.Sbp) {
        if (path.Bezier.empty()) continue;
        chains.Append(ChainOfPath(path));
      }
    }
  } catch (const Error& e) {
    chains.Clear();
    if (failure != nullptr) {
      *failure = "shape " + std::to_string(number);
      if (at != nullptr && !at->Name.empty()) *failure += " '" + at->Name + "'";
      *failure += ": " + std::string(e.what());
    }
    return false;
  }
  return !chains.Empty();
}

namespace {

template <typename Chains>
TTimeEstimate MeasureWalk(Chains& chains, const TTimeParameters& parameters,
                          const TMeasureHooks& hooks) {
  TTimeEstimate result;
  const int32_t n = chains.Count();
  result.ChainCount = n;
  Sums sums;
  int32_t shown_position = 0;
  if (n > 0) {
    TPoint current = chains.At(1).Node.front();
    try {
      for (int32_t j = 1; j <= n; ++j) {
        const TCMXOneRecord& chain = chains.At(j);
        Sums chain_sums = sums;
        const double d = Distance(ChainPointMm(current), ChainPointMm(chain.Node.front()));
        if (d > 0) chain_sums.up += d / MoveSpeed(d);
        const int32_t segment_count = chain.NodeCount / 3;
        for (int32_t k = 0; k < segment_count; ++k) {
          MeasureSegment(chain, k, segment_count, hooks, chain_sums);
        }
        sums = chain_sums;
        current = chain.Node.back();
        result.ChainsDone = j;
        result.T = Total(sums, n, parameters);
        result.Hours = format::Int(result.T / 3600);
        result.Minutes = format::Int((result.T - result.Hours * 3600) / 60);
        result.Seconds = format::Int(result.T - result.Hours * 3600 - result.Minutes * 60);

        const int32_t position = format::TruncInt32(static_cast<double>(j) / n * 100);
        if (position != shown_position) {
          shown_position = position;
          if (hooks.Progress) hooks.Progress(position);
        }
        if (hooks.StopRequested && hooks.StopRequested()) {
          result.Stopped = true;
          break;
        }
      }
    } catch (const std::exception&) {
      // The walk ends here; the chains completed so far are the result.
    }
  }
  result.UpTime = sums.up;
  result.DownTime = sums.down;
  result.CornerTime = sums.corner;
  if (result.T < 1) result.T = 1;
  const double up_and_lifts =
      sums.up * parameters.etUSK + n * kReferenceLiftSeconds / kReferenceLiftMs * parameters.etUD;
  result.DownShare = format::TruncInt32((1 - up_and_lifts / result.T) * 100);
  return result;
}

}  // namespace

TTimeEstimate MeasureChains(const TChainList& chains, const TTimeParameters& parameters,
                            const TMeasureHooks& hooks) {
  ListedChains listed{chains};
  return MeasureWalk(listed, parameters, hooks);
}

bool CheckStoreForChains(const TShapeData& store, int32_t& chain_count, std::string* failure) {
  chain_count = 0;
  try {
    chain_count = CheckStoreChains(store);
  } catch (const Error&) {
    chain_count = 0;
    // Only a failure pays for the list: it stops at the shape that failed
    // and names it.
    if (failure != nullptr) {
      TChainList chains;
      ConvertStoreToChains(store, chains, failure);
    }
    return false;
  }
  return chain_count > 0;
}

TTimeEstimate MeasureStore(const TShapeData& store, int32_t chain_count,
                           const TTimeParameters& parameters, const TMeasureHooks& hooks) {
  StoreChains chains(store, chain_count);
  return MeasureWalk(chains, parameters, hooks);
}

}  // namespace norv::timing
