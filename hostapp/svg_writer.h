// Writes a host document as SVG: the active page area becomes the canvas (one
// user unit per point), each layer a layer group, paths and compound paths
// <path> elements, clipping groups a <clipPath> and a group, text frames and
// placed images <text> and <image>. Reading the result back gives the same
// items and geometry.
#pragma once

#include <filesystem>
#include <string>

#include "hostapp/document.h"

namespace norv::hostapp {

// Throws DataError when the document holds a number that is not finite.
std::string WriteSvg(const Document& document);
// Replaces the file through a temporary one; throws PlatformError on failure
// and DataError "FILE: not written: ..." when WriteSvg refuses.
void WriteSvgFile(const Document& document, const std::filesystem::path& path);

}  // namespace norv::hostapp
