// Reads an SVG file into a new host document: paths (several sub-paths make a
// compound path), basic shapes, groups, clipping groups, text and images as
// other page items, colours and the fill rule. SVG user units become points
// with the y axis up; the SVG canvas becomes the active page area; groups
// marked as layers become layers. Bad input fails with the place it was found
// and no document at all.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "hostapp/document.h"

namespace norv::hostapp {

// Artwork files larger than this are refused unless the caller allows more.
inline constexpr uint64_t kDefaultMaxSvgFileBytes = uint64_t{512} << 20;

// Throws DataError "FILE:LINE:COLUMN: what was wrong" (or "FILE: ..." when
// the file cannot be read at all, is not a regular file or is larger than
// `max_file_bytes`).
std::shared_ptr<Document> ReadSvgFile(const std::filesystem::path& path,
                                      uint64_t max_file_bytes = kDefaultMaxSvgFileBytes);
// `file_name` names the document and prefixes every error message.
std::shared_ptr<Document> ReadSvgText(std::string_view text, const std::string& file_name);

}  // namespace norv::hostapp
