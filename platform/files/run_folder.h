// Where the installation's fixed Windows paths (c:\Norv\ini\LangAI.ini and the
// like) live on this machine. `C:\Norv\` is the run folder: NORV_HOME, else
// $XDG_DATA_HOME/norv, else ~/.local/share/norv. Below it every component is
// matched without regard to case, as Windows does.
#pragma once

#include <filesystem>
#include <string_view>

namespace norv::files {

// The run folder now in force (read from the environment at every call).
std::filesystem::path RunFolder();

// Maps a path below C:\Norv\ (either separator, any case, drive letter c or C)
// to the native path. Existing files and folders are found whatever the case of
// their name; missing components keep the spelling given. Paths outside the run
// folder, other drives and ".." components are errors.
std::filesystem::path MapPath(std::string_view windows_path);

}  // namespace norv::files
