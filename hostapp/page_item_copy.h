// Deep copies of page items: what a document held when it was read, kept
// apart from the items automation goes on to change, so that saving can tell
// what changed without reading the file again.
#pragma once

#include "hostapp/page_items.h"

namespace norv::hostapp {

// A copy sharing nothing with the item: members, points and colours are
// copies too. The point types and selection states come along.
PageItemRef CopyPageItem(const PageItem& item);

ColorRef CopyColor(const ColorRef& color);

}  // namespace norv::hostapp
