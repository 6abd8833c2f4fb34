/*
 * Passes the output channels' messages, questions, program starts and file copies on to the dialog
 * and process layers, keeping no state of its own.
 */
#include "module/controls/norv_dialogs.h"
#include "module/plot/output/output_platform_p.h"
#include "platform/process/process.h"

namespace norv::output {

void ShowMessage(const std::string& text) {
  ShowMessageDialog(text);
}

std::string AskText(const std::string& caption, const std::string& prompt,
                    const std::string& default_text) {
  return ShowInputDialog(caption, prompt, default_text);
}

bool StartProgram(const std::filesystem::path& program, const std::filesystem::path& argument) {
  // Reports only whether the start succeeded; how the program fares with the file afterwards is
  // not known here.
  return process::StartProgram(program, {argument.string()}).started;
}

bool CopyFileFailIfExists(const std::filesystem::path& from, const std::filesystem::path& to) {
  return process::CopyFile(from, to, /*fail_if_exists=*/true);
}

}  // namespace norv::output
