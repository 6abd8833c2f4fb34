/*
 * Parses ini text into a flat list of lines, looks values up in it, edits it and joins it back
 * into text. A section is no object of its own, just the run from its header line up to the next
 * header, so an index from FindSection or FindEntry holds only until lines are inserted or erased.
 * Lookups read a line's parsed name and value while Text writes its raw text, so an edit has to
 * set both.
 */
#include "platform/ini/ini_document.h"

namespace norv::ini {
namespace {

constexpr size_t npos = std::string::npos;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Drops spaces and tabs only; any other control character stays part of the name or value.
std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == npos) return {};
  const auto last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

// Folds by hand, so the result does not depend on the locale and bytes of multi-byte characters
// stay as they are.
char FoldCase(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool NamesEqual(std::string_view a, std::string_view b) {
  a = Trim(a);
  b = Trim(b);
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

IniDocument IniDocument::Parse(std::string_view text) {
  IniDocument doc;
  if (text.substr(0, 3) == kByteOrderMark) {
    text.remove_prefix(3);
    doc.byte_order_mark_ = true;
  }
  // The first break alone decides what added lines get: "a\r\nb\n" gives CR LF for them, while b
  // keeps its own LF.
  const auto first_break = text.find('\n');
  if (first_break != npos && first_break > 0 && text[first_break - 1] == '\r') {
    doc.line_break_ = "\r\n";
  }
  // Empty text counts as ending with a break, as a default-constructed document does.
  doc.ends_with_break_ = text.empty() || text.back() == '\n';
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == npos) end = text.size();
    std::string_view raw = text.substr(start, end - start);
    Line line;
    // The carriage return moves from the raw text into the line's end, so "k=v\r\n" yields the
    // value "v" and not "v\r".
    if (!raw.empty() && raw.back() == '\r') {
      raw.remove_suffix(1);
      line.end = "\r";
    }
    if (end < text.size()) line.end += "\n";
    start = end + 1;

    line.raw = std::string(raw);
    const std::string_view trimmed = Trim(raw);
    if (trimmed.empty() || trimmed.front() == ';') {
      line.kind = Kind::Other;
    } else if (trimmed.front() == '[') {
      // Up to the last bracket, so that a name holding "]" (printer names
      // may) reads back as it was written.
      const auto close = trimmed.rfind(']');
      // Without a closing bracket the line stays Other, even if it holds "=": "[a=b" is no entry.
      if (close != npos) {
        line.kind = Kind::Section;
        // The length between the brackets is close - 1: in "[a]b]" close is 4, so the name is the
        // three characters "a]b".
        line.name = std::string(Trim(trimmed.substr(1, close - 1)));
      }
    } else if (const auto eq = trimmed.find('='); eq != npos) {
      // The split is at the first "=", so "a=b=c" has the key "a" and the value "b=c". A line with
      // nothing before the "=" stays Other.
      const std::string_view key = Trim(trimmed.substr(0, eq));
      if (!key.empty()) {
        line.kind = Kind::Entry;
        line.name = std::string(key);
        line.value = std::string(Trim(trimmed.substr(eq + 1)));
      }
    }
    doc.lines_.push_back(std::move(line));
  }
  return doc;
}

std::string IniDocument::Text() const {
  std::string out;
  // The mark goes back where it was, so that what follows it reads the same.
  if (byte_order_mark_) out += kByteOrderMark;
  for (size_t i = 0; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    out += line.raw;
    // Every line but the last needs a break, or it would run into the next one; the last gets one
    // only if the text is to end with it.
    if (i + 1 < lines_.size() || ends_with_break_) {
      // A line added, or one that was last without a break, takes the file's;
      // a carriage return it ended with stays, so its value reads the same.
      if (line.end.ends_with('\n')) {
        out += line.end;
      } else if (line.end == "\r") {
        out += "\r\n";
      } else {
        out += line_break_;
      }
    } else {
      out += line.end;
    }
  }
  return out;
}

size_t IniDocument::FindSection(std::string_view section) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind == Kind::Section && NamesEqual(lines_[i].name, section)) return i;
  }
  return npos;
}

