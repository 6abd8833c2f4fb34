/*
 * Remembers where the last job went by listening to the spooler and to process events while a tool
 * runs. The constructor installs the observers, each match overwrites the stored delivery, and the
 * destructor removes them.
 */
#include "cli/delivery_watch.h"

#include <system_error>
#include <utility>

#include "module/plot/output/output_channels.h"
#include "platform/process/process.h"
#include "platform/spooler/spooler.h"

namespace norv::cli {
namespace {

namespace fs = std::filesystem;

// Compares the files themselves, not the spelling of their paths, so a symbolic link matches its
// target. When the comparison fails, as with files that do not exist, the answer is no match and
// nothing is thrown.
bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec);
}

}  // namespace

DeliveryWatch::DeliveryWatch(fs::path plt_file, fs::path sender)
    : plt_file_(std::move(plt_file)), sender_(std::move(sender)) {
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

// The observers hold `this`, so they must be gone before the object is. They are cleared, not set
// back to earlier ones, so a second watch would silence the first.
DeliveryWatch::~DeliveryWatch() {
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
