// Runs the `norv` program as a user would and checks its output.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/run_folder_setup.h"
#include "hostapp/svg_reader.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_run_folder.h"

namespace norv::cli {
namespace {

namespace fs = std::filesystem;

using RunResult = test::ProgramResult;

// Just enough of a JSON parser to tell well-formed output from broken output.
class JsonChecker {
 public:
  // Keeps a reference, not a copy, so the text must outlive the checker. The tests meet this by
  // checking a named string, or by calling Valid() in the same expression that builds the checker.
  explicit JsonChecker(const std::string& text) : s_(text) {}
  // Reads one value from the start and then demands the end of the text, so a second object or
  // stray output after the first one fails. Blanks on both sides are allowed, which lets the
  // newline that ends the program's output pass.
  bool Valid() {
    Blank();
    if (!Value()) return false;
    Blank();
    return i_ == s_.size();
  }

 private:
  void Blank() {
    while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
  }
  // Matches the word at the current position and moves past it. What follows is left to the
  // caller: in "nullx" the word matches, then the x fails as neither a comma, a closing bracket
  // nor the end.
  bool Literal(const char* word) {
    const std::string w(word);
    if (s_.compare(i_, w.size(), w) != 0) return false;
    i_ += w.size();
    return true;
  }
  // Leaves the position just behind the closing quote. Bytes from 0x80 up pass unexamined, so
  // whether the text is UTF-8 has to be tested by other means, as the iconv run at the end does.
  bool String() {
    if (s_[i_] != '"') return false;
    for (++i_; i_ < s_.size(); ++i_) {
      // Skips the character after a backslash, so that an escaped quote does not end the string.
      // Which escape it is goes unchecked.
      if (s_[i_] == '\\') {
        ++i_;
      } else if (s_[i_] == '"') {
        ++i_;
        // Reached with the position at most at the end of the text, where indexing a std::string
        // yields a null character. The colon test in Value() can therefore look at the next
        // character without a bounds check.
        return true;
      } else if (static_cast<unsigned char>(s_[i_]) < 0x20) {
        // JSON wants control characters escaped, so a raw newline inside a string counts as broken
        // output. The cast keeps bytes above 0x7F from looking negative and being refused here.
        return false;
      }
    }
    return false;
  }
  // Takes a run of the characters numbers are made of, without checking their order. An empty run
  // fails, and that is how Value() refuses a character that starts no value at all.
  bool Number() {
    const size_t start = i_;
    while (i_ < s_.size() && std::strchr("+-0123456789.eE", s_[i_])) ++i_;
    return i_ > start;
  }
  // Reads the comma-separated inside of an object or array, starting on the opening bracket; the
  // callback reads one member or element. The blank-then-close case is handled before the loop
  // because "[]" has no element. After a comma an element is required, so "[1,]" fails: the
  // callback meets "]", and Number() finds nothing to take.
  template <typename Element>
  bool Sequence(char close, Element element) {
    ++i_;
    Blank();
    if (i_ < s_.size() && s_[i_] == close) return ++i_, true;
    while (true) {
      Blank();
      if (!element()) return false;
      Blank();
      if (i_ >= s_.size()) return false;
      if (s_[i_] == close) return ++i_, true;
      if (s_[i_++] != ',') return false;
    }
  }
  // Chooses by the first character and calls itself through Sequence() for nested values. The
  // check for the end comes first, so "{\"a\":" with nothing behind the colon is refused here.
  bool Value() {
    if (i_ >= s_.size()) return false;
    switch (s_[i_]) {
      case '{':
        return Sequence('}', [this] {
          if (!String()) return false;
          Blank();
          // Steps past the character even when it is no colon. That does no harm, since a false
          // result ends the whole check and the position is not used again.
          if (s_[i_++] != ':') return false;
          Blank();
          return Value();
        });
      case '[':
        return Sequence(']', [this] { return Value(); });
      case '"':
        return String();
      case 't':
        return Literal("true");
      case 'f':
        return Literal("false");
      case 'n':
        return Literal("null");
      default:
        return Number();
    }
  }
  const std::string& s_;
  size_t i_ = 0;
};

// Gives each test a run folder and, beside it, a template folder and a place for its own files.
// The settings travel to the program through environment variables of the test process, which the
// child inherits, so they must be undone before the next test.
class NorvProgramTest : public test::RunFolderTest {
 protected:
  void SetUp() override {
    work_ = run_folder_.Home().parent_path();
    template_ = work_ / "template";
    fs::create_directories(template_ / "ini");
    // The English message is the template's. A test can tell from the text whether a message or
    // file came from here or was already in the run folder.
    std::ofstream(template_ / "ini" / "LangAI.ini") << "[Errors]\n001=Select objects!\n";
    setenv("NORV_TEMPLATE_DIR", template_.c_str(), 1);
    // The machine's own print system is never asked: no scheduler answers here.
    if (const char* server = std::getenv("CUPS_SERVER")) saved_cups_server_ = server;
    setenv("CUPS_SERVER", (work_ / "no-cups.sock").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("NORV_TEMPLATE_DIR");
    // An empty saved value means there is nothing to put back, so the variable is removed instead
    // of being set to an empty string.
    if (saved_cups_server_.empty()) {
      unsetenv("CUPS_SERVER");
    } else {
      setenv("CUPS_SERVER", saved_cups_server_.c_str(), 1);
    }
  }

  RunResult Norv(const std::vector<std::string>& args) {
    return test::RunProgram(NORV_PROGRAM, args, work_);
  }

  fs::path work_;
  fs::path template_;
  // The CUPS_SERVER value found by SetUp(), kept for TearDown(); empty if there was none.
  std::string saved_cups_server_;
};

TEST_F(NorvProgramTest, AboutShowsTheAboutBoxForEachOfItsCodes) {
  for (const char* code : {"50", "51", "52", "53"}) {
    const RunResult run = Norv({"about", "--code", code});
    EXPECT_EQ(run.status, 0) << code << ": " << run.err;
    // rfind with position 0 can match at the very start alone, so this is a starts-with test. It
    // is used the same way for error lines further down.
    EXPECT_EQ(run.out.rfind("NorvAICS51_Plotter\nVersion ", 0), 0u) << code << ": " << run.out;
  }
  EXPECT_EQ(Norv({"about"}).status, 0);
  struct Bad {
    std::vector<std::string> args;
    const char* says;
  };
  // The codes are tried just past the end of the range and as a word, once as a separate argument
  // and once after an equals sign. The last two pair an argument with a command that does not take
  // it. All are usage errors, hence status 2 rather than 1.
  for (const Bad& bad : {Bad{{"about", "--code", "54"}, "from 50 to 53, not '54'"},
                         Bad{{"about", "--code=x"}, "from 50 to 53, not 'x'"},
                         Bad{{"about", "sign.svg"}, "about takes no file"},
                         Bad{{"collect", "sign.svg", "--code", "50"}, "--code belongs to about"}}) {
    const RunResult run = Norv(bad.args);
    EXPECT_EQ(run.status, 2) << bad.says;
    EXPECT_NE(run.err.find(bad.says), std::string::npos) << run.err;
  }
}

TEST_F(NorvProgramTest, CollectsEveryExample) {
  int files = 0;
  for (const auto& entry : fs::directory_iterator(NORV_EXAMPLES_DIR)) {
    if (entry.path().extension() != ".svg") continue;
    ++files;
    const std::string file = entry.path().string();
    const RunResult run = Norv({"collect", file});
    EXPECT_EQ(run.status, 0) << file << ": " << run.err;
    EXPECT_EQ(run.err, "") << file;
    EXPECT_TRUE(JsonChecker(run.out).Valid()) << file << "\n" << run.out;
    // The expected count comes from reading the same file in this process, so new examples need no
    // numbers here. The comma in the searched text pins the whole number: a count of 12 is not
    // taken for 1.
    const size_t items = hostapp::ReadSvgFile(file)->TopLevelItems().size();
    EXPECT_NE(run.out.find("\"count\": " + std::to_string(items) + ","), std::string::npos) << file;
    EXPECT_NE(run.out.find("\"FileName\": \"" + file + "\""), std::string::npos) << file;
  }
  // A wrong or empty examples folder would run the loop zero times and pass; this makes it fail.
  EXPECT_GE(files, 3);
}

TEST_F(NorvProgramTest, LetteringHolesAndTextAreWhatTheModuleSees) {
  const std::string examples = NORV_EXAMPLES_DIR;
  const RunResult lettering =
      Norv({"collect", examples + "/open-lettering.svg", "--select", "P,O"});
  ASSERT_EQ(lettering.status, 0) << lettering.err;
  // Finds the first mention of each name. Their positions in the output are compared below, which
  // shows that the items follow the order given to --select.
  const size_t p = lettering.out.find("\"Name\": \"P\"");
  const size_t o = lettering.out.find("\"Name\": \"O\"");
  ASSERT_NE(p, std::string::npos);
  ASSERT_NE(o, std::string::npos);
  EXPECT_LT(p, o);  // selection order
  EXPECT_NE(lettering.out.find("\"count\": 2,"), std::string::npos);
  EXPECT_NE(lettering.out.find("\"SbpCount\": 2,"), std::string::npos);  // outline and counter
  EXPECT_NE(lettering.out.find("\"Evenodd\": true,"), std::string::npos);

  const RunResult sign = Norv({"collect", examples + "/bakery-sign.svg"});
  ASSERT_EQ(sign.status, 0) << sign.err;
  EXPECT_NE(sign.out.find("\"NotCurves\": 2,"), std::string::npos);
  EXPECT_NE(sign.out.find("\"IsCurve\": false,"), std::string::npos);
}

TEST_F(NorvProgramTest, BadInputIsOneLineAndANonZeroExit) {
  const std::string data = NORV_TEST_SVG_DIR;
  const std::string examples = NORV_EXAMPLES_DIR;
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // Each error is compared as the beginning of the line, and the newline count then makes sure
  // nothing but that line was printed. The status is checked for being nonzero only, since the
  // table mixes unreadable artwork with wrong usage, and these exit differently.
  for (const Case& c : std::vector<Case>{
           {{"collect", data + "/missing.svg"}, "norv: " + data + "/missing.svg: no such file"},
           {{"collect", data + "/not-svg.svg"},
            "norv: " + data + "/not-svg.svg:2:1: not an SVG document (the root element is <html>)"},
           {{"collect", data + "/malformed.svg"},
            "norv: " + data + "/malformed.svg:1:62: malformed XML: Start-end tags mismatch"},
           {{"collect", examples + "/open-lettering.svg", "--select", "O,Q"},
            "norv: " + examples + "/open-lettering.svg: no item with the id 'Q'"},
           {{"collect", examples + "/open-lettering.svg", "--colour"},
            "norv: unknown option --colour"},
           {{"collect"}, "norv: collect needs exactly one SVG file"},
           {{"collect", examples + "/open-lettering.svg", "--screenshot", "shots"},
            "norv: --screenshot needs --gui"},
           {{"collect", examples + "/open-lettering.svg", "--ui-script", data + "/none.txt"},
            "norv: cannot read the ui script " + data + "/none.txt"},
       }) {
    const RunResult run = Norv(c.args);
    EXPECT_NE(run.status, 0) << c.error;
    EXPECT_EQ(run.out, "") << c.error;
    EXPECT_EQ(run.err.rfind(c.error, 0), 0u) << "got: " << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
}

TEST_F(NorvProgramTest, WhatReadingLeftOutIsListedOnTheTerminalAndInTheJson) {
  const std::string data = NORV_TEST_SVG_DIR;
  const RunResult run = Norv({"collect", data + "/broken-path.svg"});
  const std::string place = data +
                            "/broken-path.svg:4:3: <path id=\"broken\">: bad path data at "
                            "character 20 of d: expected a number; drawn up to there";
  // Artwork that is partly unreadable is still collected: the run succeeds, and the report on
  // standard error is a notice rather than a failure.
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "norv: " + data +
                         "/broken-path.svg: 1 part of the artwork left out or read at its "
                         "initial value, as renderers read it:\n  " +
                         place + "\n");
  // The path is cut up to its error, the other as it stands.
  EXPECT_NE(run.out.find("\"Name\": \"broken\""), std::string::npos);
  // The same place as above, written out again because the quotes around the id are escaped inside
  // a JSON string.
  EXPECT_NE(run.out.find("\"LeftOut\": [\n    \"" + data +
                         "/broken-path.svg:4:3: <path id=\\\"broken\\\">: bad path data at "
                         "character 20 of d: expected a number; drawn up to there\"\n  ]"),
            std::string::npos)
      << run.out;
}

// A ui script is checked before it is read, as artwork is: a FIFO is never
// waited on, a device never read without end, a huge file never read whole.
TEST_F(NorvProgramTest, AUiScriptThatIsNoSmallRegularFileIsRefusedAtOnce) {
  const std::string art = std::string(NORV_EXAMPLES_DIR) + "/open-lettering.svg";
  // Opening a FIFO for reading blocks until someone opens it for writing, and nobody does here. A
  // program that opened the script before looking at its type would hang.
  const fs::path fifo = work_ / "script.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const fs::path huge = work_ / "huge.ui";
  // 1,048,576 bytes of '#'. The message is compared up to "larger than", so the test holds for any
  // limit below this size.
  std::ofstream(huge) << std::string(1 << 20, '#');
  for (const auto& [script, why] :
       std::vector<std::pair<std::string, std::string>>{{fifo.string(), "not a regular file"},
                                                        {"/dev/zero", "not a regular file"},
                                                        {huge.string(), "larger than"}}) {
    // Bounded from outside: a run that waits or reads on is stopped.
    const RunResult run =
        test::RunShell("timeout 60 " + test::ShellQuote(NORV_PROGRAM) + " collect " +
                           test::ShellQuote(art) + " --ui-script " + test::ShellQuote(script),
                       work_);
    // When `timeout` has to stop the program it exits with 124, so a run that hangs fails this
    // check instead of passing as some other error.
    EXPECT_EQ(run.status, 2) << script;
    EXPECT_EQ(run.err.rfind("norv: cannot read the ui script " + script + ": " + why, 0), 0u)
        << run.err;
  }
}

TEST_F(NorvProgramTest, AnEmptyPageShowsTheCollectorsMessageInTheRunFoldersLanguage) {
  fs::create_directories(run_folder_.Home() / "ini");
  // Written before the program runs, with a text that differs from the template's. The German
  // message proves that the run folder's file is used, and the last check that setting up the
  // folder does not overwrite a file already there.
  std::ofstream(run_folder_.Home() / "ini" / "LangAI.ini") << "[Errors]\n001=Objekte markieren!\n";
  const RunResult run = Norv({"collect", std::string(NORV_TEST_SVG_DIR) + "/empty-page.svg"});
  // Having nothing to collect is a failure, yet the JSON is still written, with a count of 0.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Norv: Objekte markieren!\n");  // the collector form's message
  EXPECT_NE(run.out.find("\"count\": 0,"), std::string::npos);
  EXPECT_EQ(test::ReadFileText(run_folder_.Home() / "ini" / "LangAI.ini"),
            "[Errors]\n001=Objekte markieren!\n");
}

TEST_F(NorvProgramTest, HomeOptionCreatesTheRunFolderFromTheTemplate) {
  // Neither this folder nor its parent exists yet, so the program has to create both before it
  // copies the template's files.
  const fs::path home = work_ / "fresh" / "Norv";
  const RunResult run = Norv(
      {"--home", home.string(), "collect", std::string(NORV_EXAMPLES_DIR) + "/parking-arrow.svg"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(test::ReadFileText(home / "ini" / "LangAI.ini"), "[Errors]\n001=Select objects!\n");
  EXPECT_FALSE(fs::exists(run_folder_.Home() / "ini"));  // NORV_HOME was not used
}

TEST_F(NorvProgramTest, TheProgressBarIsDrawnOnlyOnATerminalAndNotWhenQuiet) {
  const std::string example = std::string(NORV_EXAMPLES_DIR) + "/bakery-sign.svg";
  const std::string norv = test::ShellQuote(NORV_PROGRAM) + " time " + test::ShellQuote(example);
  // `script` gives the program a terminal; its own output (the typescript)
  // holds what the terminal showed.
  const auto on_terminal = [&](const std::string& options) {
    // The command is quoted twice: the paths inside it for the shell that `script` starts, then
    // the whole line as the one argument of -c. The typescript goes to /dev/null, and what the
    // terminal showed arrives on the standard output of `script`. That is why these runs are
    // searched in `out`, while the piped run below is searched in `err`.
    return test::RunShell("script -qec " + test::ShellQuote(norv + options) + " /dev/null", work_);
  };
  const RunResult shown = on_terminal("");
  EXPECT_NE(shown.out.find("measuring time ["), std::string::npos) << shown.out;
  // Return to the start of the line and erase to its end: the sequence with which the bar is
  // redrawn in place. Its absence is the sign of "no bar" in the two runs below.
  EXPECT_NE(shown.out.find("\r\x1b[K"), std::string::npos);
  const RunResult quiet = on_terminal(" --quiet");
  EXPECT_EQ(quiet.out.find("\x1b[K"), std::string::npos) << quiet.out;
  const RunResult piped = Norv({"time", example});
  EXPECT_EQ(piped.err.find("\x1b[K"), std::string::npos) << piped.err;
}

TEST_F(NorvProgramTest, HelpShowsTheUsage) {
  const RunResult run = Norv({"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("collect FILE.svg [--select ID,...]"), std::string::npos);
  EXPECT_EQ(run.err, "");
}

TEST_F(NorvProgramTest, TimeAndWeedingWarnOfTextAndImagesAsPlotDoes) {
  const std::string sign = std::string(NORV_EXAMPLES_DIR) + "/bakery-sign.svg";
  const std::string warning = "Lost object not in curves: 2";
  // Weeding is listed twice because it can be run without the form, by --lines, or through the
  // form by a ui script; both ways have to warn.
  const std::vector<std::string> commands[] = {
      {"time", sign},
      {"weed", sign, "--lines", "-o", (work_ / "lines.svg").string()},
      {"weed", sign, "--ui", "click WLA_Apply; click Button1", "-o", (work_ / "d.svg").string()},
  };
  for (const auto& args : commands) {
    const RunResult run = Norv(args);
    EXPECT_EQ(run.status, 0) << args.at(0) << run.err;
    EXPECT_EQ(run.err, "Norv: " + warning + "\n") << args.at(0);
    std::vector<std::string> json = args;
    json.push_back("--json");
    // The closing brackets are part of the searched text, so the warning must be the sole entry of
    // the list and the list the last member of the object.
    EXPECT_NE(Norv(json).out.find("\"warnings\": [\"" + warning + "\"]}"), std::string::npos)
        << args.at(0);
  }
  // Artwork of paths alone: no word.
  const RunResult plain = Norv({"time", std::string(NORV_EXAMPLES_DIR) + "/parking-arrow.svg"});
  EXPECT_EQ(plain.err, "");
}

TEST_F(NorvProgramTest, AnUpgradedInstallationsSenderReplacesTheOldOneInTheRunFolder) {
  const fs::path sender = run_folder_.Home() / "Tarn.exe";
  std::ofstream(sender, std::ios::binary) << "an earlier sender; usage: Tarn.exe <plot file>\n";
  // `about` needs no artwork, but it brings the run folder up to date as well, so it serves as the
  // shortest run that can replace the sender.
  ASSERT_EQ(Norv({"about"}).status, 0);
  EXPECT_EQ(test::ReadFileText(sender), test::ReadFileText(BuiltSenderProgram()));
  // Overwrites the sender just installed with one of the user's. Unlike the earlier sender above,
  // it must survive the next run byte for byte.
  std::ofstream(sender, std::ios::binary) << "#!/bin/sh\n# the shop's own sender\n";
  ASSERT_EQ(Norv({"about"}).status, 0);
  EXPECT_EQ(test::ReadFileText(sender), "#!/bin/sh\n# the shop's own sender\n");
}

TEST_F(NorvProgramTest, EachKindOfUnreadableFileHasItsOwnLine) {
  // The kind of a file is told from its content, not its name: photo.svg is reported as a JPEG
  // picture in spite of its extension. missing.svg from the table is left uncreated on purpose.
  std::ofstream(work_ / "logo.png", std::ios::binary) << "\x89PNG\r\n\x1a\n\0\0\0\rIHDR";
  std::ofstream(work_ / "notes.svg") << "Letters for the bakery: BREAD\n";
  std::ofstream(work_ / "empty.svg").close();
  std::ofstream(work_ / "photo.svg", std::ios::binary) << "\xff\xd8\xff\xe0JFIF";
  const struct {
    const char* file;
    const char* error;
  } cases[] = {
      {"missing.svg", ": no such file"},
      {"logo.png", ": not an SVG file (it is a PNG picture)"},
      {"photo.svg", ": not an SVG file (it is a JPEG picture)"},
      {"notes.svg", ": not an SVG file (it holds no XML)"},
      {"empty.svg", ": not an SVG file (it is empty)"},
  };
  for (const auto& c : cases) {
    // Three commands that read artwork are tried with every file, so that the same fault gives the
    // same line and status whichever of them meets it.
    for (const char* command : {"plot", "time", "collect"}) {
      const RunResult run = Norv({command, (work_ / c.file).string()});
      EXPECT_EQ(run.status, 1) << command << " " << c.file;
      EXPECT_EQ(run.err, "norv: " + (work_ / c.file).string() + c.error + "\n") << command;
      EXPECT_EQ(run.out, "") << command << " " << c.file;
    }
  }
}

TEST_F(NorvProgramTest, AFileTheUserMayNotReadSaysSo) {
  const fs::path secret = work_ / "secret.svg";
  // A copy of a good example, so that the missing permission is the one thing that can make the
  // run fail.
  fs::copy_file(std::string(NORV_EXAMPLES_DIR) + "/parking-arrow.svg", secret);
  fs::permissions(secret, fs::perms::none);
  RunResult run;
  if (geteuid() == 0) {
    // Root reads every file: the run is made without the capabilities that
    // override file permissions (still as root, so it reaches the build
    // tree wherever that is, /root included).
    run = test::RunProgram(
        "setpriv",
        {"--bounding-set=-dac_override,-dac_read_search", NORV_PROGRAM, "collect", secret.string()},
        work_);
  } else {
    run = Norv({"collect", secret.string()});
  }
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "norv: " + secret.string() + ": permission denied\n");
}

TEST_F(NorvProgramTest, EveryExitOfEveryCommandEndsWithOneJsonObjectWithJson) {
  const std::string arrow = std::string(NORV_EXAMPLES_DIR) + "/parking-arrow.svg";
  const std::string missing = (work_ / "missing.svg").string();
  const struct {
    std::vector<std::string> args;
    int status;
    std::string says;
  } cases[] = {
      {{"plot", missing},
       1,
       "{\"command\": \"plot\", \"outcome\": \"error\", \"status\": 1, \"artwork\": \"" + missing +
           "\", \"reason\": \"" + missing + ": no such file\"}"},
      {{"time", missing}, 1, "\"outcome\": \"error\", \"status\": 1"},
      {{"weed", missing, "--lines", "-o", "out.svg"}, 1, "\"outcome\": \"error\", \"status\": 1"},
      {{"collect", missing}, 1, "\"outcome\": \"error\", \"status\": 1"},
      {{"weed", arrow, "--lines", "-o", "/nonexistent/out.svg"},
       1,
       "\"reason\": \"cannot write /nonexistent/out.svg: No such file or directory\"}"},
      {{"plot", arrow, "--preview", "/nonexistent/sheet.png"},
       1,
       "\"reason\": \"cannot write the preview /nonexistent/sheet.png: no folder /nonexistent\"}"},
      {{"plot", arrow, "--ui", "click NoSuchButton"}, 1, "\"outcome\": \"script failed\""},
      {{"plot", arrow, "--frobnicate"},
       2,
       "{\"command\": \"\", \"outcome\": \"usage error\", \"status\": 2, \"artwork\": null, "
       "\"reason\": \"unknown option --frobnicate\"}"},
      {{"time", arrow}, 0, "\"seconds\": 5, \"time\": \"0h. 0m. 5s.\", \"hour_price\": 200, "},
      {{"weed", arrow, "--lines", "-o", "out.svg"}, 0, "\"outcome\": \"written\", \"status\": 0"},
      {{"about"}, 0, "\"outcome\": \"shown\", \"status\": 0, \"lines\": [\"NorvAICS51_Plotter\""},
      {{"cutter", "list"}, 0, "{\"command\": \"cutter list\", \"status\": 0"},
      {{"--version"}, 0, "{\"program\": \"norv\", \"version\": \""},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back("--json");
    const RunResult run = Norv(args);
    EXPECT_EQ(run.status, c.status) << args.at(0) << ": " << run.err;
    ASSERT_FALSE(run.out.empty()) << args.at(0);
    // Cuts out the last line. The search starts at size - 2 to step over the final newline: for
    // "a\n{}\n", five characters long, it starts at 3, finds the newline at 1 and keeps "{}\n".
    // With a single line nothing is found, and npos + 1 wraps to 0, which keeps the whole output.
    const std::string last = run.out.substr(run.out.rfind('\n', run.out.size() - 2) + 1);
    EXPECT_TRUE(JsonChecker(last).Valid()) << last;
    EXPECT_NE(last.find(c.says), std::string::npos) << last;
    // JSON on standard output does not replace the message for people: a failure still prints its
    // one line on standard error, and a success prints nothing there.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), c.status == 0 ? 0 : 1)
        << args.at(0) << ": " << run.err;
  }
  EXPECT_EQ(Norv({"--version"}).out, "norv " NORV_VERSION "\n");
}

// Artwork that once hung, crashed or exhausted memory: each run is bounded by
// `timeout`, so a fault shows as a failure rather than a stuck test.
class HostileArtworkTest : public NorvProgramTest {
 protected:
  RunResult Collect(const std::string& file) {
    return test::RunShell(
        "timeout 120 " + test::ShellQuote(NORV_PROGRAM) + " collect " + test::ShellQuote(file),
        work_);
  }
  std::string Write(const std::string& name, const std::string& text) {
    const fs::path file = work_ / name;
    std::ofstream(file, std::ios::binary) << text;
    return file.string();
  }
  // For artwork or settings refused before any output. The error line is compared whole, so the
  // place and wording have to be exact, and a run stopped by `timeout` fails on its status of 124.
  void ExpectRefused(const RunResult& run, const std::string& error) {
    EXPECT_EQ(run.status, 1) << error;
    EXPECT_EQ(run.out, "") << error;
    EXPECT_EQ(run.err, "norv: " + error + "\n");
  }
};

constexpr const char* kSvgOpen =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="10mm" height="10mm">)";

TEST_F(HostileArtworkTest, OnlyRegularFilesUpToTheSizeLimitAreRead) {
  const std::string fifo = (work_ / "pipe.svg").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string folder = (work_ / "folder.svg").string();
  fs::create_directory(folder);
  for (const std::string& file : {fifo, std::string("/dev/zero"), folder}) {
    ExpectRefused(Collect(file), file + ": not a regular file");
  }

  // One MiB is allowed, one byte more is not.
  const std::string svg = std::string(kSvgOpen) + R"(<rect width="1" height="1"/></svg>)";
  // Pads with blanks behind the closing tag, where XML allows them. Both files hold the same
  // drawing and differ in size alone: 1,048,576 bytes here and 1,048,577 in the next.
  const std::string at_limit =
      Write("at-limit.svg", svg + std::string((1 << 20) - svg.size(), ' '));
  const std::string over_limit =
      Write("over-limit.svg", svg + std::string((1 << 20) + 1 - svg.size(), ' '));
  // TearDown() does not know this variable, so the test must reach the unsetenv at its end. The
  // checks in between are EXPECTs, which carry on after a failure; an ASSERT would return early
  // and leave the limit set for later tests.
  setenv("NORV_MAX_ARTWORK_MIB", "1", 1);
  const RunResult at = Collect(at_limit);
  EXPECT_EQ(at.status, 0) << at.err;
  EXPECT_TRUE(JsonChecker(at.out).Valid());
  ExpectRefused(Collect(over_limit), over_limit + ": larger than 1 MiB");
  setenv("NORV_MAX_ARTWORK_MIB", "0.5", 1);
  ExpectRefused(Collect(at_limit),
                "NORV_MAX_ARTWORK_MIB needs a whole number of MiB from 1 to 1048576, not '0.5'");
  unsetenv("NORV_MAX_ARTWORK_MIB");
}

// The bound on what a file makes is a setting, for banners larger than the
// default allows; a bad value is refused by name.
TEST_F(HostileArtworkTest, TheLimitOnWhatAFileMakesIsASetting) {
  std::string path = R"(<path id="p" d="M0 0)";
  // With the starting point this makes 101 path points, above the limit of 50 and well below the
  // 1000 tried next. The file stays the same, so the setting alone decides the outcome.
  for (int i = 1; i <= 100; ++i) path += " L" + std::to_string(i) + " 0";
  const std::string file = Write("points.svg", std::string(kSvgOpen) + path + R"("/></svg>)");
  setenv("NORV_MAX_ARTWORK_PARTS", "50", 1);
  const RunResult small = Collect(file);
  EXPECT_EQ(small.status, 1);
  EXPECT_NE(small.err.find("the artwork is larger than 50 elements, path points and text "
                           "characters"),
            std::string::npos)
      << small.err;
  setenv("NORV_MAX_ARTWORK_PARTS", "1000", 1);
  const RunResult enough = Collect(file);
  EXPECT_EQ(enough.status, 0) << enough.err;
  EXPECT_NE(enough.out.find("\"Name\": \"p\""), std::string::npos);
  setenv("NORV_MAX_ARTWORK_PARTS", "-3", 1);
  ExpectRefused(Collect(file),
                "NORV_MAX_ARTWORK_PARTS needs a whole number from 1 to 4294967296, not '-3'");
  unsetenv("NORV_MAX_ARTWORK_PARTS");
}

TEST_F(HostileArtworkTest, DeepNestingHugeNumbersAndUseChainsAreRefusedWithThePlace) {
  std::string nested = kSvgOpen;
  // The opening tag is 67 characters long and each "<g>" takes 3, so the 257th starts after 67 +
  // 768 characters, at column 836. The root element does not count towards the 256.
  const size_t too_deep = nested.size() + 256 * 3 + 1;  // column of the 257th <g>
  for (int i = 0; i < 15000; ++i) nested += "<g>";
  nested += R"(<rect width="1" height="1"/>)";
  for (int i = 0; i < 15000; ++i) nested += "</g>";
  const std::string deep = Write("deep.svg", nested + "</svg>");
  ExpectRefused(Collect(deep),
                deep + ":1:" + std::to_string(too_deep) + ": <g>: elements nested deeper than 256");

  // Each group uses the one before twice: 2^40 copies unless the expansion is bounded.
  std::string chain = std::string(kSvgOpen) +
                      R"(<defs><g id="a0"><rect width="1" height="1"/><text>)" +
                      std::string(1000, 'x') + "</text></g>";
  // The copies double with each group: a1 holds 2 of a0, a2 holds 4, and a13 already 8192. At 1000
  // characters of text each, that passes the limit of 5,000,000 long before a40, though the file
  // itself stays small.
  for (int i = 1; i <= 40; ++i) {
    const std::string use = "<use href=\"#a" + std::to_string(i - 1) + "\"/>";
    chain += "<g id=\"a" + std::to_string(i) + "\">" + use + use + "</g>";
  }
  chain += "</defs>";
  // Taken before the last <use> is appended. The error is to name this outermost one, which asks
  // for the expansion, and not one of those inside the definitions.
  const size_t use_column = chain.size() + 1;
  const std::string uses = Write("uses.svg", chain + R"(<use href="#a40"/></svg>)");
  ExpectRefused(Collect(uses), uses + ":1:" + std::to_string(use_column) +
                                   ": <use>: expanding it makes the artwork larger than 5000000 "
                                   "elements, path points and text characters");

  const size_t body = std::string(kSvgOpen).size() + 1;
  // The raw string needs the ~ in its delimiter because its text contains a parenthesis followed
  // by a quote, which would end a plain one. 1e999 is beyond the largest double, about 1.8e308.
  const std::string red =
      Write("red.svg", std::string(kSvgOpen) +
                           R"~(<rect width="1" height="1" fill="rgb(1e999,0,0)"/></svg>)~");
  ExpectRefused(Collect(red), red + ":1:" + std::to_string(body) +
                                  ": <rect>: fill: number out of range in 'rgb(1e999,0,0)'");
  // 1e308 still fits a double; it is the unit that carries it out of range, since an inch is 25.4
  // mm.
  const std::string wide = Write(
      "wide.svg",
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="1e308in" height="10mm" viewBox="0 0 10 10"/>)");
  ExpectRefused(Collect(wide), wide + ":1:1: <svg>: width: out of range");

  // Deep content the reader does not walk element by element is read.
  std::string text = std::string(kSvgOpen) + R"(<text id="deep" y="10">)";
  // Far deeper than the 256 levels allowed for groups, but inside a text element, which is
  // collected as one item that is not in curves. The run must succeed without exhausting the
  // stack.
  for (int i = 0; i < 100000; ++i) text += "<tspan>";
  text += "A";
  for (int i = 0; i < 100000; ++i) text += "</tspan>";
  const RunResult spans = Collect(Write("spans.svg", text + "</text></svg>"));
  EXPECT_EQ(spans.status, 0) << spans.err;
  EXPECT_TRUE(JsonChecker(spans.out).Valid());
  EXPECT_NE(spans.out.find("\"NotCurves\": 1,"), std::string::npos) << spans.out;
}

TEST_F(HostileArtworkTest, IdsThatAreNotUtf8StillGiveValidUtf8Json) {
  // The first id ends in a lone 0xE9, which is no complete UTF-8 sequence; it must come out as the
  // replacement character U+FFFD, the bytes EF BF BD. The second id is the valid three-byte euro
  // sign and must pass unchanged, so that repairing one does not damage the other.
  const std::string file =
      Write("latin1.svg", std::string(kSvgOpen) +
                              "<rect id=\"caf\xE9\" width=\"1\" height=\"1\"/>"
                              "<rect id=\"\xE2\x82\xAC\" width=\"1\" height=\"1\"/></svg>");
  const RunResult run = Collect(file);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(JsonChecker(run.out).Valid()) << run.out;
  EXPECT_NE(run.out.find("\"Name\": \"caf\xEF\xBF\xBD\""), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\"Name\": \"\xE2\x82\xAC\""), std::string::npos) << run.out;
  // iconv refuses any input that is not UTF-8.
  const std::string json = Write("latin1.json", run.out);
  const RunResult check =
      test::RunShell("iconv -f UTF-8 -t UTF-8 " + test::ShellQuote(json), work_);
  EXPECT_EQ(check.status, 0) << check.err;
}

}  // namespace
}  // namespace norv::cli
