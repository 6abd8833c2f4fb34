// The channels against real far ends: a pseudo-terminal for the serial port
// (line settings, raw bytes, XON/XOFF holding the job back), a loopback TCP
// listener for the raw port, and files for the device file. Each send returns
// only when every byte has been taken, and fails clearly when it is not.
#include "sender/channels.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

#include "sender/sender_errors.h"
#include "tests/sender/device_doubles.h"
#include "tests/support/temp_run_folder.h"

namespace norv::sender {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// These are the default start and stop characters of a terminal line; with IXON set the line
// discipline acts on them itself instead of passing them on as input.
constexpr char kXon = 0x11;
constexpr char kXoff = 0x13;

// HPGL with lone line feeds and every byte value, so that any translation on
// the way shows.
std::string PlotBytes(size_t size) {
  std::string bytes = "IN;;\nPU0,0;\r\n";
  for (int i = 0; bytes.size() < size; ++i) {
    // The running number makes each record different, so a lost, repeated or swapped stretch shows
    // up in the comparison. For i = 326 the second number is 978 % 977 = 1, giving "PD326,1;".
    bytes += "PD" + std::to_string(i) + "," + std::to_string(i * 3 % 977) + ";\r\n";
    // The block comes first at i = 0, so even a short job carries NUL, XON, XOFF and 0xFF.
    if (i % 100 == 0) {
      for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    }
  }
  return bytes;
}

SerialSettings Serial(const std::string& port) {
  SerialSettings serial;
  serial.port = port;
  return serial;
}

TEST(SerialTermiosTest, LineSettingsBecomeTheirFlags) {
  // The starting settings carry flags that a raw line must not have, so the checks below prove
  // that they are cleared and not merely left unset.
  termios cooked{};
  cooked.c_oflag = OPOST | ONLCR;
  cooked.c_lflag = ECHO | ICANON;
  cooked.c_iflag = ICRNL | IXANY;
  SerialSettings serial = Serial("/dev/null");
  serial.data_bits = 7;
  serial.parity = Parity::Odd;
  serial.stop_bits = 2;
  serial.flow_control = FlowControl::RtsCts;
  serial.baud_rate = 38400;
  termios t = SerialTermios(serial, cooked);
  // CSIZE is a mask of several bits, so the masked value is compared whole; a test for non-zero
  // could not tell CS7 from CS8.
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS7));
  // CMSPAR together with PARODD would mean mark parity, so it has to be off for odd parity.
  EXPECT_TRUE((t.c_cflag & PARENB) && (t.c_cflag & PARODD) && !(t.c_cflag & CMSPAR));
  EXPECT_TRUE(t.c_cflag & CSTOPB);
  EXPECT_TRUE(t.c_cflag & CRTSCTS);
  EXPECT_FALSE(t.c_iflag & (IXON | IXOFF | IXANY | ICRNL));
  EXPECT_FALSE(t.c_oflag & OPOST) << "bytes go out untranslated";
  EXPECT_FALSE(t.c_lflag & (ECHO | ICANON));
  EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B38400));

  // The second conversion starts from the same `cooked`, so nothing of the first result may carry
  // over. Space parity is PARENB with CMSPAR and without PARODD.
  serial.parity = Parity::Space;
  serial.flow_control = FlowControl::XonXoff;
  serial.data_bits = 8;
  serial.stop_bits = 1;
  t = SerialTermios(serial, cooked);
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_TRUE((t.c_cflag & PARENB) && (t.c_cflag & CMSPAR) && !(t.c_cflag & PARODD));
  EXPECT_FALSE(t.c_cflag & (CSTOPB | CRTSCTS));
  EXPECT_TRUE((t.c_iflag & IXON) && (t.c_iflag & IXOFF));
}

