// Tarn.exe as the module starts it: one argument, the plot file; settings from
// Tarn.ini and the outcome in Tarn.log, both in the run folder.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "sender/sender_job.h"
#include "tests/sender/device_doubles.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_run_folder.h"

extern char** environ;

namespace norv::sender {
namespace {

class SenderProgramTest : public test::RunFolderTest {
 protected:
  // Runs the program with the run folder's NORV_HOME and returns its exit code.
  int RunProgram(const std::vector<std::string>& arguments) {
    std::vector<std::string> args{NORV_SENDER_PROGRAM};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    const int status = test::WaitForChild(pid, std::chrono::seconds(60), "the sender program");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Log() { return run_folder_.Read("Tarn.log"); }
  std::string PltPath() { return (run_folder_.Home() / "temp" / "temp.plt").string(); }
};

const std::string kJob = "IN;;\r\nPU4,4;\r\nPD404,4;\r\nPD404,404;\r\nPU0,0;\r\nPU;\r\n";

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
  EXPECT_EQ(pty.Read(kJob.size(), std::chrono::seconds(5)), kJob);
}

TEST_F(SenderProgramTest, DeviceThatCannotBeReachedIsLogged) {
  run_folder_.Write("temp/temp.plt", kJob);
  run_folder_.Write("Tarn.ini", "[Sender]\nChannel=TCP\n[TCP]\nHost=127.0.0.1\nPort=" +
                                    std::to_string(test::UnusedPort()) + "\nTimeout=2\n");
  EXPECT_EQ(RunProgram({PltPath()}), kExitSendFailed);
  EXPECT_NE(Log().find("failed: cannot connect to TCP 127.0.0.1"), std::string::npos) << Log();
}

TEST_F(SenderProgramTest, MissingSettingsPlotFileOrArgumentIsLogged) {
  run_folder_.Write("temp/temp.plt", kJob);
  EXPECT_EQ(RunProgram({PltPath()}), kExitBadRequest);
  EXPECT_NE(Log().find("not sent: cannot read settings"), std::string::npos) << Log();

  run_folder_.Write("Tarn.ini", "[Serial]\nPort=/dev/ttyS0\nParity=maybe\n");
  EXPECT_EQ(RunProgram({PltPath()}), kExitBadRequest);
  EXPECT_NE(Log().find("[Serial] Parity"), std::string::npos) << Log();

  EXPECT_EQ(RunProgram({PltPath() + ".missing"}), kExitBadRequest);
  EXPECT_NE(Log().find("cannot read plot file"), std::string::npos) << Log();

  EXPECT_EQ(RunProgram({}), kExitBadRequest);
  EXPECT_NE(Log().find("usage: Tarn.exe <plot file>"), std::string::npos) << Log();
}

}  // namespace
}  // namespace norv::sender
