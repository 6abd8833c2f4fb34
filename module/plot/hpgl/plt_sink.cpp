#include "module/plot/hpgl/plt_sink.h"

#include <cerrno>
#include <string>
#include <system_error>

#include "platform/base/errors.h"

namespace norv {
namespace {

[[noreturn]] void ThrowFileError(const char* what, const std::filesystem::path& path, int error) {
  std::string message = std::string(what) + " " + path.string();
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
  errno = 0;
  out_.write(text.data(), static_cast<std::streamsize>(text.size()));
  out_.write("\r\n", 2);
  Check();
}

void PltFileSink::WriteBytes(std::string_view bytes) {
  errno = 0;
  out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  Check();
}

void PltFileSink::Close() {
  if (!out_.IsOpen()) return;
  errno = 0;
  out_.flush();
  Check();
  if (!out_.Commit()) ThrowFileError("cannot write the PLT file", path_, errno);
}

void PltFileSink::Check() {
  if (!out_) ThrowFileError("cannot write the PLT file", path_, errno);
}

}  // namespace norv
