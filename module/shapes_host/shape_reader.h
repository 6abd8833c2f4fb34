// Builds the shape model from the objects selected in the host document,
// through the host's automation interface: one shape per selected object,
// compound paths and groups as curves of several paths, every other kind of
// object as its bounding rectangle. Host points become millimetres.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "module/shapes/shapes.h"
#include "platform/automation/variant.h"

namespace norv {

// The reading step in progress; shown only in the message about a failed read.
extern std::string CurrentStepName;
// The colour found for the host path read last (R + 256·G + 65536·B, or 0).
extern int32_t LastObjectColor;

// Replaces the collection's content by the host selection. With nothing
// selected (or no host) it shows "Select shapes." and keeps the content; when
// reading an item fails it shows what failed and leaves the collection empty.
// LeaveConvertedToCurves has no effect.
void CollectDataFromSelection(TNorvShapes& shapes, bool leave_converted_to_curves,
                              bool ignore_clipped);
// Appends one shape read from the host object `s`.
void AddShapeFromCDR(TNorvShapes& shapes, const automation::Variant& s, bool recalculate_bound_box);

// Fills the curve from one host object; never fails (see the fall-backs in
// the source). OnlyBounds has no effect.
void CreateCurveFromShape(TNorvOneCurve& curve, const automation::Variant& shape, bool only_bounds,
                          bool ignore_clipped);
// Append the paths of one host object of that kind; these raise on failure.
void CreateCurveFromCompoundPath(TNorvOneCurve& curve, const automation::Variant& shape);
// With IgnoreClipped, a clipping group gives only its first member (the
// clipping path); nested groups are always read whole.
void CreateCurveFromGroup(TNorvOneCurve& curve, const automation::Variant& shape,
                          bool ignore_clipped);
void CreateCurveFromPath(TNorvOneCurve& curve, const automation::Variant& shape);
void CreateCurveFromDummy(TNorvOneCurve& curve, const automation::Variant& shape);

// How many items the last CollectDataFromSelection read only as their bounds
// (text, placed images and other kinds without paths), groups' members included.
int32_t NotCurveItemCount();

// Fills the path from one host path: a segment per pair of neighbouring path
// points, and from the last point back to the first when the host path is
// closed. Length and LengthFromCDR are the host's length in points.
void CreatePathFromSbp(TNorvOnePath& path, const automation::Variant& sbp, bool only_bounds);
// Fills the path with the host object's bounding rectangle, clockwise from the
// lower left corner; its length is the perimeter in millimetres.
void CreateDummyPath(TNorvOnePath& path, const automation::Variant& shape);
// Fills a segment from the four Bézier points of a host segment, in points.
void CreateFromSegment(TNorvOneSegment& segment, double x0, double y0, double x1, double y1,
                       double x2, double y2, double x3, double y3);

// The fill colour, else the stroke colour, as RGB or converted from CMYK,
// packed R + 256·G + 65536·B with each channel at most 255; 0 when none can
// be read. Never raises.
int32_t GetObjcetColor(const automation::Variant& item);

// How the reader's messages reach the user: by default the platform's
// message box with an error icon. Tests may put their own in place; an empty
// function restores the default.
using ShapeMessageBox = std::function<void(const std::string& text, const std::string& caption)>;
void SetShapeMessageBox(ShapeMessageBox show);

}  // namespace norv
