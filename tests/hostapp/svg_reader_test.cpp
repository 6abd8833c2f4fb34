#include "hostapp/svg_reader.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/base/errors.h"

namespace norv::hostapp {
namespace {

std::string Svg(const std::string& body,
                const std::string& root_attributes =
                    R"~(width="100pt" height="100pt" viewBox="0 0 100 100")~") {
  return R"~(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )~"
         R"~(xmlns:inkscape="http://www.inkscape.org/namespaces/inkscape" )~" +
         root_attributes + ">" + body + "</svg>";
}

std::shared_ptr<Document> Read(const std::string& text) {
  return ReadSvgText(text, "test.svg");
}

template <typename T>
std::shared_ptr<T> Item(const std::shared_ptr<Document>& doc, size_t index) {
  const auto items = doc->TopLevelItems();
  EXPECT_LT(index, items.size());
  if (index >= items.size()) return {};
  auto item = std::dynamic_pointer_cast<T>(items[index]);
  EXPECT_TRUE(item) << "item " << index << " is a " << items[index]->TypeName();
  return item;
}

::testing::AssertionResult Near(HostPoint actual, HostPoint expected, double tolerance = 1e-9) {
  if (std::abs(actual.x - expected.x) <= tolerance &&
      std::abs(actual.y - expected.y) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") is not ("
                                       << expected.x << ", " << expected.y << ")~";
}

std::string ErrorOf(const std::string& text) {
  try {
    Read(text);
  } catch (const DataError& e) {
    return e.what();
  }
  return "<no error>";
}

struct UnitCase {
  const char* width;
  double points;
};

class SvgUnitsTest : public ::testing::TestWithParam<UnitCase> {};

TEST_P(SvgUnitsTest, CanvasWidthInPoints) {
  const auto doc = Read(Svg("", std::string("width=\"") + GetParam().width + "\" height=\"10pt\""));
  EXPECT_NEAR(doc->ActiveArtboard()->rect.right, GetParam().points, 1e-9);
  EXPECT_EQ(doc->ActiveArtboard()->rect.top, 10);
}

INSTANTIATE_TEST_SUITE_P(Units, SvgUnitsTest,
                         ::testing::Values(UnitCase{"72pt", 72}, UnitCase{"1in", 72},
                                           UnitCase{"2.54cm", 72}, UnitCase{"25.4mm", 72},
                                           UnitCase{"96px", 72}, UnitCase{"96", 72},
                                           UnitCase{"6pc", 72},
                                           UnitCase{"210mm", 595.275590551181}));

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
  auto none = Item<PathItem>(
      Read(Svg(
          body,
          R"~(width="200pt" height="100pt" viewBox="0 0 100 100" preserveAspectRatio="none")~")),
      0);
  EXPECT_TRUE(Near(none->points[1]->anchor, {200, 0}));
  auto left = Item<PathItem>(
      Read(Svg(
          body,
          R"~(width="200pt" height="100pt" viewBox="0 0 100 100" preserveAspectRatio="xMinYMin")~")),
      0);
  EXPECT_TRUE(Near(left->points[0]->anchor, {0, 100}));
}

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
  auto anchor = [&](size_t m, size_t p) {
    return std::dynamic_pointer_cast<PathItem>(group->members[m])->points[p]->anchor;
  };
  // Page y = 100 - SVG y.
  EXPECT_TRUE(Near(anchor(0, 1), {30, 80}));
  EXPECT_TRUE(Near(anchor(1, 0), {20, 80}));
  EXPECT_TRUE(Near(anchor(1, 1), {20, 70}));
  EXPECT_TRUE(Near(anchor(2, 0), {20, 70}));
  EXPECT_TRUE(Near(anchor(3, 0), {17, 73}));
  EXPECT_TRUE(Near(anchor(4, 0), {10, 80}));
}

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
  EXPECT_EQ(path(1)->points.size(), 8u);
  const HostRect rounded = path(1)->Bounds();
  EXPECT_NEAR(rounded.left, 10, 1e-9);
  EXPECT_NEAR(rounded.top, 90, 1e-9);
  EXPECT_NEAR(rounded.Width(), 30, 1e-9);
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

TEST(SvgReaderTest, TextAndImagesAreOtherItemsWithBounds) {
  const auto doc = Read(Svg(R"~(
    <text id="slogan" x="10" y="50" font-size="20" fill="#00f">OPEN <tspan>24h</tspan></text>
    <text id="sized" x="10" y="90" style="font-size:10px" textLength="50" text-anchor="middle">Hi</text>
    <image id="photo" x="60" y="10" width="30" height="20" xlink:href="shop.png"/>)~"));
  auto text = Item<OtherItem>(doc, 0);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->Kind(), int(PageItemKind::TextFrame));
  EXPECT_EQ(text->contents, "OPEN 24h");
  EXPECT_NEAR(text->bounds.left, 10, 1e-9);
  EXPECT_NEAR(text->bounds.top, 100 - (50 - 16), 1e-9);  // ascent 0.8 of the size
  EXPECT_NEAR(text->bounds.bottom, 100 - (50 + 4), 1e-9);
  EXPECT_NEAR(text->bounds.Width(), 8 * 0.6 * 20, 1e-9);
  EXPECT_TRUE(text->filled);
  auto sized = Item<OtherItem>(doc, 1);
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
  EXPECT_EQ(rgb(m(3)->stroke_color), "0,255,0");
  auto cmyk = std::dynamic_pointer_cast<CmykColor>(m(4)->fill_color);
  ASSERT_TRUE(cmyk);
  EXPECT_EQ(cmyk->magenta, 100);
  EXPECT_EQ(cmyk->yellow, 100);
  EXPECT_EQ(cmyk->cyan, 0);
  EXPECT_EQ(std::dynamic_pointer_cast<CmykColor>(m(4)->stroke_color)->black, 50);
  auto gray = std::dynamic_pointer_cast<GrayColor>(m(5)->fill_color);
  ASSERT_TRUE(gray);
  EXPECT_EQ(gray->gray, 75);
  EXPECT_EQ(rgb(m(5)->stroke_color), "0,0,255");
  EXPECT_EQ(m(6)->fill_color->Model(), ColorModel::Gradient);
  EXPECT_TRUE(m(6)->filled);
  EXPECT_EQ(rgb(m(6)->stroke_color), "255,0,0");
  EXPECT_EQ(rgb(m(7)->fill_color), "255,0,0");
  EXPECT_FALSE(m(7)->stroked);
  auto outside = Item<PathItem>(doc, 1);
  EXPECT_EQ(rgb(outside->fill_color), "0,0,0");  // SVG's default fill
  EXPECT_FALSE(outside->stroked);
}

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
  EXPECT_EQ(doc->layers[1]->items[2]->Kind(), 3);
  const auto top = doc->TopLevelItems();
  ASSERT_EQ(top.size(), 5u);
  EXPECT_EQ(top[0]->name, "loose");
  EXPECT_EQ(doc->FindByName("N"), doc->layers[1]->items[0]);
}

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
  EXPECT_NE(ErrorOf(Svg(R"~(<use id="u" href="#u"/>)~")).find("refers to itself"),
            std::string::npos);
}

struct BadCase {
  const char* name;
  std::string text;
  const char* message;  // expected at the start, after "test.svg:"
};

class SvgBadInputTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(SvgBadInputTest, FailsWithThePlace) {
  const std::string error = ErrorOf(GetParam().text);
  EXPECT_EQ(error.rfind(std::string("test.svg:") + GetParam().message, 0), 0u) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Errors, SvgBadInputTest,
    ::testing::Values(
        BadCase{"NotSvg", "<html><body/></html>",
                "1:1: not an SVG document (the root element is <html>)"},
        BadCase{"Empty", "", "1:1: malformed XML"},
        BadCase{"Unclosed", "<svg xmlns=\"http://www.w3.org/2000/svg\">\n<g>\n</svg>",
                "3:3: malformed XML"},
        BadCase{"BrokenPath", Svg("\n  <path id=\"p\" d=\"M 1 2 L 3\"/>"),
                "2:3: <path id=\"p\">: bad path data at character 10 of d: expected a number"},
        BadCase{"UnknownUnit", Svg("<rect width=\"3furlong\" height=\"1\"/>"),
                "1:196: <rect>: width: unknown unit 'furlong'"},
        BadCase{"UnknownRootUnit", Svg("", "width=\"5qq\" height=\"5pt\""),
                "1:1: <svg>: width: unknown unit 'qq'"},
        BadCase{"BadColour", Svg("<path d=\"M0 0\" fill=\"#12345\"/>"),
                "1:196: <path>: fill: bad colour '#12345'"},
        BadCase{"BadTransform", Svg("<g transform=\"spin(3)\"/>"),
                "1:196: <g>: bad transform at character 1: unknown transform 'spin'"},
        BadCase{"OddPoints", Svg("<polygon points=\"1 2 3\"/>"),
                "1:196: <polygon>: points needs pairs"},
        BadCase{"NegativeSize", Svg("<rect width=\"-1\" height=\"2\"/>"),
                "1:196: <rect>: negative width"},
        BadCase{"BadViewBox", Svg("", "viewBox=\"0 0 10\""),
                "1:1: <svg>: viewBox needs four numbers"}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(SvgReaderTest, ExcessiveNestingIsRefused) {
  std::string deep;
  for (int i = 0; i < 300; ++i) deep += "<g>";
  for (int i = 0; i < 300; ++i) deep += "</g>";
  EXPECT_NE(ErrorOf(Svg(deep)).find("nested deeper than 256"), std::string::npos);
}

TEST(SvgReaderTest, FilesThatCannotBeReadAreNamed) {
  try {
    ReadSvgFile("/nonexistent/sign.svg");
    FAIL();
  } catch (const DataError& e) {
    EXPECT_STREQ(e.what(), "/nonexistent/sign.svg: no such file");
  }
}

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

TEST(SvgReaderTest, TheFirstElementOfAnIdIsTheOneReferred) {
  const auto doc = Read(Svg(R"~(
    <path id="a" d="M0 0 L 10 0"/><path id="a" d="M0 0 L 20 0"/><use id="copy" href="#a"/>)~"));
  auto copy = std::dynamic_pointer_cast<PathItem>(doc->FindByName("copy"));
  ASSERT_TRUE(copy);
  EXPECT_TRUE(Near(copy->points[1]->anchor, {10, 100}));
}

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
  return Svg(svg + "</defs><use id=\"banner\" xlink:href=\"#a" + std::to_string(levels) + "\"/>");
}

TEST(SvgReaderTest, UseExpansionIsBoundedAndTheUseNamed) {
  const std::string text = UseDoubling(40);
  const size_t use = text.rfind("<use");
  EXPECT_EQ(ErrorOf(text), "test.svg:1:" + std::to_string(use + 1) +
                               ": <use id=\"banner\">: expanding it makes the artwork larger than "
                               "5000000 elements, path points and text characters");
  // Below the bound the copies are all there.
  const auto doc = Read(UseDoubling(8));
  auto banner = std::dynamic_pointer_cast<GroupItem>(doc->FindByName("banner"));
  ASSERT_TRUE(banner);
  size_t rects = 0;
  std::vector<PageItemRef> open{banner};
  while (!open.empty()) {
    const PageItemRef item = open.back();
    open.pop_back();
    if (auto group = std::dynamic_pointer_cast<GroupItem>(item)) {
      open.insert(open.end(), group->members.begin(), group->members.end());
    }
    rects += item->Kind() == static_cast<int32_t>(PageItemKind::Path);
  }
  EXPECT_EQ(rects, 256u);
}

}  // namespace
}  // namespace norv::hostapp
