// The CUPS backend against a real scheduler of the test's own: a raw queue
// whose device is a file receives exactly the bytes written, one call per
// byte, and the printer list names the queue.
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/backends/spooler_cups.h"
#include "platform/spooler/spooler.h"
#include "platform/spooler/spooler_backend.h"
#include "tests/platform/spooler/private_cups_server.h"

namespace norv::spooler {
namespace {

namespace fs = std::filesystem;

// Upper limit only: WaitUntilIdle returns as soon as the queue has no active job.
constexpr std::chrono::seconds kJobLimit{60};

// Binary mode keeps NUL bytes and line ends as they are. A file that cannot be opened gives an
// empty string.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// HPGL lines and, in between, every byte value (the crop-mark wrapping sends
// ESC and ETX), long enough to pass the backend's write buffer several times.
std::string PlotBytes() {
  std::string bytes = "IN;;\r\n";
  // The loop ends on size, not on a count. Round 0 adds "PD0,0;" and then all 256 byte values,
  // round 1 adds "PD1,7;", and the next full run of byte values comes at round 500.
  for (int i = 0; bytes.size() < 200000; ++i) {
    bytes += "PD" + std::to_string(i % 4000) + "," + std::to_string((i * 7) % 4000) + ";\r\n";
    if (i % 500 == 0) {
      for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    }
  }
  return bytes + "PU0,0;\r\nPU;\r\n";
}

// One scheduler and one queue serve the whole suite, while the backend is installed anew and the
// device file emptied for each test.
class CupsSpoolerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new test::PrivateCupsServer();
    device_ = new fs::path(server_->AddRawQueue(kQueue));
  }
  static void TearDownTestSuite() {
    delete device_;
    delete server_;
    device_ = nullptr;
    server_ = nullptr;
  }
  void SetUp() override {
    SetSpoolerBackend(CreateCupsSpooler());
    // Truncating drops what an earlier job left, so the content checks see only this test's bytes.
    // The file itself stays, and with it the permissions AddRawQueue gave it.
    std::ofstream(*device_, std::ios::trunc).close();
  }
  void TearDown() override { SetSpoolerBackend(nullptr); }

  static constexpr const char* kQueue = "Norv_Plotter";
  static test::PrivateCupsServer* server_;
  static fs::path* device_;
};

test::PrivateCupsServer* CupsSpoolerTest::server_ = nullptr;
fs::path* CupsSpoolerTest::device_ = nullptr;

TEST_F(CupsSpoolerTest, PrinterListHoldsTheQueue) {
  const auto names = PrinterNames();
  EXPECT_NE(std::find(names.begin(), names.end(), kQueue), names.end())
      << ::testing::PrintToString(names);
}

TEST_F(CupsSpoolerTest, RawJobWrittenByteByByteArrivesUnchanged) {
  const std::string bytes = PlotBytes();
  PrinterHandle printer = kNoPrinter;
  ASSERT_TRUE(OpenPrinter(kQueue, printer)) << GetLastError();
  const uint32_t job = StartDocPrinter(printer, 1, DocInfo1{"NorvJob ", "", "RAW"});
  ASSERT_GT(job, 0u) << GetLastError();
  ASSERT_TRUE(StartPagePrinter(printer));
  for (const char byte : bytes) {
    // Reset in each round, so a call that leaves the count untouched cannot pass with the 1 of the
    // round before.
    uint32_t written = 0;
    ASSERT_TRUE(WritePrinter(printer, &byte, 1, written)) << GetLastError();
    ASSERT_EQ(written, 1u);
  }
  EXPECT_TRUE(EndPagePrinter(printer));
  EXPECT_TRUE(EndDocPrinter(printer)) << GetLastError();
  EXPECT_TRUE(ClosePrinter(printer));

  // The device is read only once the queue is idle, because the scheduler prints the job in its
  // own process. Idle also covers cancelled and aborted jobs, hence the separate check of the
  // state.
  ASSERT_TRUE(server_->WaitUntilIdle(kQueue, kJobLimit)) << server_->ErrorLog();
  EXPECT_EQ(server_->JobState(kQueue, static_cast<int>(job)), IPP_JSTATE_COMPLETED)
      << server_->ErrorLog();
  const std::string arrived = ReadAll(*device_);
  EXPECT_EQ(arrived.size(), bytes.size());
  // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both strings of over 200000 bytes on
  // a mismatch.
  EXPECT_TRUE(arrived == bytes) << "the device got other bytes than were written";
}

TEST_F(CupsSpoolerTest, UnknownPrinterGives1801) {
  PrinterHandle printer = kNoPrinter;
  EXPECT_FALSE(OpenPrinter("No_Such_Plotter", printer));
  EXPECT_EQ(GetLastError(), kErrorInvalidPrinterName);
}

TEST_F(CupsSpoolerTest, DocumentNotEndedIsCancelledAndNeverPrinted) {
  PrinterHandle printer = kNoPrinter;
  ASSERT_TRUE(OpenPrinter(kQueue, printer));
  const uint32_t job = StartDocPrinter(printer, 1, DocInfo1{"NorvJob", "", "RAW"});
  ASSERT_GT(job, 0u);
  uint32_t written = 0;
  ASSERT_TRUE(WritePrinter(printer, "IN;;PU0,0;", 10, written));
  // Closed without EndDocPrinter, which must cancel the job although ten bytes were already
  // accepted.
  EXPECT_TRUE(ClosePrinter(printer));

  ASSERT_TRUE(server_->WaitUntilIdle(kQueue, kJobLimit));
  EXPECT_EQ(server_->JobState(kQueue, static_cast<int>(job)), IPP_JSTATE_CANCELED);
  EXPECT_EQ(ReadAll(*device_), "");
}

TEST_F(CupsSpoolerTest, ServerThatCannotBeReachedGives1722AndNoPrinters) {
  const std::string real_server = std::getenv("CUPS_SERVER");
  // No process listens on this path, so connecting fails. The cupsSetServer(nullptr) call makes
  // libcups forget the name it holds and read CUPS_SERVER again.
  setenv("CUPS_SERVER", (server_->Root() / "nobody-listens.sock").c_str(), 1);
  cupsSetServer(nullptr);
  PrinterHandle printer = kNoPrinter;
  EXPECT_FALSE(OpenPrinter(kQueue, printer));
  EXPECT_EQ(GetLastError(), kErrorServerUnavailable);
  EXPECT_TRUE(PrinterNames().empty());
  // The checks above are EXPECT rather than ASSERT, which would leave the function before this
  // line and point later tests at the dead socket.
  setenv("CUPS_SERVER", real_server.c_str(), 1);
  cupsSetServer(nullptr);
}

}  // namespace
}  // namespace norv::spooler
