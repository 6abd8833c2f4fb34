/*
 * Streams raw print jobs to CUPS queues, with an HTTP connection of its own for each open handle.
 * StartDocPrinter creates a job and starts its document request, WritePrinter gathers bytes in the
 * queue's buffer, Flush sends them down that connection, and EndDocPrinter sends the rest and
 * finishes the request. The document and page calls are first checked against the queue's
 * RawJobState and change it only when accepted. A job that breaks off on the way is dropped by
 * AbandonJob, so that the server is not left waiting for its data.
 */
#include "platform/backends/spooler_cups.h"

#include <cups/cups.h>
#include <sys/socket.h>

#include <map>
#include <string>

#include "platform/spooler/raw_job_rules.h"

namespace norv::spooler {
namespace {

// Bytes gathered before they go to the server in one piece; the module writes
// a plot file one byte per call.
constexpr size_t kWriteBufferSize = 64 * 1024;
// How long a connection to the server may take to open, in milliseconds.
constexpr int kConnectTimeoutMs = 30000;

// No branch gives kErrorSuccess, so a failed request stays a failure even when libcups left no
// telling status. Call it once the failure is known.
uint32_t ErrorFromIpp(ipp_status_t status) {
  switch (status) {
    case IPP_STATUS_ERROR_NOT_FOUND:
      return kErrorInvalidPrinterName;
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
    case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED:
      return kErrorAccessDenied;
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
    case IPP_STATUS_ERROR_PRINTER_IS_DEACTIVATED:
      return kErrorNotReady;
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
      return kErrorServerUnavailable;
    case IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED:
      return kErrorInvalidDatatype;
    default:
      return kErrorCanNotComplete;
  }
}

// IPP numbers its successes from zero, below the errors, and some carry a remark such as ignored
// attributes; the range test accepts those too.
bool IppSucceeded(ipp_status_t status) {
  return status <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

// The caller owns the connection and must close it with httpClose; null means that the server
// could not be reached.
http_t* ConnectToServer() {
  return httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                      kConnectTimeoutMs, nullptr);
}

// The module runs inside a desktop program: libcups must never ask for a
// password on a terminal nobody watches. A queue that needs one is refused.
const char* NoPassword(const char*, http_t*, const char*, const char*, void*) {
  return nullptr;
}

class CupsSpooler final : public SpoolerBackend {
 public:
  CupsSpooler() { cupsSetPasswordCB2(NoPassword, nullptr); }
  // OpenQueue holds a bare http_t*, so destroying the map alone would leave connections open and
  // half-streamed jobs waiting on the server.
  ~CupsSpooler() override {
    for (auto& [handle, printer] : open_) Release(printer);
  }

  uint32_t OpenPrinter(std::string_view printer_name, PrinterHandle& handle) override {
    if (printer_name.empty()) return kErrorInvalidPrinterName;
    http_t* http = ConnectToServer();
    if (http == nullptr) return kErrorServerUnavailable;
    const std::string name(printer_name);
    cups_dest_t* dest = cupsGetNamedDest(http, name.c_str(), nullptr);
    if (dest == nullptr) {
      // Read before the connection is closed, so that the status is the lookup's own.
      const ipp_status_t status = cupsLastError();
      httpClose(http);
      // No destination of that name is reported with any of several codes
      // depending on the server; only a lost server is something else.
      return status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE ? kErrorServerUnavailable
                                                            : kErrorInvalidPrinterName;
    }
    OpenQueue queue;
    queue.http = http;
    // Copied out, because dest is freed right after.
    queue.dest_name = dest->name;
    cupsFreeDests(1, dest);
    handle = next_handle_++;
    open_.emplace(handle, std::move(queue));
    return kErrorSuccess;
  }

