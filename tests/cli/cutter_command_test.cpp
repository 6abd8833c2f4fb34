// `norv cutter` as a shop uses it: a cutter on a network port set up with and
// without the print system, its test command, the cut reaching it, and a CUPS
// class sharing jobs among three cutters, one of which goes down.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#if NORV_HAVE_CUPS
#include "tests/platform/spooler/private_cups_server.h"
#endif
#include "tests/support/built_backends.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_run_folder.h"

namespace norv::cli {
namespace {

namespace fs = std::filesystem;

// A cutter on the loopback: takes connections on a port the system chose and
// keeps what each connection brought as one job.
class TcpCutter {
 public:
  TcpCutter() {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 8) != 0) {
      throw std::runtime_error("cannot listen on the loopback");
    }
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~TcpCutter() { Down(); }

  // The cutter is switched off: its port refuses connections from now on.
  void Down() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) close(listener_);
    listener_ = -1;
  }

  int Port() const { return port_; }
  std::vector<std::string> Jobs() const {
    const std::lock_guard lock(mutex_);
    return jobs_;
  }

 private:
  void Serve() {
    while (!stop_) {
      pollfd fd{listener_, POLLIN, 0};
      if (poll(&fd, 1, 50) <= 0) continue;
      const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0) continue;
      std::string job;
      char buffer[65536];
      // A job ends when the sender closes its side; a sender that stalls for
      // 30 s is given up.
      for (int idle = 0; idle < 600 && !stop_;) {
        pollfd data{connection, POLLIN, 0};
        if (poll(&data, 1, 50) <= 0) {
          ++idle;
          continue;
        }
        const ssize_t got = read(connection, buffer, sizeof buffer);
        if (got <= 0) break;
        job.append(buffer, static_cast<size_t>(got));
        idle = 0;
      }
      close(connection);
      if (job.empty()) continue;  // a probe of the port, not a job
      const std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(job));
    }
  }

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<std::string> jobs_;
};

