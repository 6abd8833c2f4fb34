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
#include "platform/files/file_ops.h"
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
bool StartSender(const fs::path& plt_file) {
  const fs::path program = files::MapPath(kSenderProgram);
  if (!files::FileExists(program)) return false;
  if (!output::StartProgram(program, plt_file)) {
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
  // Another spelling of the temporary file itself: deleting it first would
  // lose the job.
  if (SamePath(target, plt_file)) return;
  try {
    const auto status = fs::symlink_status(target);
    if (fs::is_regular_file(status) || fs::is_symlink(status)) fs::remove(target);
    if (!output::CopyFileFailIfExists(plt_file, target)) output::ShowMessage("Error copying file");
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
// found there.
fs::path WriteCommandFile(const std::string& text) {
  const fs::path plt_file = files::MapPath(kTempPlt);
  PltFileSink sink(plt_file);
  sink.WriteLine(text);
  sink.Close();
  return plt_file;
}

}  // namespace

void SendPlotFile(const TParameters& params, const std::string& printer_name,
                  const fs::path& plt_file) {
  if (params.UseTARN) {
    StartSender(plt_file);
  } else if (params.SaveToFile) {
    PrintToFile(plt_file);
  } else {
    SpoolPlotFile(printer_name, plt_file);
  }
}

void SendMoveCommand(const TParameters& params, const std::string& printer_name,
                     int32_t distance_mm, bool print_to_file) {
  const std::string text = MoveCommandText(params, distance_mm);
  const fs::path plt_file = WriteCommandFile(text);
  if (params.UseTARN) {
    StartSender(plt_file);
  } else if (!print_to_file) {
    SpoolCommand(printer_name, text);
  }
}

void SendOutlineCheck(const TParameters& params, const std::string& printer_name, int32_t width,
                      int32_t height, bool draw_dots, bool print_to_file) {
  const std::string text = OutlineCheckText(params, width, height, draw_dots);
  const fs::path plt_file = WriteCommandFile(text);
  if (params.UseTARN && StartSender(plt_file)) return;
  if (!print_to_file && !printer_name.empty()) SpoolCommand(printer_name, text);
}

}  // namespace norv