TEST(SerialChannelTest, PseudoTerminalGetsEveryByteAndTheLineSettings) {
  test::PseudoTerminal pty;
  const std::string bytes = PlotBytes(300000);
  SerialSettings serial = Serial(pty.PortPath());
  serial.baud_rate = 19200;
  serial.stop_bits = 2;
  serial.flow_control = FlowControl::RtsCts;
  // The job is far larger than a pseudo-terminal buffers, so the send has to run on its own thread
  // while this one reads; on a single thread it would stall with nobody taking the bytes.
  auto sending = std::async(std::launch::async, [&] { SendToSerial(serial, bytes, 10s); });
  const std::string arrived = pty.Read(bytes.size(), 5s);
  // get() also rethrows whatever SendToSerial threw on the other thread.
  sending.get();
  EXPECT_EQ(arrived.size(), bytes.size());
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing the whole job; the size check
  // above gives the useful number.
  EXPECT_TRUE(arrived == bytes);

  termios taken{};
  // PortFd() is a second descriptor on the same terminal, so it shows the settings the sender left
  // there.
  ASSERT_EQ(tcgetattr(pty.PortFd(), &taken), 0);
  EXPECT_EQ(cfgetospeed(&taken), static_cast<speed_t>(B19200));
  EXPECT_TRUE(taken.c_cflag & CSTOPB);
  EXPECT_TRUE(taken.c_cflag & CRTSCTS);
  EXPECT_FALSE(taken.c_oflag & OPOST);
}

TEST(SerialChannelTest, XoffHoldsTheJobUntilXon) {
  test::PseudoTerminal pty;
  termios flow{};
  tcgetattr(pty.PortFd(), &flow);
  // PseudoTerminal starts out raw, which turns IXON off. It must be on before the XOFF arrives, or
  // that byte would just wait as ordinary input and hold nothing back.
  flow.c_iflag |= IXON;
  tcsetattr(pty.PortFd(), TCSANOW, &flow);
  pty.SendFromDevice(kXoff);  // the cutter's buffer is full

  const std::string bytes = PlotBytes(5000);
  SerialSettings serial = Serial(pty.PortPath());
  serial.flow_control = FlowControl::XonXoff;
  auto sending = std::async(std::launch::async, [&] { SendToSerial(serial, bytes, 10s); });
  // Read gives up after 300 ms of silence, well inside the sender's 10 s limit, so the send is
  // still waiting when the next line looks at it.
  EXPECT_EQ(pty.Read(bytes.size(), 300ms), "") << "nothing may go out while the device said XOFF";
  EXPECT_EQ(sending.wait_for(0s), std::future_status::timeout) << "the sender returned too early";

  pty.SendFromDevice(kXon);
  const std::string arrived = pty.Read(bytes.size(), 5s);
  sending.get();
  EXPECT_TRUE(arrived == bytes);
}

TEST(SerialChannelTest, DeviceThatNeverSaysXonFailsAfterTheStallTimeout) {
  test::PseudoTerminal pty;
  termios flow{};
  tcgetattr(pty.PortFd(), &flow);
  flow.c_iflag |= IXON;
  tcsetattr(pty.PortFd(), TCSANOW, &flow);
  pty.SendFromDevice(kXoff);
  SerialSettings serial = Serial(pty.PortPath());
  serial.flow_control = FlowControl::XonXoff;
  try {
    // No reader thread is needed, since the output stays stopped and the call is expected to end
    // by itself with an exception.
    SendToSerial(serial, PlotBytes(5000), 1s);
    FAIL() << "a device that takes nothing must fail the job";
  } catch (const SendError& error) {
    EXPECT_NE(std::string(error.what()).find("took no data"), std::string::npos) << error.what();
  }
}

TEST(SerialChannelTest, PathThatIsNoSerialPortIsRefused) {
  // /dev/null can be opened but is not a terminal, while the second path cannot be opened at all;
  // both must end in the same error type.
  EXPECT_THROW(SendToSerial(Serial("/dev/null"), "IN;", 1s), SendError);
  EXPECT_THROW(SendToSerial(Serial("/dev/no-such-port"), "IN;", 1s), SendError);
}

TEST(TcpChannelTest, ListenerGetsEveryByteBeforeTheSenderReturns) {
  test::TcpListener listener(test::TcpListener::Peer::ReadsAndCloses);
  const std::string bytes = PlotBytes(2000000);
  SendToTcp(TcpSettings{"127.0.0.1", listener.Port()}, bytes, 10s);
  // Received() waits for the peer to read to the end of the stream, so it returns only if the
  // sender has really ended its side of the connection.
  const std::string arrived = listener.Received();
  EXPECT_EQ(arrived.size(), bytes.size());
  EXPECT_TRUE(arrived == bytes);
}

