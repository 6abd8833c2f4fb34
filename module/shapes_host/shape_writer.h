// Writes shape-model geometry into the host's active document as new paths
// of its current layer: polygons through the segments' end nodes (control
// points are not written), millimetres back to points. A curve of several
// paths becomes one compound path.
#pragma once

#include "module/shapes/shapes.h"
#include "platform/automation/variant.h"

namespace norv {

// Each returns the compound path item it made, or the integer 0 when it made
// none or failed; paths already created stay in the document on failure.

// The path as one member path of a new compound path; nothing without segments.
automation::Variant CreateShapeInDocument(TNorvOnePath& path);
// The curve as a path (one path) or a compound path (several); nothing
// without paths.
automation::Variant CreateIDrawShape(TNorvOneCurve& curve);
// The shape's curve, stroked in the shape's outline colour (unless it has
// none) and not filled.
automation::Variant CreateShapeInDocument(TNorvOneShape& shape);
// Every shape in order, stopping at the first that fails; always the integer 0.
automation::Variant CreateShapeInDocument(TNorvShapes& shapes);

}  // namespace norv
