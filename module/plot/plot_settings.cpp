/*
 * Gathers a run's parameters from the printer and profile settings files. LoadParameters first
 * reads every key with its default and then applies the limits in one block, so stored values and
 * defaults pass through the same checks. ReadProfileNames lists the sections that can be handed
 * back to it as profile names.
 */
#include "module/plot/plot_settings.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "module/base/run_folder_paths.h"
#include "platform/files/run_folder.h"
#include "platform/format/number_text.h"
#include "platform/format/numbers.h"
#include "platform/ini/ini_file.h"

namespace norv {
namespace {

// Whole millimetres stored by a numeric edit as a floating-point number: an
// integer text reads as it is; a text with a fractional part ("1249.934", a
// width shown in inches and stored back) reads as the nearest millimetre,
// halves away from zero, so that an inch round trip keeps the value.
int32_t ReadWholeMillimetres(const ini::CustomIniFile& ini, const std::string& section,
                             const char* key, int32_t default_value) {
  const std::string text = ini.ReadString(section, key, "");
  // The integer reading goes first, so plain whole numbers never pass through floating point. Text
  // that neither reading accepts gives default_value.
  if (const auto whole = format::TryStrToInt(text)) return *whole;
  if (const auto real = format::TryStrToFloat(text)) {
    try {
      // The value is already whole after std::round, so the truncation only converts it: 1249.934
      // becomes 1250, and 2.5 becomes 3. A number too large for 32 bits, such as 3000000000.5,
      // falls back to the default through the catch.
      return format::TruncInt32(std::round(*real));
    } catch (const Error&) {
      return default_value;
    }
  }
  return default_value;
}

}  // namespace

void LoadParameters(TParameters& p, std::string printer_name, std::string profile_name) {
  if (printer_name.empty()) printer_name = " ";
  if (profile_name.empty()) profile_name = " ";
  const ini::IniFile printers(files::MapPath(kPlotStateIni));
  const ini::IniFile profiles(files::MapPath(kPlotProfilesIni));
  // The names are stored after the substitution above, so an empty name is kept in the parameters
  // as a single space.
  p.PrinterName = printer_name;
  p.ProfileName = profile_name;

  const std::string& s = printer_name;
  p.HPGL.IN_ = printers.ReadString(s, "HPGLIN", "IN;");
  p.HPGL.PU = printers.ReadString(s, "HPGLPU", "PU");
  p.HPGL.PD = printers.ReadString(s, "HPGLPD", "PD");
  p.HPGL.END_ = printers.ReadString(s, "HPGLEND", "");
  p.HPGL.DEV = printers.ReadString(s, "HPGLDEV", "");
  p.HPGL.TERM = printers.ReadString(s, "HPGLTERM", ";");
  p.MediaWidth = ReadWholeMillimetres(printers, s, "MediaWidth", 1000);
  p.MediaHeight = ReadWholeMillimetres(printers, s, "MediaHeight", 1000);
  p.MediaHeightAuto = printers.ReadBool(s, "MediaHeightAuto", false);
  p.SaveToFile = printers.ReadBool(s, "SaveToFile", false);
  p.KnifeOffset = printers.ReadFloat(s, "KnifeOffset", 0);
  p.ScaleFactorX = printers.ReadFloat(s, "ScaleFactorX", 100);
  p.ScaleFactorY = printers.ReadFloat(s, "ScaleFactorY", 100);
  p.ScaleFactorLock = printers.ReadBool(s, "ScaleFactorLock", true);
  p.RotateAxis = printers.ReadBool(s, "RotateAxis", true);
  p.UseTARN = printers.ReadBool(s, "UseTARN", false);
  p.WriteEndOnRollDown = printers.ReadBool(s, "WriteEndOnRollDown", false);
  // The key's spelling is part of the stored format; correcting it here would make existing files
  // read as false.
  p.OneComandPerCurve = printers.ReadBool(s, "OneComandPerCurve", false);

  const std::string& f = profile_name;
  p.CurveQualityCombo = profiles.ReadInteger(f, "CurveQualityCombo", 1);
  p.ChangeFirstPointCombo = profiles.ReadInteger(f, "ChangeFirstPointCombo", 0);
  p.ChangeFirstPointAngleCombo = profiles.ReadInteger(f, "ChangeFirstPointAngleCombo", 0);
  p.SortCombo = profiles.ReadInteger(f, "SortCombo", 0);
  p.SortBlockHeight = ReadWholeMillimetres(profiles, f, "SortBlockHeight", 100);
  p.CloseCurve = profiles.ReadBool(f, "CloseCurve", false);
  p.CloseCurveVal = profiles.ReadFloat(f, "CloseCurveVal", 0);
  p.CheckMedia = profiles.ReadBool(f, "CheckMedia", false);
  p.RollDown = profiles.ReadBool(f, "RollDown", false);
  p.RollDownValue = ReadWholeMillimetres(profiles, f, "RollDownVal", 0);
  p.DrawDots = profiles.ReadBool(f, "DrawDots", false);
  p.MarkPlot = profiles.ReadBool(f, "MarkPlot", false);
  // This key differs from its field's name, as RollDownVal does for RollDownValue. Changing either
  // to match would lose the stored settings.
  p.CropMark = profiles.ReadInteger(f, "CropMarkCB", 0);
  p.Mirror = profiles.ReadBool(f, "Mirror", false);

  // Limits, in this order.
  if (p.HPGL.DEV.empty()) p.HPGL.DEV = " ";
  // With this, DEV and TERM each hold at least one character whenever a command is put together.
  if (p.HPGL.TERM.empty()) p.HPGL.TERM = " ";
  p.KnifeOffset = std::clamp(p.KnifeOffset, 0.0, 1.0);
  p.ScaleFactorX = std::clamp(p.ScaleFactorX, 50.0, 200.0);
  p.ScaleFactorY = std::min(p.ScaleFactorY, 200.0);
  // X is limited first because a locked Y copies it: a stored X of 30 and Y of 120 give 50 for
  // both. Unlocked, Y gets its own range of 50 to 200, so 120 stays.
  p.ScaleFactorY = p.ScaleFactorLock ? p.ScaleFactorX : std::max(p.ScaleFactorY, 50.0);
  // Out-of-range choices move to the nearest valid index rather than back to the default: a stored
  // 7 becomes 4, not 1.
  p.CurveQualityCombo = std::clamp(p.CurveQualityCombo, 0, 4);
  p.ChangeFirstPointCombo = std::clamp(p.ChangeFirstPointCombo, 0, 2);
  p.ChangeFirstPointAngleCombo = std::clamp(p.ChangeFirstPointAngleCombo, 0, 2);
  p.SortCombo = std::clamp(p.SortCombo, 0, 2);
  // The block height ends up at least 1 mm, while a roll-down of 0 stays allowed. Neither has an
  // upper limit here.
  if (p.SortBlockHeight <= 0) p.SortBlockHeight = 1;
  if (p.RollDownValue < 0) p.RollDownValue = 0;
}

std::vector<std::string> ReadProfileNames() {
  // The file is opened anew on each call and no list is kept between calls.
  return ini::IniFile(files::MapPath(kPlotProfilesIni)).ReadSections();
}

}  // namespace norv
