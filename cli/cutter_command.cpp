/*
 * Sets up, lists, tests and removes cutters, either as CUPS queues driven through the command line
 * tools or as the one cutter of the sender program, kept in its ini file. TakeCutterOptions parses
 * the options, CheckCutterOptions checks how they combine, and RunCutter acts on them; it relies
 * on that check having passed. An add turns the options into a channel, which becomes a device URI
 * for CUPS or ini entries for the sender. The name stored in the ini file decides whether a later
 * test or remove goes to the sender or to the print system.
 */
#include "cli/cutter_command.h"

#include <charconv>
#include <chrono>
#include <filesystem>
#include <set>
#include <sstream>

#include "cli/child_program.h"
#include "cli/install_layout.h"
#include "cli/module_calls.h"
#include "cli/store_json.h"
#include "hostapp/module_loader.h"
#include "module/base/run_folder_paths.h"
#include "platform/base/errors.h"
#include "platform/files/file_ops.h"
#include "platform/files/run_folder.h"
#include "platform/ini/ini_file.h"
#include "platform/spooler/spooler.h"
#include "sender/sender_config.h"
#include "sender/sender_job.h"

namespace norv::cli {

namespace {

namespace fs = std::filesystem;

using sender::kSenderIni;
using sender::kSenderLog;
// The plot dialog's own entry for "no printer": never a cutter's name.
constexpr const char* kFilePrinter = "FILE";
// Longest a name of a queue may be (CUPS keeps 127 bytes).
constexpr size_t kMaxNameLength = 127;
// How long the print system's tools may take.
constexpr std::chrono::seconds kToolLimit{30};
// What the sender may take beyond its own stall limit before it is stopped.
constexpr std::chrono::seconds kSenderGrace{15};
// The customary port for raw network printing; it applies when --tcp names no port. The usage text
// states the number too.
constexpr int kDefaultTcpPort = 9100;

// The options that choose a channel. CheckCutterOptions counts them among the given options and
// wants exactly one.
const std::set<std::string> kPortOptions = {"--serial", "--tcp", "--device"};

// The administration tools speak English to us whatever the user's locale.
const std::vector<std::pair<std::string, std::string>> kPlainLocale = {{"LC_ALL", "C"}};

// Only the end of the text is trimmed; leading blanks stay.
std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.pop_back();
  }
  return text;
}

// Names become CUPS queue names and ini sections: letters, digits, "-", "_"
// and "."; nothing a tool could read as an option or a URI could read as a
// path.
void CheckName(const std::string& what, const std::string& name) {
  // The size test comes first, so name[0] is not read from an empty name. "cut-1" passes, while
  // "-x", which lpadmin could take for an option, fails.
  bool fine = !name.empty() && name.size() <= kMaxNameLength && name[0] != '-' && name[0] != '.';
  for (const char c : name) {
    const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                         (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
    fine = fine && allowed;
  }
  if (!fine) {
    throw UsageError(what + " '" + name +
                     "' must be 1 to 127 letters, digits, '-', '_' or '.', not starting with "
                     "'-' or '.'");
  }
  // The comparison ignores case, so "file" and "File" are refused as well as "FILE".
  std::string upper = name;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper == kFilePrinter) throw UsageError(what + " FILE is the plot dialog's own entry");
}

// A device path for a serial port or a device file: absolute, and nothing a
// device URI would read as its options.
void CheckDevicePath(const std::string& option, const std::string& path) {
  // A bare "/" is refused, hence the size above 1. The characters barred below include "?" and
  // "+", which DeviceUri uses to begin and separate the options of a serial URI.
  bool fine = path.size() > 1 && path[0] == '/';
  for (const char c : path) {
    fine = fine && c > ' ' && c != '?' && c != '#' && c != '+' && c != '%' && c != '"';
  }
  if (!fine)
    throw UsageError("option " + option + " needs an absolute device path, not '" + path + "'");
}

struct HostPort {
  std::string host;
  int port = kDefaultTcpPort;
};

