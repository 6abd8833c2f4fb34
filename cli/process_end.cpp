/*
 * Lets a run either destroy the objects its command is done with or hold them until the process
 * ends, depending on one flag that starts out false.
 */
#include "cli/process_end.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <vector>

namespace norv::cli {
namespace {

bool left_to_exit = false;

// Never freed: what it holds goes with the process.
std::vector<std::shared_ptr<void>>& KeptObjects() {
  static auto* kept = new std::vector<std::shared_ptr<void>>();
  return *kept;
}

}  // namespace

void LeaveTeardownToExit() {
  left_to_exit = true;
}

bool TeardownLeftToExit() {
  return left_to_exit;
}

void detail::Keep(std::shared_ptr<void> object) {
  KeptObjects().push_back(std::move(object));
}

int EndProcess(int status) {
  if (!left_to_exit) return status;
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  // _Exit runs no destructors, hence the flushing before it.
  std::_Exit(status);
}

}  // namespace norv::cli
