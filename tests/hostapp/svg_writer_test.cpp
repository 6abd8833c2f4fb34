/*
 * Tests the SVG writer, mostly by round trip: a document is written with WriteSvg, read back with
 * ReadSvgText, and both documents are flattened to text by Describe and compared as strings.
 * Sample builds by hand a document with many kinds of item, paint and name for that trip. Other
 * tests look for exact fragments of the output, put NaN or infinity into a document and expect a
 * DataError, or compare the bytes that WriteSvgFile leaves in the test's temp folder. Each test
 * builds its own document, so edits in one cannot reach another.
 */
#include "hostapp/svg_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "hostapp/svg_reader.h"
#include "platform/base/errors.h"

namespace norv::hostapp {
namespace {

// Everything the reader gives back, as text: kinds, names, flags, paint and
// coordinates to 1e-9 points.
std::string Describe(const Document& doc) {
  std::ostringstream out;
  // Rounding to nine decimals hides the last-bit noise that scaling and transforms leave behind. A
  // tiny negative such as -1e-12 rounds to -0, which would print as "-0", so any zero is replaced
  // by a plain 0.0.
  auto num = [](double v) {
    const double r = std::round(v * 1e9) / 1e9;
    std::ostringstream s;
    s.precision(15);
    s << (r == 0 ? 0.0 : r);
    return s.str();
  };
  auto color = [&](bool on, const ColorRef& c) -> std::string {
    // Paint that is switched off and paint without a colour both read "none", so a colour left on
    // an unfilled item does not count as a difference.
    if (!on || !c) return "none";
    switch (c->Model()) {
      case ColorModel::Rgb: {
        // The static_cast is valid only while Model() agrees with the real class of the colour;
        // the same holds for the cases below.
        auto& k = static_cast<RgbColor&>(*c);
        return "rgb " + num(k.red) + " " + num(k.green) + " " + num(k.blue);
      }
      case ColorModel::Cmyk: {
        auto& k = static_cast<CmykColor&>(*c);
        return "cmyk " + num(k.cyan) + " " + num(k.magenta) + " " + num(k.yellow) + " " +
               num(k.black);
      }
      case ColorModel::Gray:
        return "gray " + num(static_cast<GrayColor&>(*c).gray);
      // The gradient's name is not part of the text, so a round trip that changed "shine" to
      // another name would still compare equal.
      case ColorModel::Gradient:
        return "gradient";
    }
    return "?";
  };
  // A std::function rather than auto, because the lambda calls itself for the members of groups
  // and compound paths.
  std::function<void(const PageItem&, int)> item = [&](const PageItem& it, int depth) {
    out << std::string(size_t(depth) * 2, ' ') << it.TypeName() << " kind " << it.Kind() << " '"
        << it.name << "' fill " << color(it.filled, it.fill_color) << " stroke "
        << color(it.stroked, it.stroke_color);
    if (auto* p = dynamic_cast<const PathItem*>(&it)) {
      out << (p->closed ? " closed" : " open") << (p->evenodd ? " evenodd" : "");
      for (const auto& n : p->Nodes()) {
        out << " [" << num(n.anchor.x) << "," << num(n.anchor.y) << " " << num(n.left.x) << ","
            << num(n.left.y) << " " << num(n.right.x) << "," << num(n.right.y) << "]";
      }
    }
    const HostRect b = it.Bounds();
    out << " box " << num(b.left) << " " << num(b.top) << " " << num(b.right) << " "
        << num(b.bottom);
    if (auto* o = dynamic_cast<const OtherItem*>(&it))
      out << " '" << o->contents << "' '" << o->file << "'";
    if (auto* g = dynamic_cast<const GroupItem*>(&it)) out << (g->clipped ? " clipped" : "");
    out << "\n";
    // Members are printed only after the parent's line has ended, two spaces deeper per level, so
    // nesting and stacking order both show up in the comparison.
    if (auto* g = dynamic_cast<const GroupItem*>(&it)) {
      for (const auto& m : g->members) item(*m, depth + 1);
    }
    if (auto* c = dynamic_cast<const CompoundPathItem*>(&it)) {
      for (const auto& m : c->paths) item(*m, depth + 1);
    }
  };
  const HostRect page = doc.ActiveArtboard()->rect;
  out << "page " << num(page.left) << " " << num(page.top) << " " << num(page.right) << " "
      << num(page.bottom) << "\n";
  for (const auto& layer : doc.layers) {
    out << "layer '" << layer->name << "'\n";
    for (const auto& it : layer->items) item(*it, 1);
  }
  return out.str();
}

// Both handles lie on the anchor, so the sides between two such nodes are straight.
BezierNode Corner(double x, double y) {
  return {{x, y}, {x, y}, {x, y}};
}

std::shared_ptr<Document> Sample() {
  auto doc = std::make_shared<Document>("sample.svg");
  // The page has its top at 500 and its bottom at 0: y grows upwards here, while it grows
  // downwards in SVG, so the round trip also covers the flip.
  doc->AddArtboard("Artboard 1", {0, 500, 800, 0, false});
  auto letters = doc->AddLayer("Letters");
  auto curve = std::make_shared<PathItem>();
  curve->name = "S";
  // Each node has one handle on its anchor and one pulled away, so of the two segments of this
  // closed path one is curved and the other straight.
  curve->SetNodes({{{10.25, 20}, {10.25, 20}, {10.25, 60.125}}, {{80, 20}, {80, 60}, {80, 20}}});
  curve->closed = true;
  curve->filled = true;
  curve->fill_color = std::make_shared<CmykColor>(0, 100, 100, 0);
  letters->items.push_back(curve);

  // The fill belongs to the compound path and the two rings carry none of their own. The inner
  // ring runs in the opposite direction to the outer one, and both have the even-odd flag, which
  // Describe prints for each ring.
  auto o = std::make_shared<CompoundPathItem>();
  o->name = "O";
  o->filled = true;
  o->fill_color = std::make_shared<RgbColor>(200, 100, 50);
  auto outer = o->AddPath();
  outer->SetNodes({Corner(100, 100), Corner(200, 100), Corner(200, 200), Corner(100, 200)});
  outer->closed = true;
  outer->evenodd = true;
  auto inner = o->AddPath();
  inner->SetNodes({Corner(120, 120), Corner(120, 180), Corner(180, 180), Corner(180, 120)});
  inner->closed = true;
  inner->evenodd = true;
  letters->items.push_back(o);

  auto open = std::make_shared<PathItem>();
  open->name = "swash line";  // not an XML id: kept as a label
  open->SetNodes({Corner(1, 2), {{3, 4}, {2, 5}, {4, 3}}, Corner(7, 1)});
  open->stroked = true;
  open->stroke_color = std::make_shared<GrayColor>(40);
  letters->items.push_back(open);

  // A path of a single node, with no name and no paint, has to come back as an item too instead of
  // being dropped.
  auto dot = std::make_shared<PathItem>();
  dot->SetNodes({Corner(300, 300)});
  letters->items.push_back(dot);

  auto art = doc->AddLayer("Art");
  auto logo = std::make_shared<GroupItem>();
  logo->name = "logo";
  logo->clipped = true;
  // The clipping path is the first member of the clipped group. The bar reaches from 350 to 650,
  // beyond the clip's 400 to 600, and sits in a nested group without a name.
  auto clip = std::make_shared<PathItem>();
  clip->name = "badge";
  clip->SetNodes({Corner(400, 100), Corner(600, 100), Corner(600, 300), Corner(400, 300)});
  clip->closed = true;
  auto inside = std::make_shared<GroupItem>();
  auto bar = std::make_shared<PathItem>();
  bar->SetNodes({Corner(350, 150), Corner(650, 150), Corner(650, 250), Corner(350, 250)});
  bar->closed = true;
  bar->filled = true;
  bar->fill_color = std::make_shared<GradientColor>("shine");
  inside->members.push_back(bar);
  logo->members = {clip, inside};
  art->items.push_back(logo);

  auto text = std::make_shared<OtherItem>(int(PageItemKind::TextFrame),
                                          HostRect{500, 450, 700, 410, false});
  text->name = "slogan";
  // The ampersand and the angle brackets have to be escaped in XML and restored on reading.
  text->contents = "Signs & <Vinyl>";
  text->filled = true;
  text->fill_color = std::make_shared<RgbColor>(0, 0, 0);
  art->items.push_back(text);
  // This item has a file but no name, and the next one a name but no file, so both gaps are
  // covered.
  auto image =
      std::make_shared<OtherItem>(int(PageItemKind::Placed), HostRect{10, 490, 110, 400, false});
  image->file = "photo.png";
  art->items.push_back(image);
  auto graph =
      std::make_shared<OtherItem>(int(PageItemKind::Raster), HostRect{700, 100, 750, 50, false});
  graph->name = "scan";
  art->items.push_back(graph);
  return doc;
}

TEST(SvgWriterTest, ReadingWhatWasWrittenGivesTheSameDocument) {
  const auto doc = Sample();
  const std::string svg = WriteSvg(*doc);
  const auto again = ReadSvgText(svg, "again.svg");
  EXPECT_EQ(Describe(*again), Describe(*doc)) << svg;
}

TEST(SvgWriterTest, CanvasIsTheActivePageAreaInPoints) {
  const std::string svg = WriteSvg(*Sample());
  // The size is the artboard's extent: 800 - 0 wide and 500 - 0 high, with one user unit per
  // point.
  EXPECT_NE(svg.find(R"(width="800pt" height="500pt" viewBox="0 0 800 500")"), std::string::npos)
      << svg;
  EXPECT_NE(svg.find(R"(inkscape:groupmode="layer" inkscape:label="Letters")"), std::string::npos);
  EXPECT_NE(svg.find("device-cmyk(0% 100% 100% 0%)"), std::string::npos);
  EXPECT_NE(svg.find("Signs &amp; &lt;Vinyl&gt;"), std::string::npos);
}

TEST(SvgWriterTest, ReadWriteReadOfAFileIsStable) {
  // Millimetres, a rotation, an arc and a quadratic curve all end up as Bezier nodes in points.
  // The second reading is therefore compared with the first and not with this text, which the
  // writer need not reproduce.
  const std::string source =
      R"~(<svg xmlns="http://www.w3.org/2000/svg" width="210mm" height="99mm" viewBox="0 0 210 99">
    <g transform="rotate(10 50 50)"><path id="arc" d="M10 10 a 30 20 15 1 1 40 20 q 10 10 20 0 z"/>
    <ellipse cx="150" cy="50" rx="40" ry="25" fill="device-cmyk(0.1 0.2 0.3 0.4)"/></g></svg>)~";
  const auto first = ReadSvgText(source, "a.svg");
  const auto second = ReadSvgText(WriteSvg(*first), "b.svg");
  EXPECT_EQ(Describe(*second), Describe(*first));
}

TEST(SvgWriterTest, NumbersThatAreNotFiniteAreNeverWritten) {
  auto read = [] {
    return ReadSvgText(R"~(<svg xmlns="http://www.w3.org/2000/svg" width="10pt" height="10pt">
      <g id="letters"><path id="cut" d="M0 0 L 5 5"/></g><text id="label">A</text></svg>)~",
                       "a.svg");
  };
  // Returns the message of the DataError, or a marker when nothing was thrown, so that a missing
  // exception fails the comparison instead of passing unnoticed.
  auto error = [](const Document& doc) {
    try {
      WriteSvg(doc);
    } catch (const DataError& e) {
      return std::string(e.what());
    }
    return std::string("<written>");
  };
  auto doc = read();
  auto group = std::dynamic_pointer_cast<GroupItem>(doc->FindByName("letters"));
  ASSERT_TRUE(group);
  // Node 1 is the end point of "L 5 5".
  std::dynamic_pointer_cast<PathItem>(group->members[0])->points[1]->anchor.x = NAN;
  EXPECT_EQ(error(*doc), "PathItem 'cut' holds a number that is not finite");

