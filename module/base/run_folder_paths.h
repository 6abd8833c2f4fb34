// The installation's files, by the fixed paths the module knows them under.
// platform/files maps them onto the run folder; no code spells them elsewhere.
#pragma once

#include <string>
#include <string_view>

namespace norv {

inline constexpr std::string_view kLangAiIni = "c:\\Norv\\ini\\LangAI.ini";
inline constexpr std::string_view kHintAiIni = "c:\\Norv\\ini\\HintAI.ini";
inline constexpr std::string_view kPlotConfIni = "c:\\Norv\\ini\\AI\\Plot\\confR4.ini";
inline constexpr std::string_view kPlotManufacturersIni =
    "c:\\Norv\\ini\\AI\\Plot\\qPLOT_manuf.ini";
inline constexpr std::string_view kPlotProfilesIni = "c:\\Norv\\ini\\AI\\Plot\\qPLOTPROFILESR4.ini";
inline constexpr std::string_view kPlotStateIni = "c:\\Norv\\ini\\AI\\Plot\\qPLOTR4.ini";
inline constexpr std::string_view kTimeConfigIni = "c:\\Norv\\ini\\AI\\Time\\Config.ini";
inline constexpr std::string_view kLanguageIni = "C:\\Norv\\Norv6\\ini\\Language.ini";
inline constexpr std::string_view kLanguageIniFolder = "C:\\Norv\\Norv6\\ini\\";
// The language setting, and the folder below which every language but the
// default keeps its own LangAI.ini, HintAI.ini and Language.ini.
inline constexpr std::string_view kLanguagesIni = "c:\\Norv\\ini\\Languages.ini";
inline constexpr std::string_view kLanguagesFolder = "c:\\Norv\\ini\\Languages\\";
inline constexpr std::string_view kTempPlt = "c:\\Norv\\temp\\temp.plt";
inline constexpr std::string_view kTempBmp = "C:\\Norv\\temp\\temp.bmp";
inline constexpr std::string_view kJobLogFolder = "c:\\Norv\\logs";
inline constexpr std::string_view kCrashLog = "c:\\Norv\\log.txt";
inline constexpr std::string_view kSenderProgram = "c:\\Norv\\Tarn.exe";
// A cutter's test command, on its way to the sender program.
inline constexpr std::string_view kCutterTestPlt = "c:\\Norv\\temp\\cutter-test.plt";

// The saved control values of one dialog: one folder per form class.
inline std::string FormConfigFolder(std::string_view form_class_name) {
  return std::string(kLanguageIniFolder) + std::string(form_class_name);
}
inline std::string FormConfigIni(std::string_view form_class_name) {
  return FormConfigFolder(form_class_name) + "\\config.ini";
}

}  // namespace norv
