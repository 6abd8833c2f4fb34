// Translating by English text from C:\Norv\Norv6\ini\Language.ini: section
// "Language", key the English text, value its translation. The file is read
// into memory when the library is loaded. TranslateFormWithTitle translates
// every published text of a form and what it owns.
#pragma once

#include <string>
#include <string_view>

#include "platform/ui/component.h"
#include "platform/ui/form.h"

namespace norv {

// Reads Language.ini into memory (a missing file reads as empty); run when
// the library is loaded. FreeLanguageFile drops it again.
void LoadLanguageFile();
void FreeLanguageFile();

// The translation of a text: the text without leading and trailing
// characters below code 33 is the key; a missing key gives that key back.
std::string TranslateText(std::string_view text);

// Translates every published text property (but Name) of an object and,
// through its object properties, of the objects it holds: string lists,
// tree nodes and list items entry by entry. Each object once per call.
void TranslateProperties(ui::TPersistent& object);
// TranslateProperties for a component and everything it owns, depth first.
void TranslateComponentTree(ui::TComponent& component);
// Extends the caption of a form deriving directly from TForm by " - " and
// the translated title, then translates the whole form. Never fails: a form
// may end partly translated. `mode` is 0 everywhere.
void TranslateFormWithTitle(ui::TCustomForm& form, const std::string& title, int mode);

}  // namespace norv
