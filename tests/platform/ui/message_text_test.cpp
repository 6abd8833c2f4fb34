/*
 * Checks that each carriage return prints as one line break and takes a directly following newline
 * with it, so two returns and a newline give two breaks, not three.
 */
#include "platform/ui/message_text.h"

#include <gtest/gtest.h>

namespace norv::ui {
namespace {

TEST(MessageForPrinting, EveryCarriageReturnBreaksTheLineOnce) {
  struct Case {
    const char* text;
    const char* printed;
  };
  const Case cases[] = {
      {"Objects shifted!\rUnable to output", "Objects shifted!\nUnable to output"},
      {"a\r\nb", "a\nb"},
      {"a\r\r\nb", "a\n\nb"},
      {"end\r", "end\n"},
      {"plain", "plain"},
  };
  for (const Case& c : cases) EXPECT_EQ(MessageForPrinting(c.text), c.printed) << c.text;
}

}  // namespace
}  // namespace norv::ui
