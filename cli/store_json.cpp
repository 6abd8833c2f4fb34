/*
 * Turns a TShapeData store into indented JSON by walking it once, from the store through its
 * shapes and their Sbp entries down to nodes and segments, and passing one JsonWriter along. The
 * writer gathers the text in a fixed buffer and hands it to the stream when that fills and when
 * the writer is destroyed, so the stream is complete only after that. Counts are printed from the
 * store's own fields, while the lists follow the sizes of the vectors. Punctuation and indentation
 * are written by hand, so each function relies on its caller for the comma or line break that
 * follows its value.
 */
#include "cli/store_json.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <string_view>

namespace norv::cli {

namespace {

// Text goes into a fixed buffer handed to the stream whenever it fills, and
// numbers are formatted straight into it.
class JsonWriter {
 public:
  // Keeps a reference, so the stream must outlive the writer, whose destructor still writes to it.
  explicit JsonWriter(std::ostream& out) : out_(out) {}
  ~JsonWriter() { Flush(); }
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;

  // Text that does not fit forces a flush first, which keeps the output in order. With 65530 bytes
  // used, a text of 10 exceeds the 6 left, so the buffer is flushed and the text starts at 0. Text
  // longer than the whole buffer goes straight to the stream. used_ never exceeds kCapacity, so
  // the subtraction cannot wrap.
  JsonWriter& operator<<(std::string_view text) {
    if (text.size() > kCapacity - used_) {
      Flush();
      if (text.size() > kCapacity) {
        out_.write(text.data(), static_cast<std::streamsize>(text.size()));
        return *this;
      }
    }
    text.copy(buffer_ + used_, text.size());
    used_ += text.size();
    return *this;
  }
  JsonWriter& operator<<(char c) {
    if (used_ == kCapacity) Flush();
    buffer_[used_++] = c;
    return *this;
  }

  // JSON has no NaN or infinity, so those become null. The zero test also catches negative zero,
  // which to_chars would print as "-0". Other values get the shortest text that reads back as the
  // same double, with a point as decimal separator in every locale.
  void Number(double value) {
    if (!std::isfinite(value)) {
      *this << "null";
    } else if (value == 0) {
      *this << '0';
    } else {
      // The result's error code is not looked at: the room made here is what ensures that the
      // number fits.
      Room(kNumberRoom);
      used_ = static_cast<size_t>(std::to_chars(buffer_ + used_, buffer_ + kCapacity, value).ptr -
                                  buffer_);
    }
  }
  // The longest value, -9223372036854775808, takes 20 characters, within the 32 reserved.
  void Integer(int64_t value) {
    Room(kNumberRoom);
    used_ = static_cast<size_t>(std::to_chars(buffer_ + used_, buffer_ + kCapacity, value).ptr -
                                buffer_);
  }
  void Bool(bool value) { *this << (value ? "true" : "false"); }

  // Valid UTF-8 is copied as it stands. Bytes that are not (a stray
  // continuation byte, a truncated or overlong sequence, a surrogate, a code
  // point past U+10FFFF) become U+FFFD, one for each longest start of a
  // sequence, so the output is valid JSON whatever a name holds.
  void Text(std::string_view text) {
    *this << '"';
    // Each round moves on by at least one byte. For the bytes E2 82 41, the first two start a
    // sequence that 41 cannot complete: length is 2, one U+FFFD is written, and 41 is then read
    // afresh as "A".
    for (size_t i = 0; i < text.size();) {
      const auto c = static_cast<unsigned char>(text[i]);
      if (c < 0x80) {
        Ascii(c);
        ++i;
        continue;
      }
      size_t length = 0;
      if (Utf8Sequence(text, i, length)) {
        *this << text.substr(i, length);
      } else {
        *this << kReplacementCharacter;
      }
      i += length;
    }
    *this << '"';
  }

  // Empties the buffer into the stream but does not flush the stream itself.
  void Flush() {
    out_.write(buffer_, static_cast<std::streamsize>(used_));
    used_ = 0;
  }

 private:
  // The buffer is part of the object, so a local JsonWriter takes a little over 64 KiB of stack.
  static constexpr size_t kCapacity = 1 << 16;
  static constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD
  // More than the longest shortest form of a double or a 64-bit integer.
  static constexpr size_t kNumberRoom = 32;

  // Expects a byte below 0x80; Text sends longer sequences elsewhere.
  void Ascii(unsigned char c) {
    switch (c) {
      case '"':
        *this << "\\\"";
        break;
      case '\\':
        *this << "\\\\";
        break;
      case '\n':
        *this << "\\n";
        break;
      case '\r':
        *this << "\\r";
        break;
      case '\t':
        *this << "\\t";
        break;
      default:
        if (c < 0x20) {
          static constexpr char kHex[] = "0123456789abcdef";
          *this << "\\u00" << kHex[c >> 4] << kHex[c & 0xF];
        } else {
          *this << static_cast<char>(c);
        }
    }
  }

