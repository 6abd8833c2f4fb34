// `norv weed`: its options, and the program run on the examples, the result
// read back and drawn by a rasteriser.
#include "cli/weed_command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>

#include "hostapp/colors.h"
#include "hostapp/svg_reader.h"
#include "hostapp/xml_span.h"
#include "platform/graphics/raster.h"
#include "tests/support/built_backends.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_run_folder.h"

namespace norv::cli {
namespace {

namespace fs = std::filesystem;

using RunResult = test::ProgramResult;

// The command is read by a shell, so paths put into it have to go through test::ShellQuote first.
RunResult Shell(const std::string& command, const fs::path& work) {
  return test::RunShell(command, work);
}

// Parses a command line the way the program does.
std::pair<CommandLine, WeedOptions> Parse(std::vector<std::string> args) {
  // This has to run first: it takes the weeding options out of args, and ParseCommandLine refuses
  // options it does not know. The check comes last because it needs both results, such as the
  // command's name to refuse --frame with collect.
  WeedOptions weed = TakeWeedOptions(args);
  CommandLine line = ParseCommandLine(args);
  CheckWeedOptions(line, weed);
  return {line, weed};
}

TEST(WeedOptions, ParametersComeFromTheOptionsWhereverTheyStand) {
  // Options stand before and after the command, and --gap=4.5 and --shorter 1 show both ways to
  // give a value. What is left for ParseCommandLine is --home with its folder, the command and
  // in.svg.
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
  // TakeWeedOptions sees the arguments before ParseCommandLine does, so it has to know that --ui
  // takes a value and step over it. Otherwise --frame would switch the frame on and --ui would
  // swallow the next argument.
  EXPECT_FALSE(weed3.parameters.Lines.DrawFrame);
  EXPECT_EQ(line3.common.ui_lines, std::vector<std::string>{"--frame"});
}

TEST(WeedOptions, BadCommandLinesAreRefusedWithAReason) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // A length is taken even when it starts with a dash, so -1 is refused for its range and not as
  // an unknown option. The whole text must be a number, which rules out 5mm, and 101 lies just
  // past the limit of --shorter. A stray --gap without a mode is reported before the missing mode.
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
      // Parse must throw before this point; a line that is accepted would otherwise count as a
      // pass.
      ADD_FAILURE() << "accepted: " << c.error;
    } catch (const UsageError& e) {
      EXPECT_EQ(std::string(e.what()), c.error);
    }
  }
}

// Runs the built program in a folder of its own for each test. Results go beside the run folder,
// not into it, so they do not mix with the program's settings.
class WeedProgramTest : public test::RunFolderTest {
 protected:
  void SetUp() override {
    work_ = run_folder_.Home().parent_path();
    // Programs started from here inherit the variable. It names a folder that does not exist, so
    // no installed template can fill the run folder and change messages or settings.
    setenv("NORV_TEMPLATE_DIR", (work_ / "no-template").c_str(), 1);
  }
  // The environment belongs to the whole test process, so the variable must not outlive the test.
  void TearDown() override { unsetenv("NORV_TEMPLATE_DIR"); }

  RunResult Norv(const std::vector<std::string>& args) {
    return test::RunProgram(NORV_PROGRAM, args, work_);
  }

  fs::path work_;
};

