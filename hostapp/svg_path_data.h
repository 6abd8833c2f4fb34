// SVG path data: the whole grammar (every command, absolute and relative,
// implicit repeats, packed numbers and flags) turned into sub-paths of cubic
// Bézier nodes. Quadratics and elliptical arcs become cubics that end exactly
// on the given end points. Coordinates stay in the user space of the element.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "hostapp/geometry.h"

namespace norv::hostapp {

struct SubPath {
  std::vector<BezierNode> nodes;
  bool closed = false;
};

// Bad path data (or a bad number list): what was wrong and the 0-based
// character offset where it was found.
class SvgSyntaxError : public std::runtime_error {
 public:
  SvgSyntaxError(const std::string& what, size_t offset)
      : std::runtime_error(what), offset_(offset) {}
  size_t Offset() const { return offset_; }

 private:
  size_t offset_;
};

// Builds sub-paths from drawing operations, as the path commands and the
// basic shapes use them. Closing a sub-path whose last anchor lies exactly on
// its first merges the two nodes, so a closed path never repeats its start.
class PathBuilder {
 public:
  void MoveTo(HostPoint p);
  void LineTo(HostPoint p);
  void CurveTo(HostPoint c1, HostPoint c2, HostPoint p);
  void QuadTo(HostPoint control, HostPoint p);
  void ArcTo(double rx, double ry, double x_axis_rotation_degrees, bool large_arc, bool sweep,
             HostPoint p);
  void Close();

  HostPoint Current() const { return current_; }
  std::vector<SubPath> Finish();

 private:
  void EnsureOpen();
  std::vector<SubPath> done_;
  SubPath open_;
  bool has_open_ = false;
  HostPoint current_;
  HostPoint start_;
};

std::vector<SubPath> ParsePathData(std::string_view data);
// As renderers draw path data: every segment before the first error. The
// error, when there is one, is left in `error`.
std::vector<SubPath> ParsePathDataUpToError(std::string_view data,
                                            std::optional<SvgSyntaxError>& error);

// A list of numbers separated by blanks and/or commas (points="", viewBox="").
std::vector<double> ParseNumberList(std::string_view text);
// The same list into a fixed array: keeps the first `capacity` numbers and
// returns how many the list holds, for callers that need only a few.
size_t ParseNumbers(std::string_view text, double* out, size_t capacity);

// Shared number scanner: reads one SVG number at `pos` and advances past it.
bool ScanNumber(std::string_view text, size_t& pos, double& value);

}  // namespace norv::hostapp
