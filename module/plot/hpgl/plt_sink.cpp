/*
 * Passes lines and raw bytes through one buffered write into a replacement file, and turns a
 * failed open, write or commit into an error that names the path.
 */
#include "module/plot/hpgl/plt_sink.h"

#include <cerrno>
#include <string>
#include <system_error>

#include "platform/base/errors.h"

namespace norv {
namespace {

[[noreturn]] void ThrowFileError(const char* what, const std::filesystem::path& path, int error) {
  std::string message = std::string(what) + " " + path.string();
  // Zero means the failed call set no errno, so no reason is added.
  if (error != 0) message += ": " + std::generic_category().message(error);
  ThrowPlatformError(message);
}

}  // namespace

PltFileSink::PltFileSink(std::filesystem::path path) : path_(std::move(path)) {
  errno = 0;
  out_.Open(path_);
  if (!out_.IsOpen()) ThrowFileError("cannot create the PLT file", path_, errno);
}

void PltFileSink::WriteLine(std::string_view text) {
  Put(text);
  Put("\r\n");
}

void PltFileSink::WriteBytes(std::string_view bytes) {
  Put(bytes);
}

void PltFileSink::Put(std::string_view bytes) {
  // Cleared first, so that a code left by an earlier call is not reported as the cause.
  errno = 0;
  const auto size = static_cast<std::streamsize>(bytes.size());
  if (out_.rdbuf()->sputn(bytes.data(), size) != size) {
    ThrowFileError("cannot write the PLT file", path_, errno);
  }
}

void PltFileSink::Close() {
  if (!out_.IsOpen()) return;
  errno = 0;
  if (!out_.Commit()) ThrowFileError("cannot write the PLT file", path_, errno);
}

}  // namespace norv
