/*
 * Wraps std::filesystem and file streams in calls that report failure as false or nullopt, except
 * ReplaceFileContent, which throws.
 */
#include "platform/files/file_ops.h"

#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/base/errors.h"
#include "platform/files/replacing_file_writer.h"

namespace norv::files {

namespace fs = std::filesystem;

bool FileExists(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool DirectoryExists(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool CreateDirectory(const fs::path& path) {
  std::error_code ec;
  // The error code is dropped because the check below decides: a folder that was already there
  // counts as success.
  fs::create_directory(path, ec);
  return DirectoryExists(path);
}

bool ForceDirectories(const fs::path& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  return DirectoryExists(path);
}

bool CreateEmptyFile(const fs::path& path) {
  if (FileExists(path)) return true;
  // Append mode creates the file but does not cut one that appeared since the check.
  std::ofstream out(path, std::ios::binary | std::ios::app);
  return out.good();
}

bool AppendText(const fs::path& path, std::string_view text) {
  // Append mode would create a missing file, so existence is tested first.
  if (!FileExists(path)) return false;
  std::ofstream out(path, std::ios::binary | std::ios::app);
  if (!out) return false;
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  return !out.fail();
}

std::optional<std::string> ReadWholeFile(const fs::path& path) {
  if (!FileExists(path)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream content;
  // An empty file sets the fail state of content, yet the result is an empty string, not nullopt.
  content << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return content.str();
}

void ReplaceFileContent(const fs::path& path, std::string_view content) {
  ReplacingFileWriter out(path);
  if (!out.IsOpen()) {
    ThrowPlatformError("cannot write " + path.string() + ": " +
                       std::generic_category().message(errno));
  }
  // The write is not tested here: the buffer keeps its error and Commit then returns false.
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out.Commit()) {
    ThrowPlatformError("cannot replace " + path.string() + ": " +
                       std::generic_category().message(errno));
  }
}

}  // namespace norv::files
