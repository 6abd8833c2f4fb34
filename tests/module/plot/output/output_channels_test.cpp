// The output channels on the recording spooler and the headless dialogs: the
// order of precedence (sender program, print to file, spooler), every row of
// the failure table, one spooler write per byte of the plot file, and the
// command jobs rewriting the PLT file.
#include "module/plot/output/output_channels.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/backends/spooler_recording.h"
#include "platform/base/errors.h"
#include "platform/files/file_ops.h"
#include "platform/spooler/spooler_backend.h"
#include "platform/ui/ui.h"
#include "tests/support/headless_ui.h"

namespace norv {
namespace {

namespace fs = std::filesystem;
using spooler::RecordingSpooler;
using spooler::SpoolerFunction;

// Three read blocks and a bit, with the line breaks the writer puts in.
std::string PlotFileBytes() {
  // Each PD line carries its own running number, so a block that is lost, repeated or swapped on
  // the way changes the content and not just the length.
  std::string bytes = "IN;;\r\n";
  // The size is tested before each append, so the text passes 3300 bytes by less than one line,
  // and the 13 bytes of the closing PU lines come on top.
  for (int i = 0; bytes.size() < 3300; ++i) bytes += "PD" + std::to_string(i) + ",4;\r\n";
  return bytes + "PU0,0;\r\nPU;\r\n";
}

// Fixture with a recording spooler that knows one printer, "Plotter A", and a finished plot file
// at temp/temp.plt. Instead of looking at windows, the tests read messages_ and inputs_, which a
// form hook fills, and the recorder's call list.
class OutputChannelsTest : public test::UiRunFolderTest {
 protected:
  void SetUp() override {
    // Ownership goes to the spooler layer and recorder_ only borrows the object. The downcast
    // holds because the backend returned is the one just created here. "Plotter B" is missing from
    // the list, which makes it the name that fails to open.
    recorder_ = static_cast<RecordingSpooler*>(spooler::SetSpoolerBackend(
        std::make_unique<RecordingSpooler>(std::vector<std::string>{"Plotter A"})));
    // The command tests expect their output in this same file, so each of them also shows that the
    // previous job was replaced.
    plt_ = run_folder_.Write("temp/temp.plt", kJob);
    params_.HPGL.DEV = ",";
    // The hook tells forms apart by their labels: a message form has lblText, a prompt has
    // lblPrompt. For a prompt it stores caption, prompt and preset text joined with "|", taken
    // when the form is shown and so before an answer changes the edit field.
    ui::Application().OnFormShown = [this](ui::TCustomForm& form) {
      if (auto* text = ui::FindNamed<ui::TLabel>(form, "lblText"))
        messages_.push_back(text->Caption());
      if (auto* prompt = ui::FindNamed<ui::TLabel>(form, "lblPrompt")) {
        inputs_.push_back(form.Caption() + "|" + prompt->Caption() + "|" +
                          test::Named<ui::TEdit>(form, "edtInput").Text());
      }
    };
  }
  void TearDown() override {
    // The hook captures this fixture, so it has to go before the fixture does; a form shown later
    // would otherwise write into destroyed vectors.
    ui::Application().OnFormShown = nullptr;
    spooler::SetSpoolerBackend(nullptr);
  }

  // The user types `path` into the print-to-file prompt and clicks OK.
  void AnswerPath(const std::string& path) {
    // Call this before the function that opens the prompt, because the prompt is answered while
    // that function is still running.
    ui_.Agent().Answer(ui::UserAnswer{ui::UserAnswer::Kind::Text, path});
  }
  std::vector<std::string> CallNames() const {
    std::vector<std::string> names;
    for (const auto& call : recorder_->Calls()) {
      names.push_back(spooler::SpoolerFunctionName(call.function));
    }
    return names;
  }
  // Installs the real sender program with a device file as its channel.
  fs::path InstallSender() {
    // copy_file without options fails when the target exists, so call this once per test. Tests
    // that skip it run with the sender missing.
    fs::copy_file(NORV_SENDER_PROGRAM, run_folder_.Home() / "Tarn.exe");
    const fs::path device = run_folder_.Write("device.bin", "");
    run_folder_.Write("Tarn.ini", "[Sender]\nChannel=File\n[File]\nPath=" + device.string() + "\n");
    return device;
  }
  // The sender runs on its own; waits until it has noted its outcome.
  std::string WaitForSenderLog() {
    // The steady clock keeps the 30-second limit independent of changes to the wall clock, which
    // tests may replace.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      const std::string log = run_folder_.Read("Tarn.log");
      // The line break shows that the log line is complete; without this check a half-written line
      // could be returned.
      if (log != "<missing>" && log.find('\n') != std::string::npos) return log;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The placeholder contains none of the texts searched for, so a timeout fails the caller's
    // check and shows up in its output.
    return "<no log>";
  }

