// What a shop receives installed, through `norv plot` on a fresh run folder:
// opening the Options dialog and pressing OK changes no byte of a cut, every
// stored key comes back in the next call of the tool, and the dialog's
// fields keep their limits and show inches with their decimals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ini/ini_file.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_run_folder.h"

namespace norv {
namespace {

namespace fs = std::filesystem;

using RunResult = test::ProgramResult;

// A bar wider than high, so that a swap of width and height shows.
constexpr const char* kArtwork = R"(<svg xmlns="http://www.w3.org/2000/svg"
    width="100mm" height="50mm" viewBox="0 0 100 50">
  <rect id="bar" x="10" y="10" width="30" height="10" fill="red"/>
</svg>
)";

// The printer entries of the installed printer file.
std::vector<std::string> InstalledPrinters() {
  std::vector<std::string> printers;
  // Reads the template that run folders are made from, not a run folder's own copy, so entries
  // changed by a test never alter the list of printers.
  const ini::MemIniFile file(fs::path(NORV_INSTALL_TEMPLATE_DIR) / "ini/AI/Plot/qPLOTR4.ini");
  for (const std::string& section : file.ReadSections()) {
    // COMMON is the one section not counted as a printer; every other section name is taken as a
    // printer name.
    if (section != "COMMON") printers.push_back(section);
  }
  return printers;
}

// Each test gets its own temporary folder. The artwork and the run folders lie side by side in it,
// so one test can use several run folders with separate settings, or call the tool repeatedly on
// one of them to see what was stored.
class InstalledSettingsProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    artwork_ = work_.Home().parent_path() / "bar.svg";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the program is run.
    std::ofstream(artwork_) << kArtwork;
    // Every installed entry but "FILE" stands for a printer of the system.
    std::string printers;
    for (const std::string& p : InstalledPrinters()) {
      // The names are joined by semicolons, with none before the first.
      if (p != "FILE") printers += (printers.empty() ? "" : ";") + p;
    }
    printers += std::string(printers.empty() ? "" : ";") + "Plotter B";
    // The last argument, 1, replaces a value already in the environment, so the settings of the
    // machine running the tests do not decide which spooler or printers are used.
    setenv("NORV_SPOOLER", "recording", 1);
    setenv("NORV_RECORDING_PRINTERS", printers.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("NORV_SPOOLER");
    unsetenv("NORV_RECORDING_PRINTERS");
  }

  // `norv plot` on a run folder of its own below the test's folder, made
  // from the installation template on first use.
  RunResult Plot(const std::string& home, const std::string& script) {
    // The same home name in two calls means the same run folder, so the second call finds what the
    // first one stored; different names keep the calls apart.
    return test::RunProgram(
        NORV_PROGRAM, {"plot", artwork_.string(), "--home", Home(home).string(), "--ui", script},
        work_.Home().parent_path());
  }
  fs::path Home(const std::string& name) const { return work_.Home().parent_path() / name; }
  std::string Read(const std::string& home, const std::string& relative) const {
    return test::ReadFileText(Home(home) / relative);
  }

  test::TempRunFolder work_;
  fs::path artwork_;
};

// The line of a control in the listing of `list`.
std::string Listed(const std::string& listing, const std::string& name) {
  // The line break and indent before the name and the " (" after it make this a match of the whole
  // name: "RollDown" does not find "RollDownVal", nor "SizeW" the line of "SizeWScale". The first
  // match counts.
  const size_t at = listing.find("\n  " + name + " (");
  if (at == std::string::npos) return "<not listed>";
  const size_t end = listing.find('\n', at + 1);
  // Skips the line break and the two spaces, and leaves out the closing line break: with at = 10
  // and end = 40 it takes the 27 characters from 13 to 39. If the last line has no line break, end
  // is npos and substr stops at the end of the text.
  return listing.substr(at + 3, end - at - 3);
}

