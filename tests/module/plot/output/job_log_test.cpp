// The job log: one file per printer and month with its header once, the line
// form with the document name made safe for the separator, and nothing written
// (and nothing thrown) when the log cannot or must not be written.
#include "module/plot/output/job_log.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cmath>
#include <filesystem>
#include <utility>
#include <vector>

#include "module/plot/cut_preparation.h"
#include "module/plot/hpgl/hpgl_writer.h"
#include "platform/base/wall_clock.h"
#include "platform/format/number_text.h"
#include "tests/module/plot/hpgl/hpgl_test_support.h"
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

TEST_F(JobLogTest, PrinterNameThatIsNoFileNameIsLoggedUnderASafeNameInTheLogsFolder) {
  for (const auto& [printer, file] : std::vector<std::pair<const char*, const char*>>{
           {"../Plotter", "2026_12_[.._Plotter].csv"},
           {"\\\\server\\cutter", "2026_12_[__server_cutter].csv"},
           {"Plot*?\"<>|:", "2026_12_[Plot_______].csv"},
           {"Tab\tName", "2026_12_[Tab_Name].csv"}}) {
    EXPECT_EQ(JobLogFileName(2026, 12, printer), file);
    EXPECT_EQ(AppendJobLog(Job(printer, 1, 1), "x.ai"), "");
    EXPECT_EQ(run_folder_.Read(std::string("logs/") + file),
              std::string(kHeaderLine) + "22.12.2026  14:05:09;x.ai;1;1;\r\n")
        << printer;
  }
  EXPECT_EQ(FilesIn(Logs()), 4u);
}

TEST_F(JobLogTest, NameWithDotsStaysInTheLogsFolder) {
  AppendJobLog(Job("..", 2, 3), "x.ai");
  EXPECT_NE(run_folder_.Read("logs/2026_12_[..].csv"), "<missing>");
}

TEST_F(JobLogTest, ADocumentNameWithLineBreaksStaysOneRecord) {
  EXPECT_EQ(AppendJobLog(Job("P", 1, 1), "two\nlines;\r\nname.ai"), "");
  EXPECT_EQ(run_folder_.Read("logs/2026_12_[P].csv"),
            std::string(kHeaderLine) + "22.12.2026  14:05:09;two lines:  name.ai;1;1;\r\n");
}

TEST_F(JobLogTest, ALinkInTheLogsFolderIsNotWrittenThroughAndIsReported) {
  const fs::path outside = run_folder_.Write("elsewhere.txt", "keep me");
  fs::create_directories(Logs());
  fs::create_symlink(outside, Logs() / "2026_12_[P].csv");
  const std::string failed = AppendJobLog(Job("P", 1, 1), "x.ai");
  EXPECT_NE(failed.find("2026_12_[P].csv could not be written"), std::string::npos) << failed;
  EXPECT_EQ(run_folder_.Read("elsewhere.txt"), "keep me");
}

TEST_F(JobLogTest, FailuresAreReportedNeverThrown) {
  // The month's file cannot be written: a folder stands in its place.
  fs::create_directories(Logs() / "2026_12_[P].csv");
  std::string failed;
  EXPECT_NO_THROW(failed = AppendJobLog(Job("P", 1, 1), "x.ai"));
  EXPECT_NE(failed.find("2026_12_[P].csv could not be written: not a regular file"),
            std::string::npos)
      << failed;
  // The logs folder cannot be created: a file of that name exists.
  fs::remove_all(Logs());
  run_folder_.Write("logs", "not a folder");
  EXPECT_NO_THROW(failed = AppendJobLog(Job("P", 1, 1), "x.ai"));
  EXPECT_NE(failed.find("could not be written: the folder cannot be created"), std::string::npos)
      << failed;
  EXPECT_EQ(run_folder_.Read("logs"), "not a folder");
}

