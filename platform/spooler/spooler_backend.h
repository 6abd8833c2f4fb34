// What a spooler backend implements, and which backend is in use. A backend
// sees every call of spooler.h one to one and answers with a Windows error
// number (kErrorSuccess when the call worked); the calls in spooler.h turn that
// into the Boolean result and the thread's last error.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/spooler/spooler.h"

namespace norv::spooler {

class SpoolerBackend {
 public:
  virtual ~SpoolerBackend() = default;

  virtual uint32_t OpenPrinter(std::string_view printer_name, PrinterHandle& handle) = 0;
  virtual uint32_t StartDocPrinter(PrinterHandle printer, uint32_t level, const DocInfo1& doc_info,
                                   uint32_t& job_id) = 0;
  virtual uint32_t StartPagePrinter(PrinterHandle printer) = 0;
  virtual uint32_t WritePrinter(PrinterHandle printer, std::string_view bytes,
                                uint32_t& written) = 0;
  virtual uint32_t EndPagePrinter(PrinterHandle printer) = 0;
  virtual uint32_t EndDocPrinter(PrinterHandle printer) = 0;
  virtual uint32_t ClosePrinter(PrinterHandle printer) = 0;
  virtual std::vector<std::string> PrinterNames() = 0;
};

using SpoolerBackendFactory = std::function<std::unique_ptr<SpoolerBackend>()>;

// A backend in a library of its own (cups) registers its factory under its
// name when the library is loaded.
void RegisterSpoolerBackend(std::string name, SpoolerBackendFactory factory);

// The backend in use. On first use it is made from the setting NORV_SPOOLER:
// "cups" (also when unset or empty) or "recording" (printers named in
// NORV_RECORDING_PRINTERS, separated by ";"). Another value is a PlatformError.
SpoolerBackend& ActiveSpooler();

// Puts `backend` in use and returns it; nullptr drops the current one, so the
// next use makes one from the setting again.
SpoolerBackend* SetSpoolerBackend(std::unique_ptr<SpoolerBackend> backend);

// The backend the setting names (see ActiveSpooler).
std::unique_ptr<SpoolerBackend> CreateSpoolerFromSetting();

}  // namespace norv::spooler