TEST_F(InstalledSettingsProgramTest, OptionsThenOkChangesNoByteOfTheCutForAnyInstalledPrinter) {
  for (const std::string& printer : InstalledPrinters()) {
    const std::string select = "select PrinterName \"" + printer + "\"; ";
    const std::string cut =
        "answer \"" + (Home("out") / "cut.plt").string() + "\"; click ButtonPLOT";
    fs::create_directories(Home("out"));
    const RunResult plain = Plot(printer + "-plain", select + cut);
    ASSERT_EQ(plain.status, 0) << printer << ": " << plain.err;
    const RunResult ok =
        Plot(printer + "-ok", select + "click ButtonPrinterParameters; click ButtonOK; " + cut);
    ASSERT_EQ(ok.status, 0) << printer << ": " << ok.err;
    const std::string plt = Read(printer + "-plain", "temp/temp.plt");
    EXPECT_NE(plt.find("PD"), std::string::npos) << printer;
    EXPECT_EQ(Read(printer + "-ok", "temp/temp.plt"), plt) << printer;
    // A pen-down command for each side of the bar at least (the knife offset
    // adds its turns): the installed entry has "one command for one path"
    // unticked, as the dialog shows it.
    size_t pen_downs = 0;
    for (size_t at = plt.find("\nPD"); at != std::string::npos; at = plt.find("\nPD", at + 1)) {
      ++pen_downs;
    }
    EXPECT_GE(pen_downs, 4u) << printer << ": " << plt;
    EXPECT_EQ(Read(printer + "-ok", "ini/AI/Plot/qPLOTR4.ini"),
              Read(printer + "-plain", "ini/AI/Plot/qPLOTR4.ini"))
        << printer;
  }
}

TEST_F(InstalledSettingsProgramTest, EveryStoredKeyComesBackInTheNextCallOfTheTool) {
  // ScaleFactorLock goes off before the two factors get different values, 99.5 and 100.5.
  const std::string options =
      "click ButtonPrinterParameters; set KnifeOffset 0.25; check ScaleFactorLock off; "
      "set ScaleFactorX 99.5; set ScaleFactorY 100.5; check RotateAxis off; "
      "check MediaHeightAuto on; select PageControl1 \"HPGL commands\"; set HPGLIN \"IN;PA;\"; "
      "set HPGLEND \"PG;\"; set HPGLDEV \"\"; check OneComandPerCurve on; "
      "check WriteEndOnRollDown on; select PageControl1 \"Plotter parameters\"; "
      "set MediaWidth 1250; set MediaHeight 2000; click ButtonOK; ";
  const std::string prepress =
      "select PageControl1 \"Prepress\"; select CurveQualityCombo 3; select SortCombo 2; "
      "set SortBlockHeight 250; select ChangeFirstPointCombo 1; "
      "select ChangeFirstPointAngleCombo 2; check CloseCurve on; set CloseCurveVal 1.5; "
      "check DrawDots on; check MarkPlot on; check Mirror on; check RollDown on; "
      "set RollDownVal 40; ";
  // The printer is selected first, so that the options are entered for it. The units change last,
  // so the lengths before it are entered in millimetres.
  const RunResult first =
      Plot("run", "select PrinterName \"Plotter B\"; " + options + prepress +
                      "select PageControl1 \"Advanced\"; check WriteLOGS on; select epUnits 2; "
                      "click ButtonPLOT");
  ASSERT_EQ(first.status, 0) << first.err;
  const std::string first_cut = Read("run", "temp/temp.plt");
  // rfind from position 0 tests the beginning only: the text entered in HPGLIN must open the cut,
  // which shows that the options reached the output and not just the settings file.
  ASSERT_EQ(first_cut.rfind("IN;PA;", 0), 0u) << first_cut;

  const RunResult second =
      Plot("run", "list; click ButtonPrinterParameters; list; click ButtonCancel; close");
  ASSERT_EQ(second.status, 1) << second.err;  // closed without a cut
  const std::string& l = second.out;
  const size_t options_at = l.find("form PlotAdvFm");
  ASSERT_NE(options_at, std::string::npos) << l;
  // The output holds two listings, one per form. Splitting it where the options form begins makes
  // each name be looked up in its own form.
  const std::string plot = l.substr(0, options_at);
  const std::string adv = l.substr(options_at);
  EXPECT_NE(Listed(plot, "PrinterName").find("Text=\"Plotter B\""), std::string::npos);
  EXPECT_NE(Listed(plot, "epUnits").find("ItemIndex=2"), std::string::npos);
  EXPECT_NE(Listed(plot, "WriteLOGS").find("Checked=on"), std::string::npos);
  // The space after a number ends it, so "Value=250 " does not accept 2500 or 250.5. CheckMedia
  // and CropMarkCB were not touched by the script and must not have been changed by the other
  // entries.
  for (const auto& [name, shows] : std::vector<std::pair<std::string, std::string>>{
           {"CurveQualityCombo", "ItemIndex=3"},
           {"SortCombo", "ItemIndex=2"},
           {"SortBlockHeight", "Value=250 "},
           {"ChangeFirstPointCombo", "ItemIndex=1"},
           {"ChangeFirstPointAngleCombo", "ItemIndex=2"},
           {"CloseCurve", "Checked=on"},
           {"CloseCurveVal", "Value=1.5 "},
           {"DrawDots", "Checked=on"},
           {"MarkPlot", "Checked=on"},
           {"Mirror", "Checked=on"},
           {"RollDown", "Checked=on"},
           {"RollDownVal", "Value=40 "},
           {"CheckMedia", "Checked=off"},
           {"CropMarkCB", "ItemIndex=0"}}) {
    EXPECT_NE(Listed(plot, name).find(shows), std::string::npos) << Listed(plot, name);
  }
  // MediaWidth is checked twice: its value stays in millimetres while its text follows the units,
  // 1250 / 25.4 = 49.2126, shown as 49.21. UseTARN and HPGLTERM were not set by the script.
  for (const auto& [name, shows] :
       std::vector<std::pair<std::string, std::string>>{{"KnifeOffset", "Value=0.25 "},
                                                        {"MediaWidth", "Value=1250 "},
                                                        {"MediaWidth", "Text=\"49.21\""},
                                                        {"MediaHeight", "Value=2000 "},
                                                        {"MediaHeightAuto", "Checked=on"},
                                                        {"ScaleFactorX", "Value=99.5 "},
                                                        {"ScaleFactorY", "Value=100.5 "},
                                                        {"ScaleFactorLock", "Checked=off"},
                                                        {"RotateAxis", "Checked=off"},
                                                        {"UseTARN", "Checked=off"},
                                                        {"HPGLIN", "Text=\"IN;PA;\""},
                                                        {"HPGLEND", "Text=\"PG;\""},
                                                        {"HPGLDEV", "Text=\"\""},
                                                        {"HPGLTERM", "Text=\";\""},
                                                        {"OneComandPerCurve", "Checked=on"},
                                                        {"WriteEndOnRollDown", "Checked=on"}}) {
    EXPECT_NE(Listed(adv, name).find(shows), std::string::npos) << Listed(adv, name);
  }

  // Shown in inches, 1250 mm is 49.21; entered back as shown it is 1249.934
  // mm, which reads as 1250 mm again: the next cut is the same.
  const RunResult third =
      Plot("run",
           "click ButtonPrinterParameters; set MediaWidth 49.21; click ButtonOK; click ButtonPLOT");
  ASSERT_EQ(third.status, 0) << third.err;
  EXPECT_EQ(Read("run", "temp/temp.plt"), first_cut);
  // Shows that the new width really was stored; without this, an ignored entry would give the same
  // cut too.
  EXPECT_NE(Read("run", "ini/AI/Plot/qPLOTR4.ini").find("MediaWidth=1249.934"), std::string::npos)
      << Read("run", "ini/AI/Plot/qPLOTR4.ini");
}

