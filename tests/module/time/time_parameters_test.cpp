/*
 * Tests ReadTimeParameters against a Config.ini written into the test's run folder, or left out,
 * comparing all five values.
 */
#include "module/time/time_parameters.h"

#include <gtest/gtest.h>

#include "tests/support/temp_run_folder.h"

namespace norv::timing {
namespace {

class TimeParametersTest : public test::RunFolderTest {
 protected:
  void Config(std::string_view text) { run_folder_.Write("ini/AI/Time/Config.ini", text); }
};

// Exact comparison holds because the fractions used, such as 1.25 and 55.5, are exact in binary.
void ExpectParameters(const TTimeParameters& got, const TTimeParameters& want) {
  EXPECT_EQ(got.etUSK, want.etUSK);
  EXPECT_EQ(got.etDSK, want.etDSK);
  EXPECT_EQ(got.etOFF, want.etOFF);
  EXPECT_EQ(got.etUD, want.etUD);
  EXPECT_EQ(got.etCost, want.etCost);
}

TEST_F(TimeParametersTest, AFreshInstallationPricesTheHourAtTwoHundred) {
  ExpectParameters(ReadTimeParameters(), {1.0, 1.0, 350, 150, 200});
}

TEST_F(TimeParametersTest, KeysOfTheSectionOverMissingKeyDefaults) {
  // The 7 under [other] must not leak into etUSK; the empty etUD and non-numeric etCost fall back
  // to 150 and 200.
  Config("[other]\netUSK=7\n[qtime]\n etDSK = 1.25\netOFF=500\netUD=\netCost=oops\n");
  ExpectParameters(ReadTimeParameters(), {1.0, 1.25, 500, 150, 200});
}

TEST_F(TimeParametersTest, EveryStoredValueIsRead) {
  // No value equals its default, so an unread key would show.
  Config("[qTIME]\netUSK=1.5\netDSK=0.75\netOFF=420\netUD=90\netCost=55.5\n");
  ExpectParameters(ReadTimeParameters(), {1.5, 0.75, 420, 90, 55.5});
}

TEST_F(TimeParametersTest, AFileThatCannotBeReadGivesItsOwnDefaults) {
  // A folder where the file should be: it exists but cannot be read.
  run_folder_.Write("ini/AI/Time/Config.ini/placeholder", "");
  // etUD is 100 here, against 150 for a missing file or key.
  ExpectParameters(ReadTimeParameters(), {1.0, 1.0, 350, 100, 200});
}

}  // namespace
}  // namespace norv::timing
