// One run of the sender program: read the plot file named on the command
// line, read Tarn.ini from the run folder, send the file to the device, and
// note the outcome in Tarn.log beside it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "sender/sender_config.h"

namespace norv::sender {

inline constexpr std::string_view kSenderIni = "c:\\Norv\\Tarn.ini";
inline constexpr std::string_view kSenderLog = "c:\\Norv\\Tarn.log";
// The queue that keeps jobs in order on their way to the device.
inline constexpr std::string_view kSendQueueFolder = "c:\\Norv\\temp\\Tarn.queue";

// The program's usage line. Every version of the sender carries it, which is
// how an installation tells its own sender in a run folder from a program the
// shop put there instead.
inline constexpr std::string_view kSenderUsage = "usage: Tarn.exe <plot file>";

// Exit codes of the program.
inline constexpr int kExitSent = 0;
inline constexpr int kExitSendFailed = 1;  // the device did not take the job
inline constexpr int kExitBadRequest = 2;  // no usable arguments, plot file or settings

// Sends through the configured channel.
void Send(const SenderConfig& config, std::string_view bytes);

// Runs the program for its arguments (program name first).
int RunSender(const std::vector<std::string>& args);

// Appends "date time  text" as a line to the log; a log that cannot be
// written is left alone.
void AppendSenderLog(const std::filesystem::path& log, std::string_view text);

}  // namespace norv::sender