TEST_F(InstalledSettingsProgramTest, FieldsKeepTheirLimitsAndShowInchesWithTwoDecimals) {
  // The units are switched after the entries, so 30000 and 2500 are millimetres although the
  // listing shows inches.
  const RunResult run =
      Plot("limits",
           "set RollDownValue 30000; select PageControl1 \"Layout\"; select AlignCB \"no\"; "
           "set PositionDX 2500; set SizeWScale 5; set PassC 12; select PageControl1 \"Advanced\"; "
           "select epUnits \"inch\"; list; close");
  // Entries beyond a limit are moved to it: 30000 becomes 25000 (984.25 inches), 2500 becomes 2000
  // (78.74), scale 5 becomes 10 and 12 passes become 10. Only the width follows SizeWScale here:
  // 30 mm shrinks to 3, while the height stays at 10 mm, or 0.39 inches.
  for (const auto& [name, shows] : std::vector<std::pair<std::string, std::string>>{
           {"RollDownValue", "Text=\"984.25\" Value=25000 "},
           {"PositionDX", "Text=\"78.74\" Value=2000 "},
           {"SizeWScale", "Value=10 "},
           {"PassC", "Text=\"10\" Value=10 "},
           // The bar is 30 mm by 10 mm; at the lowest scale 3 mm wide: 0.12 and
           // 0.39 inches.
           {"SizeW", "Text=\"0.12\" Value=3 "},
           {"SizeH", "Text=\"0.39\""}}) {
    EXPECT_NE(Listed(run.out, name).find(shows), std::string::npos) << Listed(run.out, name);
  }
}

TEST_F(InstalledSettingsProgramTest, TheCropMarkJobEndsWithItsPageCommands) {
  const RunResult run = Plot("crop",
                             "select PrinterName \"Plotter B\"; select PageControl1 \"Prepress\"; "
                             "select CropMarkCB \"Roland GX\"; click ButtonPLOT");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string plt = Read("crop", "temp/temp.plt");
  EXPECT_NE(plt.find("IN;EC0;"), std::string::npos) << plt;
  // The two page commands must follow each other directly, with no line break or other command
  // between them.
  EXPECT_NE(plt.find("!PG;!PG-20;"), std::string::npos) << plt;
}

}  // namespace
}  // namespace norv
