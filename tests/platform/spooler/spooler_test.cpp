// The spooler calls on the recording backend: every call reaches the backend
// as made, misuse gets the Windows error numbers, and the setting picks the
// backend.
#include "platform/spooler/spooler.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/backends/spooler_recording.h"
#include "platform/base/errors.h"
#include "platform/spooler/spooler_backend.h"
#include "tests/support/built_backends.h"

namespace norv::spooler {
namespace {

// Installs a recording backend with the single printer "Plotter A" for each test. Tests make the
// public spooler calls and then read what arrived through recorder_.
class SpoolerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The backend is handed over and the pointer to it comes back. recorder_ only borrows it and
    // must not be used after TearDown.
    recorder_ = static_cast<RecordingSpooler*>(SetSpoolerBackend(
        std::make_unique<RecordingSpooler>(std::vector<std::string>{"Plotter A"})));
  }
  void TearDown() override { SetSpoolerBackend(nullptr); }

  // A failed open is noted but does not stop the test; the caller then gets an unusable handle.
  PrinterHandle Open() {
    PrinterHandle handle = kNoPrinter;
    EXPECT_TRUE(OpenPrinter("Plotter A", handle));
    return handle;
  }

  RecordingSpooler* recorder_ = nullptr;
};

// The trailing blank in the name is deliberate: the job test checks that the name arrives
// untrimmed.
DocInfo1 RawDoc(std::string name = "NorvJob ") {
  return DocInfo1{std::move(name), "", "RAW"};
}

TEST_F(SpoolerTest, AWholeRawJobIsRecordedCallByCall) {
  const PrinterHandle printer = Open();
  ASSERT_NE(printer, kNoPrinter);
  // The order matters: document, page, writes, then page, document and printer closed in reverse.
  // The two writes of 3 and 2 bytes must join into one job of "IN;\r\n".
  EXPECT_GT(StartDocPrinter(printer, 1, RawDoc()), 0u);
  EXPECT_TRUE(StartPagePrinter(printer));
  uint32_t written = 0;
  EXPECT_TRUE(WritePrinter(printer, "IN;", 3, written));
  EXPECT_EQ(written, 3u);
  EXPECT_TRUE(WritePrinter(printer, "\r\n", 2, written));
  EXPECT_TRUE(EndPagePrinter(printer));
  EXPECT_TRUE(EndDocPrinter(printer));
  EXPECT_TRUE(ClosePrinter(printer));

  std::vector<std::string> names;
  for (const auto& call : recorder_->Calls()) names.push_back(SpoolerFunctionName(call.function));
  EXPECT_EQ(names, (std::vector<std::string>{"OpenPrinter", "StartDocPrinter", "StartPagePrinter",
                                             "WritePrinter", "WritePrinter", "EndPagePrinter",
                                             "EndDocPrinter", "ClosePrinter"}));
  const auto doc = recorder_->CallsOf(SpoolerFunction::StartDocPrinter).at(0);
  EXPECT_EQ(doc.level, 1u);
  EXPECT_EQ(doc.doc_info.DocName, "NorvJob ");
  EXPECT_EQ(doc.doc_info.Datatype, "RAW");
  ASSERT_EQ(recorder_->Jobs().size(), 1u);
  EXPECT_EQ(recorder_->Jobs()[0].bytes, "IN;\r\n");
  EXPECT_TRUE(recorder_->Jobs()[0].completed);
}

TEST_F(SpoolerTest, UnknownOrEmptyPrinterNameGives1801) {
  for (const char* name : {"Plotter B", ""}) {
    // Starts at a made-up value to show that a failed open resets the handle to kNoPrinter.
    PrinterHandle handle = 12345;
    EXPECT_FALSE(OpenPrinter(name, handle)) << name;
    EXPECT_EQ(handle, kNoPrinter);
    EXPECT_EQ(GetLastError(), 1801u);
  }
  PrinterHandle handle = kNoPrinter;
  EXPECT_TRUE(OpenPrinter("plotter a", handle)) << "names match without regard to case";
  // Success does not clear the error number, so it means something only right after a call that
  // failed.
  EXPECT_EQ(GetLastError(), 1801u) << "a call that works leaves the last error";
}

