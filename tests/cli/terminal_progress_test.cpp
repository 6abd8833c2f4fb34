// The terminal's progress line: drawn in place from a form's progress bar,
// erased before any other text on the same stream and when the run ends.
#include "cli/terminal_progress.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/ui/form.h"

namespace norv::cli {
namespace {

constexpr const char* kErase = "\r\x1b[K";

TEST(TerminalProgressTest, ProgressLineTable) {
  struct Case {
    int min, max, position;
    const char* line;
  };
  const Case cases[] = {
      {0, 100, 0, "weeding [------------------------------] 0%"},
      {0, 100, 50, "weeding [###############---------------] 50%"},
      {0, 100, 100, "weeding [##############################] 100%"},
      {10, 20, 11, "weeding [###---------------------------] 10%"},
      {5, 5, 5, "weeding [##############################] 100%"},  // no span: done
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProgressLine("weeding", c.min, c.max, c.position), c.line) << c.position;
  }
}

TEST(TerminalProgressTest, DrawsInPlaceAndErasesBeforeOtherText) {
  std::ostringstream terminal;
  auto form = ui::CreateForm<ui::TForm>();
  form->SetCaption("Weeding");
  auto* bar = new ui::TProgressBar(form.get());
  {
    TerminalProgress progress(terminal, true);
    bar->SetPosition(50);
    bar->SetPosition(50);  // no move: nothing drawn
    terminal << "a message\n";
    bar->SetPosition(60);
  }
  EXPECT_EQ(terminal.str(), std::string(kErase) + "Weeding [###############---------------] 50%" +
                                kErase + "a message\n" + kErase +
                                "Weeding [##################------------] 60%" + kErase);
  // Once the run is over the bar draws nothing and the stream is its own again.
  bar->SetPosition(70);
  terminal << "after";
  EXPECT_TRUE(terminal.str().ends_with(std::string(kErase) + "after"));
}

TEST(TerminalProgressTest, DisabledDrawsNothing) {
  std::ostringstream terminal;
  auto form = ui::CreateForm<ui::TForm>();
  auto* bar = new ui::TProgressBar(form.get());
  {
    TerminalProgress progress(terminal, false);
    bar->SetPosition(40);
    terminal << "text";
  }
  EXPECT_EQ(terminal.str(), "text");
}

}  // namespace
}  // namespace norv::cli
