#include "module/plot/hpgl/plt_sink.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "platform/base/errors.h"
#include "platform/files/file_ops.h"
#include "platform/files/run_folder.h"
#include "tests/support/temp_run_folder.h"

namespace norv {
namespace {

class PltFileSinkTest : public test::RunFolderTest {
 protected:
  void SetUp() override { ASSERT_TRUE(files::ForceDirectories(files::MapPath("c:\\Norv\\temp"))); }
  static std::filesystem::path PltFile() { return files::MapPath("c:\\Norv\\temp\\temp.plt"); }
  static std::string Read() { return files::ReadWholeFile(PltFile()).value_or("<missing>"); }
};

// Lines and bytes go out in order whatever their size: many short lines that
// fill the buffer several times, a line and a block larger than it.
TEST_F(PltFileSinkTest, EveryByteInOrderAcrossTheBuffer) {
  std::string want;
  {
    PltFileSink sink(PltFile());
    for (int i = 0; i < 30000; ++i) {
      const std::string line = "PD" + std::to_string(i) + "," + std::to_string(i * 7) + ";";
      sink.WriteLine(line);
      want += line + "\r\n";
      if (i == 12345) {
        const std::string big(200000, 'x');
        sink.WriteLine(big);
        want += big + "\r\n";
        const std::string block(70000, '\x1b');
        sink.WriteBytes(block);
        want += block;
      }
    }
    sink.WriteBytes("\n@PJL");
    want += "\n@PJL";
    sink.Close();
  }
  EXPECT_EQ(Read().size(), want.size());
  EXPECT_TRUE(Read() == want);
}

// A job given up before Close() never replaces the file a sender may read.
TEST_F(PltFileSinkTest, AJobGivenUpLeavesThePreviousFile) {
  {
    PltFileSink sink(PltFile());
    sink.WriteLine("IN;;");
    sink.Close();
  }
  {
    PltFileSink sink(PltFile());
    sink.WriteLine("PU4,4;");
  }
  EXPECT_EQ(Read(), "IN;;\r\n");
}

// Files may grow to a few bytes only while this lives: writes beyond fail
// with EFBIG instead of raising SIGXFSZ.
class SmallFileLimit {
 public:
  explicit SmallFileLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved_;
    small.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &small);
  }
  ~SmallFileLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

TEST_F(PltFileSinkTest, WriteErrorsShowAtTheLatestOnClose) {
  {
    PltFileSink previous(PltFile());
    previous.WriteLine("IN;;");
    previous.Close();
  }
  const SmallFileLimit limit(4096);
  PltFileSink small(PltFile());
  small.WriteLine(std::string(5000, 'x'));  // still in the buffer
  EXPECT_THROW(small.Close(), PlatformError);
  PltFileSink large(PltFile());
  EXPECT_THROW(large.WriteBytes(std::string(100000, 'x')), PlatformError);
  EXPECT_EQ(Read(), "IN;;\r\n");  // the job that went out before stays whole
}

}  // namespace
}  // namespace norv
