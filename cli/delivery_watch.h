// Where a cut went while a tool ran: the jobs and plotter commands this run
// put into the PLT file, the documents the spooler accepted, the programs
// started and the files copied, heard through the platform's observers (never
// by looking at the run folder afterwards, where other runs write too), so
// that `norv plot` can say which printer, file or sender got the job.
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
  // `plt_file` is the job's file; `sender` the installed sender program. With
  // `save_copy` every job this run writes is also copied there, as it was
  // written (while the run still holds the PLT file's lock).
  DeliveryWatch(std::filesystem::path plt_file, std::filesystem::path sender,
                std::optional<std::filesystem::path> save_copy = std::nullopt);
  ~DeliveryWatch();
  DeliveryWatch(const DeliveryWatch&) = delete;
  DeliveryWatch& operator=(const DeliveryWatch&) = delete;

  // The last job delivered (plotter commands not counted), if any.
  const std::optional<Delivery>& LastJob() const { return last_job_; }
  // Jobs and plotter commands this run wrote into the PLT file.
  int JobsWritten() const { return jobs_written_; }
  int CommandsWritten() const { return commands_written_; }

 private:
  void Written(const std::filesystem::path& target);

  std::filesystem::path plt_file_;
  std::filesystem::path sender_;
  std::optional<std::filesystem::path> save_copy_;
  std::optional<Delivery> last_job_;
  int jobs_written_ = 0;
  int commands_written_ = 0;
};

// Whether a PLT file holds more than one line (a job) rather than a single
// plotter command. Reads only up to the second line.
bool HoldsAJob(const std::filesystem::path& plt_file);

// "the printer \"X\"", "the file F", "the sender program P".
std::string DescribeDelivery(const Delivery& delivery);
// "printer", "file", "sender".
std::string ChannelName(DeliveryChannel channel);

}  // namespace norv::cli
