// The HPGL writer's state for one file and its move operations, kept apart so
// that the knife turns can be driven one call at a time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "module/plot/hpgl/plt_sink.h"
#include "module/plot/plot_geometry.h"
#include "module/plot/plot_state.h"

namespace norv::hpgl {

// One of the dialect's command strings, kept ready for building move lines.
class Command {
 public:
  static constexpr size_t kPadded = 16;

  Command() = default;
  explicit Command(std::string text);
  size_t Size() const { return text_.size(); }
  // Copies the text to `at`, which must have Size() + kPadded bytes of room;
  // returns the end of the copy.
  char* AppendTo(char* at) const;

 private:
  std::string text_;
  std::array<char, kPadded> padded_{};
};

class PltWriter {
 public:
  PltWriter(PlotState& plot, PltSink& sink);

  // Steps of one file: scale compensation, then everything the sink receives.
  void ScaleRecords();
  void WriteAll();

  // One move line to (x, y) in job units, written in plotter units; keeps the
  // cut length when logs are on.
  void EmitMove(int32_t x, int32_t y, bool pen_down);
  // Pen-up move to a path start, placed where the trailing knife tip will be
  // after the holder moves there in the last cut direction.
  void MoveToPathStart(int32_t x, int32_t y);
  // Pen-down arc around the corner (x, y) that swings the knife from the
  // incoming direction `a` to the outgoing direction `b` (radians); seg_length
  // is the outgoing segment's length in job units.
  void KnifeCornerTurn(int32_t x, int32_t y, double a, double b, int32_t seg_length);

  bool AfterPenUp() const { return after_pen_up_; }
  void SetAfterPenUp(bool value) { after_pen_up_ = value; }
  double Direction() const { return direction_; }

 private:
  const TCMXOneRecord& Record(int32_t index) const;
  bool InCropMarkCorner(const TCMXOneRecord& rec) const;
  void CutPath(const TCMXOneRecord& rec);
  // Keeps where the path ended and the direction of its last segment.
  void EndPath(const TPoint& b, double angle);

  PlotState& plot_;
  const TParameters& params_;
  PltSink& sink_;

  // Where the previous path ended (its real last point, not the shifted one);
  // none before the first path.
  bool has_last_ = false;
  int32_t last_x_ = -1;
  int32_t last_y_ = -1;
  // Direction of the last cut segment, 0..2π; before the first cut the
  // direction the first-point step aimed the knife in.
  double direction_ = 0;
  // Set by every move to a path start, cleared by the first corner turn.
  bool after_pen_up_ = true;

  // The dialect's commands, TERM + PU, and the move line being built (sized
  // for the longest).
  Command pd_, pu_, dev_, term_, term_pu_;
  std::string line_;
  // The knife's leads of the path being cut, by end point.
  std::vector<SegmentLead> leads_;

  // Crop-mark corner limits in mm (right and top edge of the job less 6 mm).
  double crop_max_x_ = 0;
  double crop_max_y_ = 0;
};

}  // namespace norv::hpgl
