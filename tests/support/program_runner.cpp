#include "tests/support/program_runner.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace norv::test {

namespace fs = std::filesystem;

// timeout(1)'s exit status for a command it had to stop.
constexpr int kTimedOut = 124;

std::string ShellQuote(const std::string& text) {
  std::string out = "'";
  // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
  // quote and reopens it: it's becomes 'it'\''s'.
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string ReadFileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

ProgramResult RunShell(const std::string& command, const fs::path& work) {
  const fs::path out = work / "stdout.txt";
  const fs::path err = work / "stderr.txt";
  // timeout(1) ends the command and everything it started once the bound has
  // passed, so a hanging program fails its test instead of stalling the run.
  const std::string line = "timeout -k 5 " + std::to_string(kProgramBound.count()) + " sh -c " +
                           ShellQuote(command) + " >" + ShellQuote(out.string()) + " 2>" +
                           ShellQuote(err.string()) + " </dev/null";
  const int raw = std::system(line.c_str());
  ProgramResult result{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFileText(out),
                       ReadFileText(err)};
  if (result.status == kTimedOut) {
    result.status = -1;
    result.err += "\n[the command did not end within " + std::to_string(kProgramBound.count()) +
                  " s and was stopped: " + command + "]\n";
  }
  return result;
}

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const fs::path& work) {
  std::string command = ShellQuote(program);
  for (const std::string& a : args) command += " " + ShellQuote(a);
  return RunShell(command, work);
}

}  // namespace norv::test
