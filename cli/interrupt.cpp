#include "cli/interrupt.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "platform/files/replacing_file_writer.h"

namespace norv::cli {
namespace {

void Say(const char* text) {
  (void)!write(STDERR_FILENO, text, std::strlen(text));
}

// Only async-signal-safe calls here.
void OnInterrupt(int signal_number) {
  files::RemoveOpenTemporaries();
  Say(signal_number == SIGINT ? "norv: interrupted (SIGINT): nothing half-written was kept\n"
                              : "norv: interrupted (SIGTERM): nothing half-written was kept\n");
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal_number, &fallback, nullptr);
  raise(signal_number);
}

}  // namespace

void EndCleanlyOnInterrupt() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  // One handler at a time: the second signal waits for the first to end the run.
  sigaddset(&action.sa_mask, SIGINT);
  sigaddset(&action.sa_mask, SIGTERM);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

}  // namespace norv::cli
