/*
 * Loads a real plugin library, calls it, and reads the log it wrote; the log's path travels in an
 * environment variable that stays set until the module is unloaded.
 */
#include "hostapp/module_loader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/base/errors.h"
#include "tests/support/temp_run_folder.h"

namespace norv::hostapp {
namespace {

TEST(ModuleLoaderTest, LoadCallAndUnloadAreReal) {
  test::TempRunFolder temp;
  const auto log = temp.Home() / "plugin.log";
  setenv("NORV_TEST_PLUGIN_LOG", log.c_str(), 1);
  {
    // The block ends the module's life before the log is read; otherwise "unload;" would be
    // missing.
    PluginModule module(NORV_TEST_PLUGIN);
    module.Call(1);
    module.Call(50);
  }
  unsetenv("NORV_TEST_PLUGIN_LOG");
  std::ifstream in(log);
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "load;call 1;call 50;unload;");
}

TEST(ModuleLoaderTest, MissingLibraryOrEntryIsAnError) {
  try {
    PluginModule module("/nonexistent/libNoSuch.so");
    FAIL();
  } catch (const PlatformError& e) {
    // rfind with position 0 tests for a prefix, leaving the system's own text after it open.
    EXPECT_EQ(std::string(e.what()).rfind("cannot load the module /nonexistent/libNoSuch.so: ", 0),
              0u)
        << e.what();
  }
  EXPECT_THROW(PluginModule module(NORV_PLATFORM_LIBRARY),
               PlatformError);  // a library without the entry
}

}  // namespace
}  // namespace norv::hostapp
