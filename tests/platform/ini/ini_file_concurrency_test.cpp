// Writers of one ini file at the same time, in threads and in processes: every
// read-modify-write takes the file's lock, so no writer's key is lost, no one
// sees a torn file, and what a killed writer left behind does not stay.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ini/ini_file.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_run_folder.h"

namespace norv::ini {
namespace {

namespace fs = std::filesystem;
using test::RunFolderTest;

constexpr int kWriters = 8;
constexpr int kKeysEach = 25;

std::string Section(int writer) {
  return "Writer " + std::to_string(writer);
}
std::string Key(int key) {
  return "k" + std::to_string(key);
}

// Every writer's section holds every key with its value, and the file is
// whole: each section once, the shared section with one key per writer.
void ExpectEveryKey(const fs::path& file) {
  const IniFile ini(file);
  EXPECT_EQ(ini.ReadSections().size(), static_cast<size_t>(kWriters + 1));
  for (int w = 0; w < kWriters; ++w) {
    SCOPED_TRACE(Section(w));
    EXPECT_EQ(ini.ReadSection(Section(w)).size(), static_cast<size_t>(kKeysEach));
    for (int k = 0; k < kKeysEach; ++k) EXPECT_EQ(ini.ReadInteger(Section(w), Key(k), -1), k);
    EXPECT_EQ(ini.ReadInteger("Shared", "w" + std::to_string(w), -1), w);
  }
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(file.parent_path())) {
    const std::string name = entry.path().filename().string();
    if (name != file.filename().string() && name != file.filename().string() + ".lock") {
      left.push_back(name);
    }
  }
  EXPECT_TRUE(left.empty()) << left.front();
}

// Runs `work(writer)` in a child process per writer; true when all exit 0.
bool InProcesses(const std::function<void(int)>& work) {
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = fork();
    if (pid == 0) {
      int status = 0;
      try {
        work(w);
      } catch (...) {
        status = 1;
      }
      _exit(status);
    }
    children.push_back(pid);
  }
  bool all = true;
  for (const pid_t pid : children) {
    const int status = test::WaitForChild(pid, std::chrono::seconds(120), "a writer process");
    all = WIFEXITED(status) && WEXITSTATUS(status) == 0 && all;
  }
  return all;
}

// One key at a time through the direct file, as the plot dialog stores its
// settings.
void DirectWrites(const fs::path& file, int writer) {
  IniFile ini(file);
  for (int k = 0; k < kKeysEach; ++k) ini.WriteInteger(Section(writer), Key(k), k);
  ini.WriteInteger("Shared", "w" + std::to_string(writer), writer);
}

// Load, change, write back through the memory file, as a dialog's saved
// control values are; the lock spans the whole step.
void MemoryWrites(const fs::path& file, int writer) {
  for (int k = 0; k < kKeysEach; ++k) {
    MemIniFile ini(file, MemIniFile::Lock::kUntilDestroyed);
    ini.WriteInteger(Section(writer), Key(k), k);
    if (k == kKeysEach - 1) ini.WriteInteger("Shared", "w" + std::to_string(writer), writer);
    ini.UpdateFile();
  }
}

TEST_F(RunFolderTest, DirectWritersInThreadsLoseNothing) {
  const fs::path file = run_folder_.Write("ini/shared.ini", "");
  std::vector<std::thread> threads;
  for (int w = 0; w < kWriters; ++w) threads.emplace_back([&, w] { DirectWrites(file, w); });
  for (auto& t : threads) t.join();
  ExpectEveryKey(file);
}

TEST_F(RunFolderTest, DirectWritersInProcessesLoseNothing) {
  const fs::path file = run_folder_.Write("ini/shared.ini", "");
  EXPECT_TRUE(InProcesses([&](int w) { DirectWrites(file, w); }));
  ExpectEveryKey(file);
}

TEST_F(RunFolderTest, MemoryAndDirectWritersInProcessesLoseNothing) {
  const fs::path file = run_folder_.Write("ini/shared.ini", "");
  EXPECT_TRUE(InProcesses([&](int w) {
    if (w % 2 == 0) {
      MemoryWrites(file, w);
    } else {
      DirectWrites(file, w);
    }
  }));
  ExpectEveryKey(file);
}

TEST_F(RunFolderTest, WhatAKilledWriterLeftIsClearedAndItsLockFreed) {
  const fs::path file = run_folder_.Write("ini/s.ini", "[A]\nx=1\n");
  // Temporary files of writers that died before their rename, and files
  // that only look alike.
  for (const char* left : {"s.ini.tmp0", "s.ini.tmpQx81Za"}) {
    run_folder_.Write("ini/" + std::string(left), "[A]\n");
  }
  for (const char* kept : {"s.ini.bak", "s.ini.tmp.old", "t.ini.tmp0"}) {
    run_folder_.Write("ini/" + std::string(kept), "keep");
  }

  // A writer killed while it holds the lock.
  const pid_t pid = fork();
  if (pid == 0) {
    MemIniFile held(file, MemIniFile::Lock::kUntilDestroyed);
    raise(SIGKILL);
    _exit(0);
  }
  const int status = test::WaitForChild(pid, std::chrono::seconds(60), "the killed writer");
  ASSERT_TRUE(WIFSIGNALED(status));

  IniFile(file).WriteString("A", "y", "2");
  EXPECT_EQ(run_folder_.Read("ini/s.ini"), "[A]\nx=1\ny=2\n");
  for (const char* left : {"s.ini.tmp0", "s.ini.tmpQx81Za"}) {
    EXPECT_FALSE(fs::exists(run_folder_.Home() / "ini" / left)) << left;
  }
  for (const char* kept : {"s.ini.bak", "s.ini.tmp.old", "t.ini.tmp0"}) {
    EXPECT_EQ(run_folder_.Read("ini/" + std::string(kept)), "keep") << kept;
  }
}

}  // namespace
}  // namespace norv::ini
