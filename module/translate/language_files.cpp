/*
 * Keeps the language choice in one ini setting and turns a fixed file path into the path to read
 * for that choice. The setting is read again at every call, so LanguageFilePath follows
 * SelectLanguage at once, while texts already loaded stay until their own loader runs again.
 */
#include "module/translate/language_files.h"

#include <algorithm>

#include "module/base/run_folder_paths.h"
#include "platform/base/errors.h"
#include "platform/files/file_ops.h"
#include "platform/files/run_folder.h"
#include "platform/ini/ini_file.h"

namespace norv {
namespace {

constexpr const char* kSection = "Languages";
constexpr const char* kKey = "Selected";

std::string LanguageFolder(const std::string& code) {
  return std::string(kLanguagesFolder) + code + "\\";
}

}  // namespace

bool IsLanguageCode(std::string_view code) {
  // The code becomes a folder name, so separators, dots and digits must fail: "de" passes, "DE"
  // and "pt-br" do not.
  return code.size() >= 2 && code.size() <= 8 &&
         std::all_of(code.begin(), code.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

std::string SelectedLanguage() {
  const ini::IniFile setting(files::MapPath(kLanguagesIni));
  const std::string code = setting.ReadString(kSection, kKey, std::string(kDefaultLanguage));
  return IsLanguageCode(code) ? code : std::string(kDefaultLanguage);
}

void SelectLanguage(const std::string& code) {
  if (!IsLanguageCode(code)) {
    ThrowDataError("'" + code + "' is not a language code (2 to 8 letters a-z)");
  }
  // The default language is read from the fixed paths and needs no folder.
  if (code != kDefaultLanguage && !files::DirectoryExists(files::MapPath(LanguageFolder(code)))) {
    ThrowDataError("the language '" + code + "' is not installed in the run folder");
  }
  ini::IniFile(files::MapPath(kLanguagesIni)).WriteString(kSection, kKey, code);
}

std::filesystem::path LanguageFilePath(std::string_view fixed_path) {
  const std::filesystem::path fixed = files::MapPath(fixed_path);
  const std::string code = SelectedLanguage();
  if (code == kDefaultLanguage) return fixed;
  // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole text is the
  // file name.
  const std::string file_name(fixed_path.substr(fixed_path.find_last_of("\\/") + 1));
  const std::filesystem::path own = files::MapPath(LanguageFolder(code) + file_name);
  return files::FileExists(own) ? own : fixed;
}

}  // namespace norv
