#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "sender/channels.h"
#include "sender/fd_io_p.h"
#include "sender/sender_errors.h"

namespace norv::sender {
namespace {

// How often the port's output queue is looked at while it drains.
constexpr std::chrono::milliseconds kDrainPoll{10};

speed_t SpeedConstant(int32_t baud_rate) {
  switch (baud_rate) {
    case 300:
      return B300;
    case 600:
      return B600;
    case 1200:
      return B1200;
    case 2400:
      return B2400;
    case 4800:
      return B4800;
    case 9600:
      return B9600;
    case 19200:
      return B19200;
    case 38400:
      return B38400;
    case 57600:
      return B57600;
    case 115200:
      return B115200;
    case 230400:
      return B230400;
    case 460800:
      return B460800;
    case 921600:
      return B921600;
    default:
      throw SendError("baud rate " + std::to_string(baud_rate) + " is not supported");
  }
}

tcflag_t SizeFlag(int32_t data_bits) {
  switch (data_bits) {
    case 5:
      return CS5;
    case 6:
      return CS6;
    case 7:
      return CS7;
    default:
      return CS8;
  }
}

// Waits until the port has passed every queued byte on to the line. The
// device may hold the line (XOFF, CTS low) for a while, but not for longer
// than the stall timeout without taking any byte.
void Drain(int fd, const std::string& device, std::chrono::milliseconds stall_timeout) {
  int pending = -1;
  auto last_progress = std::chrono::steady_clock::now();
  for (;;) {
    int queued = 0;
    if (::ioctl(fd, TIOCOUTQ, &queued) != 0 || queued <= 0) break;
    const auto now = std::chrono::steady_clock::now();
    if (queued != pending) {
      pending = queued;
      last_progress = now;
    } else if (now - last_progress > stall_timeout) {
      throw SendError(device + " stopped taking data with " + std::to_string(queued) +
                      " bytes still in the port's queue");
    }
    std::this_thread::sleep_for(kDrainPoll);
  }
  // Whatever the driver still holds (the UART's own FIFO) goes out now.
  while (::tcdrain(fd) != 0) {
    if (errno != EINTR) throw SendError(WithErrno("draining " + device + " failed"));
  }
}

}  // namespace

termios SerialTermios(const SerialSettings& serial, const termios& base) {
  termios t = base;
  cfmakeraw(&t);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  t.c_cflag |= SizeFlag(serial.data_bits) | CREAD | CLOCAL;
  switch (serial.parity) {
    case Parity::None:
      break;
    case Parity::Odd:
      t.c_cflag |= PARENB | PARODD;
      break;
    case Parity::Even:
      t.c_cflag |= PARENB;
      break;
    case Parity::Mark:
      t.c_cflag |= PARENB | CMSPAR | PARODD;
      break;
    case Parity::Space:
      t.c_cflag |= PARENB | CMSPAR;
      break;
  }
  if (serial.stop_bits == 2) t.c_cflag |= CSTOPB;
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  if (serial.flow_control == FlowControl::XonXoff) t.c_iflag |= IXON | IXOFF;
  if (serial.flow_control == FlowControl::RtsCts) t.c_cflag |= CRTSCTS;
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  const speed_t speed = SpeedConstant(serial.baud_rate);
  cfsetispeed(&t, speed);
  cfsetospeed(&t, speed);
  return t;
}

void SendToSerial(const SerialSettings& serial, std::string_view bytes,
                  std::chrono::milliseconds stall_timeout) {
  const std::string device = "serial port " + serial.port;
  UniqueFd port(::open(serial.port.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (port.Get() < 0) throw SendError(WithErrno("cannot open " + device));
  if (!::isatty(port.Get())) throw SendError(device + " is not a serial port");
  // No other program may open the port while the job runs.
  ::ioctl(port.Get(), TIOCEXCL);

  termios current{};
  if (::tcgetattr(port.Get(), &current) != 0) {
    throw SendError(WithErrno("cannot read the settings of " + device));
  }
  const termios wanted = SerialTermios(serial, current);
  if (::tcsetattr(port.Get(), TCSANOW, &wanted) != 0) {
    throw SendError(WithErrno("cannot set up " + device));
  }
  // The call succeeds when any setting was taken; the rate is the one that
  // decides whether the device understands a single byte.
  termios taken{};
  if (::tcgetattr(port.Get(), &taken) != 0 || cfgetospeed(&taken) != cfgetospeed(&wanted)) {
    throw SendError(device + " does not run at " + std::to_string(serial.baud_rate) + " baud");
  }

  WriteAll(port.Get(), bytes, stall_timeout, device, /*socket=*/false);
  Drain(port.Get(), device, stall_timeout);
  port.Close(device);
}

}  // namespace norv::sender
