// A one-line progress bar on the terminal, driven by the progress bars of the
// module's forms (reading the selection, flattening, cutting, measuring
// time): while a tool runs the line is redrawn in place; anything else
// written to the same stream first erases it, so messages keep their lines.
#pragma once

#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

#include "platform/ui/std_controls.h"

namespace norv::cli {

class TerminalProgress {
 public:
  // Hears the application's progress while it exists, when `enabled`, and
  // draws it on `terminal`; text on `same_terminal` (standard output on the
  // same terminal, or null) erases it too.
  TerminalProgress(std::ostream& terminal, bool enabled, std::ostream* same_terminal = nullptr);
  ~TerminalProgress();
  TerminalProgress(const TerminalProgress&) = delete;
  TerminalProgress& operator=(const TerminalProgress&) = delete;

  void Show(const ui::TProgressBar& bar);
  // Removes the line, if one is shown.
  void Clear();

 private:
  class ErasingBuffer;

  std::ostream& terminal_;
  bool enabled_;
  std::streambuf* device_ = nullptr;  // the stream's own buffer
  std::unique_ptr<ErasingBuffer> erasing_;
  std::ostream* same_terminal_;
  std::unique_ptr<ErasingBuffer> same_erasing_;
  bool shown_ = false;
  std::string last_line_;
};

// What a progress bar on the form of this class stands for, in the words of
// the terminal line; the form's caption for any other form.
std::string ProgressStage(const ui::TProgressBar& bar);

// The text of the line: "STAGE [#####-----] 50%" for the bar's position.
std::string ProgressLine(const std::string& stage, int min, int max, int position);

// True when the stream of that file descriptor is a terminal.
bool IsTerminal(int file_descriptor);

}  // namespace norv::cli
