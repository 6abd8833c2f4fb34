#include "platform/format/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace norv::format {
namespace {

constexpr int kSignificantDigits = 15;

// The decimal digits of |value| (no leading zeros) and the power of ten of the
// first one, rounded half away from zero to `digits` significant digits.
struct DecimalDigits {
  std::string digits;
  int exponent = 0;  // value = 0.d1d2d3... * 10^(exponent + 1), i.e. d1 is at 10^exponent
};

// 41 significant digits hold every double's exact expansion far enough that a
// tie at the 15th digit is seen as a tie.
DecimalDigits ExactDigits(double magnitude) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.40e", magnitude);
  DecimalDigits d;
  std::string_view s(buffer);
  const auto e_pos = s.find('e');
  d.digits.reserve(41);
  for (char c : s.substr(0, e_pos)) {
    if (c >= '0' && c <= '9') d.digits.push_back(c);
  }
  std::from_chars(s.data() + e_pos + 1 + (s[e_pos + 1] == '+' ? 1 : 0), s.data() + s.size(),
                  d.exponent);
  return d;
}

// Keeps `keep` leading digits, rounding half away from zero on the decimal
// digits. With keep 0 the first digit alone decides whether one unit of the
// next higher place remains; with keep below 0 nothing remains.
DecimalDigits RoundDigits(DecimalDigits d, int keep) {
  if (keep >= static_cast<int>(d.digits.size())) return d;
  if (keep < 0) {
    d.digits.assign(1, '0');
    return d;
  }
  const bool round_up = d.digits[static_cast<size_t>(keep)] >= '5';
  d.digits.resize(static_cast<size_t>(keep));
  if (round_up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9')
      d.digits[static_cast<size_t>(i--)] = '0';
    if (i >= 0) {
      ++d.digits[static_cast<size_t>(i)];
    } else {
      // All nines rounded up: one digit more, at the next higher place.
      std::string carried(1, '1');
      carried += d.digits;
      d.digits.swap(carried);
      ++d.exponent;
    }
  }
  if (d.digits.empty()) d.digits.assign(1, '0');
  return d;
}