// Gives an exclusive bound, equal to the line count for the last section.
size_t IniDocument::SectionEnd(size_t header) const {
  size_t i = header + 1;
  while (i < lines_.size() && lines_[i].kind != Kind::Section) ++i;
  return i;
}

size_t IniDocument::FindEntry(size_t header, std::string_view key) const {
  const size_t end = SectionEnd(header);
  for (size_t i = header + 1; i < end; ++i) {
    if (lines_[i].kind == Kind::Entry && NamesEqual(lines_[i].name, key)) return i;
  }
  return npos;
}

std::optional<std::string> IniDocument::Value(std::string_view section,
                                              std::string_view key) const {
  const size_t header = FindSection(section);
  if (header == npos) return std::nullopt;
  const size_t entry = FindEntry(header, key);
  if (entry == npos) return std::nullopt;
  return lines_[entry].value;
}

std::vector<std::string> IniDocument::SectionNames() const {
  std::vector<std::string> names;
  for (const Line& line : lines_) {
    if (line.kind != Kind::Section) continue;
    bool seen = false;
    for (const auto& n : names) seen = seen || NamesEqual(n, line.name);
    if (!seen) names.push_back(line.name);
  }
  return names;
}

// Looks only at the first section of that name, as Value does, so keys under a repeated header are
// not listed.
std::vector<std::string> IniDocument::KeyNames(std::string_view section) const {
  std::vector<std::string> keys;
  const size_t header = FindSection(section);
  if (header == npos) return keys;
  const size_t end = SectionEnd(header);
  for (size_t i = header + 1; i < end; ++i) {
    if (lines_[i].kind != Kind::Entry) continue;
    bool seen = false;
    for (const auto& k : keys) seen = seen || NamesEqual(k, lines_[i].name);
    if (!seen) keys.push_back(lines_[i].name);
  }
  return keys;
}

bool IniDocument::HasSection(std::string_view section) const {
  return FindSection(section) != npos;
}

void IniDocument::SetValue(std::string_view section, std::string_view key, std::string_view value) {
  const std::string name(Trim(key));
  const std::string text(Trim(value));
  size_t header = FindSection(section);
  if (header == npos) {
    // A blank line sets the new section apart, unless the document is empty or already ends with
    // one.
    if (!lines_.empty() && !Trim(lines_.back().raw).empty()) lines_.push_back(Line{});
    Line head;
    head.kind = Kind::Section;
    head.name = std::string(Trim(section));
    head.raw = "[" + std::string(section) + "]";
    lines_.push_back(std::move(head));
    header = lines_.size() - 1;
    ends_with_break_ = true;
  }
  if (const size_t entry = FindEntry(header, name); entry != npos) {
    Line& line = lines_[entry];
    line.value = text;
    // Keeps the key's spelling from the file, not the caller's, and drops blanks around the "=".
    // The line's end is not touched, so its break survives.
    line.raw = line.name + "=" + text;
    return;
  }
  // After the last entry of the section, so trailing blank lines and comments
  // that belong before the next section stay where they are.
  size_t insert_at = header + 1;
  const size_t end = SectionEnd(header);
  for (size_t i = header + 1; i < end; ++i) {
    if (lines_[i].kind == Kind::Entry) insert_at = i + 1;
  }
  Line entry;
  entry.kind = Kind::Entry;
  entry.name = name;
  entry.value = text;
  entry.raw = name + "=" + text;
  // Has to be tested before the insertion, which changes the line count.
  if (insert_at == lines_.size()) ends_with_break_ = true;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insert_at), std::move(entry));
}

void IniDocument::EraseSection(std::string_view section) {
  // Searches again after each removal, because erasing shifts the indexes. Comments between the
  // section's entries and the next header go too.
  for (size_t header = FindSection(section); header != npos; header = FindSection(section)) {
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(header),
                 lines_.begin() + static_cast<std::ptrdiff_t>(SectionEnd(header)));
  }
}

void IniDocument::DeleteKey(std::string_view section, std::string_view key) {
  const size_t header = FindSection(section);
  if (header == npos) return;
  const size_t entry = FindEntry(header, key);
  // Removes the first match only; if the key is repeated in the section, Value then finds the next
  // one.
  if (entry != npos) lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(entry));
}

}  // namespace norv::ini
