// The norv program's calls: registered by the loaded library for exactly as
// long as it is loaded, and failures passed back instead of thrown.

#include "module/entry/command_line_calls.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "platform/base/plugin_services.h"
#include "tests/support/headless_ui.h"

namespace norv {
namespace {

const CommandLineCalls* Registered() {
  return static_cast<const CommandLineCalls*>(plugins::FindService(kCommandLineCallsService));
}

class CommandLineCallsTest : public test::UiRunFolderTest {};

TEST_F(CommandLineCallsTest, TheTableIsThereOnlyWhileTheLibraryIsLoaded) {
  run_folder_.Write("ini/LangAI.ini", "[Errors]\n030=Too large for the media\n");
  ASSERT_EQ(Registered(), nullptr);
  void* handle = dlopen(NORV_PLOTTER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr) << dlerror();
  const CommandLineCalls* calls = Registered();
  ASSERT_NE(calls, nullptr);
  // The texts are those the library loaded from the run folder.
  EXPECT_EQ(calls->error_text(30), "Too large for the media");
  EXPECT_EQ(calls->error_text(-1), "");
  EXPECT_EQ(calls->error_text(101), "");
  EXPECT_EQ(dlclose(handle), 0) << dlerror();
  EXPECT_EQ(Registered(), nullptr);
}

TEST_F(CommandLineCallsTest, AnErrorComesBackAsTheFailureWithItsKindAndText) {
  run_folder_.Write("ini/Languages.ini", "");
  void* handle = dlopen(NORV_PLOTTER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr) << dlerror();
  const CommandLineCalls* calls = Registered();
  ASSERT_NE(calls, nullptr);
  CallFailure failure;
  calls->select_language("x1", failure);
  EXPECT_EQ(failure.kind, CallFailure::Kind::kData);
  EXPECT_EQ(failure.message, "'x1' is not a language code (2 to 8 letters a-z)");
  // A later call that succeeds clears what an earlier one left.
  calls->select_language("en", failure);
  EXPECT_EQ(failure.kind, CallFailure::Kind::kNone);
  EXPECT_EQ(failure.message, "");
  EXPECT_NE(run_folder_.Read("ini/Languages.ini").find("en"), std::string::npos);
  EXPECT_EQ(dlclose(handle), 0) << dlerror();
}

}  // namespace
}  // namespace norv