// One refused StartDocPrinter call: the level and document passed, and the error number expected.
// The text in what also becomes the test's name.
struct MisuseCase {
  const char* what;
  uint32_t level;
  DocInfo1 doc;
  uint32_t expected;
};

class StartDocMisuseTest : public SpoolerTest, public ::testing::WithParamInterface<MisuseCase> {};

TEST_P(StartDocMisuseTest, IsRefusedWithItsErrorNumber) {
  const PrinterHandle printer = Open();
  // Zero is the failure value; job numbers are above it.
  EXPECT_EQ(StartDocPrinter(printer, GetParam().level, GetParam().doc), 0u);
  EXPECT_EQ(GetLastError(), GetParam().expected);
}

// Each case has one thing wrong and is otherwise acceptable, so the error number can be traced to
// that one thing.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartDocMisuseTest,
    ::testing::Values(
        MisuseCase{"level 2", 2, RawDoc(), kErrorInvalidLevel},
        MisuseCase{"EMF data", 1, DocInfo1{"x", "", "NT EMF 1.008"}, kErrorInvalidDatatype},
        MisuseCase{"output file", 1, DocInfo1{"x", "/tmp/out.prn", "RAW"}, kErrorNotSupported}),
    [](const ::testing::TestParamInfo<MisuseCase>& param_info) {
      std::string name = param_info.param.what;
      // GoogleTest allows only letters, digits and underscores in these names, so "level 2"
      // becomes "level_2".
      for (char& c : name)
        if (c == ' ') c = '_';
      return name;
    });

TEST_F(SpoolerTest, DatatypeRawInAnyCaseOrEmptyIsAccepted) {
  for (const char* datatype : {"raw", "Raw", ""}) {
    const PrinterHandle printer = Open();
    EXPECT_GT(StartDocPrinter(printer, 1, DocInfo1{"x", "", datatype}), 0u) << datatype;
    // Each round ends its document and closes its printer, so the next datatype starts from a
    // fresh handle.
    EXPECT_TRUE(EndDocPrinter(printer));
    EXPECT_TRUE(ClosePrinter(printer));
  }
}

TEST_F(SpoolerTest, CallsOutOfOrderAreRefused) {
  const PrinterHandle printer = Open();
  uint32_t written = 0;
  // With no document started, writing, starting a page and ending the document all give the same
  // error.
  EXPECT_FALSE(WritePrinter(printer, "x", 1, written));
  EXPECT_EQ(GetLastError(), kErrorSplNoStartDoc);
  EXPECT_FALSE(StartPagePrinter(printer));
  EXPECT_EQ(GetLastError(), kErrorSplNoStartDoc);
  EXPECT_FALSE(EndDocPrinter(printer));
  EXPECT_EQ(GetLastError(), kErrorSplNoStartDoc);

  ASSERT_GT(StartDocPrinter(printer, 1, RawDoc()), 0u);
  // A second document on the same handle is refused, and so is ending a page that was never
  // started. Neither refusal closes the first document.
  EXPECT_EQ(StartDocPrinter(printer, 1, RawDoc()), 0u);
  EXPECT_EQ(GetLastError(), kErrorInvalidPrinterState);
  EXPECT_FALSE(EndPagePrinter(printer));
  EXPECT_EQ(GetLastError(), kErrorInvalidPrinterState);

  // Only one printer is open, so a number 100 higher belongs to no handle. The next call has a
  // good handle but no data for its one byte.
  EXPECT_FALSE(WritePrinter(printer + 100, "x", 1, written));
  EXPECT_EQ(GetLastError(), kErrorInvalidHandle);
  EXPECT_FALSE(WritePrinter(printer, nullptr, 1, written));
  EXPECT_EQ(GetLastError(), kErrorInvalidParameter);
  // Closing works even with the document still open; after it the handle is dead, so a second
  // close fails.
  EXPECT_TRUE(ClosePrinter(printer));
  EXPECT_FALSE(ClosePrinter(printer));
  EXPECT_EQ(GetLastError(), kErrorInvalidHandle);
}

TEST_F(SpoolerTest, ClosingWithADocumentOpenCancelsIt) {
  const PrinterHandle printer = Open();
  ASSERT_GT(StartDocPrinter(printer, 1, RawDoc()), 0u);
  uint32_t written = 0;
  ASSERT_TRUE(WritePrinter(printer, "PU0,0;", 6, written));
  EXPECT_TRUE(ClosePrinter(printer));
  // The cancelled job stays in the record, marked as not completed, so a test can tell it from one
  // that was ended properly.
  ASSERT_EQ(recorder_->Jobs().size(), 1u);
  EXPECT_FALSE(recorder_->Jobs()[0].completed);
}

