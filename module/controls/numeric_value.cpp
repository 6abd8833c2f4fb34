/*
 * Converts values between base unit and displayed text and screens what is typed into it. KoefOf
 * and DecimalsFor supply the factor and digit count that ValueText takes, LimitTo clamps a value,
 * and IsValidChar judges single keys while IsNumText judges the whole text. Nothing here keeps
 * state.
 */
#include "module/controls/numeric_value.h"

#include "platform/format/number_text.h"
#include "platform/format/numbers.h"

namespace norv {

double KoefOf(TNorvConvertType unit, double current) {
  switch (unit) {
    case ctMM:
    case ctMM2:
      return 1.0;
    case ctM:
      return 0.001;
    case ctInch:
      return 1.0 / 25.4;
    default:
      return current;
  }
}

int DecimalsFor(TNorvConvertType unit, int base_decimals) {
  switch (unit) {
    case ctMM:
    case ctMM2:
      return base_decimals;
    case ctM:
      // Three more digits keep the resolution of millimetres: 0.01 mm with base 2 is 0.00001 m,
      // five digits.
      return base_decimals + 3;
    default:
      return base_decimals + 2;
  }
}

double LimitTo(double x, double min, double max) {
  // Equal limits mean no limit, so a 0..0 range leaves every value as it is.
  if (min == max) return x;
  if (x < min) return min;
  if (x > max) return max;
  return x;
}

std::string ValueText(double value, double koef, int decimals, TNorvValueType type) {
  if (type == vtFloat) return format::FloatToStrFixed(value * koef, decimals);
  return format::IntToStr(format::Round(value * koef));
}

bool IsNumText(std::string_view text, TNorvValueType type, char decimal_separator) {
  if (text.empty() || text == "-") return false;
  int minus = 0;
  int separators = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') continue;
    if (c == '-') {
      if (i != 0) return false;
      ++minus;
      continue;
    }
    if (type == vtFloat && c == decimal_separator) {
      ++separators;
      continue;
    }
    return false;
  }
  return minus <= 1 && separators <= 1;
}

bool IsValidChar(ui::Char key, std::string_view text, int sel_start, int sel_length, bool read_only,
                 TNorvValueType type, char decimal_separator) {
  const ui::Char sep = static_cast<unsigned char>(decimal_separator);
  // Control characters below 32 pass so that editing keys work; 13 is the exception.
  bool accepted = (key >= U'0' && key <= U'9') || key == U'-' || (type == vtFloat && key == sep) ||
                  (key < 32 && key != 13);
  if (key == sep && text.find(decimal_separator) != std::string_view::npos) {
    // A second separator only when the whole text is selected and so replaced.
    accepted = accepted && sel_start == 0 && sel_length == static_cast<int>(ui::Utf8Length(text));
  }
  // Unlike the separator, a second minus is refused even when the selection would replace the
  // first.
  if (key == U'-' && text.find('-') != std::string_view::npos) accepted = false;
  if (read_only && (key >= 32 || key == 8)) accepted = false;
  return accepted;
}

}  // namespace norv
