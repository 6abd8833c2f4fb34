// A plot run's PLT file sent by SendPlotFile through the CUPS backend to a
// raw queue of a private scheduler: the device gets the file's bytes as
// they are.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "module/plot/hpgl/hpgl_writer.h"
#include "module/plot/output/output_channels.h"
#include "platform/backends/spooler_cups.h"
#include "platform/spooler/spooler.h"
#include "platform/spooler/spooler_backend.h"
#include "tests/module/plot/hpgl/hpgl_test_support.h"
#include "tests/platform/spooler/private_cups_server.h"
#include "tests/support/headless_ui.h"

namespace norv {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class SendPlotFileCupsTest : public test::UiRunFolderTest {
 protected:
  void SetUp() override { spooler::SetSpoolerBackend(spooler::CreateCupsSpooler()); }
  void TearDown() override { spooler::SetSpoolerBackend(nullptr); }
  test::PrivateCupsServer server_;
};

TEST_F(SendPlotFileCupsTest, DeviceReceivesThePltFileUnchanged) {
  const fs::path device = server_.AddRawQueue("Cutter");
  const auto printers = spooler::PrinterNames();
  ASSERT_NE(std::find(printers.begin(), printers.end(), "Cutter"), printers.end());

  // A knife-compensated job of squares, written as the plot run writes it.
  std::vector<test::Path> squares;
  for (int i = 0; i < 400; ++i) {
    const int32_t x = 1000 + (i % 20) * 110000;
    const int32_t y = 1000 + (i / 20) * 110000;
    squares.push_back({{x, y}, {x + 100000, y}, {x + 100000, y + 100000}, {x, y + 100000}, {x, y}});
  }
  PlotState plot = test::PreparedJob(squares);
  plot.Parameters.KnifeOffset = 0.25;
  fs::create_directories(run_folder_.Home() / "temp");
  const fs::path plt = run_folder_.Home() / "temp" / "temp.plt";
  WritePltFile(plot, plt);
  const std::string bytes = ReadAll(plt);
  ASSERT_GT(bytes.size(), 64u * 1024) << "large enough to pass the backend's buffer";

  SendPlotFile(plot.Parameters, "Cutter", plt);
  ASSERT_TRUE(server_.WaitUntilIdle("Cutter", std::chrono::seconds(60))) << server_.ErrorLog();
  const std::string arrived = ReadAll(device);
  EXPECT_EQ(arrived.size(), bytes.size()) << server_.ErrorLog();
  EXPECT_TRUE(arrived == bytes);
}

}  // namespace
}  // namespace norv
