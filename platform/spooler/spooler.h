// Raw printing by printer name, in the shape of the Windows spooler calls the
// module was written against: open a printer, start a document and a page,
// write bytes, end page and document, close; failures leave a Windows error
// number for GetLastError. Also the list of printers the plot dialog offers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace norv::spooler {

// An open printer; kNoPrinter is never a valid handle.
using PrinterHandle = uint64_t;
inline constexpr PrinterHandle kNoPrinter = 0;

// Windows error numbers the spooler reports.
inline constexpr uint32_t kErrorSuccess = 0;
inline constexpr uint32_t kErrorAccessDenied = 5;
inline constexpr uint32_t kErrorInvalidHandle = 6;
inline constexpr uint32_t kErrorNotEnoughMemory = 8;
inline constexpr uint32_t kErrorNotReady = 21;    // printer paused or not accepting jobs
inline constexpr uint32_t kErrorWriteFault = 29;  // bytes could not be passed on
inline constexpr uint32_t kErrorNotSupported = 50;
inline constexpr uint32_t kErrorInvalidParameter = 87;
inline constexpr uint32_t kErrorInvalidLevel = 124;
inline constexpr uint32_t kErrorCanNotComplete = 1003;  // any other failure of the print system
inline constexpr uint32_t kErrorServerUnavailable = 1722;
inline constexpr uint32_t kErrorInvalidPrinterName = 1801;
inline constexpr uint32_t kErrorInvalidDatatype = 1804;
inline constexpr uint32_t kErrorInvalidPrinterState = 1906;  // a document is already open
inline constexpr uint32_t kErrorSplNoStartDoc = 3003;        // no document started

// Document information at level 1. An empty Datatype means the printer's
// default, which is "RAW" here: the printer gets exactly the bytes written.
// Printing into an output file is not offered (kErrorNotSupported).
struct DocInfo1 {
  std::string DocName;
  std::string OutputFile;
  std::string Datatype;
};

// True and a handle when the printer exists; false and kNoPrinter otherwise
// (kErrorInvalidPrinterName for an unknown or empty name).
bool OpenPrinter(std::string_view printer_name, PrinterHandle& handle);
// The job number (above 0), or 0 on failure. Only level 1 and "RAW" exist.
uint32_t StartDocPrinter(PrinterHandle printer, uint32_t level, const DocInfo1& doc_info);
bool StartPagePrinter(PrinterHandle printer);
// Passes `size` bytes on to the open document; `written` tells how many were taken.
bool WritePrinter(PrinterHandle printer, const void* data, uint32_t size, uint32_t& written);
bool EndPagePrinter(PrinterHandle printer);
// Completes the job: only now is it handed to the printer.
bool EndDocPrinter(PrinterHandle printer);
// Releases the handle. A document still open is cancelled, so a job that was
// not ended never reaches the device half-written.
bool ClosePrinter(PrinterHandle printer);

// The error number of the last failed call on this thread (successful calls
// leave it as it was, as on Windows).
uint32_t GetLastError();

// Names of the printers that can be opened, in the order the print system
// lists them; empty when the print system cannot be reached.
std::vector<std::string> PrinterNames();

// Told of every document a printer accepted (EndDocPrinter succeeded), with
// the printer's and the document's name: for a host that reports where a job
// went. An empty function stops the reports.
using DocumentObserver =
    std::function<void(std::string_view printer_name, std::string_view doc_name)>;
void SetDocumentObserver(DocumentObserver observer);

}  // namespace norv::spooler