TEST_F(JobLogTest, AFullDiskIsReported) {
  ASSERT_EQ(AppendJobLog(Job("P", 1, 1), "x.ai"), "");
  const std::string before = run_folder_.Read("logs/2026_12_[P].csv");
  // No byte more fits: the file may not grow past its size.
  struct sigaction ignore {
  }, was{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &was);
  rlimit limit{}, saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  limit = saved;
  limit.rlim_cur = before.size();
  setrlimit(RLIMIT_FSIZE, &limit);
  const std::string failed = AppendJobLog(Job("P", 2, 2), "y.ai");
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &was, nullptr);
  EXPECT_NE(failed.find("writing failed"), std::string::npos) << failed;
  EXPECT_EQ(run_folder_.Read("logs/2026_12_[P].csv"), before);
}

// The length a run logs is what the HPGL writer cut: every pen-down move,
// knife arcs and overcut included, and no pen-up move.
class JobLogLengthTest : public JobLogTest {
 protected:
  // Writes the job and logs it; returns the length field of the line.
  std::string LoggedLength(PlotState& plot) {
    plot.Parameters.PrinterName = "P";
    plot.Parameters.WriteLOGS = true;
    test::LineSink sink;
    WritePlt(plot, sink);
    AppendJobLog(plot, "x.ai");
    const std::string text = run_folder_.Read("logs/2026_12_[P].csv");
    const size_t line = text.rfind("14:05:09;x.ai;");
    if (line == std::string::npos) return "<no line>";
    const size_t start = line + 14;
    return text.substr(start, text.find(';', start) - start);
  }
  // The sum of the distances between consecutive points, in mm, in order.
  static double PolylineMm(const test::Path& points) {
    double length = 0;
    for (size_t i = 1; i < points.size(); ++i) {
      const double dx = points[i].first / 10000.0 - points[i - 1].first / 10000.0;
      const double dy = points[i].second / 10000.0 - points[i - 1].second / 10000.0;
      length += std::sqrt(dx * dx + dy * dy);
    }
    return length;
  }
  static const test::Path kSquare;
};

// The 10 mm square after the 0.1 mm margin.
const test::Path JobLogLengthTest::kSquare = {
    {1000, 1000}, {101000, 1000}, {101000, 101000}, {1000, 101000}, {1000, 1000}};

TEST_F(JobLogLengthTest, PenUpMovesDoNotCount) {
  PlotState plot = test::PreparedJob({kSquare});
  EXPECT_EQ(LoggedLength(plot), "40");
}

TEST_F(JobLogLengthTest, OvercutCounts) {
  PlotState plot = test::PreparedJob({kSquare});
  plot.Parameters.CloseCurve = true;
  plot.Parameters.CloseCurveVal = 1;  // mm past the start
  AddOvercut(plot);
  EXPECT_EQ(LoggedLength(plot), "41");
}

TEST_F(JobLogLengthTest, KnifeArcsCount) {
  // An L of two 10 mm sides cut with a 0.25 mm knife offset. The knife holder
  // is lifted to the start shifted 0.07 mm along the last direction (90°),
  // swings through 60° and 30° on the shortened radius, is dragged along the
  // first side shifted 0.25 mm, swings through 30° and 60° at the corner, and
  // is dragged along the second side. Points in job units (the arc angles are
  // 90° less 30° steps in doubles, so 700 cos 60° truncates to 349):
  const test::Path holder = {{0, 700},       {349, 606},     {606, 350},
                             {2500, 0},      {102500, 0},    {102165, 1249},
                             {101250, 2165}, {100000, 2500}, {100000, 102500}};
  PlotState plot = test::PreparedJob({{{0, 0}, {100000, 0}, {100000, 100000}}});
  plot.Parameters.KnifeOffset = 0.25;
  EXPECT_EQ(LoggedLength(plot), format::FloatToStr(PolylineMm(holder)));
  EXPECT_GT(PolylineMm(holder), 20.5) << "the arcs add to the two sides";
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
