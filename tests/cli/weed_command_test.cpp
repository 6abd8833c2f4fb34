// `norv weed`: its options, and the program run on the examples, the result
// read back and drawn by a rasteriser.
#include "cli/weed_command.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "hostapp/colors.h"
#include "hostapp/svg_reader.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_run_folder.h"

namespace norv::cli {
namespace {

namespace fs = std::filesystem;

using RunResult = test::ProgramResult;

RunResult Shell(const std::string& command, const fs::path& work) {
  return test::RunShell(command, work);
}

// Parses a command line the way the program does.
std::pair<CommandLine, WeedOptions> Parse(std::vector<std::string> args) {
  WeedOptions weed = TakeWeedOptions(args);
  CommandLine line = ParseCommandLine(args);
  CheckWeedOptions(line, weed);
  return {line, weed};
}

TEST(WeedOptions, ParametersComeFromTheOptionsWhereverTheyStand) {
  const auto [line, weed] =
      Parse({"--lines", "--home", "/tmp/h", "weed", "in.svg", "--gap=4.5", "--shorter", "1",
             "--frame", "--separators", "both", "-o", "out.svg"});
  EXPECT_EQ(line.command, "weed");
  EXPECT_EQ(line.arguments, std::vector<std::string>{"in.svg"});
  EXPECT_EQ(line.common.home, "/tmp/h");
  EXPECT_TRUE(weed.lines);
  EXPECT_EQ(weed.parameters.Lines.OutwardIncrease, 4.5);
  EXPECT_EQ(weed.parameters.Lines.Shortening, 1);
  EXPECT_TRUE(weed.parameters.Lines.DrawFrame);
  EXPECT_EQ(weed.parameters.Lines.Separators, weeding::SeparatorsMode::Both);
  EXPECT_EQ(weed.output, "out.svg");

  const auto [line2, boxes] = Parse({"weed", "in.svg", "--boxes", "--width", "2", "--height", "0.5",
                                     "--no-best-direction", "-o", "out.svg"});
  EXPECT_TRUE(boxes.boxes);
  EXPECT_EQ(boxes.parameters.Boxes.WidthIncrease, 2);
  EXPECT_EQ(boxes.parameters.Boxes.HeightIncrease, 0.5);
  EXPECT_FALSE(boxes.parameters.Boxes.SearchBestDirection);

  // A value of an option of every command is never taken for a weeding option.
  const auto [line3, weed3] = Parse({"weed", "in.svg", "--lines", "--ui", "--frame", "-o", "o"});
  EXPECT_FALSE(weed3.parameters.Lines.DrawFrame);
  EXPECT_EQ(line3.common.ui_lines, std::vector<std::string>{"--frame"});
}

TEST(WeedOptions, BadCommandLinesAreRefusedWithAReason) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  for (const Case& c : std::vector<Case>{
           {{"weed", "a.svg", "--gap", "2", "-o", "b.svg"}, "option --gap belongs to weed --lines"},
           {{"weed", "a.svg", "--lines", "--boxes", "-o", "b.svg"},
            "weed needs either --lines or --boxes"},
           {{"weed", "a.svg", "--lines"}, "weed needs an output file (-o OUT.svg)"},
           {{"weed", "a.svg", "--lines", "--width", "2", "-o", "b.svg"},
            "option --width belongs to weed --boxes"},
           {{"weed", "a.svg", "--boxes", "--frame", "-o", "b.svg"},
            "option --frame belongs to weed --lines"},
           {{"weed", "a.svg", "--lines", "--gap", "-1", "-o", "b.svg"},
            "option --gap needs a length in mm from 0 to 1000, not '-1'"},
           {{"weed", "a.svg", "--lines", "--shorter", "101", "-o", "b.svg"},
            "option --shorter needs a length in mm from 0 to 100, not '101'"},
           {{"weed", "a.svg", "--lines", "--gap", "5mm", "-o", "b.svg"},
            "option --gap needs a length in mm from 0 to 1000, not '5mm'"},
           {{"weed", "a.svg", "--lines", "--separators", "diagonal", "-o", "b.svg"},
            "option --separators takes no, horizontal, vertical or both, not 'diagonal'"},
           {{"weed", "a.svg", "--lines", "--frame=yes", "-o", "b.svg"},
            "option --frame takes no value"},
           {{"weed", "a.svg", "--lines", "-o"}, "option -o needs a value"},
           {{"collect", "a.svg", "--frame"}, "option --frame belongs to weed"},
           {{"weed", "--lines", "-o", "b.svg"}, "weed needs exactly one SVG file"},
       }) {
    try {
      Parse(c.args);
      ADD_FAILURE() << "accepted: " << c.error;
    } catch (const UsageError& e) {
      EXPECT_EQ(std::string(e.what()), c.error);
    }
  }
}

class WeedProgramTest : public test::RunFolderTest {
 protected:
  void SetUp() override {
    work_ = run_folder_.Home().parent_path();
    setenv("NORV_TEMPLATE_DIR", (work_ / "no-template").c_str(), 1);
  }
  void TearDown() override { unsetenv("NORV_TEMPLATE_DIR"); }

