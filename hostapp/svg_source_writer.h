// Saving a document that keeps the file it was read from: the file's bytes
// stay as they were except for the elements of items that automation changed
// (written anew in place) or removed (cut out), and the items it created go
// into one new layer group at the end of the root.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "hostapp/document.h"

namespace norv::hostapp {

inline constexpr const char* kEditorNamespace = "http://www.inkscape.org/namespaces/inkscape";

// `document.source` must be set. Throws DataError when an item to be written
// holds a number that is not finite, or the source can no longer be read.
std::string WriteIntoSource(const Document& document, const std::string& new_layer_label);
// The same text handed over in pieces, in order; a DataError comes before
// the first piece.
void WriteIntoSource(const Document& document, const std::string& new_layer_label,
                     const std::function<void(std::string_view)>& put);

}  // namespace norv::hostapp
