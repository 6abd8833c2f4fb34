#include "cli/store_json.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace norv::cli {

namespace {

std::string Number(double value) {
  if (!std::isfinite(value)) return "null";
  if (value == 0) return "0";
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string Text(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          static constexpr char kHex[] = "0123456789abcdef";
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

const char* Bool(bool value) { return value ? "true" : "false"; }

std::string Rect(const TBoundRect& r) {
  return "{\"Left\": " + Number(r.Left) + ", \"Right\": " + Number(r.Right) +
         ", \"Bottom\": " + Number(r.Bottom) + ", \"Top\": " + Number(r.Top) + "}";
}

std::string Node(const TBezierNodeData& n) {
  return "{\"X\": " + Number(n.X) + ", \"Y\": " + Number(n.Y) + ", \"plx\": " + Number(n.plx) +
         ", \"ply\": " + Number(n.ply) + ", \"prx\": " + Number(n.prx) + ", \"pry\": " +
         Number(n.pry) + ", \"Type_\": " + std::to_string(n.Type_) + ", \"Selected\": " +
         std::to_string(n.Selected) + "}";
}

std::string Segment(const TSegmentData& s) {
  return "{\"StartNodePositionX\": " + Number(s.StartNodePositionX) +
         ", \"StartNodePositionY\": " + Number(s.StartNodePositionY) +
         ", \"EndNodePositionX\": " + Number(s.EndNodePositionX) +
         ", \"EndNodePositionY\": " + Number(s.EndNodePositionY) +
         ", \"StartingControlPointX\": " + Number(s.StartingControlPointX) +
         ", \"StartingControlPointY\": " + Number(s.StartingControlPointY) +
         ", \"EndingControlPointX\": " + Number(s.EndingControlPointX) +
         ", \"EndingControlPointY\": " + Number(s.EndingControlPointY) +
         ", \"Type_\": " + std::to_string(s.Type_) + "}";
}

template <typename T, typename Fn>
void List(std::ostringstream& out, const std::vector<T>& items, const std::string& indent, Fn fn) {
  if (items.empty()) {
    out << "[]";
    return;
  }
  out << "[\n";
  for (size_t i = 0; i < items.size(); ++i) {
    out << indent << "  " << fn(items[i]) << (i + 1 < items.size() ? "," : "") << "\n";
  }
  out << indent << "]";
}

}  // namespace

std::string ShapeDataToJson(const TShapeData& store) {
  std::ostringstream out;
  out << "{\n";
  out << "  \"FileName\": " << Text(store.FileName) << ",\n";
  out << "  \"count\": " << store.count << ",\n";
  out << "  \"NotCurves\": " << store.NotCurves << ",\n";
  out << "  \"PageSizeX\": " << Number(store.PageSizeX) << ",\n";
  out << "  \"PageSizeY\": " << Number(store.PageSizeY) << ",\n";
  out << "  \"PageOriginX\": " << Number(store.PageOriginX) << ",\n";
  out << "  \"PageOriginY\": " << Number(store.PageOriginY) << ",\n";
  out << "  \"BoundBox\": " << Rect(store.BoundBox) << ",\n";
  out << "  \"Shape\": ";
  if (store.Shape.empty()) out << "[]";
  if (!store.Shape.empty()) {
    out << "[\n";
    for (size_t i = 0; i < store.Shape.size(); ++i) {
      const TOneShapeData& shape = store.Shape[i];
      out << "    {\n";
      out << "      \"Name\": " << Text(shape.Name) << ",\n";
      out << "      \"Color\": " << shape.Color << ",\n";
      out << "      \"Enabled\": " << Bool(shape.Enabled) << ",\n";
      out << "      \"BoundBox\": " << Rect(shape.BoundBox) << ",\n";
      out << "      \"SbpCount\": " << shape.SbpCount << ",\n";
      out << "      \"Sbp\": ";
      if (shape.Sbp.empty()) out << "[]";
      if (!shape.Sbp.empty()) {
        out << "[\n";
        for (size_t j = 0; j < shape.Sbp.size(); ++j) {
          const TSbpData& sbp = shape.Sbp[j];
          const std::string in = "          ";
          out << "        {\n";
          out << in << "\"IsCurve\": " << Bool(sbp.IsCurve) << ",\n";
          out << in << "\"Closed\": " << Bool(sbp.Closed) << ",\n";
          out << in << "\"Evenodd\": " << Bool(sbp.Evenodd) << ",\n";
          out << in << "\"IsOutside\": " << Bool(sbp.IsOutside) << ",\n";
          out << in << "\"BezierCount\": " << sbp.BezierCount << ",\n";
          out << in << "\"Bezier\": ";
          List(out, sbp.Bezier, in, Node);
          out << ",\n" << in << "\"BezierORDEREDCount\": " << sbp.BezierORDEREDCount << ",\n";
          out << in << "\"BezierORDERED\": ";
          List(out, sbp.BezierORDERED, in, [](const TBezierNodeData& n) {
            return "{\"X\": " + Number(n.X) + ", \"Y\": " + Number(n.Y) + "}";
          });
          out << ",\n" << in << "\"SegmentCount\": " << sbp.SegmentCount << ",\n";
          out << in << "\"Segment\": ";
          List(out, sbp.Segment, in, Segment);
          out << "\n        }" << (j + 1 < shape.Sbp.size() ? "," : "") << "\n";
        }
        out << "      ]";
      }
      out << "\n    }" << (i + 1 < store.Shape.size() ? "," : "") << "\n";
    }
    out << "  ]";
  }
  out << "\n}\n";
  return out.str();
}

}  // namespace norv::cli
