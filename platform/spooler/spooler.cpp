/*
 * Forwards each print call to the backend in use and turns its error number into a plain result
 * plus a last error kept per thread. The backend is made from the environment setting on first
 * use. Beside it, a map from open handles to names is filled by OpenPrinter and StartDocPrinter,
 * read by EndDocPrinter for the observer and cleared by ClosePrinter. One mutex guards the backend
 * slot, another the map and observer, and neither is held while a backend handles a print call.
 */
#include "platform/spooler/spooler.h"

#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/base/backend_registry.h"
#include "platform/base/errors.h"
#include "platform/spooler/spooler_backend.h"

namespace norv::spooler {
namespace {

thread_local uint32_t last_error = kErrorSuccess;

std::mutex& BackendMutex() {
  static std::mutex mutex;
  return mutex;
}

// Use only with BackendMutex held. An empty slot means that the next ActiveSpooler call makes a
// backend.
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

#if NORV_HAVE_CUPS
constexpr std::string_view kDefaultBackend = "cups";
#else
constexpr std::string_view kDefaultBackend = "none";
#endif

backends::BackendRegistry<SpoolerBackendFactory>& Registry() {
  static backends::BackendRegistry<SpoolerBackendFactory> registry({backends::kCupsLibrary});
  return registry;
}

// "cups or recording": the default first.
std::string BackendChoices() {
  std::vector<std::string> names{std::string(kDefaultBackend)};
  for (std::string& name : Registry().Names()) {
    // The default is already in front, so it is skipped here to be listed once.
    if (name != kDefaultBackend) names.push_back(std::move(name));
  }
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    // Only the last name gets " or ": three names a, b, c read "a, b or c".
    if (i > 0) text += i + 1 < names.size() ? ", " : " or ";
    text += names[i];
  }
  return text;
}

}  // namespace

std::unique_ptr<SpoolerBackend> CreateSpoolerFromSetting() {
  const char* setting = std::getenv("NORV_SPOOLER");
  const std::string name =
      setting != nullptr && *setting != '\0' ? std::string(setting) : std::string(kDefaultBackend);
  if (SpoolerBackendFactory factory = Registry().Find(name)) return factory();
  // A name tied to a backend library gets its own message, since the name is right but no factory
  // came with it.
  if (Registry().FromLibrary(name)) {
    ThrowPlatformError("the " + backends::BackendLibraryFileName(name) +
                       " library registers no spooler backend " + name);
  }
  ThrowPlatformError("NORV_SPOOLER=" + name + ": unknown spooler backend (use " + BackendChoices() +
                     ")");
}

void RegisterSpoolerBackend(std::string name, SpoolerBackendFactory factory) {
  Registry().Register(std::move(name), std::move(factory));
}

SpoolerBackend& ActiveSpooler() {
  // The lock spans test and creation, so two threads cannot make two backends. If creation throws,
  // the slot stays empty and a later call tries again. The returned reference is used after the
  // lock is released and lasts only until SetSpoolerBackend changes the slot.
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
  // The backend fills a local, so whatever it leaves there on failure never reaches the caller.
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
  // A handle missing from the map only loses its document name for the observer; the job number is
  // returned regardless.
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
  // Null with size 0 is accepted and becomes an empty write; null with a larger size fails before
  // reaching the backend.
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
    // Copied, not removed, because the handle stays open and may start another document, whose
    // name then overwrites this one.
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
    // Erased before the backend closes the handle: if the backend then gave the same number to
    // another thread, erasing afterwards would drop the new entry.
    seen.handles.erase(printer);
  }
  return Report(ActiveSpooler().ClosePrinter(printer));
}

uint32_t GetLastError() {
  return last_error;
}

std::vector<std::string> PrinterNames() {
  // Does not pass through Report, so the last error stays as it was.
  return ActiveSpooler().PrinterNames();
}

void SetDocumentObserver(DocumentObserver observer) {
  Observation& seen = Observed();
  std::lock_guard lock(seen.mutex);
  seen.observer = std::move(observer);
}

}  // namespace norv::spooler
