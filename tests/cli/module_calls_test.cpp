// A failure the module passes back is thrown again as the error it was, so
// the program reports it as it did when the error came from its own code.
#include "cli/module_calls.h"

#include <gtest/gtest.h>

#include "platform/base/errors.h"

namespace norv::cli {
namespace {

TEST(ModuleCallsTest, AFailureIsThrownAgainAsItsKindWithItsText) {
  EXPECT_NO_THROW(ThrowIfFailed({}));
  const auto thrown = [](CallFailure::Kind kind) -> const std::type_info& {
    try {
      ThrowIfFailed({kind, "why"});
    } catch (const std::exception& e) {
      EXPECT_STREQ(e.what(), "why");
      return typeid(e);
    }
    ADD_FAILURE() << "nothing thrown";
    return typeid(void);
  };
  EXPECT_EQ(thrown(CallFailure::Kind::kUserAgent), typeid(UserAgentError));
  EXPECT_EQ(thrown(CallFailure::Kind::kData), typeid(DataError));
  EXPECT_EQ(thrown(CallFailure::Kind::kPlatform), typeid(PlatformError));
}

TEST(ModuleCallsTest, WithoutALoadedModuleThereAreNoCalls) {
  EXPECT_EQ(LoadedModuleCalls(), nullptr);
  EXPECT_THROW(ModuleCalls(), PlatformError);
}

}  // namespace
}  // namespace norv::cli