// Waits until the cutters hold `count` jobs between them.
bool WaitForJobs(const std::vector<TcpCutter*>& cutters, size_t count, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    size_t total = 0;
    for (const TcpCutter* cutter : cutters) total += cutter->Jobs().size();
    if (total >= count) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

class CutterCommandTest : public ::testing::Test {
 protected:
  test::ProgramResult Norv(const std::vector<std::string>& args) {
    return test::RunProgram(NORV_PROGRAM, args, work_);
  }

  // A sign of its own for every job, so that each job's bytes differ.
  fs::path Artwork(int job) {
    const fs::path file = work_ / ("sign-" + std::to_string(job) + ".svg");
    std::ofstream(file) << "<svg xmlns='http://www.w3.org/2000/svg' width='200mm' height='100mm' "
                           "viewBox='0 0 200 100'><rect id='r' x='5' y='5' width='"
                        << 10 + job << "' height='20'/></svg>\n";
    return file;
  }

  // Cuts the job's sign on the printer and returns the bytes it was sent.
  std::string Cut(int job, const std::string& printer) {
    const test::ProgramResult run =
        Norv({"plot", Artwork(job).string(), "--ui",
              "select PrinterName \"" + printer + "\"; click ButtonPLOT; close"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    return test::ReadFileText(run_folder_.Home() / "temp" / "temp.plt");
  }

  test::TempRunFolder run_folder_;
  fs::path work_ = run_folder_.Home().parent_path();
};

TEST_F(CutterCommandTest, WithoutCupsTheSenderProgramCarriesTestAndCut) {
  // No scheduler answers on this socket.
  const std::string saved = std::getenv("CUPS_SERVER") ? std::getenv("CUPS_SERVER") : "";
  setenv("CUPS_SERVER", (work_ / "no-cups.sock").c_str(), 1);
  TcpCutter cutter;
  const std::string where = "127.0.0.1:" + std::to_string(cutter.Port());

  const test::ProgramResult add = Norv({"cutter", "add", "vinyl", "--tcp", where});
  ASSERT_EQ(add.status, 0) << add.out << add.err;
  EXPECT_NE(add.out.find("sender program"), std::string::npos) << add.out;
  const test::ProgramResult list = Norv({"cutter", "list", "--json"});
  EXPECT_NE(list.out.find("{\"name\": \"vinyl\", \"kind\": \"sender\", \"device\": \"TCP " + where +
                          "\"}"),
            std::string::npos)
      << list.out;

  const test::ProgramResult check = Norv({"cutter", "test", "vinyl"});
  ASSERT_EQ(check.status, 0) << check.out << check.err;
  ASSERT_TRUE(WaitForJobs({&cutter}, 1, std::chrono::seconds(30)));
  EXPECT_EQ(cutter.Jobs().at(0), "IN;PU;\n");

  // The plot dialog's "FILE" entry now hands the cut to the sender.
  const std::string sent = Cut(1, "FILE");
  ASSERT_TRUE(WaitForJobs({&cutter}, 2, std::chrono::seconds(30))) << run_folder_.Read("Tarn.log");
  EXPECT_EQ(cutter.Jobs().at(1), sent);
  EXPECT_GT(sent.size(), 20u);

  // A cutter that is off: the test fails with the sender's reason.
  cutter.Down();
  const test::ProgramResult off = Norv({"cutter", "test", "vinyl", "--json"});
  EXPECT_EQ(off.status, 1);
  EXPECT_NE(off.err.find("could not send the test"), std::string::npos) << off.err;
  EXPECT_NE(off.out.find("\"outcome\": \"error\", \"status\": 1"), std::string::npos) << off.out;

  ASSERT_EQ(Norv({"cutter", "remove", "vinyl"}).status, 0);
  EXPECT_EQ(Norv({"cutter", "list"}).out.find("vinyl"), std::string::npos);
  if (saved.empty()) {
    unsetenv("CUPS_SERVER");
  } else {
    setenv("CUPS_SERVER", saved.c_str(), 1);
  }
}

TEST_F(CutterCommandTest, TheSenderReachesASerialPortAndADeviceFile) {
  // A serial cutter is the far end of a pseudo-terminal; a USB printer-class
  // cutter is a device file, here a plain file that exists.
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  const std::string port = ttyname(slave);
  const fs::path device = work_ / "lp0";
  std::ofstream(device).close();

  ASSERT_EQ(Norv({"cutter", "add", "roll", "--serial", port, "--baud", "19200", "--flow", "xonxoff",
                  "--sender"})
                .status,
            0);
  EXPECT_NE(
      Norv({"cutter", "list"}).out.find("roll  sender  serial " + port + " 19200 8N1 XON/XOFF"),
      std::string::npos);
  const test::ProgramResult serial = Norv({"cutter", "test", "roll"});
  EXPECT_EQ(serial.status, 0) << serial.out << serial.err << run_folder_.Read("Tarn.log");
  std::string got;
  char buffer[256];
  for (int tries = 0; tries < 100 && got.find('\n') == std::string::npos; ++tries) {
    pollfd fd{master, POLLIN, 0};
    if (poll(&fd, 1, 100) <= 0) continue;
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n > 0) got.append(buffer, static_cast<size_t>(n));
  }
  EXPECT_EQ(got, "IN;PU;\n");
  close(master);
  close(slave);

  // Another add replaces the sender's one cutter, and says so.
  const test::ProgramResult file =
      Norv({"cutter", "add", "lp", "--device", device.string(), "--sender"});
  EXPECT_NE(file.out.find("(in place of roll)"), std::string::npos) << file.out;
  ASSERT_EQ(Norv({"cutter", "test", "lp"}).status, 0) << run_folder_.Read("Tarn.log");
  EXPECT_EQ(test::ReadFileText(device), "IN;PU;\n");
}

TEST_F(CutterCommandTest, BadCutterSettingsAreRefusedBeforeAnythingIsWritten) {
  const struct {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"cutter", "add", "a b", "--tcp", "h"}, "the cutter 'a b' must be"},
      {{"cutter", "add", "-x", "--tcp", "h"}, "unknown option -x"},
      {{"cutter", "add", "FILE", "--tcp", "h"}, "FILE is the plot dialog's own entry"},
      {{"cutter", "add", "c", "--tcp", "h/x"}, "needs a host name"},
      {{"cutter", "add", "c", "--tcp", "h:70000"}, "port from 1 to 65535"},
      {{"cutter", "add", "c", "--serial", "/dev/ttyS0?baud=1"}, "absolute device path"},
      {{"cutter", "add", "c", "--serial", "/dev/ttyS0", "--baud", "1234"}, "option --baud"},
      {{"cutter", "add", "c", "--serial", "/dev/ttyS0", "--flow", "dtr"}, "option --flow"},
      {{"cutter", "add", "c", "--tcp", "h", "--baud", "9600"}, "belong to --serial"},
      {{"cutter", "add", "c", "--tcp", "h", "--device", "/dev/usb/lp0"}, "needs one of"},
      {{"cutter", "add", "c"}, "needs one of"},
      {{"cutter", "add", "c", "--tcp", "h", "--sender", "--class", "k"}, "option --class"},
      {{"cutter", "test"}, "cutter test needs one name"},
      {{"cutter", "fly"}, "cutter needs add, list, test or remove"},
  };
  for (const auto& c : cases) {
    const test::ProgramResult run = Norv(c.args);
    EXPECT_EQ(run.status, 2) << c.args.at(2);
    EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
  }
  EXPECT_EQ(run_folder_.Read("Tarn.ini").find("[Sender]\nName"), std::string::npos);
}

