// A fresh run folder for one test: a temporary folder that NORV_HOME points at
// while the fixture lives, with format settings and the wall clock pinned so
// that written text is the same on every machine.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/base/wall_clock.h"

namespace norv::test {

// The date and time the pinned wall clock reports.
inline constexpr LocalDateTime kPinnedNow{2026, 12, 22, 14, 5, 9, 0};

class TempRunFolder {
 public:
  // With create_home false the run folder itself does not exist (NORV_HOME
  // points at a missing folder below the temporary one).
  explicit TempRunFolder(bool create_home = true);
  ~TempRunFolder();
  TempRunFolder(const TempRunFolder&) = delete;
  TempRunFolder& operator=(const TempRunFolder&) = delete;

  const std::filesystem::path& Home() const { return home_; }
  // Writes a file below the run folder (native relative path), creating folders.
  std::filesystem::path Write(const std::string& relative, std::string_view content) const;
  // The file's content, or "<missing>".
  std::string Read(const std::string& relative) const;

 private:
  std::filesystem::path root_;
  std::filesystem::path home_;
  std::string saved_home_;
  bool had_home_ = false;
};

// Fixture base for tests that touch the run folder.
class RunFolderTest : public ::testing::Test {
 protected:
  TempRunFolder run_folder_;
};

}  // namespace norv::test
