/*
 * Exercises the SVG reader end to end: small SVG texts go in, and the resulting document tree, its
 * list of skipped parts or the thrown error is checked. Svg wraps a fragment in a root element,
 * Read turns the text into a Document, and the lookup and comparison helpers pick items out and
 * compare them in host points, whose y axis runs upward from the bottom of the page. Problems fall
 * into two kinds: a DataError that refuses the whole text, and an entry in left_out after which
 * the rest is still read. The expected error places depend on the exact length of the root tag
 * that Svg writes, so that tag and the tables of messages have to change together.
 */
#include "hostapp/svg_reader.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/base/errors.h"

namespace norv::hostapp {
namespace {

// With the default attributes the root tag is 195 characters long, so the body starts at column
// 196, the column that many expected messages below name. The default view box maps one user unit
// to one point, so a test can work out a host y as 100 minus the SVG y.
std::string Svg(const std::string& body,
                const std::string& root_attributes =
                    R"~(width="100pt" height="100pt" viewBox="0 0 100 100")~") {
  return R"~(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )~"
         R"~(xmlns:inkscape="http://www.inkscape.org/namespaces/inkscape" )~" +
         root_attributes + ">" + body + "</svg>";
}

// The name given here is what error messages and left_out entries start with, which is why the
// expectations below begin with "test.svg:".
std::shared_ptr<Document> Read(const std::string& text) {
  return ReadSvgText(text, "test.svg");
}

// Fetches a top-level item as a given type. A bad index or a wrong type records a failure and
// yields null instead of stopping the test, since a function that returns a value cannot use
// ASSERT. Callers that dereference the result at once rely on the item being there.
template <typename T>
std::shared_ptr<T> Item(const std::shared_ptr<Document>& doc, size_t index) {
  const auto items = doc->TopLevelItems();
  EXPECT_LT(index, items.size());
  // The expectation above does not leave the function, so this return keeps the indexing below in
  // range.
  if (index >= items.size()) return {};
  auto item = std::dynamic_pointer_cast<T>(items[index]);
  EXPECT_TRUE(item) << "item " << index << " is a " << items[index]->TypeName();
  return item;
}

::testing::AssertionResult Near(HostPoint actual, HostPoint expected, double tolerance = 1e-9) {
  // The tolerance applies to x and y separately, not to the distance between the points. A
  // coordinate that is not a number fails both comparisons and so counts as a mismatch.
  if (std::abs(actual.x - expected.x) <= tolerance &&
      std::abs(actual.y - expected.y) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") is not ("
                                       << expected.x << ", " << expected.y << ")~";
}

// Turns the outcome of a read into a string to compare. A read that succeeds gives "<no error>",
// which matches none of the expected messages, so a missing error fails the test. Exceptions of
// other types pass through and are reported by the test framework.
std::string ErrorOf(const std::string& text) {
  try {
    Read(text);
  } catch (const DataError& e) {
    return e.what();
  }
  return "<no error>";
}

// The list is copied into the return value, so it stays valid after the document made here is
// released.
std::vector<std::string> LeftOut(const std::string& text) {
  return Read(text)->left_out;
}

// One spelling of the root width and the canvas width it has to give, in points at 72 to the inch.
struct UnitCase {
  const char* width;
  double points;
};

class SvgUnitsTest : public ::testing::TestWithParam<UnitCase> {};

TEST_P(SvgUnitsTest, CanvasWidthInPoints) {
  // There is no viewBox here, so the canvas size comes from width and height alone. The height is
  // fixed at 10pt, which shows that the unit of one attribute does not affect the other.
  const auto doc = Read(Svg("", std::string("width=\"") + GetParam().width + "\" height=\"10pt\""));
  EXPECT_NEAR(doc->ActiveArtboard()->rect.right, GetParam().points, 1e-9);
  EXPECT_EQ(doc->ActiveArtboard()->rect.top, 10);
}

// A pixel is 1/96 inch, so 96px and a bare 96 both give 96 / 96 * 72 = 72 points. A pica is 12
// points, so 6pc is also 72, and 210mm is 210 / 25.4 * 72 = 595.2756.
INSTANTIATE_TEST_SUITE_P(Units, SvgUnitsTest,
                         ::testing::Values(UnitCase{"72pt", 72}, UnitCase{"1in", 72},
                                           UnitCase{"2.54cm", 72}, UnitCase{"25.4mm", 72},
                                           UnitCase{"96px", 72}, UnitCase{"96", 72},
                                           UnitCase{"6pc", 72},
                                           UnitCase{"210mm", 595.275590551181}));

// The view box is half the canvas in both directions, so the scale is 2 and the y axis is flipped
// over a height of 100. The point (10, 10) becomes (20, 100 - 20) = (20, 80), and (90, 40) becomes
// (180, 100 - 80) = (180, 20).
TEST(SvgReaderTest, UserUnitsBecomePointsWithTheYAxisUp) {
  const auto doc = Read(Svg(R"~(<path id="stroke1" d="M10 10 L 90 40"/>)~",
                            R"~(width="200pt" height="100pt" viewBox="0 0 100 50")~"));
  const HostRect page = doc->ActiveArtboard()->rect;
  EXPECT_EQ(page.left, 0);
  EXPECT_EQ(page.top, 100);
  EXPECT_EQ(page.right, 200);
  EXPECT_EQ(page.bottom, 0);
  auto path = Item<PathItem>(doc, 0);
  ASSERT_TRUE(path);
  EXPECT_EQ(path->name, "stroke1");
  EXPECT_TRUE(Near(path->points[0]->anchor, {20, 80}));
  EXPECT_TRUE(Near(path->points[1]->anchor, {180, 20}));
}

TEST(SvgReaderTest, ViewBoxKeepsItsAspectCentredUnlessToldOtherwise) {
  // A 100 x 100 view box in a 200 x 100 point canvas: scale 1, centred 50 points in.
  const std::string body = R"~(<path d="M0 0 L 100 100"/>)~";
  auto meet =
      Item<PathItem>(Read(Svg(body, R"~(width="200pt" height="100pt" viewBox="0 0 100 100")~")), 0);
  EXPECT_TRUE(Near(meet->points[0]->anchor, {50, 100}));
  EXPECT_TRUE(Near(meet->points[1]->anchor, {150, 0}));
  // With "none" each axis is scaled by itself: x by 200 / 100 = 2 and y by 1, so the corner (100,
  // 100) lands on (200, 0) with no centring.
  auto none = Item<PathItem>(
      Read(Svg(
          body,
          R"~(width="200pt" height="100pt" viewBox="0 0 100 100" preserveAspectRatio="none")~")),
      0);
  EXPECT_TRUE(Near(none->points[1]->anchor, {200, 0}));
  // xMinYMin keeps the uniform scale of 1 but puts the spare 100 points on the right, so the
  // origin stays at the left edge instead of 50 points in.
  auto left = Item<PathItem>(
      Read(Svg(
          body,
          R"~(width="200pt" height="100pt" viewBox="0 0 100 100" preserveAspectRatio="xMinYMin")~")),
      0);
  EXPECT_TRUE(Near(left->points[0]->anchor, {0, 100}));
}

// Without a viewBox a user unit is a pixel of 0.75 points, so 400 units make a canvas of 300
// points. Geometry units go through user units and back: 1in is 96 units, and 96 * 0.75 = 72
// points. The rectangle spans 72 to 144 because its width of 72pt comes back as 72 points.
TEST(SvgReaderTest, PixelsWithoutViewBoxAndGeometryUnits) {
  const auto doc = Read(Svg(R"~(<rect x="1in" y="0" width="72pt" height="10mm"/>)~",
                            R"~(width="400" height="400")~"));
  EXPECT_EQ(doc->ActiveArtboard()->rect.right, 300);
  auto rect = Item<PathItem>(doc, 0);
  const HostRect box = rect->Bounds();
  EXPECT_NEAR(box.left, 72, 1e-9);
  EXPECT_NEAR(box.right, 144, 1e-9);
  EXPECT_NEAR(box.top, 300, 1e-9);
  EXPECT_NEAR(box.Height(), 72 / 25.4 * 10, 1e-9);
}

// The element's own transform applies first and the group's translate(10,20) last; within one
// attribute the rightmost function applies first. In the fourth path, (1, 1) moves by 1 to (2, 1),
// by (5, 6) to (7, 7), and by the group to (17, 27), which is y = 73 on the page.
TEST(SvgReaderTest, TransformsComposeOutsideIn) {
  const auto doc = Read(Svg(R"~(
    <g transform="translate(10,20)">
      <path d="M0 0 L 10 0" transform="scale(2)"/>
      <path d="M10 0 L 20 0" transform="rotate(90 10 0)"/>
      <path d="M0 10" transform="skewX(45)"/>
      <path d="M1 1" transform="matrix(1 0 0 1 5 6) translate(1)"/>
      <path d="M0 0" transform="rotate(90) skewY(45), scale(1 2)"/>
    </g>)~"));
  auto group = Item<GroupItem>(doc, 0);
  ASSERT_EQ(group->members.size(), 5u);
  // Paths that consist of a single moveto still yield one point, which is what the cases for
  // members 2 to 4 read here.
  auto anchor = [&](size_t m, size_t p) {
    return std::dynamic_pointer_cast<PathItem>(group->members[m])->points[p]->anchor;
  };
  // Page y = 100 - SVG y.
  EXPECT_TRUE(Near(anchor(0, 1), {30, 80}));
  // The rotation is about (10, 0), so that point stays put and only the group moves it, to (20,
  // 20). The far end (20, 0) swings to (10, 10) and then to (20, 30), which is y = 70.
  EXPECT_TRUE(Near(anchor(1, 0), {20, 80}));
  EXPECT_TRUE(Near(anchor(1, 1), {20, 70}));
  EXPECT_TRUE(Near(anchor(2, 0), {20, 70}));
  EXPECT_TRUE(Near(anchor(3, 0), {17, 73}));
  EXPECT_TRUE(Near(anchor(4, 0), {10, 80}));
}

// Checks the point count, the closed flag and the box that each basic shape turns into. Items come
// out in source order, so the indices below follow the order of the elements.
TEST(SvgReaderTest, BasicShapes) {
  const auto doc = Read(Svg(R"~(
    <rect id="r" x="10" y="10" width="30" height="20"/>
    <rect id="rr" x="10" y="10" width="30" height="20" rx="5"/>
    <circle id="c" cx="50" cy="50" r="10"/>
    <ellipse id="e" cx="50" cy="50" rx="20" ry="10"/>
    <line id="l" x1="0" y1="0" x2="10" y2="10"/>
    <polyline id="pl" points="0,0 10,0 10,10"/>
    <polygon id="pg" points="0 0 10 0 10 10"/>
    <rect width="0" height="5"/>
    <circle r="0"/>)~"));
  const auto items = doc->TopLevelItems();
  ASSERT_EQ(items.size(), 7u);  // the empty rectangle and circle draw nothing
  auto path = [&](size_t i) { return std::dynamic_pointer_cast<PathItem>(items[i]); };
  EXPECT_EQ(path(0)->points.size(), 4u);
  EXPECT_TRUE(path(0)->closed);
  // Only rx is given, so ry takes the same value and all four corners are rounded. Each corner
  // needs the two ends of its arc, which gives eight points instead of four.
  EXPECT_EQ(path(1)->points.size(), 8u);
  const HostRect rounded = path(1)->Bounds();
  EXPECT_NEAR(rounded.left, 10, 1e-9);
  EXPECT_NEAR(rounded.top, 90, 1e-9);
  EXPECT_NEAR(rounded.Width(), 30, 1e-9);
  // A circle is four curve segments with anchors at its extremes, so its box is exact. Its length
  // is only close to 2 * pi * 10 = 62.83, hence the wider tolerance there.
  EXPECT_EQ(path(2)->points.size(), 4u);
  const HostRect circle = path(2)->Bounds();
  EXPECT_NEAR(circle.left, 40, 1e-9);
  EXPECT_NEAR(circle.top, 60, 1e-9);
  EXPECT_NEAR(circle.Width(), 20, 1e-9);
  EXPECT_NEAR(path(2)->Length(), 2 * 3.14159265358979 * 10, 0.01);
  EXPECT_NEAR(path(3)->Bounds().Width(), 40, 1e-9);
  EXPECT_FALSE(path(4)->closed);
  EXPECT_EQ(path(4)->points.size(), 2u);
  EXPECT_FALSE(path(5)->closed);
  EXPECT_EQ(path(5)->points.size(), 3u);
  EXPECT_TRUE(path(6)->closed);
  EXPECT_EQ(path(6)->points.size(), 3u);
}

// A path element with several moveto commands becomes one compound item with a member path per
// subpath. The name sits on the compound, while fill and fill rule are repeated on each member. Z
// closes a member without adding a repeated point, so the outer square has four points.
TEST(SvgReaderTest, SubPathsMakeACompoundPath) {
  const auto doc = Read(Svg(R"~(<path id="O" fill-rule="evenodd" fill="#123456"
      d="M10 10 H 90 V 90 H 10 Z M 20 20 V 80 H 80 V 20 Z M 30 30 L 40 40"/>)~"));
  auto compound = Item<CompoundPathItem>(doc, 0);
  ASSERT_TRUE(compound);
  EXPECT_EQ(compound->Kind(), 1);
  EXPECT_EQ(compound->name, "O");
  ASSERT_EQ(compound->paths.size(), 3u);
  EXPECT_TRUE(compound->paths[0]->closed);
  EXPECT_TRUE(compound->paths[1]->closed);
  EXPECT_FALSE(compound->paths[2]->closed);
  EXPECT_EQ(compound->paths[0]->points.size(), 4u);
  for (const auto& member : compound->paths) {
    EXPECT_TRUE(member->evenodd);
    EXPECT_TRUE(member->filled);
    auto fill = std::dynamic_pointer_cast<RgbColor>(member->fill_color);
    ASSERT_TRUE(fill);
    EXPECT_EQ(fill->red, 0x12);
    EXPECT_EQ(fill->blue, 0x56);
  }
}

// A clipping group holds its clip path as member 0 and the clipped content after it. A group
// element takes the clip in itself and keeps its name; a single shape is wrapped in a new group,
// in which the shape is member 1 and still carries its own id.
TEST(SvgReaderTest, ClipPathsMakeClippingGroups) {
  const auto doc = Read(Svg(R"~(
    <defs><clipPath id="badge"><circle cx="50" cy="50" r="40"/></clipPath></defs>
    <g id="logo" clip-path="url(#badge)">
      <rect x="0" y="0" width="100" height="50" fill="red"/>
      <rect x="0" y="50" width="100" height="50" fill="blue"/>
    </g>
    <rect id="cut" x="0" y="0" width="100" height="100" clip-path="url(#badge)"/>
    <rect id="plain" width="10" height="10" clip-path="url(#missing)"/>)~"));
  auto logo = Item<GroupItem>(doc, 0);
  ASSERT_TRUE(logo);
  EXPECT_EQ(logo->name, "logo");
  EXPECT_TRUE(logo->clipped);
  ASSERT_EQ(logo->members.size(), 3u);
  auto clip = std::dynamic_pointer_cast<PathItem>(logo->members[0]);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name, "badge");
  // The clip outline carries no paint, though fill on an SVG shape is black by default. Painted,
  // it would show up as artwork of its own.
  EXPECT_FALSE(clip->filled);
  EXPECT_FALSE(clip->stroked);
  EXPECT_NEAR(logo->Bounds().Width(), 80, 1e-9);  // the clip path's box
  auto cut = Item<GroupItem>(doc, 1);
  ASSERT_TRUE(cut);
  EXPECT_TRUE(cut->clipped);
  ASSERT_EQ(cut->members.size(), 2u);
  EXPECT_EQ(cut->members[1]->name, "cut");
  EXPECT_TRUE(Item<PathItem>(doc, 2));  // a reference to nothing clips nothing
}

// Text and images are kept as a box plus their content, not as outlines. The box of a text is
// estimated from its font size and character count, so these figures are a rule of the reader and
// not the measure of a real font.
TEST(SvgReaderTest, TextAndImagesAreOtherItemsWithBounds) {
  const auto doc = Read(Svg(R"~(
    <text id="slogan" x="10" y="50" font-size="20" fill="#00f">OPEN <tspan>24h</tspan></text>
    <text id="sized" x="10" y="90" style="font-size:10px" textLength="50" text-anchor="middle">Hi</text>
    <image id="photo" x="60" y="10" width="30" height="20" xlink:href="shop.png"/>)~"));
  auto text = Item<OtherItem>(doc, 0);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->Kind(), int(PageItemKind::TextFrame));
  // Text inside the nested tspan is joined to the text around it, with the space between them
  // kept.
  EXPECT_EQ(text->contents, "OPEN 24h");
  EXPECT_NEAR(text->bounds.left, 10, 1e-9);
  EXPECT_NEAR(text->bounds.top, 100 - (50 - 16), 1e-9);  // ascent 0.8 of the size
  EXPECT_NEAR(text->bounds.bottom, 100 - (50 + 4), 1e-9);
  // "OPEN 24h" has 8 characters including the space, each taken as 0.6 of the size 20, so the box
  // is 8 * 12 = 96 points wide.
  EXPECT_NEAR(text->bounds.Width(), 8 * 0.6 * 20, 1e-9);
  EXPECT_TRUE(text->filled);
  auto sized = Item<OtherItem>(doc, 1);
  // textLength replaces the estimated width, and the middle anchor puts half of it to the left of
  // x: 10 - 50 / 2 = -15.
  EXPECT_NEAR(sized->bounds.left, -15, 1e-9);
  EXPECT_NEAR(sized->bounds.Width(), 50, 1e-9);
  EXPECT_NEAR(sized->bounds.Height(), 10, 1e-9);
  auto image = Item<OtherItem>(doc, 2);
  EXPECT_EQ(image->Kind(), int(PageItemKind::Placed));
  EXPECT_EQ(image->file, "shop.png");
  EXPECT_NEAR(image->bounds.left, 60, 1e-9);
  EXPECT_NEAR(image->bounds.top, 90, 1e-9);
  EXPECT_NEAR(image->bounds.right, 90, 1e-9);
  EXPECT_NEAR(image->bounds.bottom, 70, 1e-9);
}

// Each path covers one way of giving a paint: inherited, from a class or id rule, from a style
// attribute, in a device colour space, as a reference, or by keyword. The group supplies a red
// fill, a navy stroke and a blue current colour, so an expected value that matches those shows
// inheritance at work.
TEST(SvgReaderTest, PaintFromAttributesStylesAndInheritance) {
  const auto doc = Read(Svg(R"~(
    <style>.warn { fill: orange } #special { stroke: #0f0 }</style>
    <linearGradient id="shine"/>
    <g fill="rgb(255, 0, 0)" stroke="navy" color="#0000ff">
      <path id="a" d="M0 0 L 1 1"/>
      <path id="b" d="M0 0 L 1 1" style="fill:none; stroke: rgb(50%,0%,100%)"/>
      <path id="c" d="M0 0 L 1 1" class="warn"/>
      <path id="special" d="M0 0 L 1 1" class="warn" fill="black" style="fill:#abc"/>
      <path id="d" d="M0 0 L 1 1" fill="device-cmyk(0 1 1 0)" stroke="device-cmyk(0% 0% 0% 50%)"/>
      <path id="e" d="M0 0 L 1 1" fill="device-gray(0.25)" stroke="currentColor"/>
      <path id="f" d="M0 0 L 1 1" fill="url(#shine)" stroke="url(#nothing) #ff0000"/>
      <path id="g" d="M0 0 L 1 1" fill="inherit" stroke="transparent"/>
    </g>
    <path id="h" d="M0 0 L 1 1"/>)~"));
  auto group = Item<GroupItem>(doc, 0);
  ASSERT_EQ(group->members.size(), 8u);
  // Renders a colour as "r,g,b" so that a mismatch is readable. A null colour or one of another
  // model gives "not rgb" instead of a crash. The casts drop any fraction, so 50% of 255, which is
  // 127.5, reads as 127.
  auto rgb = [](const ColorRef& c) {
    auto color = std::dynamic_pointer_cast<RgbColor>(c);
    if (!color) return std::string("not rgb");
    return std::to_string(int(color->red)) + "," + std::to_string(int(color->green)) + "," +
           std::to_string(int(color->blue));
  };
  auto m = [&](size_t i) { return group->members[i]; };
  EXPECT_EQ(rgb(m(0)->fill_color), "255,0,0");
  EXPECT_EQ(rgb(m(0)->stroke_color), "0,0,128");
  EXPECT_FALSE(m(1)->filled);
  EXPECT_EQ(rgb(m(1)->stroke_color), "127,0,255");
  EXPECT_EQ(rgb(m(2)->fill_color), "255,165,0");
  EXPECT_EQ(rgb(m(3)->fill_color), "170,187,204");  // style attribute wins over class and attribute
  // The stroke has no competitor on the element itself, so the id rule's value beats the navy that
  // the group would pass down.
  EXPECT_EQ(rgb(m(3)->stroke_color), "0,255,0");
  auto cmyk = std::dynamic_pointer_cast<CmykColor>(m(4)->fill_color);
  ASSERT_TRUE(cmyk);
  // Components given as 0 to 1 are stored as percentages of ink, so 1 becomes 100; the stroke's
  // 50% is stored as 50.
  EXPECT_EQ(cmyk->magenta, 100);
  EXPECT_EQ(cmyk->yellow, 100);
  EXPECT_EQ(cmyk->cyan, 0);
  EXPECT_EQ(std::dynamic_pointer_cast<CmykColor>(m(4)->stroke_color)->black, 50);
  auto gray = std::dynamic_pointer_cast<GrayColor>(m(5)->fill_color);
  ASSERT_TRUE(gray);
  // The gray value is an amount of ink, while device-gray counts light, so 0.25 is turned round
  // into (1 - 0.25) * 100 = 75.
  EXPECT_EQ(gray->gray, 75);
  EXPECT_EQ(rgb(m(5)->stroke_color), "0,0,255");
  // A reference that resolves gives a gradient colour. The stroke's reference finds nothing, so
  // the colour written after it is used in its place.
  EXPECT_EQ(m(6)->fill_color->Model(), ColorModel::Gradient);
  EXPECT_TRUE(m(6)->filled);
  EXPECT_EQ(rgb(m(6)->stroke_color), "255,0,0");
  EXPECT_EQ(rgb(m(7)->fill_color), "255,0,0");
  // A transparent paint is read as no stroke at all rather than as a colour.
  EXPECT_FALSE(m(7)->stroked);
  auto outside = Item<PathItem>(doc, 1);
  EXPECT_EQ(rgb(outside->fill_color), "0,0,0");  // SVG's default fill
  EXPECT_FALSE(outside->stroked);
}

// Content outside any layer group goes into a default layer, "Layer 1", which here comes first. A
// layer takes its name from its label and, failing that, from its id, as "Frame" shows. The layer
// with display:none is dropped, so three layers remain, not four.
TEST(SvgReaderTest, LayerGroupsBecomeLayers) {
  const auto doc = Read(Svg(R"~(
    <path id="loose" d="M0 0 L 1 1"/>
    <g inkscape:groupmode="layer" inkscape:label="Letters" id="layer2">
      <path id="N" d="M0 0 L 1 1"/><path id="O" d="M0 0 L 1 1"/>
      <g id="pair"><path d="M0 0 L 1 1"/></g>
    </g>
    <g inkscape:groupmode="layer" id="Cut lines" style="display:none"><path d="M0 0 L 1 1"/></g>
    <g inkscape:groupmode="layer" id="Frame"><rect width="10" height="10"/></g>)~"));
  ASSERT_EQ(doc->layers.size(), 3u);
  EXPECT_EQ(doc->layers[0]->name, "Layer 1");
  EXPECT_EQ(doc->layers[1]->name, "Letters");
  EXPECT_EQ(doc->layers[2]->name, "Frame");
  ASSERT_EQ(doc->layers[1]->items.size(), 3u);
  EXPECT_EQ(doc->layers[1]->items[0]->name, "N");
  // A group nested in a layer stays a group item and does not become a layer; 3 is the kind of a
  // group.
  EXPECT_EQ(doc->layers[1]->items[2]->Kind(), 3);
  const auto top = doc->TopLevelItems();
  // The top level runs through the layers in order without counting the layers themselves: one
  // loose path, the three items of Letters, and the rectangle in Frame.
  ASSERT_EQ(top.size(), 5u);
  EXPECT_EQ(top[0]->name, "loose");
  // Compares the references, so the lookup has to give the very item held by the layer and not an
  // equal copy.
  EXPECT_EQ(doc->FindByName("N"), doc->layers[1]->items[0]);
}

// A use of a single shape yields that shape directly, named after the use. The second use refers
// to the first, so both offsets add up: the point (10, 0) moves by 20 to (30, 0) and then by 30
// down, which is y = 70 on the page.
TEST(SvgReaderTest, UseRepeatsAnElement) {
  const auto doc = Read(Svg(R"~(
    <defs><path id="star" d="M0 0 L 10 0 L 5 8 Z"/></defs>
    <use id="star2" href="#star" x="20" y="0"/>
    <use xlink:href="#star2" x="0" y="30"/>)~"));
  auto first = Item<PathItem>(doc, 0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->name, "star2");
  EXPECT_TRUE(Near(first->points[1]->anchor, {30, 100}));
  auto second = Item<PathItem>(doc, 1);
  EXPECT_TRUE(Near(second->points[1]->anchor, {30, 70}));
  // An element that refers to itself is not fatal; it is left out and the loop is named in the
  // list.
  const auto self = LeftOut(Svg(R"~(<use id="u" href="#u"/>)~"));
  ASSERT_EQ(self.size(), 1u);
  EXPECT_NE(self[0].find("refers to itself through 'u'"), std::string::npos) << self[0];
}

// One input that has to make the whole read fail. The text is a std::string because later tables
// build it with Svg.
struct BadCase {
  const char* name;
  std::string text;
  const char* message;  // expected at the start, after "test.svg:"
};

class SvgBadInputTest : public ::testing::TestWithParam<BadCase> {};

// Asks only that the error starts with the place and message, so a case may leave the tail open;
// rfind with position 0 tests for a prefix. The error is streamed out to show the real text when a
// case fails.
TEST_P(SvgBadInputTest, FailsWithThePlace) {
  const std::string error = ErrorOf(GetParam().text);
  EXPECT_EQ(error.rfind(std::string("test.svg:") + GetParam().message, 0), 0u) << error;
}

// Places count from 1, as row:column. In the loop case the declaration begins after the 15
// characters of the doctype opening, hence 1:16. The chain of entities grows twentyfold per step,
// so the last one stands for 20^5 = 3.2 million copies of the first, and that case fixes only the
// row of the error.
INSTANTIATE_TEST_SUITE_P(
    Errors, SvgBadInputTest,
    ::testing::Values(
        BadCase{"NotSvg", "<html><body/></html>",
                "1:1: not an SVG document (the root element is <html>)"},
        BadCase{"Empty", "", "1:1: malformed XML"},
        BadCase{"Unclosed", "<svg xmlns=\"http://www.w3.org/2000/svg\">\n<g>\n</svg>",
                "3:3: malformed XML"},
        BadCase{"EntitiesBeyondTheBound",
                "<!DOCTYPE svg [<!ENTITY a \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\">"
                "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
                "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
                "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">]>"
                "<svg xmlns=\"http://www.w3.org/2000/svg\"><desc>&f;</desc></svg>",
                "1:"},
        BadCase{"EntityInALoop",
                "<!DOCTYPE svg [<!ENTITY a \"&b;\"><!ENTITY b \"&a;\">]>"
                "<svg xmlns=\"http://www.w3.org/2000/svg\"><desc>&a;</desc></svg>",
                "1:16: entity refers to itself"}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

// Renderers' error rules: the element or attribute in error is left out or
// read at its initial value, the rest of the file is read, and the place and
// reason are listed once.
struct LeftOutCase {
  const char* name;
  std::string text;
  // Compared in full, unlike the message of BadCase, so wording, place and the remedy at the end
  // all have to match.
  std::string message;  // after "test.svg:"
  size_t items;         // top-level items still read
};

class SvgLeftOutTest : public ::testing::TestWithParam<LeftOutCase> {};

// Requires exactly one entry, so an error that is reported twice, or that sets off a second one,
// fails the case. The item count shows what survived of the faulty element and its neighbours.
TEST_P(SvgLeftOutTest, IsListedWithItsPlaceAndTheRestRead) {
  const auto doc = Read(GetParam().text);
  ASSERT_EQ(doc->left_out.size(), 1u);
  EXPECT_EQ(doc->left_out[0], "test.svg:" + GetParam().message);
  EXPECT_EQ(doc->TopLevelItems().size(), GetParam().items);
}

// A sound path put in front of a faulty element, to show that the rest is still read. It is 31
// characters long, which moves the faulty element from column 196 to 227, as the messages below
// expect.
const std::string kOk = R"~(<path id="ok" d="M 0 0 L 1 1"/>)~";

// Characters within an attribute also count from 1: "M 1 2 L 3 4 L 5" has 15, so a number missing
// at its end is reported at 16. An element drawn in part or with an initial value still counts as
// an item, whereas in the cases with kOk the one item left is that path. The unknown width is one
// of those, since its initial value leaves a rectangle with nothing to draw.
INSTANTIATE_TEST_SUITE_P(
    ErrorRules, SvgLeftOutTest,
    ::testing::Values(
        LeftOutCase{"PathDataUpToItsError", Svg("\n  <path id=\"p\" d=\"M 1 2 L 3 4 L 5\"/>"),
                    "2:3: <path id=\"p\">: bad path data at character 16 of d: expected a number; "
                    "drawn up to there",
                    1},
        LeftOutCase{"PathDataWithoutMoveto", Svg(kOk + "<path d=\"L 1 1\"/>"),
                    "1:227: <path>: bad path data at character 1 of d: path data must start with "
                    "a moveto; left out",
                    1},
        LeftOutCase{"UnknownUnit", Svg(kOk + "<rect width=\"3furlong\" height=\"1\"/>"),
                    "1:227: <rect>: width: unknown unit 'furlong' in '3furlong'; its initial "
                    "value is used",
                    1},
        LeftOutCase{"InheritOnAGeometryAttribute",
                    Svg("<rect x=\"inherit\" width=\"1\" height=\"1\"/>"),
                    "1:196: <rect>: x: bad length 'inherit'; its initial value is used", 1},
        LeftOutCase{"UnknownRootUnit", Svg(kOk, "width=\"5qq\" height=\"5pt\""),
                    "1:1: <svg>: width: unknown unit 'qq' in '5qq'; its initial value is used", 1},
        LeftOutCase{"BadColour", Svg("<path d=\"M0 0 L 1 1\" fill=\"#12345\"/>"),
                    "1:196: <path>: fill: bad colour '#12345'; not applied", 1},
        LeftOutCase{"BadTransform", Svg("<path d=\"M0 0 L 1 1\" transform=\"spin(3)\"/>"),
                    "1:196: <path>: bad transform at character 1: unknown transform 'spin'; not "
                    "applied",
                    1},
        LeftOutCase{"TransformWithoutItsParenthesis",
                    Svg("<path d=\"M0 0 L 1 1\" transform=\"scale(2\"/>"),
                    "1:196: <path>: bad transform at character 6: missing ')'; not applied", 1},
        LeftOutCase{"MatrixOfFiveNumbers",
                    Svg("<path d=\"M0 0 L 1 1\" transform=\"matrix(1 0 0 1 5)\"/>"),
                    "1:196: <path>: bad transform at character 1: wrong number of values for "
                    "matrix; not applied",
                    1},
        LeftOutCase{"OddPoints", Svg("<polygon points=\"1 2 3 4 5 6 7\"/>"),
                    "1:196: <polygon>: points: an odd number of coordinates; the last is left out",
                    1},
        LeftOutCase{"PointsUpToTheirError", Svg("<polyline points=\"1 2 3 4 x 6\"/>"),
                    "1:196: <polyline>: bad points at character 9: expected a number; drawn up "
                    "to there",
                    1},
        LeftOutCase{"NegativeSize", Svg(kOk + "<rect width=\"-1\" height=\"2\"/>"),
                    "1:227: <rect>: negative width or height; left out", 1},
        LeftOutCase{"NegativeRadius", Svg(kOk + "<circle r=\"-1\"/>"),
                    "1:227: <circle>: negative radius; left out", 1},
        LeftOutCase{"NegativeCornerRadiusIsAuto",
                    Svg("<rect width=\"4\" height=\"2\" rx=\"-1\" ry=\"1\"/>"),
                    "1:196: <rect>: rx: negative; its initial value is used", 1},
        LeftOutCase{"BadViewBox", Svg(kOk, "viewBox=\"0 0 10\""),
                    "1:1: <svg>: viewBox needs four numbers; not applied", 1},
        LeftOutCase{"ViewBoxOfNoWidth",
                    Svg(kOk + "<svg viewBox=\"0 0 0 10\"><rect width=\"1\" height=\"1\"/></svg>"),
                    "1:227: <svg>: viewBox: zero width or height; nothing of the element is "
                    "drawn",
                    1},
        LeftOutCase{"BadAspectRatio",
                    Svg(kOk, "viewBox=\"0 0 10 10\" preserveAspectRatio=\"xLeft\""),
                    "1:1: <svg>: bad preserveAspectRatio 'xLeft'; its initial value is used", 1},
        LeftOutCase{"MissingUseTarget", Svg(kOk + "<use id=\"u\" href=\"#nowhere\"/>"),
                    "1:227: <use id=\"u\">: use refers to a missing element 'nowhere'; left out",
                    1},
        LeftOutCase{"UseOfAnotherFile", Svg(kOk + "<use href=\"other.svg#a\"/>"),
                    "1:227: <use>: use refers to no element of this file ('other.svg#a'); left "
                    "out",
                    1},
        LeftOutCase{"RecursiveUse",
                    Svg("<g id=\"g\"><use id=\"u\" href=\"#g\"/><path d=\"M0 0 L1 1\"/></g>"),
                    "1:206: <use id=\"u\">: use refers to itself through 'g'; left out", 1},
        LeftOutCase{"BadClipPathValue", Svg("<path d=\"M0 0 L 1 1\" clip-path=\"#c\"/>"),
                    "1:196: <path>: clip-path: bad shape '#c'; not applied", 1},
        LeftOutCase{"BadStyleDeclaration", Svg("<path d=\"M0 0 L 1 1\" style=\"fill red\"/>"),
                    "1:196: <path>: style: bad style declaration 'fill red'; left out", 1},
        LeftOutCase{"BadVisibility", Svg("<path d=\"M0 0 L 1 1\" visibility=\"gone\"/>"),
                    "1:196: <path>: visibility: bad visibility 'gone'; not applied", 1}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

// Both uses run into the same faulty rectangle, so the entry is tied to the place of the rectangle
// and not to the uses. Its column is 196 plus the 6 characters of the defs tag, 202.
TEST(SvgReaderTest, WhatIsLeftOutIsListedOncePerPlace) {
  // Copies of an element in error repeat its error; the list names it once.
  const auto doc = Read(Svg(R"~(<defs><rect id="r" width="-1" height="1"/></defs>
    <use href="#r"/><use href="#r"/>)~"));
  ASSERT_EQ(doc->left_out.size(), 1u);
  EXPECT_NE(doc->left_out[0].find("test.svg:1:202: <rect id=\"r\">: negative width"),
            std::string::npos)
      << doc->left_out[0];
  EXPECT_TRUE(LeftOut(Svg(kOk)).empty());
}

// Nesting beyond the limit refuses the whole text instead of leaving out a part. The 300 groups
// lie clearly above 256, so the test does not pin the exact edge.
TEST(SvgReaderTest, ExcessiveNestingIsRefused) {
  std::string deep;
  for (int i = 0; i < 300; ++i) deep += "<g>";
  for (int i = 0; i < 300; ++i) deep += "</g>";
  EXPECT_NE(ErrorOf(Svg(deep)).find("nested deeper than 256"), std::string::npos);
}

// For a file the message starts with its path and has no row or column, as there is no text to
// point into.
TEST(SvgReaderTest, FilesThatCannotBeReadAreNamed) {
  try {
    ReadSvgFile("/nonexistent/sign.svg");
    FAIL();
  } catch (const DataError& e) {
    EXPECT_STREQ(e.what(), "/nonexistent/sign.svg: no such file");
  }
}

// Each rule writes a different last digit, so the blue component tells which rule won. The order
// tested is id over tag with class, over class, over tag, over the universal selector, with a
// style attribute above them.
TEST(SvgReaderTest, StyleRulesApplyBySpecificityThenInTheirOrder) {
  const auto doc = Read(Svg(R"~(
    <style>
      * { fill: #000001 }  rect { fill: #000002 }  .a { fill: #000003; stroke: #000004 }
      rect.a { fill: #000005 }  #x { fill: #000006 }  .b { fill: #000007 }
    </style>
    <rect id="r" class="a" width="1" height="1"/>
    <path id="p" class="a" d="M0 0 L 1 1"/>
    <rect id="x" class="a" width="1" height="1"/>
    <path id="twice" class="b  a a" d="M0 0 L 1 1"/>
    <g class="a"><path id="own" d="M0 0 L 1 1" style="STROKE: #000008"/></g>)~"));
  // Looks an item up by name and gives its fill or stroke as "r,g,b". The two fixed words keep a
  // lost item apart from an item without an RGB colour.
  auto hex = [&](const char* name, bool fill) {
    const PageItemRef item = doc->FindByName(name);
    if (!item) return std::string("missing");
    auto color = std::dynamic_pointer_cast<RgbColor>(fill ? item->fill_color : item->stroke_color);
    if (!color) return std::string("not rgb");
    return std::to_string(int(color->red)) + "," + std::to_string(int(color->green)) + "," +
           std::to_string(int(color->blue));
  };
  EXPECT_EQ(hex("r", true), "0,0,5");  // tag.class over .class over tag over *
  EXPECT_EQ(hex("p", true), "0,0,3");
  EXPECT_EQ(hex("p", false), "0,0,4");
  EXPECT_EQ(hex("x", true), "0,0,6");
  // Equal specificity: the later rule, however the classes are listed.
  EXPECT_EQ(hex("twice", true), "0,0,7");
  EXPECT_EQ(hex("own", true), "0,0,1");   // a rule for the element beats what it inherits
  EXPECT_EQ(hex("own", false), "0,0,8");  // property names of a style attribute ignore case
}

// Both paths are read, but the reference resolves to the first one. Their lengths of 10 and 20
// tell them apart, and the copy ends at x = 10.
TEST(SvgReaderTest, TheFirstElementOfAnIdIsTheOneReferred) {
  const auto doc = Read(Svg(R"~(
    <path id="a" d="M0 0 L 10 0"/><path id="a" d="M0 0 L 20 0"/><use id="copy" href="#a"/>)~"));
  auto copy = std::dynamic_pointer_cast<PathItem>(doc->FindByName("copy"));
  ASSERT_TRUE(copy);
  EXPECT_TRUE(Near(copy->points[1]->anchor, {10, 100}));
}

// The nesting of 100000 is far beyond the limit of 256 and yet has to be read, because that limit
// covers the walk over drawn groups, not metadata or spans within a text. Code that recursed once
// per level here could run out of stack, so these parts need loops.
TEST(SvgReaderTest, DeepContentOutsideTheWalkCostsNoStack) {
  const int kDeep = 100000;
  std::string metadata = "<metadata>", text = "<text id=\"t\" x=\"0\" y=\"10\">";
  for (int i = 0; i < kDeep; ++i) metadata += "<x>", text += "<tspan>";
  text += "deep";
  for (int i = 0; i < kDeep; ++i) metadata += "</x>", text += "</tspan>";
  const auto doc = Read(Svg(metadata + "</metadata>" + text + "</text>"));
  auto read = std::dynamic_pointer_cast<OtherItem>(doc->FindByName("t"));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->contents, "deep");
}

// Layer groups are handled apart from plain groups, so the limit is checked for them as well;
// otherwise nested layers could go past it.
TEST(SvgReaderTest, LayersCountTowardsTheNestingLimit) {
  std::string deep;
  for (int i = 0; i < 300; ++i) deep += "<g inkscape:groupmode=\"layer\">";
  for (int i = 0; i < 300; ++i) deep += "</g>";
  EXPECT_NE(ErrorOf(Svg(deep)).find("nested deeper than 256"), std::string::npos);
}

// Numbers that are finite as written but not after units, transforms or sums,
// and numbers beyond the range of doubles inside colours.
INSTANTIATE_TEST_SUITE_P(
    OutOfRange, SvgBadInputTest,
    ::testing::Values(
        BadCase{"HugeCanvas", Svg("", "width=\"1e308in\" height=\"10mm\" viewBox=\"0 0 10 10\""),
                "1:1: <svg>: width: out of range"},
        BadCase{"TinyViewBox",
                Svg("", "width=\"1e300pt\" height=\"1e300pt\" viewBox=\"0 0 1e-300 1e-300\""),
                "1:1: <svg>: viewBox: coordinates out of range"},
        BadCase{"HugeScale", Svg("<rect width=\"10\" height=\"10\" transform=\"scale(1e308)\"/>"),
                "1:196: <rect>: coordinates out of range"},
        BadCase{
            "ScalesMultiplied",
            Svg("<g transform=\"scale(1e200) scale(1e200)\"><rect width=\"1\" height=\"1\"/></g>"),
            "1:196: <g>: transform: coordinates out of range"},
        BadCase{"RelativeSum", Svg("<path d=\"M1e308 0 l1e308 0\"/>"),
                "1:196: <path>: coordinates out of range"},
        BadCase{"CornerSum", Svg("<rect x=\"1.5e308\" width=\"1.5e308\" height=\"1\"/>"),
                "1:196: <rect>: coordinates out of range"},
        BadCase{"LengthUnit", Svg("<rect width=\"1e308mm\" height=\"1\"/>"),
                "1:196: <rect>: width: out of range"},
        BadCase{"FontSize", Svg("<text font-size=\"1e308in\">A</text>"),
                "1:196: <text>: font-size: out of range"},
        BadCase{"FontPercent", Svg("<g font-size=\"1e308\"><text font-size=\"200%\">A</text></g>"),
                "1:217: <text>: font-size: out of range"},
        BadCase{"TextBox", Svg("<text x=\"1e308\" font-size=\"1e308\">AB</text>"),
                "1:196: <text>: coordinates out of range"},
        BadCase{"UseOffset",
                Svg("<rect id=\"r\" width=\"1\" height=\"1\"/><use href=\"#r\" x=\"1e308\" "
                    "transform=\"scale(10)\"/>"),
                "1:231: <use>: x, y: coordinates out of range"},
        BadCase{"NestedViewport",
                Svg("<svg viewBox=\"0 0 1e-300 1e-300\" width=\"1e10\" height=\"1e10\"><rect "
                    "width=\"1\" height=\"1\"/></svg>"),
                "1:196: <svg>: viewBox: coordinates out of range"},
        BadCase{"RgbBeyondDoubles", Svg("<rect width=\"1\" height=\"1\" fill=\"rgb(1e999,0,0)\"/>"),
                "1:196: <rect>: fill: number out of range in 'rgb(1e999,0,0)'"},
        BadCase{"CmykBeyondDoubles",
                Svg("<rect width=\"1\" height=\"1\" style=\"stroke: device-cmyk(0 0 0 1e999)\"/>"),
                "1:196: <rect>: stroke: number out of range in 'device-cmyk(0 0 0 1e999)'"},
        BadCase{"HslInAStyleRule",
                Svg("<style>rect { color: hsl(1e999, 0%, 0%) }</style><rect width=\"1\" "
                    "height=\"1\"/>"),
                "1:245: <rect>: color: number out of range in 'hsl(1e999, 0%, 0%)'"}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

// Each group uses the one before twice: 2^40 copies of a rectangle and a
// line of text unless the expansion is bounded.
std::string UseDoubling(int levels) {
  std::string svg = "<defs><g id=\"a0\"><rect width=\"1\" height=\"1\"/><text>" +
                    std::string(1000, 'x') + "</text></g>";
  for (int i = 1; i <= levels; ++i) {
    const std::string use = "<use xlink:href=\"#a" + std::to_string(i - 1) + "\"/>";
    svg += "<g id=\"a" + std::to_string(i) + "\">" + use + use + "</g>";
  }
  // The last use is the only drawn element, which lets a caller find it again as the last "<use"
  // in the text.
  return Svg(svg + "</defs><use id=\"banner\" xlink:href=\"#a" + std::to_string(levels) + "\"/>");
}

// Forty levels have to be refused with the place of the outermost use, not of one nested deep in
// the definitions. Eight levels make 2^8 = 256 copies with 256000 characters of text, well under
// the bound of 5000000, and have to be complete.
TEST(SvgReaderTest, UseExpansionIsBoundedAndTheUseNamed) {
  const std::string text = UseDoubling(40);
  // The text has no line breaks, so the place is in row 1 and the column is the offset plus one.
  const size_t use = text.rfind("<use");
  EXPECT_EQ(ErrorOf(text), "test.svg:1:" + std::to_string(use + 1) +
                               ": <use id=\"banner\">: expanding it makes the artwork larger than "
                               "5000000 elements, path points and text characters");
  // Below the bound the copies are all there.
  const auto doc = Read(UseDoubling(8));
  auto banner = std::dynamic_pointer_cast<GroupItem>(doc->FindByName("banner"));
  ASSERT_TRUE(banner);
  size_t rects = 0;
  // Walks the nested groups with an explicit list instead of recursion. The order of the visit
  // does not matter, because the items are only counted.
  std::vector<PageItemRef> open{banner};
  while (!open.empty()) {
    const PageItemRef item = open.back();
    open.pop_back();
    if (auto group = std::dynamic_pointer_cast<GroupItem>(item)) {
      open.insert(open.end(), group->members.begin(), group->members.end());
    }
    // Adds 1 for a path and 0 for a group or a text, so the total counts the rectangles alone.
    rects += item->Kind() == static_cast<int32_t>(PageItemKind::Path);
  }
  EXPECT_EQ(rects, 256u);
}

// The outline of what an item draws, in host points.
HostRect BoundsOf(const std::shared_ptr<Document>& doc, const char* name) {
  const PageItemRef item = doc->FindByName(name);
  EXPECT_TRUE(item) << name;
  return item ? item->Bounds() : HostRect{};
}

::testing::AssertionResult BoxIs(const HostRect& box, double left, double top, double right,
                                 double bottom) {
  const double tolerance = 1e-9;
  if (!box.empty && std::abs(box.left - left) <= tolerance &&
      std::abs(box.top - top) <= tolerance && std::abs(box.right - right) <= tolerance &&
      std::abs(box.bottom - bottom) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "box (" << box.left << ", " << box.top << ", " << box.right << ", " << box.bottom
         << ") is not (" << left << ", " << top << ", " << right << ", " << bottom << ")";
}

// The clipping path of the top-level clipping group that is or holds `name`.
std::shared_ptr<PageItem> ClipOf(const std::shared_ptr<Document>& doc, const char* name) {
  for (const PageItemRef& item : doc->TopLevelItems()) {
    auto group = std::dynamic_pointer_cast<GroupItem>(item);
    if (!group || !group->clipped) continue;
    if (group->name == name) return group->members.front();
    for (const PageItemRef& member : group->members) {
      if (member->name == name) return group->members.front();
    }
  }
  ADD_FAILURE() << name << " is in no clipping group";
  return {};
}

// Two shapes can clip, so the clip path is a compound of two members in source order. The used
// rectangle starts at x = 10 and moves by 5, giving 15 to 25. The skipped elements are 90 to 99
// units wide, so one that slipped in would show in the count and the boxes.
TEST(SvgReaderTest, ClipPathsOfUsesAndSeveralShapesSkipWhatCannotClip) {
  const auto doc = Read(Svg(R"~(
    <defs><rect id="r" x="10" y="10" width="10" height="10"/><g id="g"><rect width="90" height="90"/></g></defs>
    <clipPath id="c">
      <use href="#r" x="5"/><circle cx="50" cy="50" r="5"/>
      <use href="#g"/><g><rect width="99" height="99"/></g><image width="99" height="99"/>
      <rect width="98" height="98" visibility="hidden"/><rect width="97" height="97" display="none"/>
    </clipPath>
    <clipPath id="nothing"><rect width="98" height="98" display="none"/></clipPath>
    <rect id="a" width="100" height="100" clip-path="url(#c)"/>
    <rect id="gone" width="100" height="100" clip-path="url(#nothing)"/>)~"));
  // The <use> of a shape clips, moved by its x; groups, images and hidden shapes do not.
  auto clip = std::dynamic_pointer_cast<CompoundPathItem>(ClipOf(doc, "a"));
  ASSERT_TRUE(clip);
  ASSERT_EQ(clip->paths.size(), 2u);
  EXPECT_TRUE(BoxIs(clip->paths[0]->Bounds(), 15, 90, 25, 80));
  EXPECT_TRUE(BoxIs(clip->paths[1]->Bounds(), 45, 55, 55, 45));
  // A clip path with nothing in it lets nothing through.
  EXPECT_FALSE(doc->FindByName("gone"));
  EXPECT_TRUE(doc->left_out.empty());
}

// Step by step: the 0.5 x 1 rectangle scales to 10 x 10 in the 20 x 10 box, moves by 5 through the
// clip's transform, and by (10, 10) through the element's. That gives x from 15 to 25 and SVG y
// from 10 to 20, or 90 to 80 on the page.
TEST(SvgReaderTest, ObjectBoundingBoxClipsFollowTheElementsAndTheClipsTransforms) {
  // The unit square is the element's own box (20 x 10); the clip path's
  // transform is in the element's user units, the element's applies to both.
  const auto doc = Read(Svg(R"~(
    <clipPath id="half" clipPathUnits="objectBoundingBox" transform="translate(5 0)">
      <rect width="0.5" height="1"/></clipPath>
    <rect id="a" width="20" height="10" transform="translate(10 10)" clip-path="url(#half)"/>)~"));
  const auto clip = ClipOf(doc, "a");
  ASSERT_TRUE(clip);
  EXPECT_TRUE(BoxIs(clip->Bounds(), 15, 90, 25, 80));
}

// Shape functions measure against the element's box, here x 20 to 80 and y 20 to 60, unless a
// keyword names another. So inset(10px 5px) takes 10 from top and bottom and 5 from the sides: x
// 25 to 75 and y 30 to 50, which is 70 to 50 on the page.
TEST(SvgReaderTest, BasicShapesClipInTheElementsBox) {
  const auto doc = Read(Svg(R"~(
    <rect id="circle" x="20" y="20" width="60" height="40" clip-path="circle()"/>
    <rect id="inset" x="20" y="20" width="60" height="40" clip-path="inset(10px 5px)"/>
    <rect id="ellipse" x="20" y="20" width="60" height="40" clip-path="ellipse(10px 20% at 30px top)"/>
    <rect id="polygon" x="20" y="20" width="60" height="40"
          clip-path="polygon(evenodd, 0 0, 100% 0, 50% 100%)"/>
    <rect id="view" x="20" y="20" width="60" height="40" clip-path="inset(10% 20% 30% 40%) view-box"/>)~"));
  // Gives a default box when no clip is found, so one failing shape does not stop the checks of
  // the others.
  auto box = [&](const char* name) {
    const auto clip = ClipOf(doc, name);
    return clip ? clip->Bounds() : HostRect{};
  };
  EXPECT_TRUE(BoxIs(box("circle"), 30, 80, 70, 40));  // closest side: 20 round (50, 40)
  EXPECT_TRUE(BoxIs(box("inset"), 25, 70, 75, 50));
  EXPECT_TRUE(BoxIs(box("ellipse"), 40, 88, 60, 72));  // 20 % of the box's height, at its top
  EXPECT_TRUE(BoxIs(box("polygon"), 20, 80, 80, 40));
  auto polygon = std::dynamic_pointer_cast<PathItem>(ClipOf(doc, "polygon"));
  ASSERT_TRUE(polygon);
  EXPECT_TRUE(polygon->evenodd);
  // The percentages apply to the 100 x 100 viewport: 10 off the top, 20 off the right, 30 off the
  // bottom and 40 off the left leave x 40 to 80 and y 10 to 70. Taken from the element's box, the
  // result would be smaller.
  EXPECT_TRUE(BoxIs(box("view"), 40, 90, 80, 30));  // in the viewport's box
}

// A clip on the root reaches items on the default layer and on a named layer alike, so each
// top-level item gets a clipping group that ClipOf can find. On a use, the clip applies to the
// copy, which is found under the name of the use.
TEST(SvgReaderTest, ClipPathOnTheRootClipsEveryItemAndOnAUseItsCopy) {
  const auto doc =
      Read(Svg(R"~(
    <clipPath id="c"><rect width="50" height="100"/></clipPath>
    <rect id="a" width="100" height="10"/>
    <g inkscape:groupmode="layer" inkscape:label="L"><rect id="b" width="100" height="20"/></g>)~",
               R"~(width="100pt" height="100pt" viewBox="0 0 100 100" clip-path="url(#c)")~"));
  EXPECT_TRUE(BoxIs(ClipOf(doc, "a")->Bounds(), 0, 100, 50, 0));
  EXPECT_TRUE(ClipOf(doc, "b"));
  const auto use = Read(Svg(R"~(
    <clipPath id="c"><rect width="50" height="100"/></clipPath>
    <defs><rect id="r" width="100" height="10"/></defs>
    <use id="u" href="#r" clip-path="url(#c)"/>)~"));
  EXPECT_TRUE(BoxIs(ClipOf(use, "u")->Bounds(), 0, 100, 50, 0));
}

// A clip path that is clipped itself gives two groups, one in the other: the outer group holds the
// outer clip and the inner group, which holds the inner clip and the shape. The overlap is thus
// formed by nesting, not by computing a new outline.
TEST(SvgReaderTest, AClipPathClippedInTurnNestsTheClippingGroups) {
  const auto doc = Read(Svg(R"~(
    <clipPath id="outer"><rect width="50" height="100"/></clipPath>
    <clipPath id="inner" clip-path="url(#outer)"><rect width="100" height="50"/></clipPath>
    <clipPath id="loop" clip-path="url(#loop)"><rect width="10" height="10"/></clipPath>
    <rect id="a" width="100" height="100" clip-path="url(#inner)"/>
    <rect id="b" width="100" height="100" clip-path="url(#loop)"/>)~"));
  auto outer = Item<GroupItem>(doc, 0);
  ASSERT_TRUE(outer && outer->clipped);
  EXPECT_EQ(outer->members[0]->name, "outer");
  auto inner = std::dynamic_pointer_cast<GroupItem>(outer->members[1]);
  ASSERT_TRUE(inner && inner->clipped);
  EXPECT_EQ(inner->members[0]->name, "inner");
  EXPECT_EQ(inner->members[1]->name, "a");
  // Only the reference from the clip path to itself is dropped; its rectangle still clips the
  // shape, and the loop is listed once.
  EXPECT_EQ(ClipOf(doc, "b")->name, "loop");
  ASSERT_EQ(doc->left_out.size(), 1u);
  EXPECT_NE(doc->left_out[0].find("<clipPath id=\"loop\">: clip-path refers to itself through "
                                  "'loop'; not applied"),
            std::string::npos)
      << doc->left_out[0];
}

// Text clips with its estimated box, a closed path of four points, as there are no glyph outlines.
// Two characters of 0.6 * 10 make it 12 wide, from 10 to 22; the baseline at SVG y 50 gives 42 to
// 52, or 58 to 48 on the page.
TEST(SvgReaderTest, TextClipsAsAClosedOutline) {
  const auto doc = Read(Svg(R"~(
    <clipPath id="t"><text x="10" y="50" font-size="10">AB</text></clipPath>
    <rect id="a" width="100" height="100" clip-path="url(#t)"/>)~"));
  auto clip = std::dynamic_pointer_cast<PathItem>(ClipOf(doc, "a"));
  ASSERT_TRUE(clip);
  EXPECT_TRUE(clip->closed);
  EXPECT_EQ(clip->points.size(), 4u);
  EXPECT_TRUE(BoxIs(clip->Bounds(), 10, 58, 22, 48));  // ascent 0.8, descent 0.2, advance 0.6 em
}

// Title and unknown elements do not count as the first match and are passed over. The list "fr,
// en-GB" holds through its second entry, since fr by itself fails for the last rectangle. The
// unconditional rectangle comes too late, because the choice ends at the first match.
TEST(SvgReaderTest, SwitchDrawsOnlyItsFirstChildWhoseConditionsHold) {
  const auto doc = Read(Svg(R"~(
    <switch id="s">
      <title>Notes</title><unknown/>
      <rect id="ru" width="1" height="1" systemLanguage="ru-RU"/>
      <rect id="extension" width="1" height="1" requiredExtensions="http://example.org/x"/>
      <rect id="en" width="1" height="1" systemLanguage="fr, en-GB"/>
      <rect id="last" width="1" height="1"/>
    </switch>
    <rect id="french" width="1" height="1" systemLanguage="fr"/>)~"));
  auto group = Item<GroupItem>(doc, 0);
  ASSERT_TRUE(group);
  ASSERT_EQ(group->members.size(), 1u);
  EXPECT_EQ(group->members[0]->name, "en");
  EXPECT_EQ(doc->TopLevelItems().size(), 1u);  // a condition off a switch counts too
}

// The width of 50% is taken from the outer view box, giving 50 x 20. The smaller scale, min(50 /
// 10, 20 / 10) = 2, makes the content 20 wide and leaves (50 - 20) / 2 = 15 on either side, so it
// starts at 10 + 15 = 25.
TEST(SvgReaderTest, NestedViewportsHaveTheirSizeAndClipWhatLeavesThem) {
  const auto doc = Read(Svg(R"~(
    <svg id="fits" x="10" y="10" width="50%" height="20" viewBox="0 0 10 10">
      <rect id="box" width="10" height="10"/><rect id="half" width="50%" height="1"/>
    </svg>
    <svg id="spills" x="10" y="60" width="20" height="20"><rect id="big" width="40" height="5"/></svg>
    <svg id="open" width="20" height="20" overflow="visible"><rect width="40" height="5"/></svg>)~"));
  // Scaled by 2 to meet 50 x 20, centred across: 15 points in.
  EXPECT_TRUE(BoxIs(BoundsOf(doc, "box"), 25, 90, 45, 70));
  EXPECT_TRUE(BoxIs(BoundsOf(doc, "half"), 25, 90, 35, 88));  // half of the view box's width
  // Content inside its viewport needs no clipping group; content leaving it does.
  EXPECT_FALSE(std::dynamic_pointer_cast<GroupItem>(doc->FindByName("fits"))->clipped);
  // The clip is the viewport itself, x 10 to 30 and y 60 to 80, and not the box of the content
  // that spills to x = 50. The viewport's own group becomes the clipping group and keeps its name.
  EXPECT_TRUE(BoxIs(ClipOf(doc, "spills")->Bounds(), 10, 40, 30, 20));
  EXPECT_FALSE(std::dynamic_pointer_cast<GroupItem>(doc->FindByName("open"))->clipped);
}

// The viewport of a symbol takes its width and height from the use, and the view box is fitted
// into that. At scale 2 the content is 20 wide in a viewport of 40, and xMax puts the spare 20 on
// the left: 10 + 20 = 30. A symbol without a view box keeps its own units and is just moved.
TEST(SvgReaderTest, SymbolsTakeTheirSizeFromTheUse) {
  const auto doc = Read(Svg(R"~(
    <symbol id="s" viewBox="0 0 10 10" preserveAspectRatio="xMaxYMax"><rect id="r" width="10" height="10"/></symbol>
    <use id="u" href="#s" x="10" y="10" width="40" height="20"/>
    <symbol id="bare"><rect width="10" height="10"/></symbol>
    <use id="whole" href="#bare" x="50" y="50"/>)~"));
  // Scaled by 2 to meet 40 x 20, to the right: 20 points in.
  EXPECT_TRUE(BoxIs(BoundsOf(doc, "u"), 30, 90, 50, 70));
  EXPECT_TRUE(BoxIs(BoundsOf(doc, "whole"), 50, 50, 60, 40));
  // What leaves the symbol's viewport is clipped, unless the <use> lets it show.
  const auto spill = Read(Svg(R"~(
    <symbol id="s" viewBox="0 0 10 10"><rect width="20" height="10"/></symbol>
    <use id="clipped" href="#s" width="10" height="10"/>
    <use id="shown" href="#s" width="10" height="10" overflow="visible"/>)~"));
  EXPECT_TRUE(BoxIs(ClipOf(spill, "clipped")->Bounds(), 0, 100, 10, 90));
  EXPECT_FALSE(std::dynamic_pointer_cast<GroupItem>(spill->FindByName("shown"))->clipped);
}

// One canvas shape and alignment, with the place where a square that fills the view box has to
// land.
struct AspectCase {
  const char* name;
  const char* canvas;  // width and height
  const char* aspect;
  // Given as left, top, right, bottom in host points, the order in which BoxIs takes them.
  HostRect box;  // of the view box's 10 x 10 square
};

class SvgAspectTest : public ::testing::TestWithParam<AspectCase> {};

TEST_P(SvgAspectTest, PlacesTheViewBox) {
  const AspectCase& c = GetParam();
  const auto doc = Read(Svg(
      R"~(<rect id="r" width="10" height="10"/>)~",
      std::string(c.canvas) + " viewBox=\"0 0 10 10\" preserveAspectRatio=\"" + c.aspect + "\""));
  EXPECT_TRUE(BoxIs(BoundsOf(doc, "r"), c.box.left, c.box.top, c.box.right, c.box.bottom));
}

// The canvases are twice as long one way, so the spare space lies on one axis and the alignment of
// the other axis has no effect. With "slice" the larger scale of 10 applies: the square is 100
// high on a canvas of 50 and, held at the bottom, runs 50 points past the top, hence a top of 100.
INSTANTIATE_TEST_SUITE_P(
    Alignments, SvgAspectTest,
    ::testing::Values(
        AspectCase{"XMaxMeet", R"(width="100pt" height="50pt")", "xMaxYMid", {50, 50, 100, 0}},
        AspectCase{"YMaxMeet", R"(width="50pt" height="100pt")", "xMidYMax", {0, 50, 50, 0}},
        AspectCase{"YMinMeet", R"(width="50pt" height="100pt")", "xMidYMin", {0, 100, 50, 50}},
        AspectCase{
            "XMaxYMaxSlice", R"(width="100pt" height="50pt")", "xMaxYMax slice", {0, 100, 100, 0}},
        AspectCase{"None", R"(width="100pt" height="50pt")", "none", {0, 50, 100, 0}}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

// The transform property takes lengths and angles with units, while the attribute takes plain
// numbers. For "css" the 10 x 20 rectangle is first turned to x -20 to 0 and y 0 to 10, then moved
// by (10, 5), which gives x -10 to 10 and y 5 to 15.
TEST(SvgReaderTest, TransformOriginAndTheCssTransformProperty) {
  const auto doc = Read(Svg(R"~(
    <style>#css { transform: translate(10px, 5px) rotate(90deg) }</style>
    <rect id="turned" x="10" y="10" width="10" height="10" transform="rotate(90)" transform-origin="10 10"/>
    <rect id="css" width="10" height="20"/>
    <rect id="styled" width="10" height="10" transform="translate(50 50)" style="transform: none"/>
    <rect id="centre" x="45" y="45" width="10" height="20" transform="rotate(90)" transform-origin="center"/>)~"));
  EXPECT_TRUE(BoxIs(BoundsOf(doc, "turned"), 0, 90, 10, 80));
  EXPECT_TRUE(BoxIs(BoundsOf(doc, "css"), -10, 95, 10, 85));
  EXPECT_TRUE(BoxIs(BoundsOf(doc, "styled"), 0, 100, 10, 90));  // the property overrides
  // "center" is the middle of the viewport, (50, 50), and not that of the rectangle, (50, 55).
  // Turned about the latter, the box would run from 40 to 60 instead of 35 to 55.
  EXPECT_TRUE(BoxIs(BoundsOf(doc, "centre"), 35, 55, 55, 45));
}

// Visibility is inherited but can be set back by a child, so a hidden group has to be walked all
// the same. Display is different: set to none on the root, it removes the whole content.
TEST(SvgReaderTest, HiddenShapesAreNotReadButTheirVisibleChildrenAre) {
  const auto doc = Read(Svg(R"~(
    <g id="g" visibility="hidden">
      <rect id="hidden" width="1" height="1"/><rect id="shown" width="1" height="1" visibility="visible"/>
    </g>
    <rect id="collapsed" width="1" height="1" style="visibility: collapse"/>)~"));
  EXPECT_FALSE(doc->FindByName("hidden"));
  EXPECT_TRUE(doc->FindByName("shown"));
  EXPECT_FALSE(doc->FindByName("collapsed"));
  EXPECT_TRUE(Read(Svg(R"~(<rect width="1" height="1"/>)~",
                       R"~(width="10pt" height="10pt" display="none")~"))
                  ->TopLevelItems()
                  .empty());
}

// An entity may hold markup and refer to one declared after it: shape uses size, which resolves
// because references are expanded where shape is used. The inner quotes are single since the value
// itself is in double quotes. The unprefixed element from the entity and the prefixed one are both
// read as shapes.
TEST(SvgReaderTest, InternalEntitiesAndAPrefixForTheSvgNamespace) {
  const auto doc = ReadSvgText(R"~(<?xml version="1.0"?>
<!DOCTYPE svg [
  <!ENTITY red "#ff0000">
  <!ENTITY shape "<rect id='e' width='&size;' height='2' fill='&red;'/>">
  <!ENTITY size "4">
]>
<s:svg xmlns:s="http://www.w3.org/2000/svg" width="10pt" height="10pt">&shape;<s:rect id="p" width="1" height="1"/></s:svg>)~",
                               "test.svg");
  auto e = std::dynamic_pointer_cast<PathItem>(doc->FindByName("e"));
  ASSERT_TRUE(e);
  EXPECT_NEAR(e->Bounds().Width(), 3, 1e-9);  // 4 px
  auto red = std::dynamic_pointer_cast<RgbColor>(e->fill_color);
  ASSERT_TRUE(red);
  EXPECT_EQ(red->red, 255);
  EXPECT_TRUE(doc->FindByName("p"));
  EXPECT_TRUE(doc->left_out.empty());
}

// A rectangle width in a relative or absolute unit and the width it has to give in points.
struct LengthCase {
  const char* width;
  double points;
};

class SvgRelativeUnitsTest : public ::testing::TestWithParam<LengthCase> {};

// The view box matches the canvas at one unit per point, so the expected figures are also user
// units. Two different font sizes tell em from rem.
TEST_P(SvgRelativeUnitsTest, RectWidthInPoints) {
  // A 200 x 100 user-unit viewport in points, a font of 10 and a root font of 20.
  const auto doc =
      Read(Svg(std::string(R"~(<g font-size="10"><rect id="r" height="1" width=")~") +
                   GetParam().width + "\"/></g>",
               R"~(width="200pt" height="100pt" viewBox="0 0 200 100" font-size="20")~"));
  EXPECT_NEAR(BoundsOf(doc, "r").Width(), GetParam().points, 1e-9) << GetParam().width;
  // The message is built only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(doc->left_out.empty()) << doc->left_out.front();
}

// Viewport units take a hundredth of 200 or 100, so 10vmax is 20. Font units use fixed shares of
// the size: 0.5 for ex and ch, 0.7 for cap and 1.2 for a line, so 2rlh is 2 * 1.2 * 20 = 48. A Q
// is a quarter millimetre: 254Q is 63.5 mm or 2.5 inches, which at 96 units to the inch is 240.
INSTANTIATE_TEST_SUITE_P(
    Units, SvgRelativeUnitsTest,
    ::testing::Values(LengthCase{"10vw", 20}, LengthCase{"10vh", 10}, LengthCase{"10vmin", 10},
                      LengthCase{"10vmax", 20}, LengthCase{"10vi", 20}, LengthCase{"10vb", 10},
                      LengthCase{"2em", 20}, LengthCase{"2ex", 10}, LengthCase{"2ch", 10},
                      LengthCase{"2ic", 20}, LengthCase{"2cap", 14}, LengthCase{"2lh", 24},
                      LengthCase{"2rem", 40}, LengthCase{"2rlh", 48}, LengthCase{"254Q", 240}));

// The path is closed, so the last segment, the top left arc, ends at the first point and uses that
// point's left handle. If the handle sat on the anchor, this corner alone would lose its curve.
// The factor 0.5523 is the usual one for a quarter circle drawn as a cubic curve, and the right
// handle stays on the anchor because a straight edge follows.
TEST(SvgReaderTest, ARoundedRectKeepsTheArcAtItsStartingCorner) {
  const auto doc = Read(Svg(R"~(<rect id="r" x="10" y="10" width="40" height="20" rx="5"/>)~"));
  auto rect = std::dynamic_pointer_cast<PathItem>(doc->FindByName("r"));
  ASSERT_TRUE(rect);
  ASSERT_EQ(rect->points.size(), 8u);
  EXPECT_TRUE(rect->closed);
  // The outline starts after the top left arc, whose end handle it keeps.
  const PathPoint& start = *rect->points[0];
  EXPECT_TRUE(Near(start.anchor, {15, 90}));
  EXPECT_TRUE(Near(start.left, {15 - 5 * 0.5522847498307936, 90}));
  EXPECT_TRUE(Near(start.right, {15, 90}));
}

// Checks a count of work instead of a time, which keeps the result the same on any machine. The
// bound allows four selectors for each of 1002 elements: the root, the style element and the 1000
// rectangles. Trying every rule on every element would take more than two million.
TEST(SvgReaderTest, StyleRulesAreMatchedInTimeIndependentOfTheirNumber) {
  // A thousand universal rules and a thousand of one tag, a thousand elements:
  // each element is matched against its few selectors, not every rule.
  std::string css = "<style>";
  for (int i = 0; i < 1000; ++i) css += "* { fill: #00000" + std::to_string(i % 8) + " }";
  for (int i = 0; i < 1000; ++i) css += "rect { stroke: #00000" + std::to_string(i % 8) + " }";
  css += ".a { fill: #000009 }</style>";
  std::string body;
  for (int i = 0; i < 1000; ++i) body += "<rect class=\"a b\" width=\"1\" height=\"1\"/>";
  SvgReadStatistics stats;
  const auto doc = ReadSvgText(Svg(css + body), "test.svg", false, &stats);
  EXPECT_LE(stats.css_selectors_matched, 4u * 1002u);
  auto color = std::dynamic_pointer_cast<RgbColor>(doc->TopLevelItems()[0]->fill_color);
  ASSERT_TRUE(color);
  EXPECT_EQ(color->blue, 9);
  auto stroke = std::dynamic_pointer_cast<RgbColor>(doc->TopLevelItems()[0]->stroke_color);
  ASSERT_TRUE(stroke);
  // The loop's last index is 999, and 999 % 8 is 7, so the later of equal rules still wins when
  // many share a selector.
  EXPECT_EQ(stroke->blue, 7);  // the last rule of the tag
}

// The size of the expansion is counted ahead of building it, so a refusal costs neither memory nor
// time for the copies. The style rules are there to show that no styling of copies comes before
// the count either.
TEST(SvgReaderTest, AUseBombIsRefusedBeforeItsCopiesAreMade) {
  // Ten levels of ten copies: 10^10 rectangles from a file of a few kilobytes.
  std::string defs = "<defs><rect id=\"l0\" class=\"x\" width=\"1\" height=\"1\"/>";
  for (int level = 1; level <= 10; ++level) {
    defs += "<g id=\"l" + std::to_string(level) + "\">";
    for (int i = 0; i < 10; ++i) defs += "<use href=\"#l" + std::to_string(level - 1) + "\"/>";
    defs += "</g>";
  }
  SvgReadStatistics stats;
  try {
    ReadSvgText(Svg("<style>* { fill: red } .x { stroke: blue }</style>" + defs +
                    "</defs><use id=\"bomb\" href=\"#l10\"/>"),
                "test.svg", false, &stats);
    // Reached only if the read succeeds; the exception skips it on the expected path.
    FAIL() << "read";
  } catch (const DataError& e) {
    EXPECT_NE(
        std::string(e.what()).find("<use id=\"bomb\">: expanding it makes the artwork larger"),
        std::string::npos)
        << e.what();
  }
  // The statistics are read after the exception, so the reader has to fill them in as it goes and
  // not at the end of a successful read.
  EXPECT_EQ(stats.parts_made, 0u);  // refused by the count, with nothing made
  // The count has to pass the bound before the refusal, which shows that the bound, and not some
  // other error, ended the read.
  EXPECT_GT(stats.expansion_counted, 5'000'000u);
}

}  // namespace
}  // namespace norv::hostapp
