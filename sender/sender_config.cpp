/*
 * Turns the text of Tarn.ini into a checked SenderConfig, or throws a ConfigError that names the
 * section and key at fault. Reader does the lookups and conversions, and the code above it adds
 * the ranges each setting allows. The channel is chosen first and only its own section is read, so
 * mistakes in the sections of other channels go unnoticed.
 */
#include "sender/sender_config.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

#include "platform/ini/ini_document.h"
#include "sender/sender_errors.h"

namespace norv::sender {
namespace {

constexpr std::array<int32_t, 13> kBaudRates = {300,   600,   1200,   2400,   4800,   9600,  19200,
                                                38400, 57600, 115200, 230400, 460800, 921600};
// Seconds a device may stall when Tarn.ini does not say.
constexpr int32_t kDefaultStallSeconds = 30;

// Folds ASCII letters only, independent of the locale; other bytes stay as they are.
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// Holds the parsed document and reads typed values from it. The optional getters fall back to a
// default only when a value is absent or empty; one that is present but wrong throws.
class Reader {
 public:
  explicit Reader(std::string_view text) : ini_(ini::IniDocument::Parse(text)) {}

  std::optional<std::string> Text(std::string_view section, std::string_view key) const {
    auto value = ini_.Value(section, key);
    // A key with nothing after the equals sign counts as absent, so it gets the default, or "is
    // missing" where the key is required.
    if (value && value->empty()) return std::nullopt;
    return value;
  }

  std::string Required(std::string_view section, std::string_view key) const {
    auto value = Text(section, key);
    if (!value) Fail(section, key, "is missing");
    return *value;
  }

  int32_t Integer(std::string_view section, std::string_view key, int32_t default_value) const {
    const auto value = Text(section, key);
    if (!value) return default_value;
    int32_t number = 0;
    const auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), number);
    // The number must fill the whole value: "8x" stops at the x and is refused, as are "+8" and a
    // number too large for 32 bits. "-1" passes, so callers check the range themselves.
    if (error != std::errc() || end != value->data() + value->size()) {
      Fail(section, key, "is not a whole number: " + *value);
    }
    return number;
  }

  // The value matched without regard to case against the allowed names.
  template <typename T, size_t N>
  T Choice(std::string_view section, std::string_view key, T default_value,
           const std::array<std::pair<const char*, T>, N>& names) const {
    const auto value = Text(section, key);
    if (!value) return default_value;
    // Only the value is lowered, so the names in the table must be written in lower case or they
    // can never match.
    const std::string lower = Lower(*value);
    for (const auto& [name, result] : names) {
      if (lower == name) return result;
    }
    // Reached when nothing matched: lists the allowed names, separated by commas, for the message.
    std::string allowed;
    for (const auto& entry : names)
      allowed += std::string(allowed.empty() ? "" : ", ") + entry.first;
    Fail(section, key, "must be one of " + allowed + ": " + *value);
  }

  [[noreturn]] static void Fail(std::string_view section, std::string_view key,
                                const std::string& what) {
    throw ConfigError("Tarn.ini [" + std::string(section) + "] " + std::string(key) + " " + what);
  }

 private:
  ini::IniDocument ini_;
};

// Reads the keys one after another and stops at the first bad one. For the numbers, the value
// already in the fresh SerialSettings serves as the default, so these defaults are set where the
// struct is declared.
SerialSettings ReadSerial(const Reader& ini) {
  SerialSettings serial;
  serial.port = ini.Required("Serial", "Port");
  serial.baud_rate = ini.Integer("Serial", "BaudRate", serial.baud_rate);
  // Runs on the default as well as on a given value, so changing the default to a rate outside
  // kBaudRates would make every file without BaudRate fail.
  if (!IsSupportedBaudRate(serial.baud_rate)) {
    Reader::Fail("Serial", "BaudRate",
                 "is not a rate serial ports take: " + std::to_string(serial.baud_rate));
  }
  serial.data_bits = ini.Integer("Serial", "DataBits", serial.data_bits);
  if (serial.data_bits < 5 || serial.data_bits > 8) {
    Reader::Fail("Serial", "DataBits", "must be 5 to 8: " + std::to_string(serial.data_bits));
  }
  serial.parity =
      ini.Choice("Serial", "Parity", Parity::None,
                 std::array<std::pair<const char*, Parity>, 5>{{{"none", Parity::None},
                                                                {"odd", Parity::Odd},
                                                                {"even", Parity::Even},
                                                                {"mark", Parity::Mark},
                                                                {"space", Parity::Space}}});
  serial.stop_bits = ini.Integer("Serial", "StopBits", serial.stop_bits);
  if (serial.stop_bits != 1 && serial.stop_bits != 2) {
    Reader::Fail("Serial", "StopBits", "must be 1 or 2: " + std::to_string(serial.stop_bits));
  }
  serial.flow_control = ini.Choice(
      "Serial", "FlowControl", FlowControl::None,
      std::array<std::pair<const char*, FlowControl>, 3>{{{"none", FlowControl::None},
                                                          {"xonxoff", FlowControl::XonXoff},
                                                          {"rtscts", FlowControl::RtsCts}}});
  return serial;
}

}  // namespace