TEST(TcpChannelTest, DeviceThatKeepsTheConnectionOpenIsDoneOnceAllIsAcknowledged) {
  test::TcpListener listener(test::TcpListener::Peer::ReadsAndStaysOpen);
  const std::string bytes = PlotBytes(100000);
  // The peer closes only once Received() releases it, which happens after this call, so a sender
  // that insisted on the peer's close would run into its 1 s limit. The listener is bound to the
  // IPv4 loopback address alone, and "localhost" has to lead there.
  EXPECT_NO_THROW(SendToTcp(TcpSettings{"localhost", listener.Port()}, bytes, 1s));
  EXPECT_TRUE(listener.Received() == bytes);
}

TEST(TcpChannelTest, DeviceThatTakesNothingFailsTheJob) {
  test::TcpListener listener(test::TcpListener::Peer::NeverReads);
  // The job must outgrow the listener's small receive buffer plus the sender's own socket buffer,
  // or the kernel would accept every byte without the peer reading.
  EXPECT_THROW(SendToTcp(TcpSettings{"127.0.0.1", listener.Port()}, PlotBytes(16000000), 1s),
               SendError);
}

TEST(TcpChannelTest, NobodyListeningFails) {
  try {
    SendToTcp(TcpSettings{"127.0.0.1", test::UnusedPort()}, "IN;", 2s);
    FAIL();
  } catch (const SendError& error) {
    EXPECT_NE(std::string(error.what()).find("cannot connect"), std::string::npos) << error.what();
  }
}

// The listener itself: a sender that never came or never finished fails the
// test with what was seen, instead of hanging it.
TEST(TcpListenerDoubleTest, NobodyConnectingFailsAtOnceWithWhatItSaw) {
  test::TcpListener listener(test::TcpListener::Peer::ReadsAndCloses);
  try {
    // Received() closes the stop pipe, which wakes the peer from its wait for a connection, so the
    // failure comes without sitting out the default 20 s bound.
    listener.Received();
    FAIL() << "a listener nobody connected to must fail";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("nobody connected"), std::string::npos)
        << error.what();
  }
}

TEST(TcpListenerDoubleTest, ConnectionNeverEndedFailsWithinTheBound) {
  test::TcpListener listener(test::TcpListener::Peer::ReadsAndCloses, 300ms);
  const int client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(listener.Port());
  ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // The client stays open until after the check, so the peer reads these 5 bytes, never sees an
  // end of stream and hits its 300 ms deadline. The count returns in the message as "5 bytes had
  // arrived".
  ASSERT_EQ(write(client, "IN;PU", 5), 5);
  try {
    listener.Received();
    FAIL() << "a connection that is never ended must fail";
  } catch (const std::runtime_error& error) {
    const std::string what = error.what();
    EXPECT_NE(what.find("did not end the connection"), std::string::npos) << what;
    EXPECT_NE(what.find("5 bytes had arrived"), std::string::npos) << what;
  }
  close(client);
}

class DeviceFileChannelTest : public test::RunFolderTest {};

TEST_F(DeviceFileChannelTest, ExistingFileHoldsExactlyTheJob) {
  // The old content is much longer than the job, so a send that did not truncate the file would
  // leave a tail of x behind.
  const fs::path device = run_folder_.Write("device.bin", std::string(500000, 'x'));
  const std::string bytes = PlotBytes(1000);
  SendToDeviceFile(DeviceFileSettings{device.string()}, bytes, 1s);
  EXPECT_TRUE(run_folder_.Read("device.bin") == bytes);
}

// A mistyped device path must not turn into an ordinary file that swallows the job, so the test
// checks for the file as well as the error.
TEST_F(DeviceFileChannelTest, MissingDeviceIsAnErrorAndIsNotCreated) {
  const fs::path device = run_folder_.Home() / "lp0";
  EXPECT_THROW(SendToDeviceFile(DeviceFileSettings{device.string()}, "IN;", 1s), SendError);
  EXPECT_FALSE(fs::exists(device));
}

}  // namespace
}  // namespace norv::sender