// Splits HOST[:PORT], where an IPv6 address stands in brackets so that its colons are not taken
// for the port's. "[::1]:9101" gives the host "[::1]", brackets kept, and port 9101;
// "cutter.local" keeps port 9100. It throws UsageError on bad input, and TakeCutterOptions calls
// it for that check alone.
HostPort ParseHostPort(const std::string& text) {
  HostPort result;
  std::string port_text;
  if (!text.empty() && text[0] == '[') {
    const size_t close = text.find(']');
    if (close == std::string::npos) throw UsageError("option --tcp: no ']' after the IPv6 address");
    result.host = text.substr(0, close + 1);
    if (close + 1 < text.size()) {
      if (text[close + 1] != ':')
        throw UsageError("option --tcp needs HOST[:PORT], not '" + text + "'");
      // close + 2 steps over the bracket and the colon: in "[::1]:9101" the bracket is at index 4,
      // so the port starts at index 6.
      port_text = text.substr(close + 2);
    }
  } else {
    const size_t colon = text.rfind(':');
    // Without a colon rfind gives npos, and substr then returns the whole text as the host.
    result.host = text.substr(0, colon);
    if (colon != std::string::npos) port_text = text.substr(colon + 1);
  }
  bool host_fine = !result.host.empty();
  for (const char c : result.host) {
    host_fine =
        host_fine && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '.' || c == ':' || c == '[' || c == ']');
  }
  // This check has to come before the port check: an empty text ends here because its host is
  // empty, so text.back() below has a character to read.
  if (!host_fine || result.host[0] == '-') {
    throw UsageError("option --tcp needs a host name or address, not '" + text + "'");
  }
  // A trailing colon counts as a port that was begun but not given, so "cutter:" is an error and
  // does not fall back to 9100.
  if (!port_text.empty() || text.back() == ':') {
    const char* end = port_text.data() + port_text.size();
    const auto [ptr, ec] = std::from_chars(port_text.data(), end, result.port);
    if (port_text.empty() || ec != std::errc() || ptr != end || result.port < 1 ||
        result.port > 65535) {
      throw UsageError("option --tcp needs a port from 1 to 65535, not '" + port_text + "'");
    }
  }
  return result;
}

// No --flow at all means the same as "none". TakeCutterOptions calls this early just to have a bad
// word refused; ChannelOf calls it again for the value.
sender::FlowControl Flow(const std::optional<std::string>& text) {
  if (!text || *text == "none") return sender::FlowControl::None;
  if (*text == "xonxoff") return sender::FlowControl::XonXoff;
  if (*text == "rtscts") return sender::FlowControl::RtsCts;
  throw UsageError("option --flow takes none, xonxoff or rtscts, not '" + *text + "'");
}

// The channel the options name, checked.
sender::Channel ChannelOf(const CutterOptions& options) {
  // Exactly one of the three port options must be set, as CheckCutterOptions ensures. The last
  // return dereferences the device option without a test and relies on that.
  if (options.serial) {
    sender::SerialSettings serial;
    serial.port = *options.serial;
    if (options.baud) serial.baud_rate = *options.baud;
    serial.flow_control = Flow(options.flow);
    return serial;
  }
  if (options.tcp) {
    const HostPort where = ParseHostPort(*options.tcp);
    return sender::TcpSettings{where.host, where.port};
  }
  return sender::DeviceFileSettings{*options.device};
}

// The CUPS device URI of a channel: the serial, socket and parallel backends
// send the job's bytes as they are.
std::string DeviceUri(const sender::Channel& channel) {
  // One overload per alternative of the channel, so a new kind of channel will not compile until
  // it has a URI here. Port /dev/ttyS0 at 9600 baud without flow control gives
  // "serial:/dev/ttyS0?baud=9600+bits=8+parity=none+flow=none".
  struct Uri {
    std::string operator()(const sender::SerialSettings& s) const {
      // Indexed by the enum's value, so the order must follow FlowControl: None, XonXoff, RtsCts.
      // CUPS calls the last two "soft" and "hard".
      static constexpr const char* kFlow[] = {"none", "soft", "hard"};
      return "serial:" + s.port + "?baud=" + std::to_string(s.baud_rate) +
             "+bits=8+parity=none+flow=" + kFlow[static_cast<int>(s.flow_control)];
    }
    std::string operator()(const sender::DeviceFileSettings& f) const {
      return "parallel:" + f.path;
    }
    std::string operator()(const sender::TcpSettings& t) const {
      return "socket://" + t.host + ":" + std::to_string(t.port);
    }
  };
  return std::visit(Uri{}, channel);
}

