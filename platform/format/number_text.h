// Numbers as text in the conventions of the format settings: the general float
// form (at most 15 significant digits, exponent form for very large or very
// small values), fixed-point text, and parsing with a default for bad text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/format/format_settings.h"

namespace norv::format {

// General form: the value rounded to 15 significant digits, trailing zeros
// dropped; exponent form ("1.5E-7", "1E20") below 1E-4 and from 1E15 on.
std::string FloatToStr(double value, const FormatSettings& settings = CurrentFormatSettings());

// Fixed-point form with exactly `decimals` digits after the separator, the
// value first limited to 15 significant digits (further places are zeros).
// Values of 1E15 and more fall back to the general form.
std::string FloatToStrFixed(double value, int decimals,
                            const FormatSettings& settings = CurrentFormatSettings());

std::string IntToStr(int64_t value);

// Integer text: optional blanks before, an optional sign, decimal digits or a
// hexadecimal number written "$1F" or "0x1F". Nothing may follow. Out of range
// of the result type fails.
std::optional<int32_t> TryStrToInt(std::string_view text);
std::optional<int64_t> TryStrToInt64(std::string_view text);
int32_t StrToIntDef(std::string_view text, int32_t default_value);
int64_t StrToInt64Def(std::string_view text, int64_t default_value);

// Float text: blanks around it, an optional sign, digits with at most one
// decimal separator of the settings, an optional exponent "E-3". No thousands
// separators; a value beyond the double range fails.
std::optional<double> TryStrToFloat(std::string_view text,
                                    const FormatSettings& settings = CurrentFormatSettings());
double StrToFloatDef(std::string_view text, double default_value,
                     const FormatSettings& settings = CurrentFormatSettings());

}  // namespace norv::format
