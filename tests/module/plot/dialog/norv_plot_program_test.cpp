// `norv plot`: the program opens the artwork, loads the module, runs function
// code 1 headless (Print/Cut by default, or the ui script) and says where the
// PLT file is.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/graphics/raster.h"
#include "tests/support/built_backends.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_run_folder.h"

namespace norv {
namespace {

namespace fs = std::filesystem;

using RunResult = test::ProgramResult;

// A 10 mm square and a 20 mm circle, in millimetres.
constexpr const char* kArtwork = R"(<svg xmlns="http://www.w3.org/2000/svg"
    width="100mm" height="50mm" viewBox="0 0 100 50">
  <rect id="square" x="10" y="10" width="10" height="10" fill="red"/>
  <circle id="dot" cx="60" cy="25" r="10" fill="blue"/>
</svg>
)";

// Each test runs the real program through Norv, with a recording spooler that knows one printer,
// and judges it by its exit status, its two output streams and the files it leaves. Settings go in
// through the ini files of the run folder, user actions through the --ui script. work_ is the
// parent of the run folder and holds the artwork and the copies.
class NorvPlotProgramTest : public test::RunFolderTest {
 protected:
  void SetUp() override {
    work_ = run_folder_.Home().parent_path();
    artwork_ = work_ / "sign.svg";
    // The unnamed stream is closed at the end of the statement, so the program finds the whole
    // artwork.
    std::ofstream(artwork_) << kArtwork;
    setenv("NORV_SPOOLER", "recording", 1);
    setenv("NORV_RECORDING_PRINTERS", "Plotter A", 1);
    // The expected coordinates below hold for RotateAxis=0; tests that need other printer settings
    // write this file again before they run the program.
    run_folder_.Write("ini/AI/Plot/qPLOTR4.ini", "[Plotter A]\nHPGLDEV=,\nRotateAxis=0\n");
  }
  void TearDown() override {
    unsetenv("NORV_SPOOLER");
    unsetenv("NORV_RECORDING_PRINTERS");
  }

  RunResult Norv(const std::vector<std::string>& args) {
    return test::RunProgram(NORV_PROGRAM, args, work_);
  }
  // Reads the file anew at each call, so after a second run it gives that run's job; a test must
  // compare before it runs the program again.
  std::string Plt() const { return run_folder_.Read("temp/temp.plt"); }
  std::string PltPath() const { return (run_folder_.Home() / "temp/temp.plt").string(); }