ChildResult RunTool(const std::vector<std::string>& argv) {
  return RunChild(argv, kPlainLocale, kToolLimit);
}

// Runs a CUPS administration tool; its own words when it fails.
void RunCupsTool(const std::vector<std::string>& argv) {
  const ChildResult run = RunTool(argv);
  if (!run.started) ThrowPlatformError("cannot run " + argv[0] + ": " + run.error);
  // The seconds are written out in the text, so a change to kToolLimit has to be made here too.
  if (run.timed_out) ThrowPlatformError(argv[0] + " did not finish within 30 seconds");
  if (run.status != 0) {
    std::string said = Trimmed(run.output);
    ThrowPlatformError(argv[0] + " failed" + (said.empty() ? std::string() : ": " + said));
  }
}

// CUPS is there when its scheduler answers, and this build can print to it.
bool CupsRunning() {
  if (!NORV_HAVE_CUPS) return false;
  const ChildResult run = RunTool({"lpstat", "-r"});
  // The wording can be matched because RunTool sets the C locale. "scheduler is not running" does
  // not contain the phrase, so a stopped scheduler counts as absent.
  return run.started && !run.timed_out && run.status == 0 &&
         run.output.find("scheduler is running") != std::string::npos;
}

// One entry of the list, whichever system the cutter belongs to. `members` is filled only for a
// class; `device` then holds the same names joined for the text output.
struct Cutter {
  std::string name;
  std::string kind;    // "cups", "class" or "sender"
  std::string device;  // the URI, the sender's channel, or the members of a class
  std::vector<std::string> members;
};

// Reads the queues and then the classes from the output of lpstat. A tool that fails or runs out
// of time has a status other than 0, so its part is left out without an error and the other part
// is still listed.
std::vector<Cutter> CupsCutters() {
  std::vector<Cutter> cutters;
  const ChildResult queues = RunTool({"lpstat", "-v"});
  if (queues.started && queues.status == 0) {
    std::istringstream lines(queues.output);
    constexpr std::string_view kPrefix = "device for ";
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind(kPrefix, 0) != 0) continue;
      const size_t colon = line.find(": ", kPrefix.size());
      if (colon == std::string::npos) continue;
      cutters.push_back({line.substr(kPrefix.size(), colon - kPrefix.size()),
                         "cups",
                         Trimmed(line.substr(colon + 2)),
                         {}});
    }
  }
  const ChildResult classes = RunTool({"lpstat", "-c"});
  if (classes.started && classes.status == 0) {
    std::istringstream lines(classes.output);
    constexpr std::string_view kPrefix = "members of class ";
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind(kPrefix, 0) == 0) {
        std::string name = line.substr(kPrefix.size());
        if (!name.empty() && name.back() == ':') name.pop_back();
        // The indented lines after this heading name the members and are added to the last entry.
        // The test for kind "class" below keeps such a line from being added to a queue when no
        // class has been seen yet.
        cutters.push_back({name, "class", "", {}});
      } else if (!cutters.empty() && cutters.back().kind == "class" && !line.empty() &&
                 (line[0] == '\t' || line[0] == ' ')) {
        const std::string member = Trimmed(line.substr(line.find_first_not_of(" \t")));
        if (!member.empty()) cutters.back().members.push_back(member);
      }
    }
  }
  for (Cutter& cutter : cutters) {
    if (cutter.kind != "class") continue;
    for (const std::string& member : cutter.members) {
      // Members "cut1" and "cut2" become "cut1, cut2".
      cutter.device += (cutter.device.empty() ? "" : ", ") + member;
    }
  }
  return cutters;
}

// The sender's cutter: the name `cutter add` gave it and its channel.
std::optional<Cutter> SenderCutter() {
  const fs::path ini_path = files::MapPath(kSenderIni);
  const ini::IniFile ini(ini_path);
  const std::string name = ini.ReadString("Sender", "Name", "");
  // The name is what marks a cutter as set up. RemoveFromSender deletes just that key, so channel
  // settings may still be in the file when there is no cutter.
  if (name.empty()) return std::nullopt;
  Cutter cutter{name, "sender", "", {}};
  try {
    cutter.device = sender::DescribeChannel(
        sender::ParseSenderConfig(files::ReadWholeFile(ini_path).value_or("")).channel);
  } catch (const std::exception& e) {
    // Settings that do not parse are reported in place of the channel, so the cutter still shows
    // up in the list and can be removed by name.
    cutter.device = std::string("unusable settings: ") + e.what();
  }
  return cutter;
}

