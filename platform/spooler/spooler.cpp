#include "platform/spooler/spooler.h"

#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/backends/backend_library.h"
#include "platform/backends/spooler_recording.h"
#include "platform/base/errors.h"
#include "platform/spooler/spooler_backend.h"

namespace norv::spooler {
namespace {

thread_local uint32_t last_error = kErrorSuccess;

std::mutex& BackendMutex() {
  static std::mutex mutex;
  return mutex;
}

std::unique_ptr<SpoolerBackend>& BackendSlot() {
  static std::unique_ptr<SpoolerBackend> backend;
  return backend;
}

// What the observer is told: the printer and document of every open handle.
struct OpenDocument {
  std::string printer_name;
  std::string doc_name;
};

struct Observation {
  std::mutex mutex;
  DocumentObserver observer;
  std::map<PrinterHandle, OpenDocument> handles;
};

Observation& Observed() {
  static Observation observation;
  return observation;
}

// Records a backend's answer the way the Windows calls report it.
bool Report(uint32_t error) {
  if (error == kErrorSuccess) return true;
  last_error = error;
  return false;
}

std::mutex& FactoryMutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<std::string, SpoolerBackendFactory, std::less<>>& Factories() {
  static std::map<std::string, SpoolerBackendFactory, std::less<>> factories;
  return factories;
}

SpoolerBackendFactory RegisteredFactory(std::string_view name) {
  std::lock_guard lock(FactoryMutex());
  const auto it = Factories().find(name);
  return it != Factories().end() ? it->second : SpoolerBackendFactory{};
}

// The backend `name` from its library, loaded the first time. No lock is
// held while the library loads: loading it registers the factory.
std::unique_ptr<SpoolerBackend> FromLibrary(std::string_view name, std::string_view library) {
  SpoolerBackendFactory factory = RegisteredFactory(name);
  if (!factory) {
    backends::LoadBackendLibrary(library);
    factory = RegisteredFactory(name);
  }
  if (!factory) {
    ThrowPlatformError("the " + backends::BackendLibraryFileName(library) +
                       " library registers no spooler backend " + std::string(name));
  }
  return factory();
}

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

}  // namespace

std::unique_ptr<SpoolerBackend> CreateSpoolerFromSetting() {
  const char* setting = std::getenv("NORV_SPOOLER");
  const std::string name = setting != nullptr ? setting : "";
  if (name.empty() || name == "cups") return FromLibrary("cups", backends::kCupsLibrary);
  if (name == "recording") {
    const char* printers = std::getenv("NORV_RECORDING_PRINTERS");
    return std::make_unique<RecordingSpooler>(
        SplitPrinterList(printers != nullptr ? printers : ""));
  }
  ThrowPlatformError("NORV_SPOOLER=" + name + ": unknown spooler backend (use cups or recording)");
}

void RegisterSpoolerBackend(std::string name, SpoolerBackendFactory factory) {
  std::lock_guard lock(FactoryMutex());
  Factories()[std::move(name)] = std::move(factory);
}

SpoolerBackend& ActiveSpooler() {
  std::lock_guard lock(BackendMutex());
  auto& slot = BackendSlot();
  if (!slot) slot = CreateSpoolerFromSetting();
  return *slot;
}

SpoolerBackend* SetSpoolerBackend(std::unique_ptr<SpoolerBackend> backend) {
  std::lock_guard lock(BackendMutex());
  auto& slot = BackendSlot();
  slot = std::move(backend);
  return slot.get();
}

bool OpenPrinter(std::string_view printer_name, PrinterHandle& handle) {
  handle = kNoPrinter;
  PrinterHandle opened = kNoPrinter;
  if (!Report(ActiveSpooler().OpenPrinter(printer_name, opened))) return false;
  handle = opened;
  Observation& seen = Observed();
  std::lock_guard lock(seen.mutex);
  seen.handles[opened] = OpenDocument{std::string(printer_name), {}};
  return true;
}

uint32_t StartDocPrinter(PrinterHandle printer, uint32_t level, const DocInfo1& doc_info) {
  uint32_t job_id = 0;
  if (!Report(ActiveSpooler().StartDocPrinter(printer, level, doc_info, job_id))) return 0;
  Observation& seen = Observed();
  std::lock_guard lock(seen.mutex);
  if (auto it = seen.handles.find(printer); it != seen.handles.end()) {
    it->second.doc_name = doc_info.DocName;
  }
  return job_id;
}

bool StartPagePrinter(PrinterHandle printer) {
  return Report(ActiveSpooler().StartPagePrinter(printer));
}

bool WritePrinter(PrinterHandle printer, const void* data, uint32_t size, uint32_t& written) {
  written = 0;
  if (data == nullptr && size > 0) return Report(kErrorInvalidParameter);
  const std::string_view bytes(static_cast<const char*>(data), data != nullptr ? size : 0);
  return Report(ActiveSpooler().WritePrinter(printer, bytes, written));
}

bool EndPagePrinter(PrinterHandle printer) {
  return Report(ActiveSpooler().EndPagePrinter(printer));
}

bool EndDocPrinter(PrinterHandle printer) {
  if (!Report(ActiveSpooler().EndDocPrinter(printer))) return false;
  DocumentObserver observer;
  OpenDocument document;
  {
    Observation& seen = Observed();
    std::lock_guard lock(seen.mutex);
    observer = seen.observer;
    if (auto it = seen.handles.find(printer); it != seen.handles.end()) document = it->second;
  }
  // Told outside the lock: the observer may use the spooler itself.
  if (observer) observer(document.printer_name, document.doc_name);
  return true;
}

bool ClosePrinter(PrinterHandle printer) {
  {
    Observation& seen = Observed();
    std::lock_guard lock(seen.mutex);
    seen.handles.erase(printer);
  }
  return Report(ActiveSpooler().ClosePrinter(printer));
}

uint32_t GetLastError() {
  return last_error;
}

std::vector<std::string> PrinterNames() {
  return ActiveSpooler().PrinterNames();
}

void SetDocumentObserver(DocumentObserver observer) {
  Observation& seen = Observed();
  std::lock_guard lock(seen.mutex);
  seen.observer = std::move(observer);
}

}  // namespace norv::spooler
