// What the sender program reads from Tarn.ini in the run folder: which device
// the plot file goes to (a serial port with its line settings, a device file,
// or a raw TCP port) and how long the device may stall before the job is given
// up.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace norv::sender {

enum class Parity { None, Odd, Even, Mark, Space };
enum class FlowControl { None, XonXoff, RtsCts };

struct SerialSettings {
  std::string port;          // device path, e.g. /dev/ttyUSB0
  int32_t baud_rate = 9600;  // bits per second
  int32_t data_bits = 8;     // 5..8
  Parity parity = Parity::None;
  int32_t stop_bits = 1;  // 1 or 2
  FlowControl flow_control = FlowControl::None;
};

struct DeviceFileSettings {
  std::string path;  // e.g. /dev/usb/lp0; never created
};

struct TcpSettings {
  std::string host;
  int32_t port = 9100;
};

using Channel = std::variant<SerialSettings, DeviceFileSettings, TcpSettings>;

struct SenderConfig {
  Channel channel;
  // Longest time the device may take no data (or, at the end, hold data not
  // yet passed on) before the job fails.
  std::chrono::milliseconds stall_timeout{30000};
};

// Parses the ini text; throws ConfigError naming the section, key and value
// at fault.
SenderConfig ParseSenderConfig(std::string_view ini_text);

// Baud rates the serial ports take.
bool IsSupportedBaudRate(int32_t baud_rate);

// One line describing the device, for the log ("serial /dev/ttyUSB0 9600 8N1").
std::string DescribeChannel(const Channel& channel);

}  // namespace norv::sender
