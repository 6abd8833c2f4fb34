// An ini file's text held in memory: sections in brackets, "key=value" lines.
// Names are compared without regard to ASCII case, the first match wins, blanks
// around names and values are dropped, and lines that are neither (comments,
// blank or malformed lines) are kept untouched when the text is written back.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norv::ini {

class IniDocument {
 public:
  IniDocument() = default;
  static IniDocument Parse(std::string_view text);
  std::string Text() const;

  std::optional<std::string> Value(std::string_view section, std::string_view key) const;
  // Section names in file order, each once (spelled as first seen).
  std::vector<std::string> SectionNames() const;
  // Key names of the section in file order, each once.
  std::vector<std::string> KeyNames(std::string_view section) const;
  bool HasSection(std::string_view section) const;

  // Sets the first matching key of the first matching section; a missing key
  // goes after the section's last entry, a missing section at the end.
  void SetValue(std::string_view section, std::string_view key, std::string_view value);
  // Removes every section of that name with all its lines.
  void EraseSection(std::string_view section);
  void DeleteKey(std::string_view section, std::string_view key);

 private:
  enum class Kind { Section, Entry, Other };
  struct Line {
    Kind kind = Kind::Other;
    std::string raw;    // the line as read (Other) or as it will be written
    std::string name;   // section name or key, trimmed
    std::string value;  // entry value, trimmed
    std::string end;    // what ended it as read: CR LF, LF, or at the end CR or nothing
  };

  // Index of the first section header of that name, or npos.
  size_t FindSection(std::string_view section) const;
  // One past the last line of the section that starts at `header`.
  size_t SectionEnd(size_t header) const;
  size_t FindEntry(size_t header, std::string_view key) const;

  std::vector<Line> lines_;
  std::string line_break_ = "\n";  // for new lines: the break of the first line
  bool ends_with_break_ = true;
  bool byte_order_mark_ = false;  // the text started with a UTF-8 byte-order mark
};

// Equal ignoring ASCII case and blanks around them.
bool NamesEqual(std::string_view a, std::string_view b);

}  // namespace norv::ini