// Stores the channel and the name in the sender's ini file, then switches the "FILE" entry over to
// the sender. There is one Name key, so adding a second cutter replaces the first.
void AddWithSender(const std::string& name, const sender::Channel& channel) {
  ini::MemIniFile ini(files::MapPath(kSenderIni), ini::MemIniFile::Lock::kUntilDestroyed);
  struct Write {
    ini::MemIniFile& ini;
    void operator()(const sender::SerialSettings& s) const {
      // Also indexed by the enum's value, in the same order as the table in DeviceUri, but with
      // the words used in the ini file.
      static constexpr const char* kFlow[] = {"None", "XonXoff", "RtsCts"};
      ini.WriteString("Sender", "Channel", "Serial");
      ini.WriteString("Serial", "Port", s.port);
      ini.WriteInteger("Serial", "BaudRate", s.baud_rate);
      ini.WriteInteger("Serial", "DataBits", s.data_bits);
      ini.WriteString("Serial", "Parity", "None");
      ini.WriteInteger("Serial", "StopBits", s.stop_bits);
      ini.WriteString("Serial", "FlowControl", kFlow[static_cast<int>(s.flow_control)]);
    }
    void operator()(const sender::DeviceFileSettings& f) const {
      ini.WriteString("Sender", "Channel", "File");
      ini.WriteString("File", "Path", f.path);
    }
    void operator()(const sender::TcpSettings& t) const {
      ini.WriteString("Sender", "Channel", "TCP");
      ini.WriteString("TCP", "Host", t.host);
      ini.WriteInteger("TCP", "Port", t.port);
    }
  };
  // Only the section of the chosen channel is written. Sections from an earlier setup may stay,
  // and the Channel key says which one counts.
  std::visit(Write{ini}, channel);
  ini.WriteString("Sender", "Name", name);
  // The switch of the "FILE" entry comes after this, so the dialog is not pointed at the sender
  // before its settings have been written.
  ini.UpdateFile();
  // The plot dialog's "FILE" entry now hands its jobs to the sender.
  ini::IniFile(files::MapPath(kPlotStateIni)).WriteBool(kFilePrinter, "UseTARN", true);
}

// Undoes the two marks that AddWithSender sets, the name and the "FILE" switch. SenderCutter finds
// nothing afterwards.
void RemoveFromSender() {
  ini::IniFile(files::MapPath(kSenderIni)).DeleteKey("Sender", "Name");
  ini::IniFile(files::MapPath(kPlotStateIni)).WriteBool(kFilePrinter, "UseTARN", false);
}

// A class gets a "members" array, the other kinds a "device" string; a reader of the JSON tells
// them apart by "kind".
void PrintCutterJson(std::ostream& out, const Cutter& cutter) {
  out << "{\"name\": " << JsonString(cutter.name) << ", \"kind\": " << JsonString(cutter.kind);
  if (cutter.kind == "class") {
    out << ", \"members\": [";
    for (size_t i = 0; i < cutter.members.size(); ++i) {
      out << (i ? ", " : "") << JsonString(cutter.members[i]);
    }
    out << "]";
  } else {
    out << ", \"device\": " << JsonString(cutter.device);
  }
  out << "}";
}

// Finding no print system or no cutter is an answer and not a failure, so the status is 0 in those
// cases too. The sender's cutter is listed whether or not CUPS runs.
int RunList(bool json, std::ostream& out) {
  std::vector<Cutter> cutters;
  const bool cups = CupsRunning();
  if (cups) cutters = CupsCutters();
  if (auto sender = SenderCutter()) cutters.push_back(*sender);
  if (json) {
    out << "{\"command\": \"cutter list\", \"status\": 0, \"cups\": " << (cups ? "true" : "false")
        << ", \"cutters\": [";
    for (size_t i = 0; i < cutters.size(); ++i) {
      if (i) out << ", ";
      PrintCutterJson(out, cutters[i]);
    }
    out << "]}\n";
    return 0;
  }
  if (!cups) out << "no print system (CUPS) is running\n";
  if (cutters.empty()) out << "no cutters set up (norv cutter add NAME ...)\n";
  for (const Cutter& cutter : cutters) {
    out << cutter.name << "  " << cutter.kind << "  " << cutter.device << "\n";
  }
  return 0;
}

