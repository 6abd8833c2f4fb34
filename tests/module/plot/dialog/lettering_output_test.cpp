// `norv plot` on a few hundred generated letters with every sort mode: the PLT
// file must stay byte for byte what it was when the expected files were made
// (tests/data/lettering/), whatever is done to make the pipeline faster.
// NORV_WRITE_EXPECTED=1 rewrites the expected files instead of comparing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/program_runner.h"
#include "tests/support/temp_run_folder.h"

namespace norv {
namespace {

namespace fs = std::filesystem;

struct LetteringCase {
  const char* name;    // expected file: tests/data/lettering/<name>.plt
  const char* script;  // what the user does on the Prepress tab before Print/Cut
};

// Knife offset 0.25 mm throughout; the optimising sort once with bands small
// enough for the improvement pass (under 400 records) and once without it.
const LetteringCase kCases[] = {
    {"sort-none", "select SortCombo 0"},
    {"sort-block-draft", "select SortCombo 1; select CurveQualityCombo 4"},
    {"sort-block-30", "select SortCombo 1; set SortBlockHeight 30"},
    {"sort-optimised-30-by-angle-overcut",
     "select SortCombo 2; set SortBlockHeight 30; select ChangeFirstPointCombo 1; "
     "check CloseCurve on; set CloseCurveVal 1"},
    {"sort-optimised-100-by-distance",
     "select SortCombo 2; set SortBlockHeight 100; select ChangeFirstPointCombo 2"},
};

class LetteringOutputTest : public ::testing::TestWithParam<LetteringCase> {
 protected:
  void SetUp() override {
    setenv("NORV_SPOOLER", "recording", 1);
    setenv("NORV_RECORDING_PRINTERS", "Plotter A", 1);
    run_folder_.Write("ini/AI/Plot/qPLOTR4.ini",
                      "[Plotter A]\nHPGLDEV=,\nKnifeOffset=0.25\nRotateAxis=1\n");
  }
  void TearDown() override {
    unsetenv("NORV_SPOOLER");
    unsetenv("NORV_RECORDING_PRINTERS");
  }

  test::TempRunFolder run_folder_;
};

TEST_P(LetteringOutputTest, PltFileIsUnchanged) {
  const LetteringCase& c = GetParam();
  const fs::path data = NORV_LETTERING_DIR;
  const std::string script = std::string(
                                 "select PrinterName \"Plotter A\"; select PageControl1 "
                                 "\"Prepress\"; ") +
                             c.script + "; click ButtonPLOT";
  const test::ProgramResult run = test::RunProgram(
      NORV_PROGRAM, {"plot", (data / "lettering-400.svg").string(), "--ui", script},
      run_folder_.Home().parent_path());
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string plt = run_folder_.Read("temp/temp.plt");
  ASSERT_NE(plt.find("PD"), std::string::npos);
  const fs::path expected = data / (std::string(c.name) + ".plt");
  if (const char* write = std::getenv("NORV_WRITE_EXPECTED"); write && std::string(write) == "1") {
    std::ofstream(expected, std::ios::binary) << plt;
    GTEST_SKIP() << "wrote " << expected;
  }
  const std::string want = test::ReadFileText(expected);
  ASSERT_FALSE(want.empty()) << "missing " << expected;
  // Compare sizes first so a failure does not print two 200 KB files.
  ASSERT_EQ(plt.size(), want.size());
  EXPECT_TRUE(plt == want) << "the PLT file differs from " << expected;
}

INSTANTIATE_TEST_SUITE_P(Lettering, LetteringOutputTest, ::testing::ValuesIn(kCases),
                         [](const auto& test_case) {
                           std::string name = test_case.param.name;
                           for (char& ch : name) {
                             if (ch == '-') ch = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace norv
