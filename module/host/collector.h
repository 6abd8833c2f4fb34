// The selection collector: walks the items selected in the host's active
// document through automation and fills the collected artwork store
// ShapeData with one shape per item, Bézier nodes in millimetres, colour,
// name, bounds, the page area and the bounds of the whole selection.
#pragma once

#include <cstdint>
#include <string>

#include "module/host/shape_data.h"
#include "platform/automation/variant.h"

namespace norv {

// Host points to millimetres: 25.4 / 72 rounded to the nearest double.
inline constexpr double PointsToMm = 0.3527777777777778;
// How far the second node of a one-point path lies to the right and above, in mm.
inline constexpr double kSingleNodeOffsetMm = 0.01;

struct HostStatus {
  bool HasApplication = false;
  bool HasDocument = false;
  bool HasSelection = false;
  uint16_t SelectionCount = 0;  // saturates at 65535
};

// What the walk shows while it runs: the progress form's bar (with pending
// window messages processed) and the message dialog.
class CollectorView {
 public:
  virtual ~CollectorView() = default;
  virtual void ShowProgress(int32_t position) = 0;
  virtual void ShowMessage(const std::string& text) = 0;
};

// The view the walk reports to while a collector form runs; none by default.
void SetCollectorView(CollectorView* view);

HostStatus ProbeHost();
void CollectSelection();

// Packed R + G * 256 + B * 65536 of the fill, else the stroke, in RGB or
// CMYK; 0 when nothing can be read. Never raises.
int32_t ReadItemColor(const automation::Variant& item);
void ReadItemBounds(const automation::Variant& item);

// Append to the current shape, the last of ShapeData.
void AddPathSbp(const automation::Variant& item);
void AddCompoundSbps(const automation::Variant& item);
void AddGroupItems(const automation::Variant& item);
void AddNotCurveSbp(const automation::Variant& item);
void AddBoundsRectSbp(const automation::Variant& item);

}  // namespace norv