  fs::path work_;
  fs::path artwork_;
};

TEST_F(NorvPlotProgramTest, CutsWithTheStoredSettingsAndSaysWhere) {
  // In the expected job the 10 mm side is 400 units long, from 4 to 404, which makes 40 units to
  // the millimetre. The outline ends at 4,404 where it began, and then the pen goes up and back to
  // 0,0.
  const RunResult run = Norv({"plot", artwork_.string(), "--select", "square"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The whole output is compared, so one additional line from the program fails the test.
  EXPECT_EQ(run.out, "PLT file written to " + (run_folder_.Home() / "temp/temp.plt").string() +
                         "\ncut sent to the printer \"Plotter A\"\n");
  // The square, from its top-left corner as drawn, at the plotter's origin.
  EXPECT_EQ(
      Plt(),
      "IN;;\r\nPU4,404;\r\nPD404,404;\r\nPD404,4;\r\nPD4,4;\r\nPD4,404;\r\nPU0,0;\r\nPU;\r\n");
  // The dialog's settings are stored as Print/Cut stores them.
  EXPECT_NE(run_folder_.Read("ini/AI/Plot/qPLOTR4.ini").find("ProfileName=New Profile"),
            std::string::npos);
}

TEST_F(NorvPlotProgramTest, AJobLargerThanTheMediaIsCutWithAWarning) {
  // A 2.7 m sign on the default 1 m media, turned or not; the same media
  // height worked out from the job is never too short.
  const fs::path sign = work_ / "banner.svg";
  // The banner fills the drawing and the 100 mm logo lies inside it; --select picks which of the
  // two makes the job.
  std::ofstream(sign) << "<svg xmlns='http://www.w3.org/2000/svg' width='2700mm' height='500mm' "
                         "viewBox='0 0 2700 500'><rect id='banner' width='2700' height='500'/>"
                         "<rect id='logo' x='10' y='10' width='100' height='100'/></svg>";
  // The keys are added to the printer's section, and an empty warning means that none may appear.
  // The sizes in the messages are 1 mm above the drawn ones in both directions: 2700 x 500 is
  // reported as 2701 x 501.
  const struct {
    const char* keys;
    const char* select;
    std::string warning;
  } cases[] = {
      {"RotateAxis=0\n", "banner",
       "The job is larger than the media: 2701 x 501 mm > 1000 x 1000 mm"},
      {"RotateAxis=1\n", "banner",
       "The job is larger than the media: 2701 x 501 mm > 1000 x 1000 mm"},
      {"RotateAxis=1\nMediaHeightAuto=1\nMediaWidth=3000\n", "banner", ""},
      {"RotateAxis=0\nMediaWidth=600\nMediaHeight=200\n", "banner",
       "The job is larger than the media: 2701 x 501 mm > 600 x 200 mm"},
      {"RotateAxis=0\n", "logo", ""},
  };
  for (const auto& c : cases) {
    // Written again for each case because a cut stores the dialog's settings in this file;
    // otherwise one case would start with what the last one left.
    run_folder_.Write("ini/AI/Plot/qPLOTR4.ini", std::string("[Plotter A]\nHPGLDEV=,\n") + c.keys);
    const RunResult run = Norv({"plot", sign.string(), "--select", c.select, "--json"});
    EXPECT_EQ(run.status, 0) << c.keys << run.err;
    // A warning must appear on the error stream and in the JSON list alike, and the error stream
    // may hold nothing else. The exit status stays 0 either way.
    if (c.warning.empty()) {
      EXPECT_EQ(run.err, "") << c.keys;
      EXPECT_NE(run.out.find("\"warnings\": []}"), std::string::npos) << run.out;
    } else {
      EXPECT_EQ(run.err, "Norv: " + c.warning + "\n") << c.keys;
      EXPECT_NE(run.out.find("\"warnings\": [\"" + c.warning + "\"]}"), std::string::npos)
          << run.out;
    }
    EXPECT_NE(Plt().find("PD"), std::string::npos) << "cut all the same";
  }
}

TEST_F(NorvPlotProgramTest, SavesThePreviewSheet) {
  NORV_SKIP_WITHOUT_QT();
  const fs::path png = work_ / "sheet.png";
  const RunResult run = Norv({"plot", artwork_.string(), "--preview", png.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  // rfind with position 0 can match only at the very beginning, so this is a test for how the
  // output starts. The message about the sheet has to come before the one about the PLT file.
  EXPECT_EQ(run.out.rfind("preview sheet saved to " + png.string() + "\n", 0), 0u) << run.out;
  const auto image = graphics::LoadImageFile(png);
  // An ASSERT, since the lines below dereference the image.
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, 300);
  EXPECT_EQ(image->PixelColor(150, 150), graphics::kWhite);
  // The preview comes on top of the cut and does not replace it.
  EXPECT_NE(Plt().find("PD"), std::string::npos);
}

TEST_F(NorvPlotProgramTest, TheScriptPrintsToAFile) {
  const fs::path copy = work_ / "sign.plt";
  const RunResult run =
      Norv({"plot", artwork_.string(), "--ui",
            "select PrinterName \"FILE\"; answer \"" + copy.string() + "\"; click ButtonPLOT"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(Plt().empty());
  // Printing to a file still leaves the job in temp/temp.plt, and the copy has to equal it byte
  // for byte.
  EXPECT_EQ(test::ReadFileText(copy), Plt());
  EXPECT_EQ(run.err, "") << run.err;  // the question for the file name is not echoed
  EXPECT_TRUE(run.out.ends_with("\ncut sent to the file " + copy.string() + "\n")) << run.out;
}

TEST_F(NorvPlotProgramTest, TheLastLineSaysWhereTheCutWent) {
  const fs::path sender = run_folder_.Home() / "Tarn.exe";
  // printer_keys are added to the printer's ini section, script is what the user does, and
  // last_line is the end of the output without its line break.
  struct Case {
    const char* printer_keys;
    std::string script;
    std::string last_line;
  };
  const Case cases[] = {
      {"", "click ButtonPLOT", "cut sent to the printer \"Plotter A\""},
      // The sender program takes the job instead of the printer.
      {"UseTARN=1\n", "click ButtonPLOT", "cut sent to the sender program " + sender.string()},
      // Print to file with the offered name keeps the job where it is.
      {"", "check SaveToFile on; answer \"" + PltPath() + "\"; click ButtonPLOT",
       "cut kept in the PLT file only: nothing was sent on"},
  };
  // The installation's own sender, writing into a device file in the run
  // folder; it runs on its own, so the test waits for its log before the
  // folder goes.
  const fs::path device = run_folder_.Write("device.bin", "");
  run_folder_.Write("Tarn.ini", "[Sender]\nChannel=File\n[File]\nPath=" + device.string() + "\n");
  for (const Case& c : cases) {
    // Replacing the section each time also takes UseTARN=1 away again before the third case, which
    // must not reach the sender.
    run_folder_.Write("ini/AI/Plot/qPLOTR4.ini",
                      std::string("[Plotter A]\nHPGLDEV=,\nRotateAxis=0\n") + c.printer_keys);
    const RunResult run = Norv({"plot", artwork_.string(), "--ui", c.script});
    EXPECT_EQ(run.status, 0) << c.script << ": " << run.err;
    EXPECT_TRUE(run.out.ends_with("\n" + c.last_line + "\n")) << run.out;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // The first line break in the log shows that the sender has written a full line. After 30
  // seconds the wait ends without failing the test, as the checks are already done.
  while (run_folder_.Read("Tarn.log").find('\n') == std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

TEST_F(NorvPlotProgramTest, SavingThePltFileNeverCutsWhateverThePrinterSettings) {
  // The printer hands its jobs to the sender program, whose device would
  // take them; saving must reach neither.
  const fs::path device = run_folder_.Write("device.bin", "untouched");
  run_folder_.Write("Tarn.ini", "[Sender]\nChannel=File\n[File]\nPath=" + device.string() + "\n");
  run_folder_.Write("ini/AI/Plot/qPLOTR4.ini", "[Plotter A]\nHPGLDEV=,\nRotateAxis=0\nUseTARN=1\n");
  // An old job without "PD" in it: the search for "PD" below passes only if the run has replaced
  // this file.
  run_folder_.Write("temp/temp.plt", "someone else's job\r\n");
  const fs::path saved = work_ / "saved.plt";
  const RunResult run = Norv({"plot", artwork_.string(), "--save-plt", saved.string(), "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The outcome has a word of its own, "saved", and a null channel, so a caller reading the JSON
  // can tell it from a cut.
  EXPECT_NE(run.out.find("\"outcome\": \"saved\""), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\"channel\": null"), std::string::npos) << run.out;
  EXPECT_EQ(test::ReadFileText(saved), Plt());
  EXPECT_NE(Plt().find("PD"), std::string::npos);
  // The sender runs on its own and could outlive the program, so one started by mistake gets a
  // moment to show itself before the device is checked.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(run_folder_.Read("device.bin"), "untouched");
  // Read gives the text "<missing>" for a file that is not there: no log means that the sender did
  // not run.
  EXPECT_EQ(run_folder_.Read("Tarn.log"), "<missing>");
}

// How often `part` occurs in `text`.
size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  // The search moves on by one character, not by the length of `part`, so overlapping finds count:
  // "aa" occurs twice in "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST_F(NorvPlotProgramTest, TheBakeryIsCutByTheReadmeCommandLine) {
  // Its text is no curve: the message about it opens before the plot dialog,
  // and the script acknowledges it and goes on with the dialog below.
  const fs::path copy = work_ / "bakery.plt";
  const RunResult run =
      Norv({"plot", std::string(NORV_EXAMPLES_DIR) + "/bakery-sign.svg", "--ui",
            "select PrinterName \"FILE\"; answer \"" + copy.string() + "\"; click ButtonPLOT"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Exactly one: the message must be shown, but not a second time when the plot dialog opens.
  EXPECT_EQ(Count(run.err, "Lost object not in curves: 2"), 1u) << run.err;
  // The case of the letters matters. Lines with "Norv:" are messages of the dialogs, those with
  // "norv:" are the program's own errors, and here only the first kind may appear.
  EXPECT_EQ(Count(run.err, "norv:"), 0u) << run.err;
  EXPECT_EQ(Plt().rfind("IN;;\r\nPU", 0), 0u);
  EXPECT_EQ(test::ReadFileText(copy), Plt());
}

TEST_F(NorvPlotProgramTest, AQuestionWithoutItsAnswerStopsTheRunWithOneMessage) {
  // "Check before cut" asks whether to go on once the outline is drawn.
  run_folder_.Write("ini/AI/Plot/qPLOTPROFILESR4.ini", "[New Profile]\nCheckMedia=1\n");
  const RunResult run =
      Norv({"plot", artwork_.string(), "--ui", "click ButtonPLOT; click ButtonClose"});
  EXPECT_EQ(run.status, 1);
  const std::string error =
      "norv: the ui script line 2 (click ButtonClose) cannot run while the question "
      "\"Continue?\" of the dialog \"Norv\" (TDialogFm) waits for an answer; give it one first "
      "with answer yes or answer no\n";
  EXPECT_EQ(Count(run.err, error), 1u) << run.err;
  // The text above is the only error of the program; the stopped script must not bring further
  // messages after it.
  EXPECT_EQ(Count(run.err, "norv:"), 1u) << run.err;

  // The same script with the answer put between the two clicks runs to its end, so it was the
  // missing answer alone that stopped it.
  const RunResult answered =
      Norv({"plot", artwork_.string(), "--ui", "click ButtonPLOT; answer yes; click ButtonClose"});
  EXPECT_EQ(answered.status, 0) << answered.err;
}

TEST_F(NorvPlotProgramTest, AnErrorInADialogHandlerIsShownAndTheSameScriptCuts) {
  // A profile name with a line break cannot be an ini section: adding the
  // profile fails in its handler, the message is acknowledged and Print/Cut
  // in the same dialog cuts with the profile that was there.
  const fs::path copy = work_ / "sign.plt";
  const RunResult run =
      Norv({"plot", artwork_.string(), "--ui",
            "click ButtonProfileAdd; answer \"Vin\ryl\"; select PrinterName \"FILE\"; answer \"" +
                copy.string() + "\"; click ButtonPLOT"});
  // The failed profile does not count against the run: the later cut succeeds and decides the
  // status.
  ASSERT_EQ(run.status, 0) << run.err;
  // The name was given with a carriage return, which the error stream shows as a line break, hence
  // "Vin\nyl" here.
  EXPECT_EQ(Count(run.err, "Norv: ini section name holds a line break: Vin\nyl\n"), 1u) << run.err;
  EXPECT_EQ(Count(run.err, "norv:"), 0u) << run.err;
  EXPECT_EQ(test::ReadFileText(copy), Plt());
  EXPECT_NE(Plt().find("PD"), std::string::npos);

  // With the profile file blocked, adding a profile fails in its handler; the
  // dialog stays, and its Print/Cut, which stores the profile too, says why
  // it cannot cut: each failure is one message.
  fs::remove(run_folder_.Home() / "ini/AI/Plot/qPLOTPROFILESR4.ini");
  // A folder under the file's name cannot be replaced by a file, so each attempt to store a
  // profile fails. The file has to be removed first, or the folder could not be made.
  fs::create_directories(run_folder_.Home() / "ini/AI/Plot/qPLOTPROFILESR4.ini");
  const RunResult blocked =
      Norv({"plot", artwork_.string(), "--ui",
            "click ButtonProfileAdd; answer \"Vinyl\"; select PrinterName \"FILE\"; answer \"" +
                copy.string() + "\"; click ButtonPLOT"});
  EXPECT_EQ(blocked.status, 1);
  // One message from adding the profile and one from Print/Cut, which tries to store it again. The
  // program adds its own single line about the result.
  EXPECT_EQ(Count(blocked.err, "Norv: cannot replace "), 2u) << blocked.err;
  EXPECT_EQ(Count(blocked.err, "norv: nothing was cut"), 1u) << blocked.err;
}

TEST_F(NorvPlotProgramTest, EveryExampleIsCut) {
  for (const auto& entry : fs::directory_iterator(NORV_EXAMPLES_DIR)) {
    if (entry.path().extension() != ".svg") continue;
    SCOPED_TRACE(entry.path().filename().string());
    // Without this, the job of the example before could pass for the job of one that wrote
    // nothing.
    fs::remove(run_folder_.Home() / "temp/temp.plt");
    const RunResult run = Norv({"plot", entry.path().string()});
    // The one example that is expected to fail; `continue` keeps it from the checks for a
    // successful cut below.
    if (entry.path().filename() == "mountain-logo.svg") {
      // Its badge is clipped: the paths reach beyond the group's visible
      // bounds, and the run refuses a job larger than the selection.
      EXPECT_EQ(run.status, 1);
      EXPECT_NE(run.err.find("Objects shifted!\nUnable to output"), std::string::npos) << run.err;
      continue;
    }
    EXPECT_EQ(run.status, 0) << run.err;
    // Checks only that the job starts with the header and a pen-up move, since the drawings differ
    // in everything after that.
    EXPECT_EQ(Plt().rfind("IN;;\r\nPU", 0), 0u);
  }
}

TEST_F(NorvPlotProgramTest, NothingToCut) {
  const fs::path empty = work_ / "empty.svg";
  // A valid drawing without a single item, so the run gets past opening the artwork and fails for
  // want of a selection.
  std::ofstream(empty) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="10mm" height="10mm"/>)";
  const RunResult run = Norv({"plot", empty.string()});
  EXPECT_EQ(run.status, 1);
  // The reasons belong on the error stream; a script reading the standard output gets nothing at
  // all.
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("Select objects!"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("nothing was cut from"), std::string::npos) << run.err;
}

TEST_F(NorvPlotProgramTest, ArtworkBeyondTheJobRangeIsRefusedWithTheReason) {
  const fs::path far = work_ / "far.svg";
  // The drawing is 10 mm wide for 10 units, so the rectangle lies 1e9 mm out. At 40 plotter units
  // to the millimetre that is 4e10 units.
  std::ofstream(far) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="10mm" height="10mm"
      viewBox="0 0 10 10"><rect x="1e9" y="0" width="5" height="5"/></svg>)";
  const RunResult run = Norv({"plot", far.string()});
  EXPECT_EQ(run.status, 1);
  // The message's carriage return is a line break on the terminal.
  EXPECT_NE(run.err.find("Unable to output\nthe selection's bounds do not fit the job's range"),
            std::string::npos)
      << run.err;
}

TEST_F(NorvPlotProgramTest, ListShowsThePlotDialogsControlsPastTheProgressForm) {
  const RunResult run = Norv({"plot", artwork_.string(), "--ui", "list; close"});
  // The listing has to begin with the plot dialog, so a form opened ahead of it must not be the
  // one that `list` describes.
  EXPECT_EQ(run.out.rfind("form qPlotFm4 (TqPlotFm4) \"Plot\"\n", 0), 0u) << run.out;
  // A control's line is indented by two spaces; the line break and the spaces in the pattern keep
  // it from matching in the middle of another line.
  EXPECT_NE(run.out.find("\n  PrinterName (TComboBox) Text=\"Plotter A\""), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("\n  ButtonPLOT (TButton) Caption=\"Print/Cut\""), std::string::npos)
      << run.out;
  // The order of the items is part of the check, because scripts select them by index: `select
  // SortCombo 2` means "block with optimization".
  EXPECT_NE(run.out.find("\n  SortCombo (TComboBox) Text=\"no\" ItemIndex=0 Items=[\"no\", "
                         "\"block\", \"block with optimization\"]"),
            std::string::npos)
      << run.out;
}

TEST_F(NorvPlotProgramTest, ListShowsEveryDialogOfTheModule) {
  const std::string art = artwork_.string();
  const std::string out_svg = (work_ / "weeded.svg").string();
  // One dialog per case. The script opens it if needed, lists it and closes what it opened, so a
  // dialog reached from another one takes two closing commands.
  struct Case {
    std::vector<std::string> args;  // the script is appended
    const char* script;
    const char* form;     // the heading `list` prints first
    const char* control;  // one line of the listing
  };
  const Case cases[] = {
      {{"plot", art},
       "click ButtonPrinterParameters; list; click ButtonCancel; close",
       "form PlotAdvFm (TPlotAdvFm) \"Options\"",
       "\n  HPGLEND (TEdit)"},
      {{"plot", art},
       "click SpeedButton1; list; close; close",
       "form PlotPreviewFm (TPlotPreviewFm) \"Preview\"",
       "\n  ButtonOK (TButton) Caption=\"OK\""},
      {{"plot", art},
       "click ButtonProfileAdd; list; answer \"P2\"; close",
       "form (unnamed) (TDialogFm) \"qPLOT\"",
       "\n  edtInput (TEdit) Text=\"\""},
      {{"time", art},
       "list; close",
       "form qTimeFm (TqTimeFm) \"Time and price\"",
       "\n  ConfButton (TBitBtn)"},
      {{"time", art},
       "click ConfButton; list; close; close",
       "form TimeConfigFm (TTimeConfigFm) \"Norv\"",
       "\n  "},
      {{"weed", art, "-o", out_svg},
       "list; close",
       "form WeedingLinesFm (TWeedingLinesFm) \"Norv 6 - Weeding lines\"",
       "\n  WLA_gap ("},
      {{"about"}, "list; close", "form ConfFm (TConfFm) \"Norv\"", "\n  "},
  };
  for (const Case& c : cases) {
    // Copied because the cases are const and the script still has to go behind the arguments.
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--ui", c.script});
    const RunResult run = Norv(args);
    const size_t heading = run.out.find(std::string(c.form) + "\n");
    // The position found here is where the next search starts, so without the heading the case
    // ends.
    ASSERT_NE(heading, std::string::npos) << c.script << "\n" << run.out << run.err;
    // Searched from the heading on, so a control printed before it does not count. The pattern of
    // a line break and two spaces asks for no more than some control.
    EXPECT_NE(run.out.find(c.control, heading), std::string::npos) << c.script << "\n" << run.out;
  }
}

TEST_F(NorvPlotProgramTest, AWaitInWindowsPassesInRealTime) {
  NORV_SKIP_WITHOUT_QT();
  // The Qt backend's clock is real time: the script waits with the windows
  // running instead of failing.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Qt's font cache lives to the end of the process.
  setenv("LSAN_OPTIONS", "suppressions=" NORV_QT_LSAN_SUPPRESSIONS, 1);
  // The steady clock is not moved by changes to the system time, so the measured span can be
  // trusted as a lower bound.
  const auto start = std::chrono::steady_clock::now();
  const RunResult run =
      Norv({"plot", artwork_.string(), "--gui", "--ui", "wait 300; click ButtonPLOT"});
  const auto waited = std::chrono::steady_clock::now() - start;
  // Taken back before the checks, because TearDown does not know these two variables and the tests
  // after this one run in the same process.
  unsetenv("QT_QPA_PLATFORM");
  unsetenv("LSAN_OPTIONS");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.find("real time"), std::string::npos) << run.err;
  EXPECT_NE(Plt().find("PD"), std::string::npos);
  // Only a lower limit: starting the program and cutting add to the 300 ms by an amount that
  // depends on the machine.
  EXPECT_GE(waited, std::chrono::milliseconds(300));
}

TEST_F(NorvPlotProgramTest, ClippingGroupsAreNamedAndTheRefusalExplained) {
  const RunResult run = Norv({"plot", std::string(NORV_EXAMPLES_DIR) + "/mountain-logo.svg"});
  EXPECT_EQ(run.status, 1);
  const size_t named = run.err.find(
      "the clipping group 'badge' will be cut whole: the clipping path and the parts it hides");
  // Has no check of its own against npos: npos is the largest value, so a missing refusal fails
  // the comparison with `why` below.
  const size_t refused = run.err.find("Objects shifted!");
  const size_t why = run.err.find("the hidden parts of 'badge' reach beyond what the selection");
  EXPECT_NE(named, std::string::npos) << run.err;
  EXPECT_NE(why, std::string::npos) << run.err;
  // The order matters to the reader: the group is named first, then the job is refused, then the
  // refusal is explained.
  EXPECT_LT(named, refused);
  EXPECT_LT(refused, why);
  // Artwork without clipping groups gets neither line.
  const RunResult plain = Norv({"plot", artwork_.string()});
  EXPECT_EQ(plain.err.find("clipping group"), std::string::npos) << plain.err;
}

TEST_F(NorvPlotProgramTest, PrintToFileTakesARelativeNameFromTheStartingFolder) {
  const fs::path started_in = work_ / "shop";
  fs::create_directories(started_in);
  // Goes through a shell because the program must start in another folder. The script contains
  // double quotes itself, so each part is quoted for the shell separately.
  const auto plot_to = [&](const std::string& name) {
    const std::string script =
        "select PrinterName \"FILE\"; answer \"" + name + "\"; click ButtonPLOT";
    return test::RunShell(
        "cd " + test::ShellQuote(started_in.string()) + " && " + test::ShellQuote(NORV_PROGRAM) +
            " plot " + test::ShellQuote(artwork_.string()) + " --ui " + test::ShellQuote(script),
        work_);
  };
  const RunResult bare = plot_to("sign.plt");
  EXPECT_EQ(bare.status, 0) << bare.err;
  // The bare name ended up in the folder the program was started from, not in the run folder or
  // beside the artwork.
  EXPECT_EQ(test::ReadFileText(started_in / "sign.plt"), Plt());
  const RunResult nested = plot_to("cuts/sign.plt");  // a folder that is not there
  // The missing folder is not created; the run fails with the dialog's message and then the
  // program's own line saying what was not written.
  EXPECT_EQ(nested.status, 1);
  EXPECT_NE(nested.err.find("No Such Directory!"), std::string::npos) << nested.err;
  EXPECT_NE(nested.err.find("the cut was not written to the file named"), std::string::npos)
      << nested.err;
}

TEST_F(NorvPlotProgramTest, PlotterCommandsAloneAreNotReportedAsACut) {
  // `says` may appear on either stream, as the check joins the two.
  struct Case {
    const char* script;
    int status;
    const char* says;
  };
  // Status 3 stands for a run that moved the plotter but cut nothing. A command sent before a real
  // cut changes nothing: the last case still ends with 0.
  const Case cases[] = {
      {"click ButtonRollDown; close", 3, "only plotter commands were sent, nothing was cut"},
      {"click ButtonGoToOrigin; close", 3, "only plotter commands were sent, nothing was cut"},
      {"click ButtonRollDown; click ButtonPLOT", 0, "PLT file written to"},
  };
  for (const Case& c : cases) {
    const RunResult run = Norv({"plot", artwork_.string(), "--ui", c.script});
    EXPECT_EQ(run.status, c.status) << c.script << ": " << run.err;
    EXPECT_NE((run.out + run.err).find(c.says), std::string::npos) << c.script;
    // Holds in both directions: the line about the PLT file must be there when the status is 0 and
    // must be absent when it is not.
    EXPECT_EQ(run.out.find("PLT file written") != std::string::npos, c.status == 0) << c.script;
  }
}

TEST_F(NorvPlotProgramTest, JsonSaysWhatHappenedOnTheLastLine) {
  const std::string plt = (run_folder_.Home() / "temp/temp.plt").string();
  struct Case {
    const char* script;
    int status;
    std::string last_line;
  };
  // Each key is present in each outcome, with null or an empty list where there is nothing to say.
  // A reason is given just where no cut was made, and a PLT path, channel and destination just
  // where one was.
  const Case cases[] = {
      {"click ButtonPLOT", 0,
       "{\"outcome\": \"cut\", \"status\": 0, \"artwork\": \"" + artwork_.string() +
           "\", \"plt\": \"" + plt +
           "\", \"reason\": null, \"channel\": \"printer\", \"destination\": \"Plotter A\", "
           "\"left_out\": [], \"warnings\": []}\n"},
      {"click ButtonGoToOrigin; close", 3,
       "{\"outcome\": \"plotter commands only\", \"status\": 3, \"artwork\": \"" +
           artwork_.string() +
           "\", \"plt\": null, \"reason\": \"only plotter commands were sent\", "
           "\"channel\": null, \"destination\": null, \"left_out\": [], \"warnings\": []}\n"},
      {"close", 1,
       "{\"outcome\": \"nothing cut\", \"status\": 1, \"artwork\": \"" + artwork_.string() +
           "\", \"plt\": null, \"reason\": \"nothing was cut\", \"channel\": null, "
           "\"destination\": null, \"left_out\": [], \"warnings\": []}\n"},
  };
  for (const Case& c : cases) {
    const RunResult run = Norv({"plot", artwork_.string(), "--json", "--ui", c.script});
    EXPECT_EQ(run.status, c.status) << c.script << ": " << run.err;
    // Compares the whole output, so with --json the object is the single line on the standard
    // output, without the usual text before it.
    EXPECT_EQ(run.out, c.last_line) << c.script;
  }
  EXPECT_EQ(Norv({"collect", artwork_.string(), "--json"}).status, 0);  // JSON already
}

TEST_F(NorvPlotProgramTest, BadCommandLines) {
  const RunResult unknown = Norv({"plot", artwork_.string(), "--select", "nothing"});
  // Status 1 here and 2 below: the first command line is well formed but names an item the artwork
  // lacks, while the other two are wrong in themselves.
  EXPECT_EQ(unknown.status, 1);
  EXPECT_NE(unknown.err.find("no item with the id 'nothing'"), std::string::npos) << unknown.err;
  const RunResult two = Norv({"plot", artwork_.string(), artwork_.string()});
  EXPECT_EQ(two.status, 2);
  EXPECT_NE(two.err.find("plot needs exactly one SVG file"), std::string::npos) << two.err;
  // An option known to the program is still refused when it goes with a command that has no use
  // for it.
  const RunResult preview = Norv({"collect", artwork_.string(), "--preview", "x.png"});
  EXPECT_EQ(preview.status, 2);
  EXPECT_NE(preview.err.find("option --preview belongs to plot"), std::string::npos) << preview.err;
}

}  // namespace
}  // namespace norv
