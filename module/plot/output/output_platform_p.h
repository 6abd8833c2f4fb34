// The services of other layers the output channels use: the message and input
// dialogs and starting and copying through the process layer.
#pragma once

#include <filesystem>
#include <string>

#include "platform/files/file_lock.h"

namespace norv::output {

void ShowMessage(const std::string& text);
// The edited text after OK, empty otherwise.
std::string AskText(const std::string& caption, const std::string& prompt,
                    const std::string& default_text);
enum class StartOutcome { kStarted, kFailed, kHeld };
// Starts the program with the file as its only argument, without waiting,
// handing it `lock` when given.
StartOutcome StartProgram(const std::filesystem::path& program,
                          const std::filesystem::path& argument, const files::FileLock* lock);
// Replaces the destination with a copy, put in place only when complete.
// False on failure.
bool CopyFileReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace norv::output
