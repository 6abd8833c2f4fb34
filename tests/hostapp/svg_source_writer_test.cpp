// Saving a document read from a file: the file's bytes come back as they
// were, with what automation created in one new layer and what it changed or
// removed edited in place.
#include "hostapp/svg_source_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "hostapp/svg_reader.h"
#include "hostapp/svg_writer.h"
#include "hostapp/xml_span.h"
#include "platform/base/errors.h"

namespace norv::hostapp {
namespace {

const std::string kCard = std::string(NORV_TEST_SVG_DIR) + "/editor-card.svg";
// The tag is left open because further attributes may follow. The prefix is spelled out, so this
// matches only where the layer is written with `inkscape`; the namespace test builds its own start
// string.
const std::string kLayerStart = R"(<g inkscape:groupmode="layer" inkscape:label="Weeding lines")";

// Returns the text the reader keeps in `source`, which is null when a document is read with
// keeping turned off.
std::string ReadText(const std::string& file) {
  const auto doc = ReadSvgFile(file);
  return *doc->source;
}

// A red open line as the weeding tool creates it, through the layer's adder.
std::shared_ptr<PathItem> AddLine(Document& doc, HostPoint from, HostPoint to) {
  auto path = doc.CurrentLayer()->AddPath();
  // All three points of a node coincide, so the handles have no length and the segment is
  // straight.
  path->SetNodes({{from, from, from}, {to, to, to}});
  path->stroke_color = std::make_shared<RgbColor>(255, 0, 0);
  return path;
}

// The output without the layer group that starts at `layer_at`.
std::string WithoutLayer(const std::string& out, size_t layer_at) {
  const XmlElementSpan span = FindXmlElementSpan(out, layer_at);
  // The writer puts the layer on a line of its own, so the indentation before it and one line
  // break after it go too: "a\n  <g/>\n</svg>" becomes "a\n</svg>".
  size_t begin = span.begin, end = span.end;
  while (begin > 0 && out[begin - 1] == ' ') --begin;  // its indentation
  if (end < out.size() && out[end] == '\n') ++end;
  return out.substr(0, begin) + out.substr(end);
}

// Compares only the first `layers` layers, so `a` may have an extra one at its end. Bounds are
// compared exactly: the same text read by the same reader must give the same numbers. A failed
// ASSERT leaves this helper only, and the calling test goes on.
void ExpectSameItems(const Document& a, const Document& b, size_t layers) {
  ASSERT_GE(a.layers.size(), layers);
  ASSERT_GE(b.layers.size(), layers);
  for (size_t l = 0; l < layers; ++l) {
    const auto& x = a.layers[l]->items;
    const auto& y = b.layers[l]->items;
    // Has to stop here on a mismatch, since the loop below indexes `y` with the positions of `x`.
    ASSERT_EQ(x.size(), y.size()) << "layer " << l;
    for (size_t i = 0; i < x.size(); ++i) {
      EXPECT_EQ(x[i]->name, y[i]->name);
      EXPECT_EQ(x[i]->Kind(), y[i]->Kind());
      const HostRect p = x[i]->Bounds(), q = y[i]->Bounds();
      EXPECT_EQ(p.left, q.left) << x[i]->name;
      EXPECT_EQ(p.top, q.top) << x[i]->name;
      EXPECT_EQ(p.right, q.right) << x[i]->name;
      EXPECT_EQ(p.bottom, q.bottom) << x[i]->name;
    }
  }
}

TEST(SvgSourceWriterTest, AnUntouchedFileComesBackByteForByteWithTheNewLayerAtItsEnd) {
  const std::string source = ReadText(kCard);
  const auto doc = ReadSvgFile(kCard);
  EXPECT_EQ(WriteSvg(*doc, "Weeding lines"), source);  // nothing created: nothing added

  const HostPoint from{20.5, 30.25}, to{200, 30.25};
  AddLine(*doc, from, to);
  AddLine(*doc, {20.5, 30.25}, {20.5, 120});
  const std::string out = WriteSvg(*doc, "Weeding lines");
  const size_t layer_at = out.find(kLayerStart);
  ASSERT_NE(layer_at, std::string::npos) << out;
  // Both lines share one layer; a second start tag would mean one layer per created item.
  EXPECT_EQ(out.find(kLayerStart, layer_at + 1), std::string::npos);
  // The layer is the root's last child, the source declares the namespace.
  EXPECT_EQ(out.find("</svg>"), FindXmlElementSpan(out, layer_at).end + 1);
  EXPECT_EQ(WithoutLayer(out, layer_at), source);
  // The count must stay at one: a second declaration of the same prefix on the root would be a
  // duplicate attribute, which is malformed XML.
  size_t declarations = 0;
  for (size_t at = out.find("xmlns:inkscape="); at != std::string::npos;
       at = out.find("xmlns:inkscape=", at + 1)) {
    ++declarations;
  }
  EXPECT_EQ(declarations, 1u);

  // Read back: the same items where they were, the new ones in the host
  // frame where they were created (the viewBox has an offset and scales).
  const auto again = ReadSvgText(out, "again.svg");
  ASSERT_EQ(again->layers.size(), doc->layers.size() + 1);
  // The reference is a fresh read because `doc` now holds the two added lines in its current
  // layer, so its item counts would not match. This also shows that the lines are written to the
  // new layer only, not to the one they were created in.
  ExpectSameItems(*again, *ReadSvgFile(kCard), doc->layers.size());
  const auto& layer = *again->layers.back();
  EXPECT_EQ(layer.name, "Weeding lines");
  ASSERT_EQ(layer.items.size(), 2u);
  const auto line = std::dynamic_pointer_cast<PathItem>(layer.items[0]);
  ASSERT_TRUE(line);
  EXPECT_FALSE(line->filled);
  ASSERT_TRUE(line->stroked);
  const auto red = std::dynamic_pointer_cast<RgbColor>(line->stroke_color);
  ASSERT_TRUE(red);
  EXPECT_EQ(red->red, 255);
  EXPECT_EQ(red->green, 0);
  const auto nodes = line->Nodes();
  ASSERT_EQ(nodes.size(), 2u);
  // A tolerance is needed here: the coordinates go through the inverse of the viewBox mapping,
  // decimal text and the mapping again, which may round.
  EXPECT_NEAR(nodes[0].anchor.x, from.x, 1e-9);
  EXPECT_NEAR(nodes[0].anchor.y, from.y, 1e-9);
  EXPECT_NEAR(nodes[1].anchor.x, to.x, 1e-9);
  EXPECT_NEAR(nodes[1].anchor.y, to.y, 1e-9);
}

TEST(SvgSourceWriterTest, ChangedAndRemovedItemsAreEditedInPlaceAndNothingElse) {
  const std::string source = ReadText(kCard);
  // A second, untouched read serves as the reference, since `doc` is changed in place below.
  const auto original = ReadSvgFile(kCard);
  auto doc = ReadSvgFile(kCard);
  // "R" sits in a group with its own transform inside a layer.
  auto r = std::dynamic_pointer_cast<PathItem>(doc->FindByName("R"));
  ASSERT_TRUE(r);
  r->Translate(5, -2);
  // Taken after the move and before writing. The shift is in host coordinates, so the writer has
  // to undo the group's transform for R to read back at these bounds.
  const HostRect moved = r->Bounds();
  // Must be a reference: erasing from a copy would leave the document as it was.
  auto& card = doc->layers[0]->items;
  const auto sun = std::find_if(card.begin(), card.end(), [](auto& i) { return i->name == "sun"; });
  // Erasing the end iterator is undefined, so a missing item has to stop the test here.
  ASSERT_NE(sun, card.end());
  card.erase(sun);

  const std::string out = WriteSvg(*doc, "Weeding lines");
  EXPECT_EQ(out.find(kLayerStart), std::string::npos);
  EXPECT_EQ(out.find("id=\"sun\""), std::string::npos);
  // Up to the removed circle and from the end of R's group on, the bytes
  // are the source's; B, R's neighbour in the group, keeps its own text.
  const size_t sun_at = source.find("<circle");
  EXPECT_EQ(out.substr(0, sun_at), source.substr(0, sun_at));
  const size_t after_r = source.find("</g>", source.find("id=\"R\""));
  const std::string tail = source.substr(after_r);
  // Without this guard the unsigned subtraction below could wrap. The tail is measured from the
  // end because the edits before it shift all offsets.
  ASSERT_GE(out.size(), tail.size());
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
  const size_t b_at = source.find("<path id=\"B\"");
  const std::string b_text = source.substr(b_at, FindXmlElementSpan(source, b_at).end - b_at);
  EXPECT_NE(out.find(b_text), std::string::npos);

  const auto again = ReadSvgText(out, "again.svg");
  const HostRect back = again->FindByName("R")->Bounds();
  EXPECT_NEAR(back.left, moved.left, 1e-9);
  EXPECT_NEAR(back.top, moved.top, 1e-9);
  EXPECT_NEAR(back.right, moved.right, 1e-9);
  EXPECT_NEAR(back.bottom, moved.bottom, 1e-9);
  EXPECT_FALSE(again->FindByName("sun"));
  // These items were not touched, so their bounds must match exactly, unlike those of the moved R.
  for (const char* id : {"face", "badge", "B", "star-clone", "hours"}) {
    const HostRect a = again->FindByName(id)->Bounds(), b = original->FindByName(id)->Bounds();
    EXPECT_EQ(a.left, b.left) << id;
    EXPECT_EQ(a.top, b.top) << id;
    EXPECT_EQ(a.right, b.right) << id;
    EXPECT_EQ(a.bottom, b.bottom) << id;
  }
}

TEST(SvgSourceWriterTest, TheLayersNamespaceIsDeclaredOnlyWhereTheRootLacksIt) {
  struct Case {
    std::string source;
    std::string expected;  // with LAYER where the layer goes
  };
  const std::string ns = R"(xmlns="http://www.w3.org/2000/svg" width="10mm" height="10mm")";
  // A self-closed root has to be opened to hold the layer. A usable prefix already bound to the
  // namespace is reused; if `inkscape` is bound to something else, a numbered one is declared
  // beside it.
  for (const Case& c : std::vector<Case>{
           {"<svg " + ns + "/>",
            "<svg " + ns + " xmlns:inkscape=\"" + kEditorNamespace + "\">\nLAYER</svg>"},
           {"<svg " + ns + ">\n<!-- x --></svg>\n", "<svg " + ns + " xmlns:inkscape=\"" +
                                                        kEditorNamespace +
                                                        "\">\n<!-- x -->\nLAYER</svg>\n"},
           {"<svg " + ns + " xmlns:ink=\"" + kEditorNamespace + "\"></svg>",
            "<svg " + ns + " xmlns:ink=\"" + kEditorNamespace + "\">\nLAYER</svg>"},
           {"<svg " + ns + " xmlns:inkscape=\"urn:other\"></svg>",
            "<svg " + ns + " xmlns:inkscape=\"urn:other\" xmlns:inkscape1=\"" + kEditorNamespace +
                "\">\nLAYER</svg>"},
           // A prefix that is no XML name is never reused: "1ink:label" would
           // make the file malformed.
           {"<svg " + ns + " xmlns:1ink=\"" + kEditorNamespace + "\"></svg>",
            "<svg " + ns + " xmlns:1ink=\"" + kEditorNamespace + "\" xmlns:inkscape=\"" +
                kEditorNamespace + "\">\nLAYER</svg>"},
       }) {
    const auto doc = ReadSvgText(c.source, "small.svg");
    AddLine(*doc, {1, 2}, {3, 4});
    const std::string out = WriteSvg(*doc, "Weeding lines");
    // None of the sources has a group, so the first one found is the layer.
    const size_t layer_at = out.find("<g ");
    ASSERT_NE(layer_at, std::string::npos) << out;
    size_t begin = layer_at;
    while (begin > 0 && out[begin - 1] == ' ') --begin;
    // Takes in the line break after the layer, so LAYER stands for indentation, element and line
    // break together.
    const size_t end = FindXmlElementSpan(out, layer_at).end + 1;
    EXPECT_EQ(out.substr(0, begin) + "LAYER" + out.substr(end), c.expected);
    // The equals sign matters: "xmlns:ink=" matches neither "xmlns:inkscape=" nor "xmlns:1ink=",
    // so the last case falls through to `inkscape`.
    const std::string prefix = c.source.find("xmlns:ink=") != std::string::npos  ? "ink"
                               : c.source.find("urn:other") != std::string::npos ? "inkscape1"
                                                                                 : "inkscape";
    const std::string start =
        "<g " + prefix + ":groupmode=\"layer\" " + prefix + ":label=\"Weeding lines\"";
    EXPECT_EQ(out.compare(layer_at, start.size(), start), 0) << out;
    // Reading back fails on malformed output, such as a prefix that was never declared.
    EXPECT_NO_THROW(ReadSvgText(out, "again.svg")) << out;
  }
}

TEST(SvgSourceWriterTest, ARewrittenItemNamedByALabelGetsItsNamespaceDeclared) {
  const auto doc =
      ReadSvgText(R"(<svg xmlns="http://www.w3.org/2000/svg" width="10mm" height="10mm">
<path id="cut" d="M 1 1 L 5 5"/></svg>)",
                  "small.svg");
  // An id cannot contain a space, so this name has to be written as a label. That needs the
  // namespace although no layer is added.
  doc->layers[0]->items[0]->name = "cut line";
  const std::string out = WriteSvg(*doc, "Weeding lines");
  EXPECT_NE(out.find(std::string("xmlns:inkscape=\"") + kEditorNamespace + "\">"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(R"(inkscape:label="cut line")"), std::string::npos) << out;
  EXPECT_EQ(ReadSvgText(out, "again.svg")->layers[0]->items[0]->name, "cut line");
}

TEST(SvgSourceWriterTest, ADocumentReadWithoutItsSourceIsGeneratedAsBefore) {
  // The size limit is passed only to reach the third argument, which turns off keeping the source.
  const auto doc = ReadSvgFile(kCard, kDefaultMaxSvgFileBytes, false);
  EXPECT_FALSE(doc->source);
  const std::string out = WriteSvg(*doc);
  // With no source to copy from, the editor's own markup does not reach the output, while the
  // layers are still all written.
  EXPECT_EQ(out.find("sodipodi"), std::string::npos);
  EXPECT_EQ(ReadSvgText(out, "again.svg")->layers.size(), doc->layers.size());
}

}  // namespace
}  // namespace norv::hostapp
