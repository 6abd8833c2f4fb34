#include "platform/backends/spooler_recording.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <utility>

#include "platform/base/ascii_text.h"

namespace norv::spooler {
namespace {

RecordedCall NewCall(SpoolerFunction function, PrinterHandle printer = kNoPrinter) {
  RecordedCall call;
  call.function = function;
  call.printer = printer;
  return call;
}

// The loop runs one step past the text, so the last name needs no closing separator. Empty pieces
// are dropped: "A;;B" cuts at 1 and 2, where the second piece is empty, and ends at 4, giving "A"
// and "B". Spaces are kept as part of a name.
std::vector<std::string> SplitPrinterList(std::string_view text) {
  std::vector<std::string> names;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ';') {
      if (i > start) names.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return names;
}

// NORV_SPOOLER=recording: the printers named in NORV_RECORDING_PRINTERS,
// separated by ";"; with NORV_RECORDING_JOB_FOLDER every completed job is
// also kept as a file there.
[[maybe_unused]] const bool registered = [] {
  RegisterSpoolerBackend("recording", [] {
    const char* printers = std::getenv("NORV_RECORDING_PRINTERS");
    auto spooler =
        std::make_unique<RecordingSpooler>(SplitPrinterList(printers != nullptr ? printers : ""));
    if (const char* folder = std::getenv("NORV_RECORDING_JOB_FOLDER"); folder && *folder) {
      spooler->SetJobFolder(folder);
    }
    return spooler;
  });
  // NORV_SPOOLER=none: no print system at all, so no printers; the default
  // of a build without CUPS.
  RegisterSpoolerBackend(
      "none", [] { return std::make_unique<RecordingSpooler>(std::vector<std::string>{}); });
  return true;
}();

}  // namespace

// There is no default label, so a compiler can warn when a new enumerator lacks its case.
const char* SpoolerFunctionName(SpoolerFunction function) {
  switch (function) {
    case SpoolerFunction::OpenPrinter:
      return "OpenPrinter";
    case SpoolerFunction::StartDocPrinter:
      return "StartDocPrinter";
    case SpoolerFunction::StartPagePrinter:
      return "StartPagePrinter";
    case SpoolerFunction::WritePrinter:
      return "WritePrinter";
    case SpoolerFunction::EndPagePrinter:
      return "EndPagePrinter";
    case SpoolerFunction::EndDocPrinter:
      return "EndDocPrinter";
    case SpoolerFunction::ClosePrinter:
      return "ClosePrinter";
    case SpoolerFunction::PrinterNames:
      return "PrinterNames";
  }
  return "?";
}

RecordingSpooler::RecordingSpooler(std::vector<std::string> printers)
    : printers_(std::move(printers)) {}

void RecordingSpooler::AddPrinter(std::string name) {
  printers_.push_back(std::move(name));
}

// Holds one failure per function: arranging a second before the first is used replaces it.
void RecordingSpooler::FailNext(SpoolerFunction function, uint32_t error) {
  failures_[function] = error;
}

std::vector<RecordedCall> RecordingSpooler::CallsOf(SpoolerFunction function) const {
  std::vector<RecordedCall> result;
  for (const auto& call : calls_) {
    if (call.function == function) result.push_back(call);
  }
  return result;
}

// Forgets the record only. Printers, arranged failures and the numbering of handles and jobs carry
// on.
void RecordingSpooler::Clear() {
  calls_.clear();
  jobs_.clear();
}

// kErrorSuccess means that nothing was arranged. The error is copied out first because the erase
// ends the iterator's life.
uint32_t RecordingSpooler::TakeFailure(SpoolerFunction function) {
  const auto it = failures_.find(function);
  if (it == failures_.end()) return kErrorSuccess;
  const uint32_t error = it->second;
  failures_.erase(it);
  return error;
}

uint32_t RecordingSpooler::Record(RecordedCall call) {
  const uint32_t error = call.error;
  calls_.push_back(std::move(call));
  return error;
}

// The name asked for goes into the call, the list's own spelling into the handle: opening "laser"
// where "Laser" is listed records "laser" but files later jobs under "Laser".
uint32_t RecordingSpooler::OpenPrinter(std::string_view printer_name, PrinterHandle& handle) {
  RecordedCall call = NewCall(SpoolerFunction::OpenPrinter);
  call.printer_name = std::string(printer_name);
  call.error = TakeFailure(call.function);
  if (call.error == kErrorSuccess) {
    // Assumed until a printer matches. The first match wins, and an empty name matches nothing.
    call.error = kErrorInvalidPrinterName;
    for (const auto& name : printers_) {
      if (!printer_name.empty() && EqualsIgnoringAsciiCase(name, printer_name)) {
        handle = next_handle_++;
        open_[handle].name = name;
        call.printer = handle;
        call.error = kErrorSuccess;
        break;
      }
    }
  }
  return Record(std::move(call));
}

uint32_t RecordingSpooler::StartDocPrinter(PrinterHandle printer, uint32_t level,
                                           const DocInfo1& doc_info, uint32_t& job_id) {
  RecordedCall call = NewCall(SpoolerFunction::StartDocPrinter, printer);
  call.level = level;
  call.doc_info = doc_info;
  // An arranged failure comes before all other tests, so it is used up even by a call with a bad
  // handle.
  call.error = TakeFailure(call.function);
  const auto it = open_.find(printer);
  // From here on kErrorSuccess implies that the iterator points at an entry; the later lines rely
  // on this before they dereference it.
  if (call.error == kErrorSuccess && it == open_.end()) call.error = kErrorInvalidHandle;
  if (call.error == kErrorSuccess) call.error = CheckStartDoc(it->second.state, level, doc_info);
  if (call.error == kErrorSuccess) {
    it->second.state.in_document = true;
    // Taken before the push, so it is the new job's place: with two jobs recorded it becomes 2. An
    // index outlasts the growth of the vector, which a pointer would not.
    it->second.job_index = jobs_.size();
    RecordedJob job;
    job.printer_name = it->second.name;
    job.doc_name = doc_info.DocName;
    jobs_.push_back(std::move(job));
    job_id = next_job_id_++;
  }
  return Record(std::move(call));
}

uint32_t RecordingSpooler::StartPagePrinter(PrinterHandle printer) {
  RecordedCall call = NewCall(SpoolerFunction::StartPagePrinter, printer);
  call.error = TakeFailure(call.function);
  const auto it = open_.find(printer);
  if (call.error == kErrorSuccess && it == open_.end()) call.error = kErrorInvalidHandle;
  if (call.error == kErrorSuccess) call.error = CheckStartPage(it->second.state);
  // Page bounds show up in the list of calls; the recorded job has no trace of them.
  if (call.error == kErrorSuccess) it->second.state.in_page = true;
  return Record(std::move(call));
}

uint32_t RecordingSpooler::WritePrinter(PrinterHandle printer, std::string_view bytes,
                                        uint32_t& written) {
  RecordedCall call = NewCall(SpoolerFunction::WritePrinter, printer);
  // Kept even when the write is refused, whereas the job's bytes grow by accepted writes only.
  call.bytes = std::string(bytes);
  call.error = TakeFailure(call.function);
  const auto it = open_.find(printer);
  if (call.error == kErrorSuccess && it == open_.end()) call.error = kErrorInvalidHandle;
  if (call.error == kErrorSuccess) call.error = CheckWrite(it->second.state);
  if (call.error == kErrorSuccess) {
    jobs_[it->second.job_index].bytes.append(bytes);
    written = static_cast<uint32_t>(bytes.size());
  }
  return Record(std::move(call));
}

uint32_t RecordingSpooler::EndPagePrinter(PrinterHandle printer) {
  RecordedCall call = NewCall(SpoolerFunction::EndPagePrinter, printer);
  call.error = TakeFailure(call.function);
  const auto it = open_.find(printer);
  if (call.error == kErrorSuccess && it == open_.end()) call.error = kErrorInvalidHandle;
  if (call.error == kErrorSuccess) call.error = CheckEndPage(it->second.state);
  if (call.error == kErrorSuccess) it->second.state.in_page = false;
  return Record(std::move(call));
}

uint32_t RecordingSpooler::EndDocPrinter(PrinterHandle printer) {
  RecordedCall call = NewCall(SpoolerFunction::EndDocPrinter, printer);
  call.error = TakeFailure(call.function);
  const auto it = open_.find(printer);
  if (call.error == kErrorSuccess && it == open_.end()) call.error = kErrorInvalidHandle;
  if (call.error == kErrorSuccess) call.error = CheckEndDoc(it->second.state);
  if (call.error == kErrorSuccess) {
    jobs_[it->second.job_index].completed = true;
    it->second.state = RawJobState{};
    if (!job_folder_.empty()) {
      const std::string name = job_folder_ + "/" + std::to_string(getpid()) + "-" +
                               std::to_string(++jobs_kept_) + ".job";
      std::ofstream(name, std::ios::binary) << jobs_[it->second.job_index].bytes;
    }
  }
  return Record(std::move(call));
}

// An arranged failure leaves the handle open, so it can be closed again.
uint32_t RecordingSpooler::ClosePrinter(PrinterHandle printer) {
  RecordedCall call = NewCall(SpoolerFunction::ClosePrinter, printer);
  call.error = TakeFailure(call.function);
  const auto it = open_.find(printer);
  if (call.error == kErrorSuccess && it == open_.end()) call.error = kErrorInvalidHandle;
  // An open document stays recorded as not completed: it was cancelled.
  if (call.error == kErrorSuccess) open_.erase(it);
  return Record(std::move(call));
}

// Has no error to return, so it logs a plain success and does not look at arranged failures.
std::vector<std::string> RecordingSpooler::PrinterNames() {
  calls_.push_back(NewCall(SpoolerFunction::PrinterNames));
  return printers_;
}

}  // namespace norv::spooler
