/*
 * Wraps std::filesystem, the file backend and ReplacingFileWriter in single calls. Most report
 * failure through their result; ReplaceFileContent throws instead. Calls that open a backend
 * descriptor also close it before they return.
 */
#include "platform/files/file_ops.h"

#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/base/errors.h"
#include "platform/files/file_backend.h"
#include "platform/files/replacing_file_writer.h"

namespace norv::files {

namespace fs = std::filesystem;

bool FileExists(const fs::path& path) {
  std::error_code ec;
  // The error code makes a failed lookup give false instead of throwing.
  return fs::is_regular_file(path, ec);
}

bool DirectoryExists(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool CreateDirectory(const fs::path& path) {
  std::error_code ec;
  fs::create_directory(path, ec);
  // create_directory returns false for a folder already there, so the state afterwards decides.
  return DirectoryExists(path);
}

bool ForceDirectories(const fs::path& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  return DirectoryExists(path);
}

bool CreateEmptyFile(const fs::path& path) {
  FileBackend& backend = ActiveFileBackend();
  const int fd = backend.OpenForAppend(path, /*create=*/true);
  if (fd < 0) return false;
  return backend.CloseFile(fd);
}

bool AppendText(const fs::path& path, std::string_view text) {
  FileBackend& backend = ActiveFileBackend();
  const int fd = backend.OpenForAppend(path, /*create=*/false);
  if (fd < 0) return false;
  // One write: lines appended by runs at the same time do not interleave.
  const bool written = backend.WriteAll(fd, text.data(), text.size());
  // Closing comes first: after a failed write, && would otherwise skip it and leak the descriptor.
  return backend.CloseFile(fd) && written;
}

std::optional<std::string> ReadWholeFile(const fs::path& path) {
  if (!FileExists(path)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream content;
  content << in.rdbuf();
  // An empty file sets failbit on `content`, which is not tested, so the result is an empty string
  // rather than nullopt.
  if (in.bad()) return std::nullopt;
  return content.str();
}

void ReplaceFileContent(const fs::path& path, std::string_view content, LinkAtTarget links) {
  ReplacingFileWriter out(path, links);
  // Tested before IsOpen, which is false for a refused target too.
  if (out.RefusedTarget()) {
    ThrowPlatformError("cannot write " + path.string() +
                       ": not a regular file (a folder, a FIFO or a device)");
  }
  if (!out.IsOpen()) {
    ThrowPlatformError("cannot write " + path.string() + ": " +
                       std::generic_category().message(errno));
  }
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  // Commit flushes and also reports an earlier failed write, so write needs no check of its own.
  if (!out.Commit()) {
    ThrowPlatformError("cannot replace " + path.string() + ": " +
                       std::generic_category().message(errno));
  }
}

}  // namespace norv::files