// The harmless command of a printer's dialect: initialise, lift the knife.
std::string TestCommand(const std::string& printer) {
  // The failure is carried out of the block and raised after it, when the module object is already
  // gone.
  CallFailure failure;
  std::string command;
  {
    const hostapp::PluginModule module(PlotterLibrary());
    command = ModuleCalls().printer_test_command(printer, failure);
  }
  ThrowIfFailed(failure);
  return command;
}

// Writes the command to a plot file, runs the sender program on it and waits for the result. The
// returned channel description goes into the report; every failure on the way ends in an
// exception.
std::string TestWithSender(const std::string& text) {
  const fs::path plt = files::MapPath(kCutterTestPlt);
  std::error_code ec;
  fs::create_directories(plt.parent_path(), ec);
  files::ReplaceFileContent(plt, text);
  const fs::path program = files::MapPath(kSenderProgram);
  if (!fs::is_regular_file(program, ec)) {
    ThrowPlatformError("the run folder has no sender program " + program.string());
  }
  // The settings are parsed before the program starts, both to report bad ones as a data error and
  // because the stall timeout in them sets how long to wait.
  sender::SenderConfig config;
  try {
    config =
        sender::ParseSenderConfig(files::ReadWholeFile(files::MapPath(kSenderIni)).value_or(""));
  } catch (const std::exception& e) {
    ThrowDataError(e.what());
  }
  // The sender's own stall limit has to run out first, so that it can end by itself and log the
  // reason. With a stall timeout of 60 seconds, for example, it is stopped after 75.
  const auto limit =
      std::chrono::duration_cast<std::chrono::milliseconds>(config.stall_timeout + kSenderGrace);
  const ChildResult run = RunChild({program.string(), plt.string()}, {}, limit);
  if (!run.started) ThrowPlatformError("cannot run " + program.string() + ": " + run.error);
  // The sender notes every job, sent or not, as the last line of its log.
  std::string last;
  std::istringstream log(files::ReadWholeFile(files::MapPath(kSenderLog)).value_or(""));
  for (std::string line; std::getline(log, line);) {
    if (!line.empty()) last = line;
  }
  if (run.timed_out) ThrowPlatformError("the sender program did not finish; it was stopped");
  if (run.status != sender::kExitSent) {
    ThrowPlatformError("the sender program could not send the test: " + last);
  }
  return sender::DescribeChannel(config.channel);
}

// Sends the text as a raw job of one page through the spooler calls. They depend on their order:
// open the printer, start the document, start the page, write, then end the page and the document.
void TestWithSpooler(const std::string& name, const std::string& text) {
  spooler::PrinterHandle printer = spooler::kNoPrinter;
  const auto fail = [&](const std::string& step) {
    // The error number is fetched before ClosePrinter, since a further spooler call could replace
    // it. The handle is closed only if opening had succeeded.
    const uint32_t error = spooler::GetLastError();
    if (printer != spooler::kNoPrinter) spooler::ClosePrinter(printer);
    ThrowPlatformError("the print system refused the test for " + name + " (" + step + ", error " +
                       std::to_string(error) + ")");
  };
  if (!spooler::OpenPrinter(name, printer)) fail("no such printer");
  // A return of 0 means that no job was created; other values are job numbers.
  if (spooler::StartDocPrinter(printer, 1, spooler::DocInfo1{"Norv test", "", "RAW"}) == 0) {
    fail("job not accepted");
  }
  uint32_t written = 0;
  // The chain stops at the first call that fails, so the later steps are not tried and the error
  // number belongs to the failed one.
  if (!spooler::StartPagePrinter(printer) ||
      !spooler::WritePrinter(printer, text.data(), static_cast<uint32_t>(text.size()), written) ||
      !spooler::EndPagePrinter(printer) || !spooler::EndDocPrinter(printer)) {
    fail("job not completed");
  }
  spooler::ClosePrinter(printer);
}

