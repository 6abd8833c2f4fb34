/*
 * Checks how the run folder is found from environment variables and how Windows-style paths below
 * C:\Norv are mapped onto it. The fixture tests compare MapPath with paths below
 * run_folder_.Home(), and several first write files there, because the result depends on which
 * names already exist on disk. The default-location test uses no fixture and changes the process
 * environment through ScopedEnv instead.
 */
#include "platform/files/run_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/base/errors.h"
#include "tests/support/temp_run_folder.h"

namespace norv::files {
namespace {

namespace fs = std::filesystem;
using test::RunFolderTest;

TEST_F(RunFolderTest, RunFolderComesFromNorvHome) {
  EXPECT_EQ(RunFolder(), run_folder_.Home());
  EXPECT_EQ(MapPath("C:\\Norv\\"), run_folder_.Home());
}

// Sets or clears an environment variable for one scope and restores it after.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The text is copied at once, since the pointer from getenv may go stale when the variable
    // changes. An empty saved_ means the variable was not set, so the destructor unsets it.
    if (const char* old = std::getenv(name)) saved_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (saved_) {
      setenv(name_, saved_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the object, as a string literal does.
  const char* name_;
  std::optional<std::string> saved_;
};

TEST(RunFolder, DefaultsToTheUserDataFolder) {
  ScopedEnv no_home("NORV_HOME", nullptr);
  ScopedEnv user("HOME", "/home/someone");
  {
    ScopedEnv data("XDG_DATA_HOME", "/tmp/xdg-data");
    EXPECT_EQ(RunFolder(), fs::path("/tmp/xdg-data/norv"));
  }
  ScopedEnv no_data("XDG_DATA_HOME", nullptr);
  EXPECT_EQ(RunFolder(), fs::path("/home/someone/.local/share/norv"));
}

TEST_F(RunFolderTest, ExistingComponentsMatchWhateverTheirCase) {
  run_folder_.Write("INI/ai/Plot/qPLOTR4.ini", "");
  const fs::path expected = run_folder_.Home() / "INI/ai/Plot/qPLOTR4.ini";
  EXPECT_EQ(MapPath("c:\\Norv\\ini\\AI\\Plot\\qPLOTR4.ini"), expected);
  EXPECT_EQ(MapPath("C:/NORV/Ini/Ai/plot/QPLOTR4.INI"), expected);
  // Mixed separators are accepted, and the doubled backslash counts as one.
  EXPECT_EQ(MapPath("c:\\norv\\ini/AI\\\\Plot\\qplotr4.ini"), expected);
}

TEST_F(RunFolderTest, MissingComponentsKeepTheirSpelling) {
  run_folder_.Write("norv6/placeholder", "");
  // Only norv6 exists, so Norv6 takes the spelling on disk; from ini onward nothing matches and
  // the given spelling stays.
  EXPECT_EQ(MapPath("C:\\Norv\\Norv6\\ini\\TWeedingLinesFm\\config.ini"),
            run_folder_.Home() / "norv6/ini/TWeedingLinesFm/config.ini");
}

TEST_F(RunFolderTest, ExactSpellingWinsOverOtherCases) {
  run_folder_.Write("temp/temp.plt", "a");
  // This needs a case-sensitive file system, or both writes would hit one file.
  run_folder_.Write("temp/TEMP.PLT", "b");
  EXPECT_EQ(MapPath("c:\\Norv\\temp\\TEMP.PLT"), run_folder_.Home() / "temp/TEMP.PLT");
  EXPECT_EQ(MapPath("c:\\Norv\\temp\\temp.plt"), run_folder_.Home() / "temp/temp.plt");
}

TEST_F(RunFolderTest, PathsOutsideTheRunFolderAreRefused) {
  for (const char* bad : {"d:\\Norv\\x.ini", "c:\\Windows\\x.ini", "Norv\\x.ini",
                          "c:", "c:\\Norv\\..\\etc\\passwd", "c:\\Norv\\ini\\.\\x"}) {
    EXPECT_THROW(MapPath(bad), PlatformError) << bad;
  }
}

}  // namespace
}  // namespace norv::files