#if NORV_HAVE_CUPS
// Three raw queues on three loopback cutters in one class: the scheduler
// shares the jobs among them, each arrives once, and when one cutter is off
// its share goes to the others.
TEST_F(CutterCommandTest, ClassOfThreeQueuesSharesJobsAndSkipsACutterThatIsDown) {
  test::PrivateCupsServer server("debug");
  TcpCutter a, b, c;
  const std::vector<std::pair<std::string, TcpCutter*>> queues = {
      {"cutter-a", &a}, {"cutter-b", &b}, {"cutter-c", &c}};
  for (const auto& [name, cutter] : queues) {
    const test::ProgramResult add =
        Norv({"cutter", "add", name, "--tcp", "127.0.0.1:" + std::to_string(cutter->Port()),
              "--class", "shop"});
    ASSERT_EQ(add.status, 0) << add.out << add.err << server.ErrorLog();
    EXPECT_NE(add.out.find("raw print queue " + name), std::string::npos) << add.out;
  }
  // The other ports as the print system's device URIs.
  ASSERT_EQ(Norv({"cutter", "add", "serial-cutter", "--serial", "/dev/ttyUSB0", "--flow", "rtscts"})
                .status,
            0);
  ASSERT_EQ(Norv({"cutter", "add", "usb-cutter", "--device", "/dev/usb/lp0"}).status, 0);
  const test::ProgramResult list = Norv({"cutter", "list", "--json"});
  EXPECT_NE(list.out.find("{\"name\": \"serial-cutter\", \"kind\": \"cups\", \"device\": "
                          "\"serial:/dev/ttyUSB0?baud=9600+bits=8+parity=none+flow=hard\"}"),
            std::string::npos)
      << list.out;
  EXPECT_NE(list.out.find("{\"name\": \"usb-cutter\", \"kind\": \"cups\", \"device\": "
                          "\"parallel:/dev/usb/lp0\"}"),
            std::string::npos)
      << list.out;
  EXPECT_NE(list.out.find("{\"name\": \"shop\", \"kind\": \"class\", \"members\": "
                          "[\"cutter-a\", \"cutter-b\", \"cutter-c\"]}"),
            std::string::npos)
      << list.out;

  const auto arrivals = [&] {
    std::map<std::string, int> count;
    for (const auto& [name, cutter] : queues) {
      for (const std::string& job : cutter->Jobs()) ++count[job];
    }
    return count;
  };
  std::map<std::string, int> sent;
  constexpr int kJobsPerRound = 6;
  for (int job = 1; job <= kJobsPerRound; ++job) ++sent[Cut(job, "shop")];
  ASSERT_EQ(sent.size(), static_cast<size_t>(kJobsPerRound)) << "each job's bytes are its own";
  ASSERT_TRUE(WaitForJobs({&a, &b, &c}, kJobsPerRound, std::chrono::seconds(120)))
      << server.ErrorLog();
  EXPECT_EQ(arrivals(), sent) << "every job arrives exactly once";
  const size_t b_before = b.Jobs().size();
  for (const auto& [name, cutter] : queues) {
    EXPECT_GE(cutter->Jobs().size(), 1u) << name << " got no share";
  }
  std::cout << "round 1: " << kJobsPerRound
            << " jobs to class shop of 3 queues; arrived a=" << a.Jobs().size()
            << " b=" << b.Jobs().size() << " c=" << c.Jobs().size() << "\n";

  // cutter-b is switched off; the scheduler hands its jobs to the others.
  b.Down();
  for (int job = kJobsPerRound + 1; job <= 2 * kJobsPerRound; ++job) ++sent[Cut(job, "shop")];
  ASSERT_EQ(sent.size(), static_cast<size_t>(2 * kJobsPerRound));
  ASSERT_TRUE(WaitForJobs({&a, &b, &c}, 2 * kJobsPerRound, std::chrono::seconds(150)))
      << server.ErrorLog();
  ASSERT_TRUE(server.WaitUntilIdle("shop", std::chrono::seconds(30)));
  EXPECT_EQ(arrivals(), sent) << "every job arrives exactly once";
  EXPECT_EQ(b.Jobs().size(), b_before) << "nothing reached the cutter that is off";
  // What the scheduler's log says of the jobs cutter-b could not take: it
  // was handed them and passed each on to the next queue of the class.
  const std::string log = server.ErrorLog();
  std::set<std::string> tried_on_b;
  std::set<std::string> handed_on;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    const size_t job = line.find("[Job ");
    if (job == std::string::npos) continue;
    const std::string id = line.substr(job + 5, line.find(']', job) - job - 5);
    if (line.find("argv[0]=\"cutter-b\"") != std::string::npos) tried_on_b.insert(id);
    if (line.find("] Unable to contact printer, queuing on next printer in class.") !=
        std::string::npos) {
      handed_on.insert(id);
    }
  }
  std::set<std::string> tried_on_b_when_down;
  for (const std::string& id : tried_on_b) {
    if (std::stoi(id) > kJobsPerRound) tried_on_b_when_down.insert(id);
  }
  EXPECT_FALSE(handed_on.empty()) << "the class handed cutter-b a job while it was off";
  EXPECT_EQ(handed_on, tried_on_b_when_down);
  std::cout << "round 2, cutter-b down: " << kJobsPerRound << " jobs; arrived a=" << a.Jobs().size()
            << " b=" << b.Jobs().size() << " c=" << c.Jobs().size()
            << " (totals); jobs cutter-b was handed and passed on: " << handed_on.size() << "\n";
}

#else
TEST_F(CutterCommandTest, ClassOfThreeQueuesSharesJobsAndSkipsACutterThatIsDown) {
  NORV_SKIP_WITHOUT_CUPS();
}
#endif

}  // namespace
}  // namespace norv::cli
