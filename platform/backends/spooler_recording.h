// A spooler backend for tests: a fixed set of printers, every call kept with
// its arguments, bytes and result, and failures that a test can arrange. No
// job goes anywhere.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/spooler/raw_job_rules.h"
#include "platform/spooler/spooler_backend.h"

namespace norv::spooler {

enum class SpoolerFunction {
  OpenPrinter,
  StartDocPrinter,
  StartPagePrinter,
  WritePrinter,
  EndPagePrinter,
  EndDocPrinter,
  ClosePrinter,
  PrinterNames,
};

const char* SpoolerFunctionName(SpoolerFunction function);

struct RecordedCall {
  SpoolerFunction function = SpoolerFunction::OpenPrinter;
  PrinterHandle printer = kNoPrinter;  // the handle passed in, or the one opened
  std::string printer_name;            // OpenPrinter
  uint32_t level = 0;                  // StartDocPrinter
  DocInfo1 doc_info;                   // StartDocPrinter
  std::string bytes;                   // WritePrinter
  uint32_t error = kErrorSuccess;      // the answer given
};

// One document as a printer would have received it.
struct RecordedJob {
  std::string printer_name;
  std::string doc_name;
  std::string bytes;
  bool completed = false;  // EndDocPrinter was reached (not cancelled by ClosePrinter)
};

class RecordingSpooler final : public SpoolerBackend {
 public:
  explicit RecordingSpooler(std::vector<std::string> printers = {});

  // Printer names are matched without regard to case, as Windows does.
  void AddPrinter(std::string name);
  // The next call of `function` fails with `error` (and is recorded so).
  void FailNext(SpoolerFunction function, uint32_t error);
  // Every completed job is also written to a file of its own in `folder`
  // ("PID-N.job", N counting from 1), for tests that look at jobs of other
  // processes.
  void SetJobFolder(std::string folder) { job_folder_ = std::move(folder); }

  const std::vector<RecordedCall>& Calls() const { return calls_; }
  const std::vector<RecordedJob>& Jobs() const { return jobs_; }
  // The calls of one function, in order.
  std::vector<RecordedCall> CallsOf(SpoolerFunction function) const;
  void Clear();

  uint32_t OpenPrinter(std::string_view printer_name, PrinterHandle& handle) override;
  uint32_t StartDocPrinter(PrinterHandle printer, uint32_t level, const DocInfo1& doc_info,
                           uint32_t& job_id) override;
  uint32_t StartPagePrinter(PrinterHandle printer) override;
  uint32_t WritePrinter(PrinterHandle printer, std::string_view bytes, uint32_t& written) override;
  uint32_t EndPagePrinter(PrinterHandle printer) override;
  uint32_t EndDocPrinter(PrinterHandle printer) override;
  uint32_t ClosePrinter(PrinterHandle printer) override;
  std::vector<std::string> PrinterNames() override;

 private:
  struct OpenPrinterEntry {
    std::string name;
    RawJobState state;
    size_t job_index = 0;  // into jobs_, while a document is open
  };

  // The arranged failure for `function`, if any (it is used up).
  uint32_t TakeFailure(SpoolerFunction function);
  uint32_t Record(RecordedCall call);

  std::vector<std::string> printers_;
  std::map<SpoolerFunction, uint32_t> failures_;
  std::map<PrinterHandle, OpenPrinterEntry> open_;
  std::vector<RecordedCall> calls_;
  std::vector<RecordedJob> jobs_;
  std::string job_folder_;
  int jobs_kept_ = 0;
  PrinterHandle next_handle_ = 1;
  uint32_t next_job_id_ = 1;
};

}  // namespace norv::spooler
