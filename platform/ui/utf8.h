// Text of the ui model is UTF-8; typed characters are code points. These
// helpers convert between the two, and to UTF-16 where a rule counts UTF-16
// code units. Bad UTF-8 bytes read as U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace norv::ui {

// One typed character: a Unicode code point (control characters included).
using Char = char32_t;

std::u32string Utf8ToUtf32(std::string_view text);
std::string Utf32ToUtf8(std::u32string_view text);
std::string CharToUtf8(Char c);
std::u16string Utf8ToUtf16(std::string_view text);
// The number of code points.
size_t Utf8Length(std::string_view text);

}  // namespace norv::ui
