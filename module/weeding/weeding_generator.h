// The weeding generator: cut lines that tie every outer contour of the
// artwork into a grid reaching a frame around it (auto lines), or enlarged and
// merged boxes around the contours (auto boxes). The result collections are
// plain shape collections; whoever shows them (the dialog's preview) is a
// separate consumer told after each run.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "module/shapes/shapes.h"
#include "module/weeding/weeding_parameters.h"

namespace norv::weeding {

// Colours of the results, packed R + 256·G + 65536·B.
inline constexpr int32_t kResultColor = 255;       // pure red, fill and outline
inline constexpr double kResultWidth = 2.0;        // pen width of lines and boxes
inline constexpr int32_t kSeparatorColor = 65280;  // pure green, outline only
inline constexpr int32_t kSeparatorFill = -1;      // separators are not filled
inline constexpr double kSeparatorWidth = 2.0;

// The recursion depth every approximation of the generator uses.
inline constexpr int32_t kWeedingRecDivMaxLev = 4;
// Passed to GetIntersections where crossings are looked for; it does not
// change the result.
inline constexpr double kCrossingHotArea = 1e-5;
inline constexpr double kTrimHotArea = -1e-5;
// How far a cast line's ends are pulled in before it is tested, mm: forward
// casts move each end by the first, backward casts by the second.
inline constexpr double kCastInsetForward = 0.01;
inline constexpr double kCastInsetBackward = 0.02;
// A cast line shorter than this, mm, is dropped.
inline constexpr double kMinCastLineLength = 0.05;
// A shape's direction vote looks only at paths this close in the path list.
inline constexpr int32_t kDirectionVoteReach = 5;

// The outermost points of a path on its horizontal and vertical mid lines.
struct CrossPathPoints {
  TNodeSimple Left;
  TNodeSimple Top;
  TNodeSimple Right;
  TNodeSimple Bottom;
};

// Exist: a weeding line already touches that side. Index is kept for the
// record's layout; the generator does not use it.
struct CrossPathNeighbor {
  bool Exist = false;
  int32_t Index = 0;
};

struct CrossPathNeighbors {
  CrossPathNeighbor Left;
  CrossPathNeighbor Top;
  CrossPathNeighbor Right;
  CrossPathNeighbor Bottom;
};

struct CrossRect {
  TRectDbl BoundBox;
  bool Enable = false;
};

// One record per source shape; the arrays hold one element per path.
struct CrossPathShape {
  std::vector<CrossPathPoints> CurveCP;
  std::vector<CrossPathNeighbors> CurveNeighbor;
  std::vector<CrossRect> CurveBoundBox;
  bool HorizontalDirection = true;  // this shape's lines prefer to run along X
};

struct CrossPathShapes {
  std::vector<CrossPathShape> Shape;
};

// What a cast is asked: the path whose crossings move the start (the own
// shape and path), the path of that shape the line aims at, whose crossings
// only end it, and the running direction. −1: none, every crossing is foreign.
struct CastRequest {
  int32_t OwnShape = -1;
  int32_t OwnPath = -1;
  int32_t TargetPath = -1;
  bool Horizontal = true;
  bool Backward = false;
};

// What CastLine reports: whether the line met no foreign path, and the
// nearest foreign path it met (−1, −1 when none).
struct CastResult {
  bool Clear = true;
  int32_t HitShape = -1;
  int32_t HitPath = -1;
};

// Told after every run that produced a result: the display list is emptied,
// then the source and the result are appended (refit false, as the runs ask).
class WeedingResultDisplay {
 public:
  virtual ~WeedingResultDisplay() = default;
  virtual void ClearDisplay() = 0;
  virtual void ShowShapesInPreview(TNorvShapes& shapes, bool refit) = 0;
};

// Rectangles that only touch overlap.
bool BoxesOverlap(const TRectDbl& a, const TRectDbl& b);

// Moves p and q `s` towards each other along the line. False when the line is
// at most 2s long and is to be dropped; s = 0 leaves it as it is.
bool ShortenLine(TNodeSimple& p, TNodeSimple& q, double s);

struct CastIndex;

class TWeedingGenerator {
 public:
  TWeedingGenerator();
  ~TWeedingGenerator();
  TWeedingGenerator(const TWeedingGenerator&) = delete;
  TWeedingGenerator& operator=(const TWeedingGenerator&) = delete;

  // The selection, read once by the caller; runs approximate it and nothing else.
  TNorvShapes& SourceShapes() { return *source_shapes_; }
  // The results of the last run; each run recreates both empty.
  TNorvShapes& LineShapes() { return *line_shapes_; }
  TNorvShapes& BoxShapes() { return *box_shapes_; }

  // Lines parameters are taken as stored here when the lines run starts; the
  // boxes parameters are read by every run.
  TWeedingParameters Parameters;

  // The consumer of the results; none by default. Not owned.
  void Display(WeedingResultDisplay* display) { display_ = display; }

  // The two runs. Both do nothing when there is no source shape. An error
  // ends the run; what was added to the result until then stays.
  void MakeWeedingLines();
  void MakeWeedingBoxes();

  // Steps of the runs, public so that each can be checked on its own. Casts
  // look the source up in an index built at the first cast after
  // PrepareWeedingRun, from the source as it then is.
  void PrepareWeedingRun();
  void FindCrossPoints();
  void ChooseShapeDirections(bool search);
  CastResult CastLine(const CastRequest& request, TNodeSimple& p, TNodeSimple& q);
  CastResult CastLine(int32_t own_shape, int32_t own_path, int32_t target_path, bool horizontal,
                      bool backward, TNodeSimple& p, TNodeSimple& q) {
    return CastLine({own_shape, own_path, target_path, horizontal, backward}, p, q);
  }
  void BuildContourLines();
  void TrimCrossingLines();
  void AddSeparators();

  // The source bounds grown by the outward increase on every side.
  const TRectDbl& OuterFrame() const { return outer_frame_; }
  const CrossPathShapes& WorkingRecords() const { return cross_; }

 private:
  void SizeWorkingRecords();
  void AddNeighbourLines(TNorvOneCurve& out);
  void AddFarSideLines(TNorvOneCurve& out);
  void AddLinesToLooseContours(TNorvOneCurve& out);
  void ShowResult(TNorvShapes& result);
  void AddRowSeparators(TNorvOneCurve& separators);
  void AddColumnSeparators(TNorvOneCurve& separators);
  void MergeBoxes(std::vector<CrossRect*>& rects);

  std::unique_ptr<TNorvShapes> source_shapes_;
  std::unique_ptr<TNorvShapes> line_shapes_;
  std::unique_ptr<TNorvShapes> box_shapes_;
  WeedingResultDisplay* display_ = nullptr;
  std::unique_ptr<CastIndex> cast_index_;

  TRectDbl outer_frame_;
  CrossPathShapes cross_;
  // The boxes parameters as the current run read them.
  double box_width_ = 0.0;
  double box_height_ = 0.0;
  bool search_best_direction_ = true;
};

}  // namespace norv::weeding
