// Reading a file that comes from outside, such as artwork: only a regular
// file, judged on the opened descriptor so nothing can be swapped in between,
// and never more than a given size.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace norv::hostapp {

inline constexpr uint64_t kBytesPerMiB = uint64_t{1} << 20;

// The whole content. Throws DataError "FILE: cannot open the file", "FILE: not
// a regular file" (a folder, a FIFO, a device), "FILE: larger than N MiB" or
// "FILE: cannot read the file".
std::string ReadInputFile(const std::filesystem::path& path, uint64_t max_bytes);

}  // namespace norv::hostapp