TEST_F(SpoolerTest, ArrangedFailureIsReportedAndRecorded) {
  // Arms one failure for the next call of this function only. The failing call is still recorded,
  // with its error, and the call after it goes through.
  recorder_->FailNext(SpoolerFunction::OpenPrinter, kErrorAccessDenied);
  PrinterHandle handle = kNoPrinter;
  EXPECT_FALSE(OpenPrinter("Plotter A", handle));
  EXPECT_EQ(GetLastError(), kErrorAccessDenied);
  EXPECT_EQ(recorder_->Calls().back().error, kErrorAccessDenied);
  EXPECT_TRUE(OpenPrinter("Plotter A", handle)) << "the failure is used up";
}

// Tests of how the environment picks the backend. Both variables are saved and put back, so the
// tests do not affect each other or the rest of the run.
class SpoolerSettingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Drops any installed backend, so that the next use chooses one from the variables the test
    // sets.
    SetSpoolerBackend(nullptr);
    Save("NORV_SPOOLER", saved_spooler_);
    Save("NORV_RECORDING_PRINTERS", saved_printers_);
  }
  void TearDown() override {
    // The variables go back before the backend is dropped, so a later choice sees the original
    // settings.
    Restore("NORV_SPOOLER", saved_spooler_);
    Restore("NORV_RECORDING_PRINTERS", saved_printers_);
    SetSpoolerBackend(nullptr);
  }
  static void Save(const char* name, std::optional<std::string>& slot) {
    // Copies the text, because a later setenv may invalidate the pointer from getenv. An unset
    // variable leaves the slot empty, and Restore then unsets it rather than setting it to an
    // empty string.
    if (const char* value = std::getenv(name)) slot = value;
  }
  static void Restore(const char* name, const std::optional<std::string>& slot) {
    if (slot) {
      setenv(name, slot->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  std::optional<std::string> saved_spooler_;
  std::optional<std::string> saved_printers_;
};

TEST_F(SpoolerSettingTest, RecordingBackendWithPrintersFromTheSetting) {
  setenv("NORV_SPOOLER", "recording", 1);
  // Names are separated by semicolons and the empty one in the middle is dropped, leaving two
  // printers.
  setenv("NORV_RECORDING_PRINTERS", "Plotter A;;Cutter 2", 1);
  EXPECT_NE(dynamic_cast<RecordingSpooler*>(&ActiveSpooler()), nullptr);
  EXPECT_EQ(PrinterNames(), (std::vector<std::string>{"Plotter A", "Cutter 2"}));
}

TEST_F(SpoolerSettingTest, NoneHasNoPrinters) {
  setenv("NORV_SPOOLER", "none", 1);
  // Set to show that the list of recording printers has no effect on another backend.
  setenv("NORV_RECORDING_PRINTERS", "Plotter A", 1);
  EXPECT_TRUE(PrinterNames().empty());
}

TEST_F(SpoolerSettingTest, WithoutCupsTheDefaultHasNoPrinters) {
  if (NORV_HAVE_CUPS) GTEST_SKIP() << "this build has the CUPS backend";
  unsetenv("NORV_SPOOLER");
  setenv("NORV_RECORDING_PRINTERS", "Plotter A", 1);
  EXPECT_TRUE(PrinterNames().empty());
}

TEST_F(SpoolerSettingTest, CupsIsTheDefaultAndOtherNamesAreRefused) {
  NORV_SKIP_WITHOUT_CUPS();
  unsetenv("NORV_SPOOLER");
  // Builds a backend without installing it. The temporary is gone after this statement, so only
  // the result of the cast is compared.
  EXPECT_EQ(dynamic_cast<RecordingSpooler*>(CreateSpoolerFromSetting().get()), nullptr);
  setenv("NORV_SPOOLER", "winspool", 1);
  // An unknown name must throw and not fall back to the default, or a misspelt setting would go
  // unnoticed.
  EXPECT_THROW(CreateSpoolerFromSetting(), PlatformError);
}

}  // namespace
}  // namespace norv::spooler
