// `norv` headless loads neither Qt nor CUPS: they come with the backends that
// need them (a saved picture, the cups spooler). The dynamic loader reports
// every library it loads (LD_DEBUG=files) on standard error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/built_backends.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_run_folder.h"

namespace norv {
namespace {

namespace fs = std::filesystem;

class NorvBackendsTest : public test::RunFolderTest {
 protected:
  void SetUp() override {
    work_ = run_folder_.Home().parent_path();
    artwork_ = work_ / "square.svg";
    std::ofstream(artwork_) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="50mm"
        height="50mm" viewBox="0 0 50 50"><rect x="10" y="10" width="10" height="10"/></svg>)";
    run_folder_.Write("ini/AI/Plot/qPLOTR4.ini", "[Plotter A]\nHPGLDEV=,\nRotateAxis=0\n");
    setenv("NORV_RECORDING_PRINTERS", "Plotter A", 1);
  }
  void TearDown() override {
    unsetenv("NORV_SPOOLER");
    unsetenv("NORV_RECORDING_PRINTERS");
  }

  // Runs norv with the loader's report; its standard error holds both.
  test::ProgramResult Norv(const std::vector<std::string>& args) {
    setenv("LD_DEBUG", "files", 1);
    test::ProgramResult run = test::RunProgram(NORV_PROGRAM, args, work_);
    unsetenv("LD_DEBUG");
    // The report is there, or the checks below would prove nothing.
    EXPECT_NE(run.err.find("libnorvplatform.so"), std::string::npos) << run.err;
    return run;
  }
  static bool Has(const std::string& report, const char* library) {
    return report.find(library) != std::string::npos;
  }

  fs::path work_;
  fs::path artwork_;
};

TEST_F(NorvBackendsTest, APlotLoadsQtOnlyToSaveThePreview) {
  NORV_SKIP_WITHOUT_QT();
  setenv("NORV_SPOOLER", "recording", 1);
  const test::ProgramResult plain = Norv({"plot", artwork_.string()});
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_FALSE(Has(plain.err, "libQt6Core.so.6"));
  EXPECT_FALSE(Has(plain.err, "libcups.so.2"));

  const fs::path png = work_ / "sheet.png";
  const test::ProgramResult preview = Norv({"plot", artwork_.string(), "--preview", png.string()});
  ASSERT_EQ(preview.status, 0) << preview.err;
  EXPECT_TRUE(fs::is_regular_file(png));
  EXPECT_TRUE(Has(preview.err, "libnorvplatform_qt.so"));
  EXPECT_TRUE(Has(preview.err, "libQt6Gui.so.6"));
  EXPECT_FALSE(Has(preview.err, "libcups.so.2"));
}

TEST_F(NorvBackendsTest, TheCupsSpoolerLoadsCupsButNotQt) {
  NORV_SKIP_WITHOUT_CUPS();
  setenv("CUPS_SERVER", "/nonexistent/norv-cups.sock", 1);
  const test::ProgramResult run = Norv({"plot", artwork_.string()});
  unsetenv("CUPS_SERVER");
  EXPECT_TRUE(Has(run.err, "libnorvplatform_cups.so")) << run.err;
  EXPECT_TRUE(Has(run.err, "libcups.so.2"));
  EXPECT_FALSE(Has(run.err, "libQt6Core.so.6"));
}

TEST_F(NorvBackendsTest, CollectLoadsNeitherQtNorCups) {
  const test::ProgramResult run = Norv({"collect", artwork_.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(Has(run.err, "libQt6Core.so.6"));
  EXPECT_FALSE(Has(run.err, "libcups.so.2"));
}

}  // namespace
}  // namespace norv
