// Reads an SVG file (or a gzip-compressed one) into a new host document:
// paths (several sub-paths make a compound path), basic shapes, groups,
// clipping groups, text and images as other page items, colours and the fill
// rule. SVG user units become points with the y axis up; the SVG canvas
// becomes the active page area; groups marked as layers become layers. A file
// that is no SVG document or breaks a limit fails with the place it was found
// and no document at all.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "hostapp/document.h"

namespace norv::hostapp {

// Artwork files larger than this are refused unless the caller allows more.
inline constexpr uint64_t kDefaultMaxSvgFileBytes = uint64_t{512} << 20;
// What reading may make of a file unless told otherwise, <use> copies
// included: elements walked, path points and characters of text. A banner of
// 50,000 letters makes about 660,000; a few hundred bytes of <use> chains
// would otherwise make billions.
inline constexpr size_t kDefaultMaxSvgParts = 5'000'000;

// What reading cost, for tests and benchmarks to hold it to its bounds.
struct SvgReadStatistics {
  size_t css_selectors_matched = 0;  // selectors whose rules an element was matched against
  size_t parts_made = 0;             // elements, path points and characters made
  size_t expansion_counted = 0;      // the largest count of elements a <use> copy stands for
};

// An element in error is left out, and an attribute in error read at its
// initial value, as renderers do; the document's `left_out` lists each with
// its place. Throws DataError "FILE:LINE:COLUMN: what was wrong" (or "FILE: ..." when
// the file cannot be read at all, is not a regular file or is larger than
// `max_file_bytes`). With `keep_source` the document keeps the file's text,
// so that saving it changes only what automation changed.
// `max_parts` bounds what reading may make of it (kDefaultMaxSvgParts).
std::shared_ptr<Document> ReadSvgFile(const std::filesystem::path& path,
                                      uint64_t max_file_bytes = kDefaultMaxSvgFileBytes,
                                      bool keep_source = true,
                                      size_t max_parts = kDefaultMaxSvgParts);
// `file_name` names the document and prefixes every error message.
std::shared_ptr<Document> ReadSvgText(std::string_view text, const std::string& file_name,
                                      bool keep_source = true,
                                      SvgReadStatistics* statistics = nullptr);

// What saving into a kept source needs to know of it, recorded when the
// source is kept, so that reading for plotting pays nothing for it.
struct SvgSourceLayout {
  std::shared_ptr<Document> document;  // the source as read, without its text
  const std::string* text = nullptr;   // the text it was read from, when kept
  // The elements items were made from, by the offset of their '<': the user
  // space of the element's parent to host points.
  std::unordered_map<int64_t, Affine> parent_frames;
  Affine root_frame;      // the root's user units to host points
  size_t root_begin = 0;  // the root's '<'
  std::string root_name;  // as written, prefix included
  std::vector<std::pair<std::string, std::string>> root_namespaces;  // prefix, URI
  std::set<std::string, std::less<>> ids;                            // every id in the file
};
SvgSourceLayout ReadSvgLayout(std::string_view text, const std::string& file_name);

}  // namespace norv::hostapp
