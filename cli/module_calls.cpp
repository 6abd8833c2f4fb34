/*
 * Looks up the loaded module's table of calls by service name at each request instead of keeping a
 * pointer. ThrowIfFailed turns a failure record back into an exception.
 */
#include "cli/module_calls.h"

#include "platform/base/errors.h"
#include "platform/base/plugin_services.h"

namespace norv::cli {

const CommandLineCalls* LoadedModuleCalls() {
  return static_cast<const CommandLineCalls*>(plugins::FindService(kCommandLineCallsService));
}

const CommandLineCalls& ModuleCalls() {
  const CommandLineCalls* calls = LoadedModuleCalls();
  if (!calls) ThrowPlatformError("the loaded module has no calls for the norv program");
  return *calls;
}

void ThrowIfFailed(const CallFailure& failure) {
  switch (failure.kind) {
    case CallFailure::Kind::kNone:
      return;
    // No case below has a break: each relies on its Throw function not returning.
    case CallFailure::Kind::kUserAgent:
      ThrowUserAgentError(failure.message);
    case CallFailure::Kind::kData:
      ThrowDataError(failure.message);
    case CallFailure::Kind::kPlatform:
      ThrowPlatformError(failure.message);
  }
}

}  // namespace norv::cli
