/*
 * Checks the JSON written for a TShapeData, both as a returned string and through a stream. Small
 * stores are searched for expected fragments, a long one is compared node by node, and a table of
 * byte strings shows what becomes of names that are not valid UTF-8.
 */
#include "cli/store_json.h"

#include <gtest/gtest.h>

#include <charconv>
#include <sstream>

namespace norv::cli {
namespace {

TEST(StoreJsonTest, FieldNamesOfTheStore) {
  TShapeData store;
  store.count = 1;
  // The value is C:\signs\"open".svg, with both characters that need a backslash in JSON.
  store.FileName = "C:\\signs\\\"open\".svg";
  store.NotCurves = 0;
  store.PageSizeX = 210;
  store.PageSizeY = 297.5;
  store.BoundBox = {1, 2, 3, 4};
  TOneShapeData shape;
  shape.Name = "O\n";
  shape.Color = 255;
  shape.Enabled = true;
  shape.SbpCount = 1;
  TSbpData sbp;
  sbp.IsCurve = true;
  sbp.BezierCount = 2;
  TBezierNodeData a;
  a.X = 0.1;
  a.Type_ = 2;
  TBezierNodeData b;
  b.Y = -1.5;
  sbp.Bezier = {a, b};
  sbp.BezierORDEREDCount = 4;
  // The expected {"X": 0, "Y": -1.5} closes right after Y, while nodes in Bezier are written with
  // eight fields, so it is the ordered list that has to supply b in this short form.
  sbp.BezierORDERED = {a, a, b, b};
  sbp.SegmentCount = 1;
  sbp.Segment.resize(1);
  shape.Sbp = {sbp};
  store.Shape = {shape};
  const std::string json = ShapeDataToJson(store);
  // Each fragment is searched from the start of the text, so this loop does not check the order of
  // the fields.
  for (const char* expected :
       {R"("FileName": "C:\\signs\\\"open\".svg")", R"("count": 1,)", R"("NotCurves": 0,)",
        R"("PageSizeX": 210,)", R"("PageSizeY": 297.5,)",
        R"("BoundBox": {"Left": 1, "Right": 2, "Bottom": 3, "Top": 4})", R"("Name": "O\n")",
        R"("Color": 255,)", R"("SbpCount": 1,)", R"("IsCurve": true,)", R"("Closed": false,)",
        R"({"X": 0.1, "Y": 0, "plx": 0, "ply": 0, "prx": 0, "pry": 0, "Type_": 2, "Selected": 0})",
        R"("BezierORDEREDCount": 4,)", R"({"X": 0, "Y": -1.5})", R"("SegmentCount": 1,)",
        R"("StartNodePositionX": 0,)", R"("Type_": 0})"}) {
    EXPECT_NE(json.find(expected), std::string::npos) << expected << "\n" << json;
  }
}

TEST(StoreJsonTest, EmptyStore) {
  const std::string json = ShapeDataToJson(TShapeData{});
  EXPECT_NE(json.find(R"("count": 0,)"), std::string::npos);
  EXPECT_NE(json.find(R"("Shape": [])"), std::string::npos);
}

TEST(StoreJsonTest, LongOutputStreamsEveryNodeInOrder) {
  // Far more text than the writer buffers at a time, with numbers of every length.
  TShapeData store;
  store.count = 1;
  TOneShapeData shape;
  shape.SbpCount = 1;
  TSbpData sbp;
  for (int i = 0; i < 5000; ++i) {
    TBezierNodeData n;
    n.X = i / 7.0;
    n.Y = -i * 1e-3;
    n.Selected = i;
    sbp.Bezier.push_back(n);
  }
  sbp.BezierCount = static_cast<int32_t>(sbp.Bezier.size());
  shape.Sbp = {sbp};
  store.Shape = {shape};
  std::ostringstream streamed;
  WriteShapeDataJson(streamed, store);
  const std::string json = streamed.str();
  EXPECT_EQ(json, ShapeDataToJson(store));
  auto number = [](double value) {
    // Zero has its own branch because to_chars would write a negative zero as "-0". Other values
    // get the shortest text that reads back as the same double: for i = 7, X is written as 1.
    if (value == 0) return std::string("0");
    char buffer[32];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
  };
  size_t at = 0;
  for (const TBezierNodeData& n : sbp.Bezier) {
    const std::string expected = "{\"X\": " + number(n.X) + ", \"Y\": " + number(n.Y) +
                                 ", \"plx\": 0, \"ply\": 0, \"prx\": 0, \"pry\": 0, " +
                                 "\"Type_\": 0, \"Selected\": " + std::to_string(n.Selected) + "}";
    // The search goes on from the previous match, so a node out of order is not found. Starting at
    // the match itself is enough, as Selected differs from node to node and no text can match
    // twice.
    at = json.find(expected, at);
    ASSERT_NE(at, std::string::npos) << expected;
  }
  EXPECT_EQ(json.substr(json.size() - 4), "]\n}\n");
}

TEST(StoreJsonTest, NamesThatAreNotUtf8BecomeReplacementCharacters) {
  const std::string fffd = "\xEF\xBF\xBD";
  struct Case {
    std::string name;
    std::string written;
  };
  // A sequence cut short becomes one U+FFFD, while bytes that cannot belong together are replaced
  // one by one. In ED A0 80 the byte A0 may not follow ED, so ED stands alone and the two
  // continuations after it are stray: three replacements.
  for (const Case& c : std::vector<Case>{
           {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
            "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
           {"\xEF\xBF\xBF\xF4\x8F\xBF\xBF",
            "\xEF\xBF\xBF\xF4\x8F\xBF\xBF"},  // the last code points
           {"a\xFF"
            "b",
            "a" + fffd + "b"},         // never in UTF-8
           {"\x80\xBF", fffd + fffd},  // stray continuations
           {"\xE2\x82"
            "A",
            fffd + "A"},                                     // truncated, one U+FFFD
           {"x\xF0\x9F\x98", "x" + fffd},                    // truncated at the end
           {"\xC0\xAF", fffd + fffd},                        // overlong '/'
           {"\xE0\x80\xAF", fffd + fffd + fffd},             // overlong, three bytes
           {"\xED\xA0\x80", fffd + fffd + fffd},             // a surrogate
           {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},  // past U+10FFFF
           {"\xC3\"", fffd + "\\\""},                        // a quote is not swallowed
       }) {
    TShapeData store;
    store.FileName = c.name;
    store.count = 1;
    TOneShapeData shape;
    shape.Name = c.name;
    store.Shape = {shape};
    const std::string json = ShapeDataToJson(store);
    // The closing quote and comma belong to the search text, so extra characters after the name
    // make it fail.
    EXPECT_NE(json.find("\"FileName\": \"" + c.written + "\","), std::string::npos) << json;
    EXPECT_NE(json.find("\"Name\": \"" + c.written + "\","), std::string::npos) << json;
  }
}

}  // namespace
}  // namespace norv::cli
