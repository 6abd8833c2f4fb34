#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "sender/channels.h"
#include "sender/fd_io_p.h"
#include "sender/sender_errors.h"

namespace norv::sender {

void SendToDeviceFile(const DeviceFileSettings& file, std::string_view bytes,
                      std::chrono::milliseconds stall_timeout) {
  const std::string device = "device file " + file.path;
  // Never created: a mistyped device path must fail, not fill a new file.
  UniqueFd out(::open(file.path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (out.Get() < 0) throw SendError(WithErrno("cannot open " + device));
  struct stat info {};
  if (::fstat(out.Get(), &info) == 0 && S_ISREG(info.st_mode) && ::ftruncate(out.Get(), 0) != 0) {
    throw SendError(WithErrno("cannot empty " + device));
  }

  WriteAll(out.Get(), bytes, stall_timeout, device, /*socket=*/false);
  if (::isatty(out.Get())) {
    while (::tcdrain(out.Get()) != 0) {
      if (errno != EINTR) throw SendError(WithErrno("draining " + device + " failed"));
    }
  } else if (::fsync(out.Get()) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP) {
    // Character devices without a sync of their own report EINVAL; that is no failure.
    throw SendError(WithErrno("writing through to " + device + " failed"));
  }
  out.Close(device);
}

}  // namespace norv::sender
