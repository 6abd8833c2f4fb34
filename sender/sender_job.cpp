/*
 * Carries one plot job from command line to device and turns each outcome into a log line and an
 * exit code. RunSender loads the plot file and settings into memory, takes a place in the queue,
 * lets go of the handed lock, waits its turn and sends. Failures before the job is queued return
 * kExitBadRequest; failures while waiting or sending return kExitSendFailed.
 */
#include "sender/sender_job.h"

#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/files/run_folder.h"
#include "sender/channels.h"
#include "sender/send_queue.h"
#include "sender/sender_errors.h"

namespace norv::sender {
namespace {

namespace fs = std::filesystem;

std::string ReadFileBytes(const fs::path& path, const std::string& what) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ConfigError("cannot read " + what + " " + path.string());
  std::ostringstream bytes;
  // An empty file sets the fail bit on `bytes`, not on `in`, so it comes back as an empty string
  // rather than an error.
  bytes << in.rdbuf();
  if (in.bad()) throw ConfigError("cannot read " + what + " " + path.string());
  return bytes.str();
}

std::string Now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

}  // namespace

void Send(const SenderConfig& config, std::string_view bytes) {
  // std::visit picks the overload by the alternative held, so a type added to Channel without one
  // here does not compile.
  struct Visitor {
    std::string_view bytes;
    std::chrono::milliseconds stall;
    void operator()(const SerialSettings& s) const { SendToSerial(s, bytes, stall); }
    void operator()(const DeviceFileSettings& f) const { SendToDeviceFile(f, bytes, stall); }
    void operator()(const TcpSettings& t) const { SendToTcp(t, bytes, stall); }
  };
  std::visit(Visitor{bytes, config.stall_timeout}, config.channel);
}

void AppendSenderLog(const fs::path& log, std::string_view text) {
  // If the open fails, the stream ignores the writes below without throwing.
  std::ofstream out(log, std::ios::binary | std::ios::app);
  out << Now() << "  " << text << "\n";
}

int RunSender(const std::vector<std::string>& args) {
  fs::path log;
  try {
    log = files::MapPath(kSenderLog);
  } catch (const std::exception&) {
    return kExitBadRequest;  // no run folder: nowhere to send from or to report to
  }
  if (args.size() != 2 || args[1].empty()) {
    AppendSenderLog(log, kSenderUsage);
    return kExitBadRequest;
  }
  const std::string& plot_file = args[1];
  std::string bytes;
  SenderConfig config;
  // The run that started this program keeps the plot file for it until the
  // file is read and the job has its place in the queue.
  HandedLock handed;
  // Lives outside the try blocks so that its entry stays locked until RunSender returns; closing
  // it then lets the next job go.
  std::optional<SendTurn> turn;
  try {
    bytes = ReadFileBytes(plot_file, "plot file");
    config = ParseSenderConfig(ReadFileBytes(files::MapPath(kSenderIni), "settings"));
    // Joined last, so a job with an unreadable file or bad settings never enters the queue.
    turn.emplace(files::MapPath(kSendQueueFolder));
  } catch (const std::exception& error) {
    AppendSenderLog(log, std::string("not sent: ") + error.what());
    return kExitBadRequest;
  }
  handed.Release();
  const std::string target = DescribeChannel(config.channel);
  try {
    // Jobs reach the device in the order their runs handed them over.
    turn->Wait();
    Send(config, bytes);
  } catch (const std::exception& error) {
    AppendSenderLog(log, plot_file + " to " + target + " failed: " + error.what());
    return kExitSendFailed;
  }
  AppendSenderLog(
      log, "sent " + std::to_string(bytes.size()) + " bytes of " + plot_file + " to " + target);
  return kExitSent;
}

}  // namespace norv::sender
