#include "platform/files/file_ops.h"

#include <atomic>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/base/errors.h"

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
  std::ofstream out(path, std::ios::binary | std::ios::app);
  return out.good();
}

bool AppendText(const fs::path& path, std::string_view text) {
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
  content << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return content.str();
}

void ReplaceFileContent(const fs::path& path, std::string_view content) {
  static std::atomic<unsigned> counter{0};
  fs::path temp = path;
  temp += ".tmp" + std::to_string(counter++);
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) ThrowPlatformError("cannot write " + path.string());
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.close();
    if (out.fail()) {
      std::error_code ignored;
      fs::remove(temp, ignored);
      ThrowPlatformError("cannot write " + path.string());
    }
  }
  std::error_code ec;
  fs::rename(temp, path, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    ThrowPlatformError("cannot replace " + path.string() + ": " + ec.message());
  }
}

}  // namespace norv::files
