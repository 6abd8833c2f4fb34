// Where a cut went while a tool ran: the documents the spooler accepted, the
// programs started and the files copied, heard through the platform's
// observers, so that `norv plot` can say which printer, file or sender got
// the job.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace norv::cli {

enum class DeliveryChannel { kPrinter, kFile, kSender };

struct Delivery {
  DeliveryChannel channel = DeliveryChannel::kPrinter;
  std::string destination;  // the printer's name, the file or the program
};

// Hears deliveries from construction to destruction; one watch at a time.
class DeliveryWatch {
 public:
  // `plt_file` is the job's file; `sender` the installed sender program.
  DeliveryWatch(std::filesystem::path plt_file, std::filesystem::path sender);
  ~DeliveryWatch();
  DeliveryWatch(const DeliveryWatch&) = delete;
  DeliveryWatch& operator=(const DeliveryWatch&) = delete;

  // The last job delivered (plotter commands not counted), if any.
  const std::optional<Delivery>& LastJob() const { return last_job_; }

 private:
  std::filesystem::path plt_file_;
  std::filesystem::path sender_;
  std::optional<Delivery> last_job_;
};

// "the printer \"X\"", "the file F", "the sender program P".
std::string DescribeDelivery(const Delivery& delivery);
// "printer", "file", "sender".
std::string ChannelName(DeliveryChannel channel);

}  // namespace norv::cli
