#include "module/plot/output/output_channels.h"

#include <fstream>
#include <system_error>

#include "module/base/crash_log.h"
#include "module/base/run_folder_paths.h"
#include "module/plot/hpgl/plt_sink.h"
#include "module/plot/output/output_platform_p.h"
#include "module/plot/output/plotter_commands.h"
#include "module/translate/message_table.h"
#include "platform/base/errors.h"
#include "platform/files/file_lock.h"
#include "platform/files/file_ops.h"
#include "platform/files/replacing_file_writer.h"
#include "platform/files/run_folder.h"
#include "platform/spooler/spooler.h"

namespace norv {
namespace {

namespace fs = std::filesystem;

// Message table entries of the output channels.
constexpr int kWrongPlotterNameMessage = 24;
constexpr int kWinApiErrorMessage = 25;
constexpr int kCommandErrorMessage = 26;

// The plot file is read in blocks of this many bytes, and every byte is then
// handed to the spooler on its own.
constexpr size_t kReadBlock = 1024;

// Starts the sender program with the PLT file, without waiting; false when
// the installation has none (nothing is sent then, and nothing said).
bool StartSender(const fs::path& plt_file, const files::FileLock* job_lock) {
  const fs::path program = files::MapPath(kSenderProgram);
  if (!files::FileExists(program)) return false;
  if (output::StartProgram(program, plt_file, job_lock) == output::StartOutcome::kFailed) {
    // The sender reports its own failures in its log; one that never ran
    // cannot, so the crash log keeps it.
    WriteCrashLog("cannot start the sender program " + program.string());
  }
  return true;
}

bool SamePath(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec);
}

void PrintToFile(const fs::path& plt_file) {
  const std::string preset = plt_file.string();
  const std::string text = output::AskText("Norv", "path", preset);
  if (text == preset) return;  // the job stays in the temporary file only
  if (text.empty()) return;    // cancelled
  // A bare file name or a relative path is taken from the folder the host
  // program was started in, as a user typing it expects.
  fs::path target(text);
  if (target.is_relative()) {
    std::error_code ec;
    const fs::path here = fs::current_path(ec);
    if (!ec) target = here / target;
  }
  const fs::path folder = target.parent_path();
  if (folder.empty()) return;
  if (!files::DirectoryExists(folder)) {
    output::ShowMessage("No Such Directory!");
    return;
  }
  if (target.filename().empty()) {
    output::ShowMessage("Wrong FileName!");
    return;
  }
  // Another spelling of the temporary file itself: the job is there already.
  if (SamePath(target, plt_file)) return;
  try {
    // The old file stays whole until the new one is complete: a copy that
    // fails or is cut short by a signal loses nothing. A link there is
    // written through; a FIFO or a device is not a file to replace. A name
    // the system cannot even look up is a wrong name, not a failed copy.
    (void)fs::symlink_status(target);
    if (!output::CopyFileReplacing(plt_file, target)) output::ShowMessage("Error copying file");
  } catch (const std::exception&) {
    output::ShowMessage("Wrong FileName!");
  }
}

std::string WinApiErrorText(uint32_t code) {
  const auto& errors = Messages().Errors;
  const std::string detail = code == spooler::kErrorInvalidPrinterName
                                 ? "\r" + errors[kWrongPlotterNameMessage]
                                 : std::to_string(code);
  return errors[kWinApiErrorMessage] + " " + detail;
}

void SpoolPlotFile(const std::string& printer_name, const fs::path& plt_file) {
  spooler::PrinterHandle printer = spooler::kNoPrinter;
  if (!spooler::OpenPrinter(printer_name, printer)) {
    output::ShowMessage(WinApiErrorText(spooler::GetLastError()));
    return;
  }
  std::ifstream in(plt_file, std::ios::binary);
  if (!in) {
    spooler::ClosePrinter(printer);
    ThrowPlatformError("cannot read the plot file " + plt_file.string());
  }
  spooler::StartDocPrinter(printer, 1, spooler::DocInfo1{std::string(kPlotDocName), "", "RAW"});
  spooler::StartPagePrinter(printer);
  char block[kReadBlock];
  while (in) {
    in.read(block, sizeof block);
    const auto got = static_cast<size_t>(in.gcount());
    for (size_t i = 0; i < got; ++i) {
      uint32_t written = 0;
      spooler::WritePrinter(printer, &block[i], 1, written);
    }
  }
  if (in.bad()) {
    // Closing without ending the document cancels it: no half job.
    spooler::ClosePrinter(printer);
    ThrowPlatformError("reading the plot file " + plt_file.string() + " failed");
  }
  spooler::EndPagePrinter(printer);
  spooler::EndDocPrinter(printer);
  spooler::ClosePrinter(printer);
}

void SpoolCommand(const std::string& printer_name, const std::string& text) {
  spooler::PrinterHandle printer = spooler::kNoPrinter;
  if (!spooler::OpenPrinter(printer_name, printer)) {
    output::ShowMessage(Messages().Errors[kCommandErrorMessage] + " " +
                        std::to_string(spooler::GetLastError()));
    return;
  }
  spooler::StartDocPrinter(printer, 1, spooler::DocInfo1{std::string(kCommandDocName), "", "RAW"});
  spooler::StartPagePrinter(printer);
  uint32_t written = 0;
  spooler::WritePrinter(printer, text.data(), static_cast<uint32_t>(text.size()), written);
  spooler::EndPagePrinter(printer);
  spooler::EndDocPrinter(printer);
  spooler::ClosePrinter(printer);
}

// The command replaces the PLT file, so the last thing sent can always be
// found there; the caller holds the file's lock until the command is out.
void WriteCommandFile(const fs::path& plt_file, const std::string& text) {
  files::RemoveLeftTemporaries(plt_file);
  PltFileSink sink(plt_file);
  sink.WriteLine(text);
  sink.Close();
}

}  // namespace

void SendPlotFile(const TParameters& params, const std::string& printer_name,
                  const fs::path& plt_file, const files::FileLock* job_lock) {
  if (params.UseTARN) {
    StartSender(plt_file, job_lock);
  } else if (params.SaveToFile) {
    PrintToFile(plt_file);
  } else {
    SpoolPlotFile(printer_name, plt_file);
  }
}

void SendMoveCommand(const TParameters& params, const std::string& printer_name,
                     int32_t distance_mm, bool print_to_file) {
  const std::string text = MoveCommandText(params, distance_mm);
  const fs::path plt_file = files::MapPath(kTempPlt);
  const files::FileLock job_lock(plt_file);
  WriteCommandFile(plt_file, text);
  if (params.UseTARN) {
    StartSender(plt_file, &job_lock);
  } else if (!print_to_file) {
    SpoolCommand(printer_name, text);
  }
}

void SendOutlineCheck(const TParameters& params, const std::string& printer_name, int32_t width,
                      int32_t height, bool draw_dots, bool print_to_file) {
  const std::string text = OutlineCheckText(params, width, height, draw_dots);
  const fs::path plt_file = files::MapPath(kTempPlt);
  const files::FileLock job_lock(plt_file);
  WriteCommandFile(plt_file, text);
  if (params.UseTARN && StartSender(plt_file, &job_lock)) return;
  if (!print_to_file && !printer_name.empty()) SpoolCommand(printer_name, text);
}

}  // namespace norv
