// Page items as SVG text for splicing into a kept source, shared by the
// generating writer and the source writer.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "hostapp/document.h"
#include "hostapp/geometry.h"

namespace norv::hostapp {

using SourceIds = std::set<std::string, std::less<>>;

// The item as one element on one line, in host points with `frame` (host
// points to the user space it is written into) before its own transform.
// Gradients are referred to only where the source defines them. Throws
// DataError as WriteSvg does.
std::string ItemElementText(const PageItem& item, const Affine& frame, const SourceIds& source_ids,
                            const std::string& label_attribute);
// A layer group `label` of the items in the convention of the common editors,
// with `prefix` bound to their namespace, indented as a child of the root and
// ending in a line break. Names already in `source_ids` become labels.
std::string LayerElementText(const std::vector<const PageItem*>& items, const std::string& label,
                             const std::string& prefix, const Affine& frame,
                             const SourceIds& source_ids);

}  // namespace norv::hostapp
