// What the numeric edit and the spin edit share: the display units and their
// factors, the text form of a value, and the checks of typed text and keys.
// A value is held in its base unit (millimetres for lengths); the text shows
// value x Koef.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/utf8.h"

namespace norv {

enum TNorvValueType : uint8_t { vtInteger = 0, vtFloat = 1 };
enum TNorvConvertType : uint8_t { ctMM = 0, ctM, ctInch, ctYard, ctMM2, ctM2, ctInch2, ctYard2 };

// Display units per base unit: 1 for ctMM and ctMM2, 0.001 for ctM,
// 1/25.4 for ctInch; the other units keep `current`.
double KoefOf(TNorvConvertType unit, double current);
// The digits shown for a unit: base for ctMM and ctMM2, base + 3 for ctM,
// base + 2 for every other unit.
int DecimalsFor(TNorvConvertType unit, int base_decimals);

// X itself when min equals max, else X limited to min..max.
double LimitTo(double x, double min, double max);

// The text of a value: float mode the fixed-point text of value x koef with
// `decimals` digits; integer mode value x koef rounded (halves to even).
std::string ValueText(double value, double koef, int decimals, TNorvValueType type);

// Whether a text is a complete number for the value type: not empty, not
// just "-", only digits, "-" (once, first) and in float mode one decimal
// separator.
bool IsNumText(std::string_view text, TNorvValueType type, char decimal_separator);

// Whether a typed character may enter an edit holding `text` with the given
// selection (counted in characters).
bool IsValidChar(ui::Char key, std::string_view text, int sel_start, int sel_length, bool read_only,
                 TNorvValueType type, char decimal_separator);

}  // namespace norv
