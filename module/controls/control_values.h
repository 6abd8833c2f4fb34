// Dialogs keep what the user last entered in ini files: the values of their
// controls, chosen by each control's exact class name and keyed by its name.
// SaveLoadComponentValues keeps one in-memory file per form class and also
// the folders of file dialogs; SaveLoadControlValues works on a direct ini
// file and section the caller names and can include list selections.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/control.h"
#include "platform/ui/form.h"

namespace norv {

// Flags of SaveLoadComponentValues, as bits.
inline constexpr uint32_t kSaveValues = 1 << 0;         // save; otherwise load
inline constexpr uint32_t kLoadDialogFolders = 1 << 1;  // loading restores file-dialog folders
inline constexpr uint32_t kSkipComboBoxes = 1 << 2;     // leave TComboBox controls out

// An empty file name stands for C:\Norv\Norv6\ini\<form class>\config.ini, an
// empty section for "Form". No failure is thrown: what failed and where is
// returned (empty when all went well), for a dialog whose user must know; a
// save that fails before the file is written writes nothing.
std::string SaveLoadComponentValues(ui::TCustomForm& form, uint32_t flags, std::string file_name,
                                    std::string section);

// The file is a path of the run folder (c:\Norv\...). Failures other than
// loading a list selection (which then becomes 0) reach the caller.
void SaveLoadControlValues(ui::TControl& control, const std::string& file_name,
                           const std::string& section, bool include_lists, bool save);

// Creates every missing folder of a run-folder path.
void ForceFolder(const std::string& path);

// The folder part of a file name, without a trailing separator (a drive or
// file-system root keeps its own).
std::string FileFolder(const std::string& file_name);

}  // namespace norv
