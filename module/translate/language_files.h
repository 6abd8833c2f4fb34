// Which language the module speaks. The run folder's setting names it; every
// language but the default keeps its files in a folder of its own, so that
// switching never overwrites a shop's edited texts.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace norv {

// The language of the files at the fixed paths (c:\Norv\ini\LangAI.ini …).
inline constexpr std::string_view kDefaultLanguage = "en";

// A language code: 2 to 8 ASCII lower-case letters (it names a folder).
bool IsLanguageCode(std::string_view code);

// The language chosen in the run folder; the default when none is set or the
// setting is not a language code.
std::string SelectedLanguage();

// Stores the choice in the run folder. Throws Error for a code that is not a
// language code, or a language other than the default without its folder.
void SelectLanguage(const std::string& code);

// Where the file known by `fixed_path` is read for the selected language:
// that language's copy when it has one, else the fixed path itself.
std::filesystem::path LanguageFilePath(std::string_view fixed_path);

}  // namespace norv
