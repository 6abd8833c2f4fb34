#include "module/plot/hpgl/plt_sink.h"

#include <gtest/gtest.h>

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

TEST_F(PltFileSinkTest, WhatWasWrittenStaysWithoutClose) {
  {
    PltFileSink sink(PltFile());
    sink.WriteLine("IN;;");
    sink.WriteLine("PU4,4;");
  }
  EXPECT_EQ(Read(), "IN;;\r\nPU4,4;\r\n");
}

TEST_F(PltFileSinkTest, WriteErrorsShowAtTheLatestOnClose) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  PltFileSink small("/dev/full");
  small.WriteLine("PU0,0;");  // still in the buffer
  EXPECT_THROW(small.Close(), PlatformError);
  PltFileSink large("/dev/full");
  EXPECT_THROW(large.WriteBytes(std::string(100000, 'x')), PlatformError);
}

}  // namespace
}  // namespace norv
