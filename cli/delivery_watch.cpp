/*
 * Follows a run through callbacks that the constructor installs in the file, spooler and process
 * layers and the destructor clears. A replacement of the PLT file leads to Written, which sorts
 * the content into job or plotter command, counts it and may copy a job. A printed document, a
 * started sender or a copied PLT file only overwrites the record of the last job. The callbacks
 * capture `this`, so the watch must outlive every use of them.
 */
#include "cli/delivery_watch.h"

#include <fstream>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "module/plot/output/output_channels.h"
#include "platform/base/errors.h"
#include "platform/files/replacing_file_writer.h"
#include "platform/process/process.h"
#include "platform/spooler/spooler.h"

namespace norv::cli {
namespace {

namespace fs = std::filesystem;

// Compares the files the paths lead to, not their spelling. An error, such as a path that does not
// exist, gives false instead of an exception inside an observer.
bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec);
}

// Copies the job as this run wrote it; the caller holds the PLT file's lock.
void SaveCopy(const fs::path& from, const fs::path& to) {
  std::ifstream in(from, std::ios::binary);
  files::ReplacingFileWriter out(to, files::LinkAtTarget::kWriteThrough);
  if (out.RefusedTarget()) {
    ThrowPlatformError("cannot write " + to.string() +
                       ": not a regular file (a folder, a FIFO or a device)");
  }
  if (!in || !out.IsOpen()) ThrowPlatformError("cannot copy the job to " + to.string());
  std::vector<char> block(1 << 16);
  while (in) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    // The last read usually comes up short and sets the fail state, yet its bytes count: 70000
    // bytes arrive as 65536 and then 4464.
    if (in.gcount() > 0) out.write(block.data(), in.gcount());
  }
  // Only bad() tells a read error here, because reaching the end of the file also sets the fail
  // and end flags.
  if (in.bad() || !out.Commit()) ThrowPlatformError("cannot copy the job to " + to.string());
}

}  // namespace

bool HoldsAJob(const fs::path& plt_file) {
  std::ifstream in(plt_file, std::ios::binary);
  char chunk[4096];
  bool seen_break = false;
  while (in) {
    in.read(chunk, sizeof chunk);
    const std::string_view got(chunk, static_cast<size_t>(in.gcount()));
    if (got.empty()) break;
    if (seen_break) return true;
    const size_t first_break = got.find('\n');
    if (first_break == std::string_view::npos) continue;
    if (first_break + 1 < got.size()) return true;
    // The break was the last byte of this chunk, so any byte from the next read proves a second
    // line. "PU;\n" alone thus ends as false, while "PU;\nPD;" returns true above, as 4 is less
    // than 7.
    seen_break = true;
  }
  return false;
}

void DeliveryWatch::Written(const fs::path& target) {
  if (!SameFile(target, plt_file_)) return;
  // Called right after the rename, while the run holds the file's lock: what
  // stands there is what this run wrote.
  if (!HoldsAJob(plt_file_)) {
    ++commands_written_;
    return;
  }
  ++jobs_written_;
  if (save_copy_) SaveCopy(plt_file_, *save_copy_);
}

DeliveryWatch::DeliveryWatch(fs::path plt_file, fs::path sender, std::optional<fs::path> save_copy)
    : plt_file_(std::move(plt_file)), sender_(std::move(sender)), save_copy_(std::move(save_copy)) {
  files::SetReplaceObserver([this](const fs::path& target) { Written(target); });
  // A job goes out as its own document; a plotter command under another name.
  spooler::SetDocumentObserver([this](std::string_view printer, std::string_view doc_name) {
    if (doc_name == kPlotDocName)
      last_job_ = Delivery{DeliveryChannel::kPrinter, std::string(printer)};
  });
  process::Observer observer;
  observer.started = [this](const fs::path& program) {
    if (SameFile(program, sender_))
      last_job_ = Delivery{DeliveryChannel::kSender, program.string()};
  };
  observer.copied = [this](const fs::path& from, const fs::path& to) {
    if (SameFile(from, plt_file_)) last_job_ = Delivery{DeliveryChannel::kFile, to.string()};
  };
  process::SetObserver(std::move(observer));
}

DeliveryWatch::~DeliveryWatch() {
  // Empty observers go in, not those set before, so the end of a second watch would also silence
  // the first.
  files::SetReplaceObserver({});
  spooler::SetDocumentObserver({});
  process::SetObserver({});
}

std::string DescribeDelivery(const Delivery& delivery) {
  switch (delivery.channel) {
    case DeliveryChannel::kPrinter:
      return "the printer \"" + delivery.destination + "\"";
    case DeliveryChannel::kFile:
      return "the file " + delivery.destination;
    case DeliveryChannel::kSender:
      return "the sender program " + delivery.destination;
  }
  return delivery.destination;
}

std::string ChannelName(DeliveryChannel channel) {
  switch (channel) {
    case DeliveryChannel::kPrinter:
      return "printer";
    case DeliveryChannel::kFile:
      return "file";
    case DeliveryChannel::kSender:
      return "sender";
  }
  return "";
}

}  // namespace norv::cli