  // Initialised with the fixture, before SetUp writes it to temp.plt; tests compare files and
  // spooler writes with it.
  const std::string kJob = PlotFileBytes();
  RecordingSpooler* recorder_ = nullptr;
  fs::path plt_;
  TParameters params_;
  std::vector<std::string> messages_;
  std::vector<std::string> inputs_;
};

TEST_F(OutputChannelsTest, PlotFileGoesToTheSpoolerOneWriteCallPerByte) {
  SendPlotFile(params_, "Plotter A", plt_);
  const std::vector<std::string> calls = CallNames();
  // The six extra calls are the three that open printer, document and page and the three that
  // close them again.
  ASSERT_EQ(calls.size(), kJob.size() + 6);
  EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 3),
            (std::vector<std::string>{"OpenPrinter", "StartDocPrinter", "StartPagePrinter"}));
  EXPECT_EQ(std::vector<std::string>(calls.end() - 3, calls.end()),
            (std::vector<std::string>{"EndPagePrinter", "EndDocPrinter", "ClosePrinter"}));
  const auto writes = recorder_->CallsOf(SpoolerFunction::WritePrinter);
  ASSERT_EQ(writes.size(), kJob.size());
  // ASSERT stops at the first wrong byte; EXPECT could report thousands of failures for one
  // shifted byte.
  for (size_t i = 0; i < writes.size(); ++i) {
    ASSERT_EQ(writes[i].bytes, kJob.substr(i, 1)) << "write " << i;
  }
  const auto doc = recorder_->CallsOf(SpoolerFunction::StartDocPrinter).at(0);
  EXPECT_EQ(doc.level, 1u);
  // The trailing blank belongs to the name for plot files; the command jobs use "NorvJob" without
  // it.
  EXPECT_EQ(doc.doc_info.DocName, "NorvJob ");
  EXPECT_EQ(doc.doc_info.OutputFile, "");
  EXPECT_EQ(doc.doc_info.Datatype, "RAW");
  ASSERT_EQ(recorder_->Jobs().size(), 1u);
  EXPECT_TRUE(recorder_->Jobs()[0].completed);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(OutputChannelsTest, PrinterThatCannotBeOpenedShowsTheWindowsError) {
  SendPlotFile(params_, "Plotter B", plt_);
  // A forced error on a known printer covers the other form of the message: an unknown name adds
  // "Wrong Plotter name", any other error here shows its number, 5.
  recorder_->FailNext(SpoolerFunction::OpenPrinter, spooler::kErrorAccessDenied);
  SendPlotFile(params_, "Plotter A", plt_);
  EXPECT_EQ(messages_,
            (std::vector<std::string>{"WinAPI error \rWrong Plotter name", "WinAPI error 5"}));
  // After a failed open there is no handle, so not even ClosePrinter may follow.
  EXPECT_EQ(CallNames(), (std::vector<std::string>{"OpenPrinter", "OpenPrinter"}));
}

TEST_F(OutputChannelsTest, SpoolerErrorsAfterOpeningAreNotDetected) {
  // Both failures are armed before one run. The run still makes a write call for every byte and
  // closes the printer, so neither a failed page start nor a failed write ends the loop.
  recorder_->FailNext(SpoolerFunction::StartPagePrinter, spooler::kErrorNotReady);
  recorder_->FailNext(SpoolerFunction::WritePrinter, spooler::kErrorWriteFault);
  SendPlotFile(params_, "Plotter A", plt_);
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(recorder_->CallsOf(SpoolerFunction::WritePrinter).size(), kJob.size());
  EXPECT_EQ(CallNames().back(), "ClosePrinter");
}

TEST_F(OutputChannelsTest, SenderProgramMissingSendsNothingAndSaysNothing) {
  // SaveToFile is set as well to show that the choice of the sender is final: with no Tarn.exe in
  // the run folder, neither the prompt nor the spooler takes over.
  params_.UseTARN = true;
  params_.SaveToFile = true;
  SendPlotFile(params_, "Plotter A", plt_);
  EXPECT_TRUE(recorder_->Calls().empty());
  EXPECT_TRUE(messages_.empty());
  EXPECT_TRUE(inputs_.empty()) << "print to file is not asked for";
}

TEST_F(OutputChannelsTest, SenderProgramTakesPrecedenceOverPrintToFile) {
  const fs::path device = InstallSender();
  params_.UseTARN = true;
  params_.SaveToFile = true;
  SendPlotFile(params_, "Plotter A", plt_);
  EXPECT_TRUE(inputs_.empty());
  EXPECT_TRUE(recorder_->Calls().empty());
  // The sender is a process of its own, so device.bin may still be incomplete until its log line
  // is there. Wait first, then compare.
  const std::string log = WaitForSenderLog();
  EXPECT_NE(log.find("sent " + std::to_string(kJob.size()) + " bytes of " + plt_.string()),
            std::string::npos)
      << log;
  // Comparing inside EXPECT_TRUE keeps more than 3 KB of plot data out of the failure output.
  EXPECT_TRUE(run_folder_.Read("device.bin") == kJob);
}

TEST_F(OutputChannelsTest, PrintToFileAsksWithTheTemporaryFileAsPreset) {
  params_.SaveToFile = true;
  SendPlotFile(params_, "Plotter A", plt_);  // closed with Escape
  // No answer was prepared, so the prompt is dismissed; the preset is the full path of the
  // temporary file.
  EXPECT_EQ(inputs_, (std::vector<std::string>{"Norv|path|" + plt_.string()}));
  EXPECT_TRUE(messages_.empty());
  EXPECT_TRUE(recorder_->Calls().empty()) << "print to file never reaches the spooler";
}

TEST_F(OutputChannelsTest, PrintToFileReplacesAnExistingFile) {
  params_.SaveToFile = true;
  // The old content is longer than the job and ends with the same bytes. Overwriting without
  // truncating would leave a tail, which the comparison below would catch.
  const fs::path target = run_folder_.Write("out/job.plt", "an older, longer job\r\n" + kJob);
  AnswerPath(target.string());
  SendPlotFile(params_, "Plotter A", plt_);
  EXPECT_TRUE(messages_.empty());
  EXPECT_TRUE(run_folder_.Read("out/job.plt") == kJob);
  EXPECT_TRUE(run_folder_.Read("temp/temp.plt") == kJob);
}

TEST_F(OutputChannelsTest, PrintToFileToTheTemporaryPathDoesNothing) {
  params_.SaveToFile = true;
  // The second spelling, with "/./" in it, names the same file but differs as text, so comparing
  // strings would miss it. Deleting the target before copying would then destroy the source.
  for (const std::string& same :
       {plt_.string(), (plt_.parent_path() / "." / "temp.plt").string()}) {
    AnswerPath(same);
    SendPlotFile(params_, "Plotter A", plt_);
    EXPECT_TRUE(run_folder_.Read("temp/temp.plt") == kJob) << same;
  }
  EXPECT_TRUE(messages_.empty());
}

// A bare name is a file in the folder the program was started in.
TEST_F(OutputChannelsTest, PrintToFileTakesABareNameInTheCurrentFolder) {
  params_.SaveToFile = true;
  const fs::path started_in = run_folder_.Home() / "shop";
  fs::create_directories(started_in);
  // The current folder belongs to the whole process, so it is put back before the checks and later
  // tests start from the usual place.
  const fs::path before = fs::current_path();
  fs::current_path(started_in);
  AnswerPath("job.plt");
  SendPlotFile(params_, "Plotter A", plt_);
  fs::current_path(before);
  EXPECT_TRUE(messages_.empty());
  EXPECT_TRUE(files::ReadWholeFile(started_in / "job.plt").value_or("") == kJob);
}

// One row of the failure table. Targets are given relative to the run folder because its path is
// not yet known when the table is built.
struct PrintToFileCase {
  const char* name;
  std::string relative_target;   // below the run folder; "" keeps the path as given
  std::string typed;             // used when relative_target is empty
  const char* expected_message;  // "" for none
};

class PrintToFileFailureTest : public OutputChannelsTest,
                               public ::testing::WithParamInterface<PrintToFileCase> {};

TEST_P(PrintToFileFailureTest, ShowsItsMessageAndCopiesNothing) {
  params_.SaveToFile = true;
  // This makes "out" an existing parent for the rows that need one, and puts a folder where the
  // CopyFails row wants its file.
  fs::create_directories(run_folder_.Home() / "out" / "folder");
  const PrintToFileCase& c = GetParam();
  AnswerPath(c.relative_target.empty() ? c.typed
                                       : (run_folder_.Home() / c.relative_target).string());
  SendPlotFile(params_, "Plotter A", plt_);
  if (*c.expected_message == '\0') {
    EXPECT_TRUE(messages_.empty());
  } else {
    EXPECT_EQ(messages_, (std::vector<std::string>{c.expected_message}));
  }
  // The folder at the target must survive: replacing an existing target may remove a file but not
  // a directory.
  EXPECT_TRUE(fs::is_directory(run_folder_.Home() / "out" / "folder"));
  EXPECT_TRUE(run_folder_.Read("temp/temp.plt") == kJob);
}

// The Cancelled row confirms an empty path, which counts as no choice and gives no message. In
// DeletingFails the parent folder exists, but the name has 304 characters, more than the 255 that
// common file systems allow.
INSTANTIATE_TEST_SUITE_P(
    Rows, PrintToFileFailureTest,
    ::testing::Values(PrintToFileCase{"Cancelled", "", "", ""},
                      PrintToFileCase{"FolderMissing", "missing/job.plt", "", "No Such Directory!"},
                      PrintToFileCase{"NoFileName", "out/", "", "Wrong FileName!"},
                      PrintToFileCase{"CopyFails", "out/folder", "", "Error copying file"},
                      PrintToFileCase{"DeletingFails", "out/" + std::string(300, 'n') + ".plt", "",
                                      "Wrong FileName!"}),
    [](const ::testing::TestParamInfo<PrintToFileCase>& param_info) {
      // The name becomes part of the test's name, so it must be unique and made of letters, digits
      // or underscores.
      return std::string(param_info.param.name);
    });

TEST_F(OutputChannelsTest, MoveCommandRewritesThePltFileAndSpoolsTheLine) {
  params_.RotateAxis = false;
  SendMoveCommand(params_, "Plotter A", 100, /*print_to_file=*/false);
  // 100 mm at 40 plotter units per mm gives 4000, on y because the axes are not rotated. The
  // file's line ends with a line break that the spooled bytes do not have.
  EXPECT_EQ(run_folder_.Read("temp/temp.plt"), "IN;;PU0,4000;\r\n");
  EXPECT_EQ(CallNames(), (std::vector<std::string>{
                             "OpenPrinter", "StartDocPrinter", "StartPagePrinter", "WritePrinter",
                             "EndPagePrinter", "EndDocPrinter", "ClosePrinter"}));
  EXPECT_EQ(recorder_->CallsOf(SpoolerFunction::StartDocPrinter).at(0).doc_info.DocName, "NorvJob");
  EXPECT_EQ(recorder_->CallsOf(SpoolerFunction::WritePrinter).at(0).bytes, "IN;;PU0,4000;")
      << "one write, no line break";
}

TEST_F(OutputChannelsTest, MoveCommandWithPrintToFileOnlyLandsInThePltFile) {
  params_.ScaleFactorY = 99.5;
  params_.RotateAxis = false;
  SendMoveCommand(params_, "Plotter A", 100, /*print_to_file=*/true);
  // 100 mm × 99.5 % = 99.5 mm, cut to 99 whole millimetres, × 40 = 3960.
  EXPECT_EQ(run_folder_.Read("temp/temp.plt"), "IN;;PU0,3960;\r\n");
  EXPECT_TRUE(recorder_->Calls().empty());
  params_.UseTARN = true;  // and a sender program that is missing sends nothing either
  SendMoveCommand(params_, "Plotter A", 0, /*print_to_file=*/false);
  EXPECT_EQ(run_folder_.Read("temp/temp.plt"), "IN;;PU0,0;\r\n");
  EXPECT_TRUE(recorder_->Calls().empty());
}

TEST_F(OutputChannelsTest, CommandOnAPrinterThatCannotBeOpenedShowsError) {
  SendMoveCommand(params_, "Plotter B", 0, false);
  SendOutlineCheck(params_, "Plotter B", 10000, 10000, false, false);
  // Commands report the bare error number, unlike SendPlotFile with its "WinAPI error" texts.
  EXPECT_EQ(messages_, (std::vector<std::string>{"ERROR 1801", "ERROR 1801"}));
}

TEST_F(OutputChannelsTest, OutlineCheckRewritesThePltFileAndSpoolsTheLine) {
  params_.DrawDots = false;  // the flag passed in decides, not the setting
  SendOutlineCheck(params_, "Plotter A", 200000, 100000, /*draw_dots=*/true, false);
  // 200000 and 100000 job units are 20 mm and 10 mm, so 800 and 400 plotter units. RotateAxis
  // keeps its default here, which puts the 800 on y. Each corner is approached pen up, pricked
  // with PD and left with PU at the same place.
  const std::string text =
      "IN;;PU0,0;PD0,0;PU0,0;PU0,800;PD0,800;PU0,800;PU400,800;PD400,800;PU400,800;"
      "PU400,0;PD400,0;PU400,0;PU0,0;PD0,0;PU0,0;";
  EXPECT_EQ(run_folder_.Read("temp/temp.plt"), text + "\r\n");
  EXPECT_EQ(recorder_->CallsOf(SpoolerFunction::WritePrinter).at(0).bytes, text);
}

TEST_F(OutputChannelsTest, OutlineCheckWithoutPrinterOrWithPrintToFileOnlyWritesThePltFile) {
  // An empty printer name is no error here: the file is written and the spooler is left alone,
  // just as with print_to_file in the next call.
  SendOutlineCheck(params_, "", 40000, 40000, false, false);
  SendOutlineCheck(params_, "Plotter A", 40000, 40000, false, true);
  EXPECT_EQ(run_folder_.Read("temp/temp.plt"), "IN;;PU0,0;PU0,160;PU160,160;PU160,0;PU0,0;\r\n");
  EXPECT_TRUE(recorder_->Calls().empty());
}

TEST_F(OutputChannelsTest, OutlineCheckFallsBackToTheSpoolerWhenTheSenderIsMissing) {
  // With the sender missing, the outline check still reaches the spooler, whereas SendPlotFile and
  // SendMoveCommand send nothing in that case.
  params_.UseTARN = true;
  SendOutlineCheck(params_, "Plotter A", 40000, 40000, false, false);
  EXPECT_EQ(recorder_->CallsOf(SpoolerFunction::WritePrinter).size(), 1u);
}

TEST_F(OutputChannelsTest, CommandsGoToTheSenderProgramWhenItIsThere) {
  InstallSender();
  params_.UseTARN = true;
  SendMoveCommand(params_, "Plotter A", 0, /*print_to_file=*/true);
  const std::string log = WaitForSenderLog();
  // Ten characters of command and the line break make 12 bytes: the sender passes on the PLT file,
  // not the bare line the spooler gets.
  EXPECT_NE(log.find("sent 12 bytes"), std::string::npos) << log;
  EXPECT_EQ(run_folder_.Read("device.bin"), "IN;;PU0,0;\r\n");
  EXPECT_TRUE(recorder_->Calls().empty());
}

TEST_F(OutputChannelsTest, PltFileThatCannotBeWrittenIsAnError) {
  // Without its folder the PLT file cannot be created. The exception comes before any spooler
  // call, so no command is sent that the file does not hold.
  fs::remove_all(run_folder_.Home() / "temp");
  EXPECT_THROW(SendMoveCommand(params_, "Plotter A", 0, false), PlatformError);
  EXPECT_TRUE(recorder_->Calls().empty());
}

}  // namespace
}  // namespace norv