// The artwork's layers as they were, and after them one layer "Weeding lines"
// of cut lines: stroked red (green for separators) and not filled.
void ExpectWeedingPathsAdded(const fs::path& original, const fs::path& result, bool lines) {
  const auto before = hostapp::ReadSvgFile(original);
  const auto after = hostapp::ReadSvgFile(result);
  // The loop below indexes both documents with the same l, and back() needs a layer to return, so
  // a wrong count must stop here. The assertion leaves only this helper; the calling test goes on.
  ASSERT_EQ(after->layers.size(), before->layers.size() + 1) << result;
  for (size_t l = 0; l < before->layers.size(); ++l) {
    const auto& own = before->layers[l]->items;
    const auto& now = after->layers[l]->items;
    ASSERT_EQ(now.size(), own.size()) << result << " layer " << l;
    for (size_t i = 0; i < own.size(); ++i) {
      // Kind and name are compared here, not the geometry; the tests on the editor's file compare
      // bytes and bounds.
      EXPECT_EQ(now[i]->Kind(), own[i]->Kind()) << result << " item " << i;
      EXPECT_EQ(now[i]->name, own[i]->name) << result << " item " << i;
    }
  }
  const hostapp::Layer& added = *after->layers.back();
  EXPECT_EQ(added.name, "Weeding lines");
  int red = 0;
  for (size_t i = 0; i < added.items.size(); ++i) {
    const hostapp::PageItem& item = *added.items[i];
    EXPECT_FALSE(item.filled) << result << " item " << i;
    ASSERT_TRUE(item.stroked) << result << " item " << i;
    // The cast gives null for a colour that is not RGB, which the next line has to catch before
    // the channels are read.
    auto color = std::dynamic_pointer_cast<hostapp::RgbColor>(item.stroke_color);
    ASSERT_TRUE(color) << result << " item " << i;
    const bool is_red = color->red == 255 && color->green == 0 && color->blue == 0;
    const bool is_green = color->red == 0 && color->green == 255 && color->blue == 0;
    // Green is let through only for a run with --lines, since separators belong to that mode.
    // Boxes must be red throughout.
    EXPECT_TRUE(is_red || (lines && is_green)) << result << " item " << i;
    red += is_red;
  }
  EXPECT_GE(added.items.size(), 1u) << result;
  // Without this a layer holding nothing but green separators would pass.
  EXPECT_GE(red, 1) << result;
}

