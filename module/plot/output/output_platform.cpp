/*
 * Passes each request of the output channels straight on to the dialog or process layer; the
 * functions keep no state and can be called in any order.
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

StartOutcome StartProgram(const std::filesystem::path& program,
                          const std::filesystem::path& argument, const files::FileLock* lock) {
  const process::StartResult result = process::StartProgram(program, {argument.string()}, lock);
  // held is tested before started, so a held result comes out as kHeld and is not taken for a
  // plain failure.
  if (result.held) return StartOutcome::kHeld;
  return result.started ? StartOutcome::kStarted : StartOutcome::kFailed;
}

bool CopyFileReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  return process::CopyFile(from, to, /*fail_if_exists=*/false);
}

}  // namespace norv::output