  // Whether a well-formed UTF-8 sequence of more than one byte starts at
  // text[i]; `length` is its length, or that of the part that cannot be
  // completed (at least 1 byte).
  static bool Utf8Sequence(std::string_view text, size_t i, size_t& length) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t continuations = 0;
    unsigned char low = 0x80, high = 0xBF;  // range of the first continuation byte
    // Leads outside these three ranges leave continuations at 0 and are refused with length 1:
    // stray continuation bytes, C0 and C1 (which could only begin overlong forms), and F5 upwards.
    if (lead >= 0xC2 && lead <= 0xDF) {
      continuations = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      continuations = 2;
      if (lead == 0xE0) low = 0xA0;   // no overlong forms
      if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      continuations = 3;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
    }
    length = 1;
    if (continuations == 0) return false;
    // The narrowed range holds for the first continuation byte only, so the loop step widens it
    // again. For E0 80, 80 is below A0: the length stays 1, and 80 is then judged by itself as a
    // stray byte.
    for (size_t k = 1; k <= continuations; ++k, low = 0x80, high = 0xBF) {
      if (i + k >= text.size()) return false;
      const auto c = static_cast<unsigned char>(text[i + k]);
      if (c < low || c > high) return false;
      length = k + 1;
    }
    return true;
  }

  // Makes room for a direct write into the buffer; `size` must not exceed kCapacity.
  void Room(size_t size) {
    if (kCapacity - used_ < size) Flush();
  }

  std::ostream& out_;
  char buffer_[kCapacity];
  size_t used_ = 0;
};

void Rect(JsonWriter& w, const TBoundRect& r) {
  w << "{\"Left\": ";
  w.Number(r.Left);
  w << ", \"Right\": ";
  w.Number(r.Right);
  w << ", \"Bottom\": ";
  w.Number(r.Bottom);
  w << ", \"Top\": ";
  w.Number(r.Top);
  w << '}';
}

void Node(JsonWriter& w, const TBezierNodeData& n) {
  w << "{\"X\": ";
  w.Number(n.X);
  w << ", \"Y\": ";
  w.Number(n.Y);
  w << ", \"plx\": ";
  w.Number(n.plx);
  w << ", \"ply\": ";
  w.Number(n.ply);
  w << ", \"prx\": ";
  w.Number(n.prx);
  w << ", \"pry\": ";
  w.Number(n.pry);
  w << ", \"Type_\": ";
  w.Integer(n.Type_);
  w << ", \"Selected\": ";
  w.Integer(n.Selected);
  w << '}';
}

// The short form of a node, used for BezierORDERED: only the position is printed.
void Corner(JsonWriter& w, const TBezierNodeData& n) {
  w << "{\"X\": ";
  w.Number(n.X);
  w << ", \"Y\": ";
  w.Number(n.Y);
  w << '}';
}

void Segment(JsonWriter& w, const TSegmentData& s) {
  w << "{\"StartNodePositionX\": ";
  w.Number(s.StartNodePositionX);
  w << ", \"StartNodePositionY\": ";
  w.Number(s.StartNodePositionY);
  w << ", \"EndNodePositionX\": ";
  w.Number(s.EndNodePositionX);
  w << ", \"EndNodePositionY\": ";
  w.Number(s.EndNodePositionY);
  w << ", \"StartingControlPointX\": ";
  w.Number(s.StartingControlPointX);
  w << ", \"StartingControlPointY\": ";
  w.Number(s.StartingControlPointY);
  w << ", \"EndingControlPointX\": ";
  w.Number(s.EndingControlPointX);
  w << ", \"EndingControlPointY\": ";
  w.Number(s.EndingControlPointY);
  w << ", \"Type_\": ";
  w.Integer(s.Type_);
  w << '}';
}

// Puts each item on its own line, two spaces deeper than `indent`, with no comma after the last,
// as JSON requires. The closing bracket stands at `indent` with no line break after it. An empty
// list stays on one line as [].
template <typename Items, typename Fn>
void List(JsonWriter& w, const Items& items, std::string_view indent, Fn item) {
  if (items.empty()) {
    w << "[]";
    return;
  }
  w << "[\n";
  for (size_t i = 0; i < items.size(); ++i) {
    w << indent << "  ";
    item(w, items[i]);
    if (i + 1 < items.size()) w << ',';
    w << '\n';
  }
  w << indent << ']';
}

// Writes its own leading spaces, eight for the braces and ten for the fields, and ends without a
// line break so that Shape can add the comma.
void Sbp(JsonWriter& w, const TSbpData& sbp) {
  constexpr std::string_view in = "          ";
  w << "        {\n";
  w << in << "\"IsCurve\": ";
  w.Bool(sbp.IsCurve);
  w << ",\n" << in << "\"Closed\": ";
  w.Bool(sbp.Closed);
  w << ",\n" << in << "\"Evenodd\": ";
  w.Bool(sbp.Evenodd);
  w << ",\n" << in << "\"IsOutside\": ";
  w.Bool(sbp.IsOutside);
  w << ",\n" << in << "\"BezierCount\": ";
  w.Integer(sbp.BezierCount);
  w << ",\n" << in << "\"Bezier\": ";
  List(w, sbp.Bezier, in, Node);
  w << ",\n" << in << "\"BezierORDEREDCount\": ";
  w.Integer(sbp.BezierORDEREDCount);
  w << ",\n" << in << "\"BezierORDERED\": ";
  List(w, sbp.BezierORDERED, in, Corner);
  w << ",\n" << in << "\"SegmentCount\": ";
  w.Integer(sbp.SegmentCount);
  w << ",\n" << in << "\"Segment\": ";
  List(w, sbp.Segment, in, Segment);
  w << "\n        }";
}

void Shape(JsonWriter& w, const TOneShapeData& shape) {
  w << "    {\n";
  w << "      \"Name\": ";
  w.Text(shape.Name);
  w << ",\n      \"Color\": ";
  w.Integer(shape.Color);
  w << ",\n      \"Enabled\": ";
  w.Bool(shape.Enabled);
  w << ",\n      \"BoundBox\": ";
  Rect(w, shape.BoundBox);
  w << ",\n      \"SbpCount\": ";
  w.Integer(shape.SbpCount);
  w << ",\n      \"Sbp\": ";
  if (shape.Sbp.empty()) {
    w << "[]";
  } else {
    w << "[\n";
    // Written out here because Sbp indents itself; List would put its own indentation in front as
    // well.
    for (size_t j = 0; j < shape.Sbp.size(); ++j) {
      Sbp(w, shape.Sbp[j]);
      if (j + 1 < shape.Sbp.size()) w << ',';
      w << '\n';
    }
    w << "      ]";
  }
  w << "\n    }";
}

}  // namespace