  uint32_t StartDocPrinter(PrinterHandle printer, uint32_t level, const DocInfo1& doc_info,
                           uint32_t& job_id) override {
    OpenQueue* queue = Find(printer);
    if (queue == nullptr) return kErrorInvalidHandle;
    if (const uint32_t error = CheckStartDoc(queue->state, level, doc_info)) return error;
    // AbandonJob leaves the handle without a connection when the server cannot be reached again;
    // the next document retries here.
    if (queue->http == nullptr && (queue->http = ConnectToServer()) == nullptr) {
      return kErrorServerUnavailable;
    }
    const int id =
        cupsCreateJob(queue->http, queue->dest_name.c_str(), doc_info.DocName.c_str(), 0, nullptr);
    if (id <= 0) return ErrorFromIpp(cupsLastError());
    // The raw format asks CUPS to pass the bytes on unfiltered, and the final 1 marks the job's
    // last document. Any answer but CONTINUE means that the server will not take the data.
    if (cupsStartDocument(queue->http, queue->dest_name.c_str(), id, doc_info.DocName.c_str(),
                          CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE) {
      // Taken before CancelJob, whose own request would replace the last status. The job exists
      // already and would stay on the server without a document.
      const uint32_t error = ErrorFromIpp(cupsLastError());
      CancelJob(queue->dest_name, id);
      return error;
    }
    queue->job_id = id;
    queue->state.in_document = true;
    queue->buffer.clear();
    queue->buffer.reserve(kWriteBufferSize);
    job_id = static_cast<uint32_t>(id);
    return kErrorSuccess;
  }

  uint32_t StartPagePrinter(PrinterHandle printer) override {
    OpenQueue* queue = Find(printer);
    if (queue == nullptr) return kErrorInvalidHandle;
    if (const uint32_t error = CheckStartPage(queue->state)) return error;
    // Pages live in this state alone; nothing about them goes to the server.
    queue->state.in_page = true;
    return kErrorSuccess;
  }

  uint32_t WritePrinter(PrinterHandle printer, std::string_view bytes, uint32_t& written) override {
    OpenQueue* queue = Find(printer);
    if (queue == nullptr) return kErrorInvalidHandle;
    if (const uint32_t error = CheckWrite(queue->state)) return error;
    if (queue->stream_failed) return kErrorWriteFault;
    queue->buffer.append(bytes);
    // Written one byte per call, 65536 calls make one send. With 10 bytes waiting, a write of
    // 100000 goes out as one piece of 100010.
    if (queue->buffer.size() >= kWriteBufferSize && !Flush(*queue)) return kErrorWriteFault;
    // Counts bytes taken into the buffer, not bytes delivered: a later write or EndDocPrinter may
    // still report their loss.
    written = static_cast<uint32_t>(bytes.size());
    return kErrorSuccess;
  }

  uint32_t EndPagePrinter(PrinterHandle printer) override {
    OpenQueue* queue = Find(printer);
    if (queue == nullptr) return kErrorInvalidHandle;
    if (const uint32_t error = CheckEndPage(queue->state)) return error;
    queue->state.in_page = false;
    return kErrorSuccess;
  }

  uint32_t EndDocPrinter(PrinterHandle printer) override {
    OpenQueue* queue = Find(printer);
    if (queue == nullptr) return kErrorInvalidHandle;
    if (const uint32_t error = CheckEndDoc(queue->state)) return error;
    // Reset before the flush, so that the handle can start another document even when this one is
    // lost.
    queue->state = RawJobState{};
    if (queue->stream_failed || !Flush(*queue)) {
      AbandonJob(*queue);
      return kErrorWriteFault;
    }
    const ipp_status_t status = cupsFinishDocument(queue->http, queue->dest_name.c_str());
    // Cleared whatever the status, so that a later ClosePrinter does not cancel a job already
    // handed over.
    queue->job_id = 0;
    return IppSucceeded(status) ? kErrorSuccess : ErrorFromIpp(status);
  }

  uint32_t ClosePrinter(PrinterHandle printer) override {
    const auto it = open_.find(printer);
    if (it == open_.end()) return kErrorInvalidHandle;
    Release(it->second);
    open_.erase(it);
    return kErrorSuccess;
  }

  // An unreachable server gives an empty list, just as a server without printers does.
  std::vector<std::string> PrinterNames() override {
    std::vector<std::string> names;
    http_t* http = ConnectToServer();
    if (http == nullptr) return names;
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(http, &dests);
    for (int i = 0; i < count; ++i) {
      // Instances are option sets of a queue, not further printers.
      if (dests[i].instance == nullptr) names.emplace_back(dests[i].name);
    }
    cupsFreeDests(count, dests);
    httpClose(http);
    return names;
  }

 private:
  struct OpenQueue {
    http_t* http = nullptr;
    std::string dest_name;
    RawJobState state;
    int job_id = 0;      // the job whose document is being streamed
    std::string buffer;  // written bytes not yet sent
    bool stream_failed = false;
  };

  // The pointer stays good until the entry is erased, since a std::map does not move its elements.
  OpenQueue* Find(PrinterHandle printer) {
    const auto it = open_.find(printer);
    return it == open_.end() ? nullptr : &it->second;
  }

  bool Flush(OpenQueue& queue) {
    if (queue.buffer.empty()) return true;
    const http_status_t status =
        cupsWriteRequestData(queue.http, queue.buffer.data(), queue.buffer.size());
    // Dropped even when the send failed: a broken stream cannot be resumed, and stream_failed
    // makes later writes fail until the job is abandoned.
    queue.buffer.clear();
    if (status != HTTP_STATUS_CONTINUE) queue.stream_failed = true;
    return !queue.stream_failed;
  }

  static void CancelJob(const std::string& dest_name, int job_id) {
    // The document's connection is in the middle of a request; cancel on a
    // fresh one.
    if (http_t* http = ConnectToServer()) {
      cupsCancelJob2(http, dest_name.c_str(), job_id, 0);
      httpClose(http);
    }
  }

  // Drops the document being streamed: the connection that carries it is
  // closed, and the job that would stay waiting for it is cancelled.
  static void AbandonJob(OpenQueue& queue) {
    // Zero means that no document is being streamed, so releasing an idle queue cancels nothing.
    if (queue.job_id == 0) return;
    httpClose(queue.http);
    queue.http = ConnectToServer();
    CancelJob(queue.dest_name, queue.job_id);
    queue.job_id = 0;
    queue.buffer.clear();
    queue.stream_failed = false;
  }

  // AbandonJob may have opened a new connection, so the one closed here need not be the one the
  // document used.
  static void Release(OpenQueue& queue) {
    AbandonJob(queue);
    if (queue.http != nullptr) httpClose(queue.http);
    queue.http = nullptr;
  }

  std::map<PrinterHandle, OpenQueue> open_;
  PrinterHandle next_handle_ = 1;
};

// Runs as a static initializer, when the library that holds this code is loaded.
[[maybe_unused]] const bool registered = [] {
  RegisterSpoolerBackend("cups", CreateCupsSpooler);
  return true;
}();

}  // namespace

std::unique_ptr<SpoolerBackend> CreateCupsSpooler() {
  return std::make_unique<CupsSpooler>();
}

}  // namespace norv::spooler