  RunResult Norv(const std::vector<std::string>& args) {
    return test::RunProgram(NORV_PROGRAM, args, work_);
  }

  fs::path work_;
};

// The items a run added after each layer's own, all cut lines: stroked red
// (green for separators) and not filled.
void ExpectWeedingPathsAdded(const fs::path& original, const fs::path& result, bool lines) {
  const auto before = hostapp::ReadSvgFile(original);
  const auto after = hostapp::ReadSvgFile(result);
  ASSERT_EQ(after->layers.size(), before->layers.size()) << result;
  int added = 0, red = 0;
  for (size_t l = 0; l < before->layers.size(); ++l) {
    const auto& own = before->layers[l]->items;
    const auto& now = after->layers[l]->items;
    ASSERT_GE(now.size(), own.size()) << result << " layer " << l;
    for (size_t i = 0; i < own.size(); ++i) {
      EXPECT_EQ(now[i]->Kind(), own[i]->Kind()) << result << " item " << i;
      EXPECT_EQ(now[i]->name, own[i]->name) << result << " item " << i;
    }
    for (size_t i = own.size(); i < now.size(); ++i, ++added) {
      const hostapp::PageItem& item = *now[i];
      EXPECT_FALSE(item.filled) << result << " item " << i;
      ASSERT_TRUE(item.stroked) << result << " item " << i;
      auto color = std::dynamic_pointer_cast<hostapp::RgbColor>(item.stroke_color);
      ASSERT_TRUE(color) << result << " item " << i;
      const bool is_red = color->red == 255 && color->green == 0 && color->blue == 0;
      const bool is_green = color->red == 0 && color->green == 255 && color->blue == 0;
      EXPECT_TRUE(is_red || (lines && is_green)) << result << " item " << i;
      red += is_red;
    }
  }
  EXPECT_GE(added, 1) << result;
  EXPECT_GE(red, 1) << result;
}

TEST_F(WeedProgramTest, EveryExampleGetsRedWeedingLinesAndBoxes) {
  int files = 0;
  for (const auto& entry : fs::directory_iterator(NORV_EXAMPLES_DIR)) {
    if (entry.path().extension() != ".svg") continue;
    ++files;
    const fs::path file = entry.path();
    const fs::path lines = work_ / (file.stem().string() + "-lines.svg");
    const RunResult run = Norv({"weed", file.string(), "--lines", "--gap", "5", "--shorter", "1",
                                "--frame", "--separators", "both", "-o", lines.string()});
    ASSERT_EQ(run.status, 0) << file << ": " << run.err;
    EXPECT_NE(run.out.find("weeding lines for"), std::string::npos) << run.out;
    ExpectWeedingPathsAdded(file, lines, true);

    const fs::path boxes = work_ / (file.stem().string() + "-boxes.svg");
    const RunResult boxed = Norv(
        {"weed", file.string(), "--boxes", "--width", "3", "--height", "2", "-o", boxes.string()});
    ASSERT_EQ(boxed.status, 0) << file << ": " << boxed.err;
    ExpectWeedingPathsAdded(file, boxes, false);
  }
  EXPECT_GE(files, 4);
}

TEST_F(WeedProgramTest, TheResultIsDrawnByARasteriser) {
  const fs::path svg = work_ / "rows-lines.svg";
  const RunResult run =
      Norv({"weed", std::string(NORV_EXAMPLES_DIR) + "/weeding-rows.svg", "--lines", "--gap", "4",
            "--shorter", "0.5", "--frame", "--separators", "horizontal", "-o", svg.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  const fs::path png = work_ / "rows-lines.png";
  const RunResult drawn = Shell("rsvg-convert --width 800 -o " + test::ShellQuote(png.string()) +
                                    " " + test::ShellQuote(svg.string()),
                                work_);
  ASSERT_EQ(drawn.status, 0) << "rsvg-convert (librsvg2-bin): " << drawn.err;
  EXPECT_EQ(drawn.err, "");
  const std::string image = test::ReadFileText(png);
  ASSERT_GT(image.size(), 24u);
  EXPECT_EQ(image.substr(0, 8), "\x89PNG\r\n\x1a\n");
  const auto be32 = [&](size_t at) {
    return (static_cast<unsigned char>(image[at]) << 24) |
           (static_cast<unsigned char>(image[at + 1]) << 16) |
           (static_cast<unsigned char>(image[at + 2]) << 8) |
           static_cast<unsigned char>(image[at + 3]);
  };
  EXPECT_EQ(be32(16), 800u);      // IHDR width
  EXPECT_NEAR(be32(20), 500, 1);  // and height: the 160 × 100 mm canvas
}

TEST_F(WeedProgramTest, NothingToWeedIsReportedAndNothingWritten) {
  const fs::path out = work_ / "empty-lines.svg";
  const RunResult run = Norv(
      {"weed", std::string(NORV_TEST_SVG_DIR) + "/empty-page.svg", "--lines", "-o", out.string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("Select shapes."), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("norv: nothing to weed in "), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(out));
}

TEST_F(WeedProgramTest, MessagesAreInTheRunFoldersLanguage) {
  run_folder_.Write("Norv6/ini/Language.ini", "[Language]\nSelect shapes.=Formen markieren.\n");
  const RunResult run = Norv({"weed", std::string(NORV_TEST_SVG_DIR) + "/empty-page.svg", "--boxes",
                              "-o", (work_ / "out.svg").string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("Norv 6: Formen markieren."), std::string::npos) << run.err;
}

TEST_F(WeedProgramTest, TheArtworkItselfIsNeverOverwritten) {
  const fs::path art = work_ / "art.svg";
  fs::copy_file(std::string(NORV_EXAMPLES_DIR) + "/weeding-rows.svg", art);
  const std::string before = test::ReadFileText(art);
  const RunResult run = Norv({"weed", art.string(), "--boxes", "-o", art.string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "norv: " + art.string() +
                         ": is the artwork itself; write the result to another file\n");
  EXPECT_EQ(test::ReadFileText(art), before);
}

TEST_F(WeedProgramTest, ArtworkThatOverflowsIsRefusedAndNothingWritten) {
  const std::string open = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10mm" height="10mm">)";
  const fs::path art = work_ / "huge.svg";
  std::ofstream(art) << open
                     << R"~(<rect width="10" height="10" transform="scale(1e308)"/></svg>)~";
  const fs::path out = work_ / "huge-lines.svg";
  const RunResult run = Norv({"weed", art.string(), "--lines", "-o", out.string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "norv: " + art.string() + ":1:" + std::to_string(open.size() + 1) +
                         ": <rect>: coordinates out of range\n");
  EXPECT_FALSE(fs::exists(out));
}

}  // namespace
}  // namespace norv::cli
