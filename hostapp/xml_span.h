// Where an element of an XML text ends, found in the text itself, so a
// document kept as it was read can be edited by splicing at byte offsets.
#pragma once

#include <cstddef>
#include <string_view>

namespace norv::hostapp {

struct XmlElementSpan {
  size_t begin = 0;     // its '<'
  size_t open_end = 0;  // the '>' that ends the start tag
  bool empty = false;   // written as <name .../>
  size_t close = 0;     // the "</" of its end tag (open_end - 1, the '/', when empty)
  size_t end = 0;       // just after the element
};

// The span of the element starting at `begin` in well-formed XML. Comments,
// CDATA sections, processing instructions and quoted attribute values are
// passed over whole.
XmlElementSpan FindXmlElementSpan(std::string_view text, size_t begin);

}  // namespace norv::hostapp
