// The one function the library exports. The host calls it with a function
// code on its user-interface thread; it returns when the tool is done with
// the user. No error crosses it: what a starter lets through is logged.

#include <cstdint>
#include <exception>
#include <string>

#include "module/base/crash_log.h"
#include "module/entry/dispatch.h"
#include "platform/base/errors.h"

extern "C" __attribute__((visibility("default"))) void Norv_Plotter(int32_t code) {
  try {
    norv::Dispatch(code);
  } catch (const norv::UserAgentError&) {
    // A ui script that could not go on has said so; the module did not crash.
  } catch (const std::exception& e) {
    norv::WriteCrashLog("Crash Norv_Plotter(" + std::to_string(code) + ") " + e.what());
  } catch (...) {
    norv::WriteCrashLog("Crash Norv_Plotter(" + std::to_string(code) + ")");
  }
}
