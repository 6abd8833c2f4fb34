/*
 * Supplies the fixed headless font metrics, access to the metrics of the running backend, and word
 * wrapping. WrapText measures only through the TextMetrics it is handed, so it works the same way
 * with any backend. LineHeight and TextWidth both derive from CharacterHeight.
 */
#include "platform/ui/text_metrics.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/ui/application.h"
#include "platform/ui/utf8.h"

namespace norv::ui {

int HeadlessTextMetrics::CharacterHeight(const TFont& font) {
  // A positive height is the cell height, which includes the 2 pixels of
  // leading the negative form leaves out.
  const int h = font.Height();
  // Heights of -11 and 13 both give 11; 0, 1 and 2 give 1, so the result for a small cell height
  // never drops below one pixel.
  return h < 0 ? -h : std::max(1, h - 2);
}

int HeadlessTextMetrics::LineHeight(const TFont& font) const {
  return CharacterHeight(font) + 2;
}

int HeadlessTextMetrics::TextWidth(const TFont& font, std::string_view text) const {
  const int per_char = (CharacterHeight(font) + 1) / 2;
  return per_char * static_cast<int>(Utf8Length(text));
}

const TextMetrics& Metrics() {
  return Application().Backend().Metrics();
}

// Fills each line greedily. At 6 pixels a character and a width of 30, "aa bb cc" gives "aa bb"
// (exactly 30, which still fits) and "cc". Empty text gives one empty line.
std::vector<std::string> WrapText(const TextMetrics& metrics, const TFont& font,
                                  std::string_view text, int width) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    size_t end = text.find_first_of("\r\n", start);
    std::string_view paragraph =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // Words of the paragraph, broken at blanks.
    std::string line;
    size_t i = 0;
    bool any = false;
    // The <= lets an empty paragraph run once and keeps a trailing blank, as an empty last word.
    while (i <= paragraph.size()) {
      size_t j = paragraph.find(' ', i);
      if (j == std::string_view::npos) j = paragraph.size();
      std::string_view word = paragraph.substr(i, j - i);
      std::string candidate = any ? line + " " + std::string(word) : std::string(word);
      // Without any, a first word that is too wide would push an empty line before it.
      if (any && metrics.TextWidth(font, candidate) > width) {
        lines.push_back(line);
        line = std::string(word);
      } else {
        line = std::move(candidate);
      }
      any = true;
      i = j + 1;
    }
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    start = end + 1;
    // Treats "\r\n" as one break; otherwise it would add an empty line between the two characters.
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}

}  // namespace norv::ui
