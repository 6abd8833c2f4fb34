/*
 * Checks how a command line is read: argument lists go into ParseCommandLine, and either the
 * fields of the returned CommandLine or the full text of the thrown UsageError are compared. The
 * tests share no state, so each can be read and changed alone. One of them also calls
 * PassOnAfterEndOfOptions directly, which works on the raw arguments from a given index.
 */
#include "cli/options.h"

#include <gtest/gtest.h>

namespace norv::cli {
namespace {

TEST(OptionsTest, CollectWithSelectionAndCommonOptionsAnywhere) {
  // The ids "O, P,O" lose the blank before P and the repeated O, which leaves two. A value may
  // follow its option as the next argument or after an equals sign.
  const CommandLine line = ParseCommandLine({"--home", "/tmp/h", "collect", "sign.svg", "--select",
                                             "O, P,O", "--ui=click OK; wait 10", "--gui",
                                             "--screenshot", "shots", "--ui-script", "s.txt"});
  EXPECT_EQ(line.command, "collect");
  EXPECT_EQ(line.arguments, std::vector<std::string>{"sign.svg"});
  EXPECT_TRUE(line.has_select);
  EXPECT_EQ(line.select, (std::vector<std::string>{"O", "P"}));
  EXPECT_EQ(line.common.home, "/tmp/h");
  EXPECT_TRUE(line.common.gui);
  EXPECT_EQ(line.common.screenshot, "shots");
  EXPECT_EQ(line.common.ui_script, "s.txt");
  EXPECT_EQ(line.common.ui_lines, (std::vector<std::string>{"click OK", "wait 10"}));
}

// A backslash before a quote keeps the quoted text open, so the semicolon after b does not split
// the line. Blanks around a piece are dropped, and the semicolon at the very end adds no empty
// fourth line.
TEST(OptionsTest, InlineScriptLinesSplitOnlyOutsideQuotes) {
  const CommandLine line = ParseCommandLine(
      {"plot", "a.svg", "--ui", R"(type HPGLEND "!PG;"; set Name "a \"b;\" c" ;click OK;)"});
  EXPECT_EQ(
      line.common.ui_lines,
      (std::vector<std::string>{R"(type HPGLEND "!PG;")", R"(set Name "a \"b;\" c")", "click OK"}));
}

// An id that holds a comma (or a quote) is selected in double quotes, and
// --select may be given again for more ids.
TEST(OptionsTest, SelectTakesQuotedAndRepeatedIds) {
  // Inside quotes a doubled quote stands for one and blanks are kept. B comes twice, in two
  // different options, and stays once at its first place, so six ids become five.
  const CommandLine line =
      ParseCommandLine({"plot", "a.svg", "--select", R"("letter,A", B ,"say ""hi""")",
                        "--select=C,B", "--select", R"( "  spaced  " )"});
  EXPECT_EQ(line.select,
            (std::vector<std::string>{"letter,A", "B", R"(say "hi")", "C", "  spaced  "}));
}

// "--" ends the options: what follows is the command and its arguments, even
// when it looks like an option.
TEST(OptionsTest, TwoDashesEndTheOptions) {
  const CommandLine line = ParseCommandLine({"--gui", "--", "collect", "--select.svg"});
  EXPECT_TRUE(line.common.gui);
  EXPECT_EQ(line.command, "collect");
  EXPECT_EQ(line.arguments, std::vector<std::string>{"--select.svg"});
  EXPECT_FALSE(line.has_select);
  std::vector<std::string> rest;
  const std::vector<std::string> args = {"plot", "--", "-a.svg"};
  // Index 0 is plot, so nothing is passed on. Index 1 is the two dashes, which are copied along
  // with the rest: without them a later parse would take -a.svg for an option.
  EXPECT_FALSE(PassOnAfterEndOfOptions(args, 0, rest));
  EXPECT_TRUE(PassOnAfterEndOfOptions(args, 1, rest));
  EXPECT_EQ(rest, (std::vector<std::string>{"--", "-a.svg"}));
}

TEST(OptionsTest, HelpNeedsNoCommand) {
  EXPECT_TRUE(ParseCommandLine({"--help"}).common.help);
  EXPECT_TRUE(ParseCommandLine({"collect", "-h"}).common.help);
}

TEST(OptionsTest, BadCommandLinesSayWhy) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // An empty string still counts as the command, before or after the two dashes, so it is reported
  // and not skipped in favour of collect. After the dashes --gui is a second file name, hence the
  // complaint about the number of files.
  for (const Case& c : std::vector<Case>{
           {{}, "no command given (try norv --help)"},
           {{"cut", "a.svg"}, "unknown command 'cut'"},
           {{"collect"}, "collect needs exactly one SVG file"},
           {{"collect", "a.svg", "b.svg"}, "collect needs exactly one SVG file"},
           {{"collect", "a.svg", "--select"}, "option --select needs a value"},
           {{"collect", "a.svg", "--select", "A,,B"},
            "option --select needs ids separated by commas"},
           {{"collect", "a.svg", "--frobnicate"}, "unknown option --frobnicate"},
           {{"collect", "a.svg", "--gui=yes"}, "option --gui takes no value"},
           {{"collect", "a.svg", "--home="}, "option --home needs a folder"},
           {{"collect", "a.svg", "--select", "\"A,B"},
            "option --select: a quote is not closed in '\"A,B'"},
           {{"collect", "a.svg", "--select", "\"A\"B"},
            "option --select: a comma must follow the quoted id in '\"A\"B'"},
           {{"collect", "a.svg", "--select", "\"\""},
            "option --select needs ids separated by commas"},
           {{"collect", "--", "a.svg", "--gui"}, "collect needs exactly one SVG file"},
           {{"", "collect", "a.svg"}, "unknown command ''"},
           {{"--", "", "collect", "a.svg"}, "unknown command ''"},
       }) {
    try {
      ParseCommandLine(c.args);
      // Reached only when nothing was thrown; without it a wrongly accepted command line would
      // pass unnoticed.
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const UsageError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace norv::cli
