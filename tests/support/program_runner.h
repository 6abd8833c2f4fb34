// Running one of the project's programs from a test as a user would: its
// arguments quoted for the shell, standard input empty, and what it printed
// on standard output and standard error read back.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace norv::test {

struct ProgramResult {
  int status = -1;  // exit status, −1 when the program did not exit normally
  std::string out;
  std::string err;
};

// The text in single quotes, safe as one shell word.
std::string ShellQuote(const std::string& text);

// The whole file, or the empty text when it cannot be read.
std::string ReadFileText(const std::filesystem::path& path);

// How long one program may run before it is stopped and its test fails; well
// under the test runner's own limit.
inline constexpr std::chrono::seconds kProgramBound{120};

// Runs `command` (already quoted) through the shell with its output captured
// in files below `work`. A command still running after kProgramBound is
// stopped: status −1 and a note on standard error.
ProgramResult RunShell(const std::string& command, const std::filesystem::path& work);

// Runs `program` with `args`, each quoted.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::filesystem::path& work);

}  // namespace norv::test