  // A fresh document each time; otherwise the NaN set earlier could be the one reported.
  doc = read();
  std::dynamic_pointer_cast<OtherItem>(doc->FindByName("label"))->bounds.top = INFINITY;
  EXPECT_EQ(error(*doc), "TextFrame 'label' holds a number that is not finite");

  doc = read();
  doc->ActiveArtboard()->rect.right = INFINITY;
  EXPECT_EQ(error(*doc), "the page area holds a number that is not finite");

  const std::filesystem::path out = std::filesystem::path(::testing::TempDir()) / "not-finite.svg";
  // A file left by an earlier run would make the last check fail although nothing was written now.
  std::filesystem::remove(out);
  try {
    // The document still has the infinite page edge from above. The file variant puts the path and
    // "not written" in front of the message WriteSvg gives.
    WriteSvgFile(*doc, out);
    ADD_FAILURE() << "written";
  } catch (const DataError& e) {
    EXPECT_EQ(std::string(e.what()),
              out.string() + ": not written: the page area holds a number that is not finite");
  }
  EXPECT_FALSE(std::filesystem::exists(out));
}

// A document that keeps its source is written to a file piece by piece: the
// same bytes as WriteSvg, and nothing at all when an edit cannot be made or
// the folder cannot take the file.
TEST(SvgWriterTest, AKeptSourceIsWrittenToTheFileAsWriteSvgGivesIt) {
  const std::string source = R"~(<svg xmlns="http://www.w3.org/2000/svg" width="10pt" height="10pt">
  <!-- kept -->
  <g id="letters"><path id="cut" d="M0 0 L 5 5"/><path id="keep" d="M1 1 L 2 2"/></g>
</svg>
)~";
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "kept-source";
  std::filesystem::create_directories(dir);
  const std::filesystem::path out = dir / "out.svg";
  // The last argument makes the document keep its source, so without edits it goes back byte for
  // byte, XML comment and line breaks included.
  auto doc = ReadSvgText(source, "a.svg", true);
  const auto file_text = [&] {
    // Binary mode, so that no newline translation can hide a difference in the bytes.
    std::ifstream in(out, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  WriteSvgFile(*doc, out);
  EXPECT_EQ(file_text(), source);

  auto group = std::dynamic_pointer_cast<GroupItem>(doc->FindByName("letters"));
  ASSERT_TRUE(group);
  // Moves the end point of "cut" from x 5 to 3. The file must now differ from the source but still
  // agree with WriteSvg.
  std::dynamic_pointer_cast<PathItem>(group->members[0])->points[1]->anchor.x = 3;
  WriteSvgFile(*doc, out);
  EXPECT_EQ(file_text(), WriteSvg(*doc));
  EXPECT_NE(file_text(), source);

  std::dynamic_pointer_cast<PathItem>(group->members[0])->points[1]->anchor.x = NAN;
  // The two successful writes left a file here; it has to go before its absence can prove
  // anything.
  std::filesystem::remove(out);
  EXPECT_THROW(WriteSvgFile(*doc, out), DataError);
  EXPECT_FALSE(std::filesystem::exists(out));

  // The finite value is put back so that the missing folder is the only reason left to fail. The
  // writer must not create that folder either.
  std::dynamic_pointer_cast<PathItem>(group->members[0])->points[1]->anchor.x = 3;
  EXPECT_THROW(WriteSvgFile(*doc, dir / "missing" / "out.svg"), PlatformError);
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

}  // namespace
}  // namespace norv::hostapp