// In JSON `action` goes out without escaping, so it must be a plain word, as the callers' fixed
// "add", "test" and "remove" are.
void Report(std::ostream& out, bool json, const std::string& action, const Cutter& cutter,
            const std::string& text) {
  if (json) {
    out << "{\"command\": \"cutter " << action << "\", \"status\": 0, \"cutter\": ";
    PrintCutterJson(out, cutter);
    out << ", \"message\": " << JsonString(text) << "}\n";
  } else {
    out << text << "\n";
  }
}

}  // namespace

// Takes the cutter options out of args and checks each value by itself; CheckCutterOptions judges
// how they fit together. Words it does not know are passed on in args.
CutterOptions TakeCutterOptions(std::vector<std::string>& args) {
  CutterOptions cutter;
  std::vector<std::string> rest;
  for (size_t i = 0; i < args.size(); ++i) {
    OptionWord word(args, i);
    const std::string& name = word.Name();
    if (name == "--serial") {
      cutter.serial = word.Value("a device path");
      CheckDevicePath(name, *cutter.serial);
    } else if (name == "--device") {
      cutter.device = word.Value("a device path");
      CheckDevicePath(name, *cutter.device);
    } else if (name == "--tcp") {
      cutter.tcp = word.Value("HOST[:PORT]");
      ParseHostPort(*cutter.tcp);
    } else if (name == "--baud") {
      const std::string text = word.Value("a rate in bits per second");
      int rate = 0;
      const char* end = text.data() + text.size();
      const auto [ptr, ec] = std::from_chars(text.data(), end, rate);
      if (text.empty() || ec != std::errc() || ptr != end || !sender::IsSupportedBaudRate(rate)) {
        throw UsageError("option --baud takes a rate serial ports take (300 to 921600), not '" +
                         text + "'");
      }
      cutter.baud = rate;
    } else if (name == "--flow") {
      cutter.flow = word.Value("none, xonxoff or rtscts");
      Flow(cutter.flow);
    } else if (name == "--class") {
      cutter.group = word.Value("a class name");
      CheckName("the class", *cutter.group);
    } else if (name == "--sender") {
      word.NoValue();
      cutter.sender = true;
    } else {
      word.PassOn(rest);
      continue;
    }
    // Only recognised options get here, once for each time they occur. A repeated --serial is
    // therefore recorded twice and later fails the check for exactly one port option.
    cutter.given.push_back(name);
  }
  args = std::move(rest);
  return cutter;
}

void CheckCutterOptions(const CommandLine& line, const CutterOptions& cutter) {
  // Every command passes through here with its options, so a cutter option given to a different
  // command is refused and not ignored.
  if (line.command != "cutter") {
    if (!cutter.given.empty()) {
      throw UsageError("option " + cutter.given.front() + " belongs to cutter add");
    }
    return;
  }
  const std::string& action = line.arguments.at(0);
  if (action != "add") {
    if (!cutter.given.empty()) {
      throw UsageError("option " + cutter.given.front() + " belongs to cutter add");
    }
    return;
  }
  int ports = 0;
  // "--serial" together with "--tcp" counts 2 and no port option counts 0; both are refused.
  for (const std::string& name : cutter.given) ports += kPortOptions.contains(name) ? 1 : 0;
  if (ports != 1) throw UsageError("cutter add needs one of --serial, --tcp and --device");
  if (!cutter.serial && (cutter.baud || cutter.flow)) {
    throw UsageError("options --baud and --flow belong to --serial");
  }
  if (cutter.sender && cutter.group) {
    throw UsageError("option --class needs the print system; the sender program has one cutter");
  }
  CheckName("the cutter", line.arguments.at(1));
}

std::string CutterUsageText() {
  return R"(  cutter add NAME --serial DEVICE [--baud N] [--flow none|xonxoff|rtscts]
                  [--class CLASS] [--sender]
  cutter add NAME --tcp HOST[:PORT] [--class CLASS] [--sender]
  cutter add NAME --device PATH [--class CLASS] [--sender]
  cutter list
  cutter test NAME
  cutter remove NAME
        Sets up a cutter on a serial port (9600 baud unless --baud says
        otherwise), a network port (9100 unless given) or a device file such
        as /dev/usb/lp0. With the print system (CUPS) running the cutter is a
        raw queue NAME, which the plot dialog lists; --class also puts it in
        the class CLASS, which shares jobs among its cutters. Without CUPS,
        or with --sender, the run folder's sender program is set up for it
        and the plot dialog's "FILE" entry hands every job to it. list shows
        the cutters, test sends the cutter's harmless initialise and
        knife-up command, remove takes the cutter away again.
)";
}

