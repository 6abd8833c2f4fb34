// Writes a host document as SVG. A document that keeps its source is written
// as that source, changed only where automation changed or removed an item,
// with the items it created in one new layer (svg_source_writer.h). Any other
// document is generated: the active page area becomes the canvas (one user
// unit per point), each layer a layer group, paths and compound paths <path>
// elements, clipping groups a <clipPath> and a group, text frames and placed
// images <text> and <image>. Reading the result back gives the same items and
// geometry.
#pragma once

#include <filesystem>
#include <string>

#include "hostapp/document.h"

namespace norv::hostapp {

inline constexpr const char* kDefaultNewLayerLabel = "New items";

// Throws DataError when the document holds a number that is not finite.
// `new_layer_label` names the layer of created items in a kept source.
std::string WriteSvg(const Document& document,
                     const std::string& new_layer_label = kDefaultNewLayerLabel);
// Replaces the file through a temporary one, as an editor saves: the file
// keeps its permissions and owner, a link is written through to the file it
// names, and a target that is not a regular file (a FIFO, a device, a folder)
// is refused. Throws PlatformError on failure and DataError "FILE: not
// written: ..." when WriteSvg refuses.
void WriteSvgFile(const Document& document, const std::filesystem::path& path,
                  const std::string& new_layer_label = kDefaultNewLayerLabel);

}  // namespace norv::hostapp
