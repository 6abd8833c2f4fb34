// Reading a file that comes from outside, such as artwork: only a regular
// file, judged on the opened descriptor so nothing can be swapped in between,
// and never more than a given size, compressed or not.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace norv::hostapp {

inline constexpr uint64_t kBytesPerMiB = uint64_t{1} << 20;

// The whole content. Throws DataError "FILE: no such file", "FILE: permission
// denied", "FILE: cannot open the file: REASON", "FILE: not a regular file" (a
// folder, a FIFO, a device), "FILE: larger than N MiB" or "FILE: cannot read
// the file: REASON".
// A gzip-compressed file (.svgz) is read as the text it holds, which must also
// stay within `max_bytes` ("FILE: larger than N MiB once uncompressed",
// "FILE: the compressed file is damaged" or "... is cut short").
std::string ReadInputFile(const std::filesystem::path& path, uint64_t max_bytes);

// Whether the bytes begin as a gzip stream does.
bool IsGzip(std::string_view content);
// The gzip stream's content, at most `max_bytes` of it; `name` prefixes errors.
std::string Inflate(std::string_view compressed, const std::string& name, uint64_t max_bytes);

// Throws DataError "FILE: not an SVG file (it is a PNG picture)" and the like
// for content that is plainly another kind of file: a picture, a document, an
// archive, an empty file or text that holds no XML. Compressed content passes.
void RefuseOtherFileKinds(std::string_view content, const std::string& name);

}  // namespace norv::hostapp