bool IsSupportedBaudRate(int32_t baud_rate) {
  return std::find(kBaudRates.begin(), kBaudRates.end(), baud_rate) != kBaudRates.end();
}

SenderConfig ParseSenderConfig(std::string_view ini_text) {
  const Reader ini(ini_text);
  enum class Kind { Serial, File, Tcp };
  // A file that names no channel means serial, and must then have a port in its Serial section.
  const Kind kind =
      ini.Choice("Sender", "Channel", Kind::Serial,
                 std::array<std::pair<const char*, Kind>, 3>{
                     {{"serial", Kind::Serial}, {"file", Kind::File}, {"tcp", Kind::Tcp}}});
  SenderConfig config;
  const int32_t stall_seconds = ini.Integer("Sender", "Timeout", kDefaultStallSeconds);
  // Checked before the channel is read, so a bad timeout is reported ahead of any fault in the
  // channel's section. It also keeps the value in milliseconds at 3,600,000 or less, which fits an
  // int.
  if (stall_seconds < 1 || stall_seconds > 3600) {
    Reader::Fail("Sender", "Timeout",
                 "must be 1 to 3600 seconds: " + std::to_string(stall_seconds));
  }
  config.stall_timeout = std::chrono::seconds(stall_seconds);
  switch (kind) {
    case Kind::Serial:
      config.channel = ReadSerial(ini);
      break;
    case Kind::File:
      config.channel = DeviceFileSettings{ini.Required("File", "Path")};
      break;
    case Kind::Tcp: {
      TcpSettings tcp;
      tcp.host = ini.Required("TCP", "Host");
      tcp.port = ini.Integer("TCP", "Port", tcp.port);
      // Zero is refused too, as no TCP connection can be made to port 0.
      if (tcp.port < 1 || tcp.port > 65535) {
        Reader::Fail("TCP", "Port", "must be 1 to 65535: " + std::to_string(tcp.port));
      }
      config.channel = tcp;
      break;
    }
  }
  return config;
}

// Gives a one-line text for people, choosing the form by the alternative the variant holds.
std::string DescribeChannel(const Channel& channel) {
  struct Describe {
    std::string operator()(const SerialSettings& s) const {
      // Both tables are indexed by the numeric value of the enum, so their order must follow the
      // declarations of Parity and FlowControl. A new enumerator needs an entry here as well.
      static constexpr char kParity[] = {'N', 'O', 'E', 'M', 'S'};
      static constexpr const char* kFlow[] = {"", " XON/XOFF", " RTS/CTS"};
      // Port COM1 at 9600 with 8 data bits, no parity, 1 stop bit and no flow control reads
      // "serial COM1 9600 8N1"; the flow entries start with a space so that none adds nothing.
      return "serial " + s.port + " " + std::to_string(s.baud_rate) + " " +
             std::to_string(s.data_bits) + kParity[static_cast<int>(s.parity)] +
             std::to_string(s.stop_bits) + kFlow[static_cast<int>(s.flow_control)];
    }
    std::string operator()(const DeviceFileSettings& f) const { return "device file " + f.path; }
    std::string operator()(const TcpSettings& t) const {
      return "TCP " + t.host + ":" + std::to_string(t.port);
    }
  };
  return std::visit(Describe{}, channel);
}

}  // namespace norv::sender
