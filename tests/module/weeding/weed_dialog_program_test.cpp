// `norv weed` without a generator: the program loads the module, runs
// function code 6 with its dialog driven by a ui script, and writes what
// "Apply result" created.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hostapp/colors.h"
#include "hostapp/svg_reader.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_run_folder.h"

namespace norv {
namespace {

namespace fs = std::filesystem;

using RunResult = test::ProgramResult;

class WeedDialogProgramTest : public test::RunFolderTest {
 protected:
  void SetUp() override {
    // The work folder is the parent of the home folder, so results are written beside the home
    // folder, not into it.
    work_ = run_folder_.Home().parent_path();
    // The variable is inherited by the started program and names a folder these tests never
    // create; the last argument replaces a value already set.
    setenv("NORV_TEMPLATE_DIR", (work_ / "no-template").c_str(), 1);
  }
  void TearDown() override { unsetenv("NORV_TEMPLATE_DIR"); }

  RunResult Norv(const std::vector<std::string>& args) {
    return test::RunProgram(NORV_PROGRAM, args, work_);
  }

  const std::string rows_ = std::string(NORV_EXAMPLES_DIR) + "/weeding-rows.svg";
  fs::path work_;
};

TEST_F(WeedDialogProgramTest, TheScriptedDialogsResultIsWritten) {
  const fs::path result = work_ / "rows-dialog.svg";
  // The script sets the gap, picks separator choice 1, applies, and then clicks Button1. Applying
  // alone is not enough, as the test that closes with Escape shows.
  const RunResult run =
      Norv({"weed", rows_, "-o", result.string(), "--ui",
            "set WLA_gap 3; select WLA_Separators 1; click WLA_Apply; click Button1"});
  // Stops here on failure, since the result file read below might not exist.
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("written to " + result.string()), std::string::npos) << run.out;

  const auto before = hostapp::ReadSvgFile(rows_);
  const auto after = hostapp::ReadSvgFile(result.string());
  const auto own = before->TopLevelItems();
  const auto now = after->TopLevelItems();
  ASSERT_EQ(now.size(), own.size() + 2);  // the lines and the separators
  int red = 0, green = 0;
  // New items come after the source's own, so the loop starts at the old count.
  for (size_t i = own.size(); i < now.size(); ++i) {
    ASSERT_TRUE(now[i]->stroked);
    auto color = std::dynamic_pointer_cast<hostapp::RgbColor>(now[i]->stroke_color);
    ASSERT_TRUE(color);
    // Each comparison adds 0 or 1, so the order of the two colours does not matter.
    red += color->red == 255 && color->green == 0 && color->blue == 0;
    green += color->red == 0 && color->green == 255 && color->blue == 0;
  }
  EXPECT_EQ(red, 1);
  EXPECT_EQ(green, 1);
  // The value set by the script must also reach the dialog's saved settings.
  EXPECT_NE(run_folder_.Read("Norv6/ini/TWeedingLinesFm/config.ini").find("WLA_gap=3"),
            std::string::npos);
}

TEST_F(WeedDialogProgramTest, ClosingTheDialogWritesNothing) {
  const fs::path result = work_ / "rows-escaped.svg";
  const RunResult run =
      Norv({"weed", rows_, "-o", result.string(), "--ui", "click WLA_Apply; key form Escape"});
  // Status 1 means that no paths were created; a misplaced option gives 2.
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("the weeding dialog created no paths"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(result));
  // Settings are expected on disk even though the dialog was left with Escape.
  EXPECT_NE(run_folder_.Read("Norv6/ini/TWeedingLinesFm/config.ini"), "<missing>");
}

TEST_F(WeedDialogProgramTest, GeneratorOptionsBelongToTheBatchForms) {
  const RunResult run = Norv({"weed", rows_, "--frame", "-o", (work_ / "x.svg").string()});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("option --frame belongs to weed --lines"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace norv
