#include "module/plot/hpgl/plt_sink.h"

#include <cerrno>
#include <cstring>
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

PltFileSink::PltFileSink(std::filesystem::path path)
    : path_(std::move(path)), buffer_(std::make_unique_for_overwrite<char[]>(kBufferSize)) {
  errno = 0;
  out_.Open(path_);
  if (!out_.IsOpen()) ThrowFileError("cannot create the PLT file", path_, errno);
}

void PltFileSink::WriteLine(std::string_view text) {
  if (text.size() + 2 > kBufferSize - used_) {
    WriteBytes(text);
    WriteBytes("\r\n");
    return;
  }
  char* at = buffer_.get() + used_;
  std::memcpy(at, text.data(), text.size());
  at[text.size()] = '\r';
  at[text.size() + 1] = '\n';
  used_ += text.size() + 2;
}

void PltFileSink::WriteBytes(std::string_view bytes) {
  if (bytes.size() > kBufferSize - used_) {
    Flush();
    if (bytes.size() > kBufferSize) {
      errno = 0;
      out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      Check();
      return;
    }
  }
  std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

void PltFileSink::Close() {
  if (!out_.IsOpen()) return;
  Flush();
  errno = 0;
  out_.flush();
  Check();
  if (!out_.Commit()) ThrowFileError("cannot write the PLT file", path_, errno);
}

void PltFileSink::Flush() {
  errno = 0;
  const size_t used = used_;
  used_ = 0;
  out_.write(buffer_.get(), static_cast<std::streamsize>(used));
  Check();
}

void PltFileSink::Check() {
  if (!out_) ThrowFileError("cannot write the PLT file", path_, errno);
}

}  // namespace norv
