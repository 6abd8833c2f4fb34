// Translating a form from LangAI.ini (captions and list entries) and
// HintAI.ini (hints): one section per form class, keys made from each
// component's name by NameCode. Used by the forms whose class derives
// directly from TForm; a missing file or key keeps the designed text.
#pragma once

#include <string>
#include <string_view>

#include "platform/ini/ini_file.h"
#include "platform/ui/component.h"
#include "platform/ui/form.h"

namespace norv {

// Seven decimal digits (more for codes of ten million and up) computed from
// the UTF-16 code units of a name: its length, the products of the first six
// pairs, the sum of all units, and the first and last unit once more.
// "Label1" gives "0023222".
std::string NameCode(std::string_view name);

// Whether HintAI.ini existed when the current (or last) TranslateFormByCode began.
bool HintFileExists();

void TranslateFormByCode(ui::TCustomForm& form);
void TranslateCaptions(ui::TComponent& component, const ini::CustomIniFile& file,
                       const std::string& section);
void TranslateHints(ui::TComponent& component, const ini::CustomIniFile& file,
                    const std::string& section);

}  // namespace norv