void StripTrailingZeros(std::string& digits) {
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

bool IsZeroDigits(const std::string& digits) {
  return digits.find_first_not_of('0') == std::string::npos;
}

std::string NonFinite(double value) {
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

}  // namespace

std::string FloatToStr(double value, const FormatSettings& settings) {
  if (!std::isfinite(value)) return NonFinite(value);
  if (value == 0.0) return "0";
  DecimalDigits d = RoundDigits(ExactDigits(std::fabs(value)), kSignificantDigits);
  StripTrailingZeros(d.digits);
  std::string out = value < 0 ? "-" : "";
  const char sep = settings.decimal_separator;
  if (d.exponent >= kSignificantDigits || d.exponent < -4) {
    out += d.digits[0];
    if (d.digits.size() > 1) {
      out += sep;
      out.append(d.digits, 1, std::string::npos);
    }
    out += 'E';
    out += std::to_string(d.exponent);
    return out;
  }
  if (d.exponent < 0) {
    out += '0';
    out += sep;
    out.append(static_cast<size_t>(-d.exponent - 1), '0');
    out += d.digits;
    return out;
  }
  const size_t int_digits = static_cast<size_t>(d.exponent) + 1;
  if (d.digits.size() <= int_digits) {
    out += d.digits;
    out.append(int_digits - d.digits.size(), '0');
  } else {
    out.append(d.digits, 0, int_digits);
    out += sep;
    out.append(d.digits, int_digits, std::string::npos);
  }
  return out;
}

std::string FloatToStrFixed(double value, int decimals, const FormatSettings& settings) {
  if (!std::isfinite(value)) return NonFinite(value);
  if (decimals < 0) decimals = 0;
  if (decimals > 18) decimals = 18;
  if (std::fabs(value) >= 1e15) return FloatToStr(value, settings);
  DecimalDigits d;
  if (value == 0.0) {
    d.digits = "0";
    d.exponent = 0;
  } else {
    d = ExactDigits(std::fabs(value));
    // Digits kept: those down to the last decimal place, at most 15.
    int keep = d.exponent + 1 + decimals;
    if (keep > kSignificantDigits) keep = kSignificantDigits;
    d = RoundDigits(d, keep);
  }
  // Lay the digits out on places 10^exponent ... 10^-decimals.
  const int top = d.exponent > 0 ? d.exponent : 0;
  std::string places;  // from 10^top down to 10^-decimals
  for (int p = top; p >= -decimals; --p) {
    const int index = d.exponent - p;
    places += (index >= 0 && index < static_cast<int>(d.digits.size())) ? d.digits[index] : '0';
  }
  const size_t int_len = static_cast<size_t>(top) + 1;
  std::string out;
  if (value < 0 && !IsZeroDigits(places)) out = "-";
  out.append(places, 0, int_len);
  if (decimals > 0) {
    out += settings.decimal_separator;
    out.append(places, int_len, std::string::npos);
  }
  return out;
}

std::string IntToStr(int64_t value) {
  return std::to_string(value);
}

namespace {

template <typename T>
std::optional<T> ParseInteger(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= text.size()) return std::nullopt;
  // Accumulate the magnitude in 64 unsigned bits, then check the range.
  uint64_t magnitude = 0;
  const uint64_t limit = negative ? static_cast<uint64_t>(std::numeric_limits<T>::max()) + 1
                                  : static_cast<uint64_t>(std::numeric_limits<T>::max());
  for (; i < text.size(); ++i) {
    const char c = text[i];
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return std::nullopt;
    }
    if (magnitude > (limit - static_cast<uint64_t>(digit)) / static_cast<uint64_t>(base)) {
      return std::nullopt;
    }
    magnitude = magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
  }
  if (negative) {
    if (magnitude == 0) return T{0};
    return static_cast<T>(-static_cast<T>(magnitude - 1) - 1);
  }
  return static_cast<T>(magnitude);
}

}  // namespace

std::optional<int32_t> TryStrToInt(std::string_view text) {
  return ParseInteger<int32_t>(text);
}

std::optional<int64_t> TryStrToInt64(std::string_view text) {
  return ParseInteger<int64_t>(text);
}

int32_t StrToIntDef(std::string_view text, int32_t default_value) {
  return TryStrToInt(text).value_or(default_value);
}

int64_t StrToInt64Def(std::string_view text, int64_t default_value) {
  return TryStrToInt64(text).value_or(default_value);
}

std::optional<double> TryStrToFloat(std::string_view text, const FormatSettings& settings) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return std::nullopt;
  const auto last = text.find_last_not_of(" \t");
  text = text.substr(first, last - first + 1);

  // Rewrite into the locale-free form that from_chars reads, checking the
  // grammar on the way: [sign] digits [sep digits] [E [sign] digits].
  std::string plain;
  size_t i = 0;
  if (text[i] == '+' || text[i] == '-') {
    if (text[i] == '-') plain += '-';
    ++i;
  }
  bool mantissa_digit = false;
  bool seen_separator = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      plain += c;
      mantissa_digit = true;
    } else if (c == settings.decimal_separator && !seen_separator) {
      plain += '.';
      seen_separator = true;
    } else {
      break;
    }
  }
  if (!mantissa_digit) return std::nullopt;
  if (i < text.size()) {
    if (text[i] != 'e' && text[i] != 'E') return std::nullopt;
    plain += 'e';
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) plain += text[i++];
    bool exponent_digit = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      plain += text[i];
      exponent_digit = true;
    }
    if (!exponent_digit || i != text.size()) return std::nullopt;
  }
  double value = 0;
  const auto result = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  if (result.ec != std::errc() || result.ptr != plain.data() + plain.size()) return std::nullopt;
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

double StrToFloatDef(std::string_view text, double default_value, const FormatSettings& settings) {
  return TryStrToFloat(text, settings).value_or(default_value);
}

}  // namespace norv::format
