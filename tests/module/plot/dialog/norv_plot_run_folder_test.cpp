// `norv plot` and the files it leaves in the run folder: runs started together
// on one run folder keep every setting of both, the PLT file replaces a link
// rather than writing through it, and a printer whose name holds "]" finds its
// section again on the next run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_run_folder.h"

namespace norv {
namespace {

namespace fs = std::filesystem;

constexpr const char* kArtwork = R"(<svg xmlns="http://www.w3.org/2000/svg"
    width="100mm" height="50mm" viewBox="0 0 100 50">
  <rect id="square" x="10" y="10" width="10" height="10" fill="red"/>
</svg>
)";

// The square at the plotter's origin, with the stored comma separator.
constexpr const char* kSquareJob =
    "IN;;\r\nPU4,404;\r\nPD404,404;\r\nPD404,4;\r\nPD4,4;\r\nPD4,404;\r\nPU0,0;\r\nPU;\r\n";

// Settings a shop already has: the run rewrites the first section and must
// keep the second as it stands.
constexpr const char* kStoredPrinters =
    "[Plotter A]\nHPGLDEV=,\nRotateAxis=0\n\n[Plotter B]\nHPGLIN=IN;\nHPGLDEV=,\n"
    "MediaWidth=1200\nKnifeOffset=0.25\nUseTARN=0\n";

// Every file below a run folder with its content; the sender program only
// by name.
std::map<std::string, std::string> FilesBelow(const fs::path& home) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(home)) {
    if (entry.is_directory()) continue;
    const std::string relative = fs::relative(entry.path(), home).string();
    files[relative] = relative == "Tarn.exe" ? "" : test::ReadFileText(entry.path());
  }
  return files;
}

class NorvPlotRunFolderTest : public test::RunFolderTest {
 protected:
  void SetUp() override {
    work_ = run_folder_.Home().parent_path();
    artwork_ = work_ / "sign.svg";
    std::ofstream(artwork_) << kArtwork;
    setenv("NORV_SPOOLER", "recording", 1);
    setenv("NORV_RECORDING_PRINTERS", "Plotter A;Plotter B", 1);
  }
  void TearDown() override {
    unsetenv("NORV_SPOOLER");
    unsetenv("NORV_RECORDING_PRINTERS");
  }

  // A run folder of its own below the test's folder, with the stored printers.
  fs::path NewHome(const std::string& name) const {
    const fs::path home = work_ / name / "Norv";
    fs::create_directories(home / "ini/AI/Plot");
    std::ofstream(home / "ini/AI/Plot/qPLOTR4.ini", std::ios::binary) << kStoredPrinters;
    return home;
  }

  // Starts `norv plot` on `home` without waiting; its output goes to files
  // named after `tag` in the test's folder.
  pid_t Start(const fs::path& home, const std::string& tag) const {
    const std::string out = (work_ / (tag + ".out")).string();
    const std::string err = (work_ / (tag + ".err")).string();
    return test::SpawnChild({NORV_PROGRAM, "plot", artwork_.string(), "--home", home.string()}, out,
                            err);
  }
  // Exit status of a started run, -1 when it did not exit normally.
  static int Finish(pid_t pid) { return test::ExitCodeOf(pid, test::kProgramBound, "norv plot"); }
  std::string Output(const std::string& tag, const char* stream) const {
    return test::ReadFileText(work_ / (tag + stream));
  }

  fs::path work_;
  fs::path artwork_;
};

TEST_F(NorvPlotRunFolderTest, TwoRunsStartedTogetherLeaveWhatOneRunLeaves) {
  // Both runs store the same values, so together they must leave exactly the
  // files of one run: every section and key once, nothing torn, no leftovers.
  const fs::path reference_home = NewHome("reference");
  ASSERT_EQ(Finish(Start(reference_home, "reference")), 0) << Output("reference", ".err");
  const auto reference = FilesBelow(reference_home);
  ASSERT_EQ(reference.at("temp/temp.plt"), kSquareJob);
  ASSERT_NE(reference.at("ini/AI/Plot/qPLOTR4.ini").find("[Plotter B]"), std::string::npos);

  constexpr int kPairs = 20;
  for (int pair = 0; pair < kPairs; ++pair) {
    SCOPED_TRACE("pair " + std::to_string(pair));
    const fs::path home = NewHome("pair" + std::to_string(pair));
    const std::string a = "a" + std::to_string(pair);
    const std::string b = "b" + std::to_string(pair);
    const pid_t first = Start(home, a);
    const pid_t second = Start(home, b);
    EXPECT_EQ(Finish(first), 0) << Output(a, ".err");
    EXPECT_EQ(Finish(second), 0) << Output(b, ".err");
    const auto files = FilesBelow(home);
    for (const auto& [name, content] : reference) {
      SCOPED_TRACE(name);
      const auto found = files.find(name);
      ASSERT_NE(found, files.end());
      EXPECT_EQ(found->second, content);
    }
    for (const auto& [name, content] : files) {
      EXPECT_TRUE(reference.contains(name)) << "left behind: " << name;
    }
    if (HasFailure()) break;
  }
}

TEST_F(NorvPlotRunFolderTest, APltFileThatIsALinkIsReplacedAndItsTargetKept) {
  const fs::path home = NewHome("linked");
  const fs::path outside = work_ / "outside.txt";
  std::ofstream(outside, std::ios::binary) << "not a job\n";
  fs::create_directories(home / "temp");
  fs::create_symlink(outside, home / "temp/temp.plt");

  ASSERT_EQ(Finish(Start(home, "linked")), 0) << Output("linked", ".err");
  EXPECT_EQ(test::ReadFileText(outside), "not a job\n");
  EXPECT_FALSE(fs::is_symlink(home / "temp/temp.plt"));
  EXPECT_TRUE(fs::is_regular_file(home / "temp/temp.plt"));
  EXPECT_EQ(test::ReadFileText(home / "temp/temp.plt"), kSquareJob);
}

TEST_F(NorvPlotRunFolderTest, APrinterNamedWithBracketsFindsItsSectionAgain) {
  setenv("NORV_RECORDING_PRINTERS", "Plotter [A]", 1);
  const fs::path home = NewHome("brackets");
  const fs::path printers = home / "ini/AI/Plot/qPLOTR4.ini";
  std::ofstream(printers, std::ios::binary) << "[Plotter [A]]\nHPGLDEV=,\nRotateAxis=0\n";

  std::string after_first;
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    ASSERT_EQ(Finish(Start(home, "brackets")), 0) << Output("brackets", ".err");
    // The stored separator and axis are used: the section was found.
    EXPECT_EQ(test::ReadFileText(home / "temp/temp.plt"), kSquareJob);
    const std::string text = test::ReadFileText(printers);
    if (run == 0) after_first = text;
    EXPECT_EQ(text, after_first);  // every later run finds what the first stored
  }
  EXPECT_EQ(after_first,
            "[Plotter [A]]\nHPGLDEV=,\nRotateAxis=0\nProfileName=New Profile\nSaveToFile=0\n"
            "\n[COMMON]\nSelected=0\nShowPreview=1\n");
}

}  // namespace
}  // namespace norv
