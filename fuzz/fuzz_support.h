// What the fuzz targets share: one temporary run folder per process, laid out
// from the installation template as an installer makes it, that NORV_HOME
// points at while the process runs, with the number format pinned.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace norv::fuzz {

// The run folder, made on first use and removed when the process exits.
const std::filesystem::path& RunFolder();
// Puts the run folder back as it was first laid out, so that settings a
// previous input saved do not change how the next one runs.
void ResetRunFolder();

// A property the target checks does not hold: says which and aborts, which
// libFuzzer and the replay both report as a crash.
[[noreturn]] void Finding(const std::string& what);

inline std::string_view AsText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace norv::fuzz