// Handles list, add and test in turn and treats what remains as remove, so the action must already
// be known to be one of these four. The sender's cutter is looked up once, before anything is
// changed.
int RunCutter(const CommandLine& line, const CutterOptions& options, std::ostream& out,
              std::ostream& /*err*/) {
  const std::string& action = line.arguments.at(0);
  const bool json = line.common.json;
  if (action == "list") return RunList(json, out);
  const std::string& name = line.arguments.at(1);
  // The name is checked again before it reaches a tool's argument list, because CheckCutterOptions
  // checks it for add only.
  CheckName("the cutter", name);
  const std::optional<Cutter> sender_cutter = SenderCutter();
  const bool is_sender = sender_cutter && sender_cutter->name == name;

  if (action == "add") {
    const sender::Channel channel = ChannelOf(options);
    if (!options.sender && CupsRunning()) {
      const std::string uri = DeviceUri(channel);
      // In this place, after -p, -E makes the queue enabled and accepting; ahead of -p lpadmin
      // would read it as a request for encryption.
      RunCupsTool({"lpadmin", "-p", name, "-E", "-v", uri, "-D", "Norv cutter " + name});
      if (options.group) {
        // lpadmin creates the class if it does not exist. A new class starts out stopped and
        // rejecting jobs, which is why the two commands after this one are needed.
        RunCupsTool({"lpadmin", "-p", name, "-c", *options.group});
        RunCupsTool({"cupsenable", *options.group});
        RunCupsTool({"cupsaccept", *options.group});
      }
      Report(out, json, "add", Cutter{name, "cups", uri, {}},
             "cutter " + name + " added as the raw print queue " + name + " on " + uri +
                 (options.group ? " in the class " + *options.group : std::string()) +
                 "; choose the printer \"" + (options.group ? *options.group : name) +
                 "\" in the plot dialog");
      return 0;
    }
    // --sender together with --class has already been refused by CheckCutterOptions, so a class at
    // this point means CUPS did not answer.
    if (options.group) {
      ThrowPlatformError("no print system (CUPS) is running, so there is no class " +
                         *options.group + "; the sender program has one cutter");
    }
    // Worked out from the state read earlier, because AddWithSender overwrites the stored name.
    // With "old" set up, adding "new" reports "(in place of old)"; adding "old" again reports no
    // replacement.
    const std::string replaced =
        sender_cutter && !is_sender ? " (in place of " + sender_cutter->name + ")" : "";
    AddWithSender(name, channel);
    const std::string description = sender::DescribeChannel(channel);
    Report(out, json, "add", Cutter{name, "sender", description, {}},
           "cutter " + name + " set up for the sender program" + replaced + ": " + description +
               "; the plot dialog's printer \"FILE\" sends its jobs there");
    return 0;
  }

  if (action == "test") {
    if (is_sender) {
      // The sender's jobs come from the "FILE" entry, so the command is asked for under that name
      // and not under the cutter's.
      const std::string description = TestWithSender(TestCommand(kFilePrinter));
      Report(out, json, "test", Cutter{name, "sender", description, {}},
             "test command sent to " + name + " (" + description + ")");
      return 0;
    }
    TestWithSpooler(name, TestCommand(name));
    Report(out, json, "test", Cutter{name, "cups", "", {}},
           "test command handed to the print queue " + name);
    return 0;
  }

  // remove
  if (is_sender) {
    RemoveFromSender();
    Report(out, json, "remove", Cutter{name, "sender", sender_cutter->device, {}},
           "cutter " + name + " removed; the plot dialog's \"FILE\" entry writes files again");
    return 0;
  }
  if (!CupsRunning()) ThrowDataError("no cutter named " + name);
  RunCupsTool({"lpadmin", "-x", name});
  Report(out, json, "remove", Cutter{name, "cups", "", {}},
         "cutter " + name + " removed from the print system");
  return 0;
}

}  // namespace norv::cli
