// Tarn.exe as the module starts it: one argument, the plot file; settings from
// Tarn.ini and the outcome in Tarn.log, both in the run folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "sender/sender_job.h"
#include "tests/sender/device_doubles.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_run_folder.h"

namespace norv::sender {
namespace {

namespace fs = std::filesystem;

class SenderProgramTest : public test::RunFolderTest {
 protected:
  // Starts the program without waiting; its pid.
  pid_t StartProgram(const std::vector<std::string>& arguments) {
    std::vector<std::string> args{NORV_SENDER_PROGRAM};
    args.insert(args.end(), arguments.begin(), arguments.end());
    return test::SpawnChild(args);
  }
  static int Wait(pid_t pid) {
    return test::ExitCodeOf(pid, std::chrono::seconds(60), "the sender program");
  }
  // Runs the program with the run folder's NORV_HOME and returns its exit code.
  int RunProgram(const std::vector<std::string>& arguments) {
    return Wait(StartProgram(arguments));
  }
  std::string Log() { return run_folder_.Read("Tarn.log"); }
  std::string PltPath() { return (run_folder_.Home() / "temp" / "temp.plt").string(); }
};

const std::string kJob = "IN;;\r\nPU4,4;\r\nPD404,4;\r\nPD404,404;\r\nPU0,0;\r\nPU;\r\n";

// The listener comes first because its port, picked by the kernel, goes into the settings. The log
// line must give the size of the job: the six records of kJob make 6 + 8 + 10 + 12 + 8 + 5 = 49
// bytes.
TEST_F(SenderProgramTest, SendsThePlotFileToTheTcpPortOfTarnIni) {
  test::TcpListener listener(test::TcpListener::Peer::ReadsAndCloses);
  run_folder_.Write("temp/temp.plt", kJob);
  run_folder_.Write("Tarn.ini", "[Sender]\r\nChannel=TCP\r\n[TCP]\r\nHost=127.0.0.1\r\nPort=" +
                                    std::to_string(listener.Port()) + "\r\n");
  EXPECT_EQ(RunProgram({PltPath()}), kExitSent) << Log();
  EXPECT_EQ(listener.Received(), kJob);
  EXPECT_NE(Log().find("sent " + std::to_string(kJob.size()) + " bytes of " + PltPath() +
                       " to TCP 127.0.0.1:" + std::to_string(listener.Port())),
            std::string::npos)
      << Log();
}

TEST_F(SenderProgramTest, SendsThePlotFileToTheSerialPortOfTarnIni) {
  test::PseudoTerminal pty;
  run_folder_.Write("temp/temp.plt", kJob);
  run_folder_.Write("Tarn.ini", "[Sender]\nChannel=Serial\n[Serial]\nPort=" + pty.PortPath() +
                                    "\nBaudRate=9600\nFlowControl=RtsCts\n");
  EXPECT_EQ(RunProgram({PltPath()}), kExitSent) << Log();
  // Read only after the program has ended: the few bytes wait in the pseudo-terminal, which the
  // test keeps open.
  EXPECT_EQ(pty.Read(kJob.size(), std::chrono::seconds(5)), kJob);
}

// Two jobs sent one after the other reach the device in that order, the
// second only after the whole first, even while the device is slow to take
// the first.
TEST_F(SenderProgramTest, JobsSentBackToBackArriveInOrderAndWhole) {
  const fs::path device = run_folder_.Home() / "cutter.fifo";
  ASSERT_EQ(mkfifo(device.c_str(), 0600), 0);
  const int cutter = open(device.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(cutter, 0);
  run_folder_.Write("Tarn.ini",
                    "[Sender]\nChannel=File\nTimeout=60\n[File]\nPath=" + device.string() + "\n");
  // More than a pipe holds: the first sender is still at work when the second starts.
  const std::string first(300000, 'A'), second(300000, 'B');
  const fs::path a = run_folder_.Write("temp/a.plt", first);
  const fs::path b = run_folder_.Write("temp/b.plt", second);
  const pid_t sending_a = StartProgram({a.string()});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const pid_t sending_b = StartProgram({b.string()});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));

  std::string received;
  auto last = std::chrono::steady_clock::now();
  while (received.size() < first.size() + second.size() &&
         std::chrono::steady_clock::now() - last < std::chrono::seconds(30)) {
    pollfd p{cutter, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char chunk[4096];  // a slow device: a little at a time
    const ssize_t n = read(cutter, chunk, sizeof chunk);
    if (n > 0) {
      received.append(chunk, static_cast<size_t>(n));
      last = std::chrono::steady_clock::now();
    }
  }
  EXPECT_EQ(Wait(sending_a), kExitSent) << Log();
  EXPECT_EQ(Wait(sending_b), kExitSent) << Log();
  close(cutter);
  EXPECT_TRUE(received == first + second)
      << received.size() << " bytes, the first B at " << received.find('B') << ", the last A at "
      << received.rfind('A');
}

// The request itself is fine here, so the exit code and the log's "failed:" must differ from the
// "not sent:" of a request that cannot be used.
TEST_F(SenderProgramTest, DeviceThatCannotBeReachedIsLogged) {
  run_folder_.Write("temp/temp.plt", kJob);
  run_folder_.Write("Tarn.ini", "[Sender]\nChannel=TCP\n[TCP]\nHost=127.0.0.1\nPort=" +
                                    std::to_string(test::UnusedPort()) + "\nTimeout=2\n");
  EXPECT_EQ(RunProgram({PltPath()}), kExitSendFailed);
  EXPECT_NE(Log().find("failed: cannot connect to TCP 127.0.0.1"), std::string::npos) << Log();
}

// The steps build on each other in one run folder: first there is no Tarn.ini, then one with a bad
// parity.
TEST_F(SenderProgramTest, MissingSettingsPlotFileOrArgumentIsLogged) {
  run_folder_.Write("temp/temp.plt", kJob);
  EXPECT_EQ(RunProgram({PltPath()}), kExitBadRequest);
  EXPECT_NE(Log().find("not sent: cannot read settings"), std::string::npos) << Log();

  run_folder_.Write("Tarn.ini", "[Serial]\nPort=/dev/ttyS0\nParity=maybe\n");
  EXPECT_EQ(RunProgram({PltPath()}), kExitBadRequest);
  EXPECT_NE(Log().find("[Serial] Parity"), std::string::npos) << Log();

  // The bad Tarn.ini is still in place, yet the log must name the plot file.
  EXPECT_EQ(RunProgram({PltPath() + ".missing"}), kExitBadRequest);
  EXPECT_NE(Log().find("cannot read plot file"), std::string::npos) << Log();

  EXPECT_EQ(RunProgram({}), kExitBadRequest);
  EXPECT_NE(Log().find("usage: Tarn.exe <plot file>"), std::string::npos) << Log();
}

}  // namespace
}  // namespace norv::sender
