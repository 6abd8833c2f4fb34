// The PLT file is replaced whole by every job and command: a link standing at
// its name is replaced, not written through, and a job that fails while it is
// written leaves the previous job for whoever reads the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "module/plot/hpgl/hpgl_writer.h"
#include "module/plot/output/output_channels.h"
#include "platform/base/errors.h"
#include "platform/files/file_ops.h"
#include "tests/module/plot/hpgl/hpgl_test_support.h"
#include "tests/support/temp_run_folder.h"

namespace norv {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPreviousJob = "IN;;\r\nPU0,0;\r\nPU;\r\n";

class PltFileTest : public test::RunFolderTest {
 protected:
  void SetUp() override { fs::create_directories(Folder()); }

  fs::path Folder() const { return run_folder_.Home() / "temp"; }
  fs::path Plt() const { return Folder() / "temp.plt"; }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Folder())) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }
  // temp.plt as a link to a file outside the run folder.
  fs::path LinkOutside() const {
    const fs::path outside = run_folder_.Home().parent_path() / "outside.txt";
    files::ReplaceFileContent(outside, "someone else's file\n");
    fs::create_symlink(outside, Plt());
    return outside;
  }
};

TEST_F(PltFileTest, AJobReplacesALinkAndLeavesItsTarget) {
  const fs::path outside = LinkOutside();
  PlotState plot = test::PreparedJob({{{0, 0}, {100000, 0}}});
  WritePltFile(plot, Plt());
  EXPECT_EQ(files::ReadWholeFile(outside), "someone else's file\n");
  EXPECT_FALSE(fs::is_symlink(Plt()));
  EXPECT_EQ(files::ReadWholeFile(Plt()), "IN;;\r\nPU0,0;\r\nPD400,0;\r\nPU0,0;\r\nPU;\r\n");
}

TEST_F(PltFileTest, CommandsReplaceALinkAndLeaveItsTarget) {
  TParameters params;
  params.HPGL.DEV = ",";
  params.RotateAxis = false;
  const fs::path outside = LinkOutside();
  SendMoveCommand(params, "", 0, /*print_to_file=*/true);
  EXPECT_EQ(files::ReadWholeFile(outside), "someone else's file\n");
  EXPECT_FALSE(fs::is_symlink(Plt()));
  EXPECT_EQ(files::ReadWholeFile(Plt()), "IN;;PU0,0;\r\n");

  fs::remove(Plt());
  fs::create_symlink(outside, Plt());
  SendOutlineCheck(params, "", 40000, 40000, false, /*print_to_file=*/true);
  EXPECT_EQ(files::ReadWholeFile(outside), "someone else's file\n");
  EXPECT_EQ(files::ReadWholeFile(Plt()), "IN;;PU0,0;PU160,0;PU160,160;PU0,160;PU0,0;\r\n");
}

TEST_F(PltFileTest, AJobThatFailsWhileWrittenLeavesThePreviousJob) {
  files::ReplaceFileContent(Plt(), kPreviousJob);
  // The first line is out by then; a knife shift past the 32-bit range fails
  // on the second.
  PlotState plot = test::PreparedJob({{{0, 0}, {2147483000, 0}}});
  plot.Parameters.KnifeOffset = 1;
  EXPECT_THROW(WritePltFile(plot, Plt()), DataError);
  EXPECT_EQ(files::ReadWholeFile(Plt()), kPreviousJob);
  EXPECT_EQ(Names(), std::vector<std::string>{"temp.plt"});
}

}  // namespace
}  // namespace norv