TEST_F(WeedProgramTest, EveryExampleGetsRedWeedingLinesAndBoxes) {
  int files = 0;
  for (const auto& entry : fs::directory_iterator(NORV_EXAMPLES_DIR)) {
    if (entry.path().extension() != ".svg") continue;
    ++files;
    const fs::path file = entry.path();
    // The names come from the example's stem, so the results of different examples do not
    // overwrite each other.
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
  // A wrong or nearly empty examples folder would run the loop without checking much, so a minimum
  // is asked for.
  EXPECT_GE(files, 4);
}

TEST_F(WeedProgramTest, NothingToWeedIsReportedAndNothingWritten) {
  const fs::path out = work_ / "empty-lines.svg";
  const RunResult run = Norv(
      {"weed", std::string(NORV_TEST_SVG_DIR) + "/empty-page.svg", "--lines", "-o", out.string()});
  EXPECT_EQ(run.status, 1);
  // The dialog's message and the program's own closing line both arrive on standard error.
  EXPECT_NE(run.err.find("Select shapes."), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("norv: nothing to weed in "), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(out));
}

TEST_F(WeedProgramTest, MessagesAreInTheRunFoldersLanguage) {
  // The English message is the key and its translation the value. The key must match the text
  // exactly, full stop included; it is the message that the test above finds untranslated.
  run_folder_.Write("Norv6/ini/Language.ini", "[Language]\nSelect shapes.=Formen markieren.\n");
  const RunResult run = Norv({"weed", std::string(NORV_TEST_SVG_DIR) + "/empty-page.svg", "--boxes",
                              "-o", (work_ / "out.svg").string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("Norv 6: Formen markieren."), std::string::npos) << run.err;
}

TEST_F(WeedProgramTest, TheArtworkItselfIsNeverOverwritten) {
  const fs::path art = work_ / "art.svg";
  // The test works on a copy, so a failing refusal cannot damage the example that other tests
  // read.
  fs::copy_file(std::string(NORV_EXAMPLES_DIR) + "/weeding-rows.svg", art);
  const std::string before = test::ReadFileText(art);
  const RunResult run = Norv({"weed", art.string(), "--boxes", "-o", art.string()});
  EXPECT_EQ(run.status, 1);
  // The whole of standard error is compared, so this must be the only message. The refusal holds
  // as long as --in-place is not given.
  EXPECT_EQ(run.err, "norv: " + art.string() +
                         ": is the artwork itself; write the result to another file\n");
  EXPECT_EQ(test::ReadFileText(art), before);
}

TEST_F(WeedProgramTest, ArtworkThatOverflowsIsRefusedAndNothingWritten) {
  const std::string open = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10mm" height="10mm">)";
  const fs::path art = work_ / "huge.svg";
  // 10 times 1e308 is 1e309, beyond the largest double of about 1.8e308, so the corners become
  // infinite. The raw string needs its own delimiter because the text holds a bracket followed by
  // a quote, which would end a plain one.
  std::ofstream(art) << open
                     << R"~(<rect width="10" height="10" transform="scale(1e308)"/></svg>)~";
  const fs::path out = work_ / "huge-lines.svg";
  const RunResult run = Norv({"weed", art.string(), "--lines", "-o", out.string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "norv: " + art.string() + ":1:" + std::to_string(open.size() + 1) +
                         ": <rect>: coordinates out of range\n");
  EXPECT_FALSE(fs::exists(out));
}

// The output of a weeding run on a drawing program's file, and that output
// with the new layer cut out of its bytes.
struct LayerSplit {
  std::string out;
  // Stays empty when the layer is not found, which callers can tell from a real split.
  std::string without_layer;
};

LayerSplit SplitOffWeedingLayer(const fs::path& result) {
  LayerSplit split;
  split.out = test::ReadFileText(result);
  // The search is for the exact start of the tag, attribute order included, because the position
  // found must be that of the opening bracket for FindXmlElementSpan.
  const size_t at =
      split.out.find(R"(<g inkscape:groupmode="layer" inkscape:label="Weeding lines")");
  if (at == std::string::npos) return split;
  const hostapp::XmlElementSpan span = hostapp::FindXmlElementSpan(split.out, at);
  // The layer was written with its own indentation and line break, and both must go for the rest
  // to equal the source. If the tag starts at 102 after two blanks, begin moves back to 100. At
  // the end of the text the index below reads the string's terminating null, so no line break is
  // counted.
  size_t begin = span.begin;
  while (begin > 0 && split.out[begin - 1] == ' ') --begin;
  const size_t end = span.end + (split.out[span.end] == '\n' ? 1 : 0);
  split.without_layer = split.out.substr(0, begin) + split.out.substr(end);
  return split;
}

bool Reddish(const graphics::Image& image, int x, int y) {
  // Red, green and blue sit in the low 24 bits, eight bits each. 0xFF4040 has 255, 64 and 64 and
  // passes; white fails because its green and blue are 255.
  const uint32_t p = image.Pixel(x, y);
  return ((p >> 16) & 0xFF) > 180 && ((p >> 8) & 0xFF) < 120 && (p & 0xFF) < 120;
}

// Whether the pixel is the path's stroke colour, give or take antialiasing
// (red when the stroke is not an RGB colour).
bool InStrokeColour(const graphics::Image& image, int x, int y, const hostapp::PathItem& path) {
  const auto rgb = std::dynamic_pointer_cast<hostapp::RgbColor>(path.stroke_color);
  if (!rgb) return Reddish(image, x, y);
  const uint32_t p = image.Pixel(x, y);
  // The wanted value is a double, so the difference can go below zero before abs; in unsigned
  // arithmetic it would wrap. For a wanted 255 a channel of 200 passes, being 55 away, and 190
  // fails.
  const auto near = [](uint32_t channel, double want) { return std::abs(channel - want) < 60; };
  return near((p >> 16) & 0xFF, rgb->red) && near((p >> 8) & 0xFF, rgb->green) &&
         near(p & 0xFF, rgb->blue);
}

// Renders the artwork and the result with rsvg-convert and checks that the
// middle of every long line of the weeding layer has the line's colour in
// the result's picture and not in the artwork's; returns how many lines were
// checked.
int CheckLineMiddlesDrawn(const fs::path& artwork, const fs::path& result,
                          const hostapp::Document& after, const hostapp::Layer& lines,
                          const fs::path& work) {
  // The pictures are named after the two stems, so artwork and result need different stems or the
  // second picture would replace the first.
  const fs::path in_png = work / (artwork.stem().string() + "-drawn.png");
  const fs::path out_png = work / (result.stem().string() + "-drawn.png");
  for (const auto& [svg, png] : {std::pair{artwork, in_png}, std::pair{result, out_png}}) {
    // White shows through where the page is empty, so an unpainted spot is not mistaken for a
    // line's colour. The width must stay equal to the 720 used for the scale below.
    const RunResult drawn =
        Shell("rsvg-convert --background-color white --width 720 -o " +
                  test::ShellQuote(png.string()) + " " + test::ShellQuote(svg.string()),
              work);
    EXPECT_EQ(drawn.status, 0) << "rsvg-convert (librsvg2-bin): " << drawn.err;
  }
  const auto in_image = graphics::LoadImageFile(in_png);
  const auto out_image = graphics::LoadImageFile(out_png);
  if (!in_image || !out_image) {
    // Fatal assertions work only in functions that return void, so the failure is recorded and the
    // function left by hand.
    ADD_FAILURE() << "the rendered pictures cannot be read";
    return 0;
  }
  const hostapp::HostRect page = after.ActiveArtboard()->rect;
  // Picture pixels for one document unit: a page 360 units wide gives a scale of 2.
  const double scale = 720 / (page.right - page.left);
  int checked = 0;
  std::vector<std::shared_ptr<hostapp::PathItem>> paths;
  for (const auto& item : lines.items) {
    // Single paths and the members of compound paths go into one list. Each cast gives null for
    // the other kinds of item, which are passed over.
    if (auto path = std::dynamic_pointer_cast<hostapp::PathItem>(item)) paths.push_back(path);
    if (auto compound = std::dynamic_pointer_cast<hostapp::CompoundPathItem>(item)) {
      paths.insert(paths.end(), compound->paths.begin(), compound->paths.end());
    }
  }
  for (const auto& path : paths) {
    const auto nodes = path->Nodes();
    for (size_t i = 1; i < nodes.size(); ++i) {
      const hostapp::HostPoint a = nodes[i - 1].anchor, b = nodes[i].anchor;
      if (std::hypot(b.x - a.x, b.y - a.y) < 20) continue;  // too short to find for sure
      // The middle of the two anchors lies on the line only when the segment is straight. Document
      // y grows upwards and picture rows grow downwards, so y is measured from the page's top.
      // With left 0, top 400 and scale 2, a line from (10, 300) to (110, 300) is looked up at
      // pixel (120, 200).
      const int x = static_cast<int>(((a.x + b.x) / 2 - page.left) * scale);
      const int y = static_cast<int>((page.top - (a.y + b.y) / 2) * scale);
      // Such a point must not reach the pixel reads below. It is a failure, not something to skip
      // quietly, as the lines should lie on the page.
      if (!(x >= 0 && y >= 0 && x < out_image->width && y < out_image->height)) {
        ADD_FAILURE() << "a line middle off the picture at " << x << "," << y;
        continue;
      }
      EXPECT_TRUE(InStrokeColour(*out_image, x, y, *path)) << "line middle at " << x << "," << y;
      // Without a look at the artwork, a spot that already had this colour would pass for a drawn
      // line.
      EXPECT_FALSE(InStrokeColour(*in_image, x, y, *path)) << "artwork at " << x << "," << y;
      ++checked;
    }
  }
  // The caller asks for a minimum, since a layer with only short lines would otherwise pass with
  // nothing checked.
  return checked;
}

TEST_F(WeedProgramTest, TheResultIsDrawnByARasteriser) {
  NORV_SKIP_WITHOUT_QT();
  const fs::path artwork = std::string(NORV_EXAMPLES_DIR) + "/weeding-rows.svg";
  const fs::path svg = work_ / "rows-lines.svg";
  const RunResult run = Norv({"weed", artwork.string(), "--lines", "--gap", "4", "--shorter", "0.5",
                              "--frame", "--separators", "horizontal", "-o", svg.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto after = hostapp::ReadSvgFile(svg);
  // Calling back() on an empty list is undefined, so this has to stop the test first.
  ASSERT_FALSE(after->layers.empty());
  EXPECT_GE(CheckLineMiddlesDrawn(artwork, svg, *after, *after->layers.back(), work_), 4);
}

TEST_F(WeedProgramTest, AnEditorsFileComesBackWholeWithTheLinesInANewLayer) {
  NORV_SKIP_WITHOUT_QT();
  const std::string card = std::string(NORV_TEST_SVG_DIR) + "/editor-card.svg";
  const fs::path result = work_ / "card-lines.svg";
  // Two ids are selected, which is where the 2 shapes in the message come from.
  const RunResult run = Norv(
      {"weed", card, "--lines", "--gap", "3", "--frame", "--select", "B,R", "-o", result.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("weeding lines for 2 shapes"), std::string::npos) << run.out;

  // Byte for byte, and as canonical XML with the layer taken out of the tree.
  const std::string source = test::ReadFileText(card);
  const LayerSplit split = SplitOffWeedingLayer(result);
  // An empty text means the layer was not found; stopping here shows the output instead of a long
  // mismatch.
  ASSERT_FALSE(split.without_layer.empty()) << split.out;
  EXPECT_EQ(split.without_layer, source);
  pugi::xml_document tree;
  // By default pugixml drops comments, the doctype and text made only of blanks. All of it must be
  // kept, or the pruned tree would differ from the source in canonical form, where blanks count.
  ASSERT_TRUE(tree.load_string(split.out.c_str(), pugi::parse_full | pugi::parse_ws_pcdata));
  pugi::xml_node root = tree.document_element();
  // The root's last child is the line break before the closing tag, so the layer is the node ahead
  // of it.
  pugi::xml_node layer = root.last_child().previous_sibling();  // before the last line break
  ASSERT_STREQ(layer.attribute("inkscape:label").value(), "Weeding lines");
  // The indentation has to go while the layer is still in the tree, since it is found as the
  // layer's neighbour.
  root.remove_child(layer.previous_sibling());  // and its indentation
  root.remove_child(layer);
  const fs::path pruned = work_ / "pruned.svg";
  // Raw output adds no indentation or line breaks of its own, which would show up as differences
  // below.
  ASSERT_TRUE(tree.save_file(pruned.c_str(), "", pugi::format_raw | pugi::format_no_declaration));
  // Canonical form evens out quotes, attribute order and the way empty elements are written, so
  // only differences in content remain.
  const RunResult canonical_in = Shell("xmllint --c14n " + test::ShellQuote(card), work_);
  const RunResult canonical_out =
      Shell("xmllint --c14n " + test::ShellQuote(pruned.string()), work_);
  ASSERT_EQ(canonical_in.status, 0) << canonical_in.err;
  ASSERT_EQ(canonical_out.status, 0) << canonical_out.err;
  EXPECT_EQ(canonical_out.out, canonical_in.out);

  // Read back: the selection as it was, and the new layer's lines.
  const auto before = hostapp::ReadSvgFile(card);
  const auto after = hostapp::ReadSvgFile(result);
  for (const char* id : {"B", "R", "face", "hours", "star-clone"}) {
    ASSERT_TRUE(after->FindByName(id)) << id;
    const hostapp::HostRect a = after->FindByName(id)->Bounds(),
                            b = before->FindByName(id)->Bounds();
    // The bounds are compared exactly, without a tolerance: the artwork's own text is unchanged,
    // so reading it again must give the same numbers.
    EXPECT_EQ(a.left, b.left) << id;
    EXPECT_EQ(a.top, b.top) << id;
    EXPECT_EQ(a.right, b.right) << id;
    EXPECT_EQ(a.bottom, b.bottom) << id;
  }
  ASSERT_EQ(after->layers.size(), before->layers.size() + 1);
  const hostapp::Layer& lines = *after->layers.back();
  ASSERT_FALSE(lines.items.empty());

  // Drawn by a rasteriser, every line's middle is red where the artwork was not.
  const int checked = CheckLineMiddlesDrawn(card, result, *after, lines, work_);
  EXPECT_GE(checked, 4);
}

TEST_F(WeedProgramTest, InPlaceReplacesTheArtworkThroughANewFile) {
  const fs::path art = work_ / "art.svg", link = work_ / "art-link.svg";
  fs::copy_file(std::string(NORV_TEST_SVG_DIR) + "/editor-card.svg", art);
  // Both names share one file until the run. Writing into that file would change what the second
  // name shows; renaming a new file over art.svg leaves it alone.
  fs::create_hard_link(art, link);
  const std::string before = test::ReadFileText(art);
  // Input and output are the same path, which is refused without --in-place.
  const RunResult run = Norv(
      {"weed", art.string(), "--boxes", "--select", "words", "--in-place", "-o", art.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("weeding boxes for 1 shapes"), std::string::npos) << run.out;
  const LayerSplit split = SplitOffWeedingLayer(art);
  EXPECT_EQ(split.without_layer, before);
  // The old file was renamed over, not written into: its other name keeps it.
  EXPECT_EQ(test::ReadFileText(link), before);
}

}  // namespace
}  // namespace norv::cli

namespace norv::cli {
namespace {

// Writing back keeps the file what it was: its permissions, a link to it
// stays a link (the file it names gets the result), and a FIFO or a device is
// refused before any work.
TEST_F(WeedProgramTest, WritingBackKeepsTheFilesModeAndLinksAndRefusesSpecialFiles) {
  const fs::path art = work_ / "private.svg", link = work_ / "linked.svg";
  fs::copy_file(std::string(NORV_TEST_SVG_DIR) + "/editor-card.svg", art);
  // A replacement file gets default permissions unless they are carried over, so a private 0600
  // drawing could become readable to others.
  fs::permissions(art, fs::perms::owner_read | fs::perms::owner_write);
  // The target is relative and is resolved from the link's own folder, which is work_ as well.
  fs::create_symlink(art.filename(), link);
  const std::string before = test::ReadFileText(art);

  RunResult run = Norv({"weed", art.string(), "--boxes", "--in-place", "-o", art.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(fs::status(art).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  // The link is input and output at once, so this second run reads the boxes of the first and adds
  // its lines to them.
  run = Norv({"weed", link.string(), "--lines", "--in-place", "-o", link.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::is_symlink(link));
  // The file the link names has both results now.
  const std::string after = test::ReadFileText(art);
  const std::string layer = R"(inkscape:label="Weeding lines")";
  const size_t first = after.find(layer);
  ASSERT_NE(first, std::string::npos);
  // Searching on from first + 1 finds a second layer; the earlier one is not replaced.
  EXPECT_NE(after.find(layer, first + 1), std::string::npos);
  // Searching backwards from position 0 can match only at the start, so this asks whether the
  // result begins with the original up to its closing tag.
  EXPECT_EQ(after.rfind(before.substr(0, before.find("</svg>")), 0), 0u);
  EXPECT_EQ(fs::status(art).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  const fs::path fifo = work_ / "out.fifo";
  // Opening a FIFO for writing waits until somebody reads from it. The refusal therefore has to
  // come before the file is opened, or the run would hang.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& target : {fifo.string(), std::string("/dev/null")}) {
    run = Norv({"weed", art.string(), "--boxes", "-o", target});
    EXPECT_EQ(run.status, 1) << target;
    EXPECT_NE(run.err.find(target + ": not a regular file"), std::string::npos) << run.err;
  }
  // The type is asked without following links. A file renamed over the FIFO or the device would
  // show up here as a regular one.
  EXPECT_EQ(fs::symlink_status(fifo).type(), fs::file_type::fifo);
  EXPECT_EQ(fs::symlink_status("/dev/null").type(), fs::file_type::character);
}

// The dialog's settings that cannot be kept are said, with their file; the
// result is written all the same.
TEST_F(WeedProgramTest, SettingsTheDialogCannotSaveAreReportedWithTheirFile) {
  // A folder where the settings file goes: no file can be put there.
  fs::create_directories(run_folder_.Home() / "Norv6/ini/TWeedingLinesFm/config.ini");
  const fs::path out = work_ / "out.svg";
  // Neither --lines nor --boxes is given, so the script works the dialog itself. Its semicolons
  // split it into three steps: set the gap, apply, and press the last button.
  const RunResult run =
      Norv({"weed", std::string(NORV_TEST_SVG_DIR) + "/editor-card.svg", "-o", out.string(), "--ui",
            "set WLA_gap 2; click WLA_Apply; click Button1"});
  // Settings that cannot be kept do not count as a failed run; the result exists and only the
  // message tells of the loss.
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::exists(out));
  // The message shows the path in Windows form, with C:\Norv standing for the run folder. The
  // check ends at the colon because the reason after it is left open.
  EXPECT_NE(run.err.find("The dialog's settings could not be saved to "
                         "C:\\Norv\\Norv6\\ini\\TWeedingLinesFm\\config.ini: "),
            std::string::npos)
      << run.err;
}

}  // namespace
}  // namespace norv::cli
