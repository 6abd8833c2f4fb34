// The job log: one file per printer and month with its header once, the line
// form with the document name made safe for the separator, and nothing written
// (and nothing thrown) when the log cannot or must not be written.
#include "module/plot/output/job_log.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/base/wall_clock.h"
#include "tests/support/temp_run_folder.h"

namespace norv {
namespace {

namespace fs = std::filesystem;

constexpr const char* kHeaderLine = "Date and Time; File name; Length (mm);Area(m2);\r\n";

class JobLogTest : public test::RunFolderTest {
 protected:
  PlotState Job(const std::string& printer, double length_mm, double area_m2) {
    PlotState plot;
    plot.Parameters.PrinterName = printer;
    plot.CutLength = length_mm;
    plot.CutArea = area_m2;
    return plot;
  }
  fs::path Logs() const { return run_folder_.Home() / "logs"; }
  size_t FilesIn(const fs::path& folder) const {
    if (!fs::exists(folder)) return 0;
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), {}));
  }
};

TEST_F(JobLogTest, FirstRunOfTheMonthWritesTheHeaderThenEachRunOneLine) {
  AppendJobLog(Job("Plotter A", 1234.5, 0.25), "sign.ai");
  AppendJobLog(Job("Plotter A", 10, 1.5), "a;b;c.ai");
  EXPECT_EQ(run_folder_.Read("logs/2026_12_[Plotter A].csv"),
            std::string(kHeaderLine) + "22.12.2026  14:05:09;sign.ai;1234.5;0.25;\r\n" +
                "22.12.2026  14:05:09;a:b:c.ai;10;1.5;\r\n");
}

TEST_F(JobLogTest, FileNamePerPrinterAndMonthWithTwoDigitMonth) {
  SetWallClockSource([] { return LocalDateTime{2016, 3, 5, 9, 7, 1, 0}; });
  AppendJobLog(Job("Plotter A", 1, 1), "x.ai");
  AppendJobLog(Job("Cutter B", 1, 1), "x.ai");
  EXPECT_EQ(run_folder_.Read("logs/2016_03_[Plotter A].csv"),
            std::string(kHeaderLine) + "05.03.2016  09:07:01;x.ai;1;1;\r\n");
  EXPECT_NE(run_folder_.Read("logs/2016_03_[Cutter B].csv"), "<missing>");
  EXPECT_EQ(JobLogFileName(2016, 11, "P"), "2016_11_[P].csv");
}

TEST_F(JobLogTest, LengthAndAreaInTheGeneralFloatForm) {
  AppendJobLog(Job("P", 1.0 / 3.0, 0.000012), "x.ai");
  EXPECT_EQ(run_folder_.Read("logs/2026_12_[P].csv"),
            std::string(kHeaderLine) + "22.12.2026  14:05:09;x.ai;0.333333333333333;1.2E-5;\r\n");
}

TEST_F(JobLogTest, PrinterNameThatIsNoFileNameWritesNothing) {
  for (const char* printer : {"../Plotter", "..\\..\\Plotter", "a/b", "\\\\server\\cutter",
                              "Plotter:1", "Plot*", "Tab\tName"}) {
    EXPECT_TRUE(JobLogFileName(2026, 12, printer).empty()) << printer;
    AppendJobLog(Job(printer, 1, 1), "x.ai");
  }
  EXPECT_EQ(FilesIn(Logs()), 0u);
  EXPECT_EQ(FilesIn(run_folder_.Home()), 1u) << "only the logs folder, nothing beside it";
}

TEST_F(JobLogTest, NameWithDotsStaysInTheLogsFolder) {
  AppendJobLog(Job("..", 2, 3), "x.ai");
  EXPECT_NE(run_folder_.Read("logs/2026_12_[..].csv"), "<missing>");
}

TEST_F(JobLogTest, ErrorsAreSwallowed) {
  // The month's file cannot be written: a folder stands in its place.
  fs::create_directories(Logs() / "2026_12_[P].csv");
  EXPECT_NO_THROW(AppendJobLog(Job("P", 1, 1), "x.ai"));
  // The logs folder cannot be created: a file of that name exists.
  fs::remove_all(Logs());
  run_folder_.Write("logs", "not a folder");
  EXPECT_NO_THROW(AppendJobLog(Job("P", 1, 1), "x.ai"));
  EXPECT_EQ(run_folder_.Read("logs"), "not a folder");
}

TEST(JobLogWithoutRunFolderTest, MissingRunFolderWritesNothing) {
  test::TempRunFolder missing(/*create_home=*/false);
  PlotState plot;
  plot.Parameters.PrinterName = "P";
  EXPECT_NO_THROW(AppendJobLog(plot, "x.ai"));
  EXPECT_FALSE(fs::exists(missing.Home()));
}

}  // namespace
}  // namespace norv
