// Loads the built module as the host does, calls its one export and unloads it.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/file_ops.h"
#include "platform/ui/ui.h"
#include "tests/support/headless_ui.h"

namespace norv {
namespace {

namespace fs = std::filesystem;
using Entry = void (*)(int32_t);

// Loads the module anew for each test and finds its entry. Forms opened inside the module are
// reported to this program's Application object, so shown_ records them as class name and caption.
class NorvPlotterTest : public test::UiRunFolderTest {
 protected:
  NorvPlotterTest() {
    // Key -1 of the section holds the form's caption, which the tests look for in shown_.
    run_folder_.Write("ini/LangAI.ini", "[TConfFm]\n-1=About Norv\n");
    // RTLD_NOW resolves symbols at once, so a missing one fails here and not in the middle of a
    // test; RTLD_LOCAL keeps the module's names out of later lookups.
    handle_ = dlopen(NORV_PLOTTER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
      // A constructor cannot use the fatal ASSERT macros. entry_ stays null, and each test stops
      // on that first.
      ADD_FAILURE() << dlerror();
      return;
    }
    entry_ = reinterpret_cast<Entry>(dlsym(handle_, "Norv_Plotter"));
    ui::Application().OnFormShown = [this](ui::TCustomForm& form) {
      shown_.push_back(std::string(form.ClassName()) + " \"" + form.Caption() + "\"");
    };
  }
  ~NorvPlotterTest() override {
    // The handler captures this fixture and the variable would steer the next test, so both go
    // before the module is unloaded.
    ui::Application().OnFormShown = nullptr;
    unsetenv("NORV_UI_SCRIPT");
    if (handle_ != nullptr) {
      EXPECT_EQ(dlclose(handle_), 0) << dlerror();
    }
  }

  void* handle_ = nullptr;
  Entry entry_ = nullptr;
  std::vector<std::string> shown_;
};

TEST_F(NorvPlotterTest, OnlyTheEntryIsExportedByName) {
  ASSERT_NE(entry_, nullptr);
  FILE* pipe = popen(("nm -D --defined-only " + std::string(NORV_PLOTTER_LIBRARY)).c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::set<std::string> symbols;
  char line[512];
  while (fgets(line, sizeof line, pipe) != nullptr) {
    std::string s(line);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    // A line of nm ends in the symbol name after the last blank. Without a blank, npos + 1 wraps
    // to 0 and the whole line is taken.
    symbols.insert(s.substr(s.find_last_of(' ') + 1));
  }
  EXPECT_EQ(pclose(pipe), 0);
  EXPECT_EQ(symbols, (std::set<std::string>{"Norv_Plotter"}));
}

TEST_F(NorvPlotterTest, CodesWithoutAToolDoNothing) {
  ASSERT_NE(entry_, nullptr);
  ::testing::internal::CaptureStderr();
  // 49 and 54 lie just outside the range 50 to 53 that opens the about box.
  for (int32_t code : {0, 2, 49, 54, -1, 2147483647}) entry_(code);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(shown_.empty());
  EXPECT_EQ(run_folder_.Read("log.txt"), "<missing>");
}

TEST_F(NorvPlotterTest, CodesFiftyToFiftyThreeOpenTheTranslatedAboutBox) {
  ASSERT_NE(entry_, nullptr);
  for (int32_t code : {50, 51, 52, 53}) {
    // Queued first, because entry_ blocks until the modal box closes.
    ui_.Then([](ui::TCustomForm& top) {
      EXPECT_EQ(ui::Application().ModalLevel(), 1);
      ui::input::Click(test::Named<ui::TButton>(top, "ButtonOK"));
    });
    entry_(code);
  }
  EXPECT_EQ(shown_, std::vector<std::string>(4, "TConfFm \"About Norv\""));
  EXPECT_TRUE(ui::Application().Forms().empty());  // each call freed its form
  EXPECT_EQ(ui::Application().ModalLevel(), 0);
}

TEST_F(NorvPlotterTest, TheEnvironmentScriptDrivesTheAboutBox) {
  ASSERT_NE(entry_, nullptr);
  const fs::path opener =
      run_folder_.Write("bin/open-page", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.out\"\n");
  fs::permissions(opener, fs::perms::owner_all);
  run_folder_.Write(
      "ini/Help.ini",
      "[Help]\nAddress=https://example.org/norv help?a=1&b=$(x)\nOpener=" + opener.string() + "\n");
  // The address has a blank: not a web address, so the button is off.
  setenv("NORV_UI_SCRIPT", "click ButtonHelp", 1);
  ::testing::internal::CaptureStderr();
  entry_(50);  // the script's error stays inside the module, and the box is gone
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("ButtonHelp is hidden or disabled"),
            std::string::npos);
  EXPECT_TRUE(ui::Application().Forms().empty());

  run_folder_.Write(
      "ini/Help.ini",
      "[Help]\nAddress=https://example.org/norv-help?a=1&b=$(x)\nOpener=" + opener.string() + "\n");
  setenv("NORV_UI_SCRIPT", "click ButtonHelp\nclick ButtonOK", 1);
  entry_(51);
  std::string args = "<nothing>";
  // The opener writes its output in its own time, so this polls for up to 500 x 20 ms, 10 seconds.
  for (int i = 0; i < 500 && args == "<nothing>"; ++i) {
    if (auto text = files::ReadWholeFile(opener.string() + ".out")) {
      args = *text;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  // One line means one argument, and $(x) and & arrive untouched by a shell.
  EXPECT_EQ(args, "https://example.org/norv-help?a=1&b=$(x)\n");
  EXPECT_EQ(shown_.size(), 2u);
}

TEST_F(NorvPlotterTest, WithNoAgentTheAboutBoxClosesAsEscapeWould) {
  ASSERT_NE(entry_, nullptr);
  // Neither a queued step nor a script exists here; the call must still return.
  entry_(53);
  EXPECT_EQ(shown_, std::vector<std::string>{"TConfFm \"About Norv\""});
}

}  // namespace
}  // namespace norv
