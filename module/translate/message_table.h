// Every text the module composes at run time: English built-in texts,
// overwritten entry by entry from c:\Norv\ini\LangAI.ini when the library is
// loaded. Sizes and numbering are shared with sibling tools and fixed.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace norv {

struct MessageTable {
  std::array<std::string, 101> Errors;
  std::array<std::string, 11> ButtonCaptions;
  std::array<std::string, 11> Units;
  std::array<std::string, 51> Functions;
  // Rows of their own lengths; rows this module does not use are empty.
  std::array<std::vector<std::string>, 47> ProgressCaptions;
};

// The table with its built-in texts only.
MessageTable BuiltInMessages();

// The table in use. Before LoadMessageTable (or after FreeMessageTable) it
// holds the built-in texts.
const MessageTable& Messages();

// Builds the built-in texts and reads LangAI.ini over them. A missing file,
// section or key keeps the built-in text; a key with an empty value empties it.
void LoadMessageTable();
void FreeMessageTable();

// Section names and keys as they appear in LangAI.ini.
std::string ProgressCaptionsSection(int row);  // "ProgressCaptions" + row, e.g. "ProgressCaptions1"
std::string MessageKey(int index);             // three digits: "000", "007", "100"

}  // namespace norv
