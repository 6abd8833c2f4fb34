// Tarn.ini as the sender reads it: each channel with its settings and
// defaults, and every unusable value refused with the key named.
#include "sender/sender_config.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "sender/sender_errors.h"

namespace norv::sender {
namespace {

// The text also mixes spellings: a section in lower case, spaces around the equals sign and a
// parity in lower case must all be understood.
TEST(SenderConfigTest, SerialWithEveryLineSetting) {
  const SenderConfig config = ParseSenderConfig(
      "[Sender]\nChannel=Serial\nTimeout=5\n"
      "[serial]\nport = /dev/ttyUSB1\nBaudRate=19200\nDataBits=7\nParity=even\nStopBits=2\n"
      "FlowControl=XonXoff\n");
  // std::get throws when the variant holds another channel, so this line also checks that
  // Channel=Serial was followed.
  const auto& serial = std::get<SerialSettings>(config.channel);
  EXPECT_EQ(serial.port, "/dev/ttyUSB1");
  EXPECT_EQ(serial.baud_rate, 19200);
  EXPECT_EQ(serial.data_bits, 7);
  EXPECT_EQ(serial.parity, Parity::Even);
  EXPECT_EQ(serial.stop_bits, 2);
  EXPECT_EQ(serial.flow_control, FlowControl::XonXoff);
  EXPECT_EQ(config.stall_timeout, std::chrono::seconds(5));
  // "7E2" is put together from data bits, the parity's letter and stop bits.
  EXPECT_EQ(DescribeChannel(config.channel), "serial /dev/ttyUSB1 19200 7E2 XON/XOFF");
}

// There is no [Sender] section at all, so the channel and the 30 second timeout are defaults too.
// Without flow control the description ends after "8N1".
TEST(SenderConfigTest, DefaultsAreSerial9600EightNoneOneWithoutFlowControl) {
  const SenderConfig config = ParseSenderConfig("[Serial]\nPort=/dev/ttyS0\n");
  EXPECT_EQ(DescribeChannel(config.channel), "serial /dev/ttyS0 9600 8N1");
  EXPECT_EQ(config.stall_timeout, std::chrono::seconds(30));
}

TEST(SenderConfigTest, DeviceFileAndTcp) {
  EXPECT_EQ(DescribeChannel(
                ParseSenderConfig("[Sender]\nChannel=file\n[File]\nPath=/dev/usb/lp0\n").channel),
            "device file /dev/usb/lp0");
  // No port is given, so 9100 has to come from the defaults.
  EXPECT_EQ(
      DescribeChannel(ParseSenderConfig("[Sender]\nChannel=TCP\n[TCP]\nHost=10.0.0.7\n").channel),
      "TCP 10.0.0.7:9100");
}

// Parses the real template, whose path the build passes in as a macro, so an edit there that the
// parser refuses or that changes the port settings fails here.
TEST(SenderConfigTest, TemplateOfTheInstallationIsUsable) {
  std::ifstream in(NORV_SENDER_INI_TEMPLATE, std::ios::binary);
  ASSERT_TRUE(in) << NORV_SENDER_INI_TEMPLATE;
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_EQ(DescribeChannel(ParseSenderConfig(text.str()).channel),
            "serial /dev/ttyUSB0 9600 8N1 RTS/CTS");
}

// The name becomes part of the test's name, so it has to be unique and made of letters and digits
// only.
struct BadCase {
  const char* name;
  const char* ini;
  const char* named;  // what the message must name
};

class SenderConfigErrorTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(SenderConfigErrorTest, IsRefusedNamingTheKey) {
  try {
    // Only a ConfigError is caught; another exception type escapes and fails the case.
    ParseSenderConfig(GetParam().ini);
    FAIL() << "accepted: " << GetParam().ini;
  } catch (const ConfigError& error) {
    EXPECT_NE(std::string(error.what()).find(GetParam().named), std::string::npos) << error.what();
  }
}

// The serial cases about another key give a valid Port, so that a missing port cannot be the error
// reported instead. For the missing values the expected text includes "is missing", which tells an
// absent key from a bad one. 70000 lies above 65535, the highest TCP port, and 1.5 is a number but
// not a whole one.
INSTANTIATE_TEST_SUITE_P(
    Cases, SenderConfigErrorTest,
    ::testing::Values(
        BadCase{"UnknownChannel", "[Sender]\nChannel=parallel\n", "[Sender] Channel"},
        BadCase{"SerialPortMissing", "[Serial]\nBaudRate=9600\n", "[Serial] Port is missing"},
        BadCase{"UnsupportedBaudRate", "[Serial]\nPort=/dev/ttyS0\nBaudRate=12345\n", "BaudRate"},
        BadCase{"BaudRateNotANumber", "[Serial]\nPort=/dev/ttyS0\nBaudRate=fast\n", "BaudRate"},
        BadCase{"NineDataBits", "[Serial]\nPort=/dev/ttyS0\nDataBits=9\n", "DataBits"},
        BadCase{"UnknownParity", "[Serial]\nPort=/dev/ttyS0\nParity=yes\n", "Parity"},
        BadCase{"HalfStopBits", "[Serial]\nPort=/dev/ttyS0\nStopBits=1.5\n", "StopBits"},
        BadCase{"UnknownFlowControl", "[Serial]\nPort=/dev/ttyS0\nFlowControl=DTR\n",
                "FlowControl"},
        BadCase{"FilePathMissing", "[Sender]\nChannel=File\n", "[File] Path is missing"},
        BadCase{"TcpPortOutOfRange", "[Sender]\nChannel=TCP\n[TCP]\nHost=h\nPort=70000\n",
                "[TCP] Port"},
        BadCase{"ZeroTimeout", "[Sender]\nTimeout=0\n[Serial]\nPort=/dev/ttyS0\n", "Timeout"}),
    [](const ::testing::TestParamInfo<BadCase>& param_info) {
      // Without this the cases would carry only their index; now a failure reads
      // IsRefusedNamingTheKey/NineDataBits.
      return std::string(param_info.param.name);
    });

}  // namespace
}  // namespace norv::sender