// The local writer is destroyed on return, so by then the whole text has been handed to `out`.
void WriteShapeDataJson(std::ostream& out, const TShapeData& store,
                        const std::vector<std::string>& left_out) {
  JsonWriter w(out);
  w << "{\n  \"FileName\": ";
  w.Text(store.FileName);
  w << ",\n  \"count\": ";
  w.Integer(store.count);
  w << ",\n  \"NotCurves\": ";
  w.Integer(store.NotCurves);
  w << ",\n  \"PageSizeX\": ";
  w.Number(store.PageSizeX);
  w << ",\n  \"PageSizeY\": ";
  w.Number(store.PageSizeY);
  w << ",\n  \"PageOriginX\": ";
  w.Number(store.PageOriginX);
  w << ",\n  \"PageOriginY\": ";
  w.Number(store.PageOriginY);
  w << ",\n  \"BoundBox\": ";
  Rect(w, store.BoundBox);
  w << ",\n  \"Shape\": ";
  if (store.Shape.empty()) {
    w << "[]";
  } else {
    w << "[\n";
    for (size_t i = 0; i < store.Shape.size(); ++i) {
      Shape(w, store.Shape[i]);
      if (i + 1 < store.Shape.size()) w << ',';
      w << '\n';
    }
    w << "  ]";
  }
  w << ",\n  \"LeftOut\": [";
  // The separator comes before each item: a bare line break for the first, a comma and a line
  // break for the others. The key is present even when nothing was left out, with [] as its value.
  for (size_t i = 0; i < left_out.size(); ++i) {
    w << (i > 0 ? ",\n    " : "\n    ");
    w.Text(left_out[i]);
  }
  w << (left_out.empty() ? "]" : "\n  ]");
  w << "\n}\n";
}

std::string JsonString(std::string_view text) {
  std::ostringstream out;
  {
    // The inner block destroys the writer, and so flushes it, before str() reads the stream;
    // without it the result would miss what is still buffered.
    JsonWriter w(out);
    w.Text(text);
  }
  return std::move(out).str();
}

// Passes no left-out items, so "LeftOut" is an empty list here. Unlike the streaming form, this
// holds the whole text in memory.
std::string ShapeDataToJson(const TShapeData& store) {
  std::ostringstream out;
  WriteShapeDataJson(out, store);
  return std::move(out).str();
}

}  // namespace norv::cli
