// Tarn.exe: sends the plot file named as its only argument to the cutter
// configured in Tarn.ini in the run folder.
#include <csignal>
#include <string>
#include <vector>

#include "sender/sender_job.h"

int main(int argc, char** argv) {
  // A device that drops the connection is reported, not a reason to die.
  std::signal(SIGPIPE, SIG_IGN);
  return norv::sender::RunSender(std::vector<std::string>(argv, argv + argc));
}
