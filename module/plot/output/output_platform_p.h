// The services of other layers the output channels use: the message and input
// dialogs and starting and copying through the process layer.
#pragma once

#include <filesystem>
#include <string>

namespace norv::output {

void ShowMessage(const std::string& text);
// The edited text after OK, empty otherwise.
std::string AskText(const std::string& caption, const std::string& prompt,
                    const std::string& default_text);
// Starts the program with the file as its only argument, without waiting.
// False when it could not be started.
bool StartProgram(const std::filesystem::path& program, const std::filesystem::path& argument);
// Copies a file, failing when the destination exists. False on failure.
bool CopyFileFailIfExists(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace norv::output
