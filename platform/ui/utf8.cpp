/*
 * Converts text between UTF-8, code points and UTF-16 on top of one decoder and one encoder.
 * Decode moves the caller's index forward by at least one byte each time, which is what ends the
 * loops over it. Neither direction fails: what cannot be represented becomes U+FFFD.
 */
#include "platform/ui/utf8.h"

namespace norv::ui {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at text[i], advancing i; malformed input gives U+FFFD
// and skips one byte.
char32_t Decode(std::string_view text, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  // A lead byte: how many continuation bytes follow, its own bits of the
  // code point, and the least code point that needs this many bytes.
  struct Lead {
    unsigned char mask, value, bits;
    int extra;
    char32_t min;
  };
  // For the bytes C3 A9, C3 matches the first row and leaves 3; adding the low six bits of A9
  // (0x29) gives 0xE9.
  static constexpr Lead kLeads[] = {
      {0xE0, 0xC0, 0x1F, 1, 0x80}, {0xF0, 0xE0, 0x0F, 2, 0x800}, {0xF8, 0xF0, 0x07, 3, 0x10000}};
  const Lead* lead = nullptr;
  for (const Lead& l : kLeads) {
    if ((b0 & l.mask) == l.value) lead = &l;
  }
  if (lead == nullptr) {
    ++i;
    return kReplacement;
  }
  const int extra = lead->extra;
  char32_t cp = b0 & lead->bits;
  const char32_t min = lead->min;
  for (int k = 1; k <= extra; ++k) {
    if (i + k >= text.size() || (byte(i + k) & 0xC0) != 0x80) {
      // Skips the lead byte only, so a valid character right after a cut-off sequence is still
      // read.
      ++i;
      return kReplacement;
    }
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  // Refuses overlong forms, values past Unicode's end and surrogates. C0 80 decodes to 0, below
  // the minimum 0x80, and yields two U+FFFD, one per byte.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kReplacement;
  }
  i += extra + 1;
  return cp;
}

void Encode(char32_t cp, std::string& out) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::u32string Utf8ToUtf32(std::string_view text) {
  std::u32string out;
  // Enough for any input, as each code point uses up at least one byte.
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) out += Decode(text, i);
  return out;
}

std::string Utf32ToUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) Encode(c, out);
  return out;
}

std::string CharToUtf8(Char c) {
  std::string out;
  Encode(c, out);
  return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const char32_t cp = Decode(text, i);
    if (cp >= 0x10000) {
      // Splits the code point into a surrogate pair: U+1F600 less 0x10000 is 0xF600, giving D83D
      // and DE00.
      out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

size_t Utf8Length(std::string_view text) {
  size_t n = 0;
  for (size_t i = 0; i < text.size();) {
    Decode(text, i);
    // Each malformed byte counts as one, matching the length of Utf8ToUtf32's result.
    ++n;
  }
  return n;
}

}  // namespace norv::ui
