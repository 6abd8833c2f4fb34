// The ini reader and writer: text that is parsed, written and parsed again
// keeps its sections, keys and values; edits chosen by the input (set a value,
// delete a key, erase a section) change what they name and nothing else, and
// leave text that reads back the same.
//
// Input: the ini text, then optionally a NUL byte and the edits, each an
// operation byte followed by the bytes that pick or spell its names.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/ini/ini_document.h"

namespace norv {
namespace {

using ini::IniDocument;
using ini::NamesEqual;

constexpr size_t kMaxEdits = 64;
constexpr size_t kMaxNameLength = 12;
constexpr size_t kMaxValueLength = 24;

// What a reader sees: every section once, with its keys and their values.
struct Section {
  std::string name;
  std::vector<std::pair<std::string, std::string>> entries;
};
using Contents = std::vector<Section>;

Contents Read(const IniDocument& doc) {
  Contents contents;
  for (const std::string& section : doc.SectionNames()) {
    Section read{section, {}};
    for (const std::string& key : doc.KeyNames(section)) {
      const std::optional<std::string> value = doc.Value(section, key);
      if (!value) fuzz::Finding("key [" + section + "] " + key + " is listed but has no value");
      read.entries.emplace_back(key, *value);
    }
    contents.push_back(std::move(read));
  }
  return contents;
}

std::string Describe(const Contents& contents) {
  std::string out;
  for (const Section& section : contents) {
    out += "[" + section.name + "]\n";
    for (const auto& [key, value] : section.entries) out += "  " + key + "=" + value + "\n";
  }
  return out;
}

void ExpectSame(const Contents& expected, const Contents& actual, const std::string& after) {
  if (expected.size() == actual.size()) {
    bool same = true;
    for (size_t i = 0; same && i < expected.size(); ++i) {
      same = expected[i].name == actual[i].name && expected[i].entries == actual[i].entries;
    }
    if (same) return;
  }
  fuzz::Finding("contents differ after " + after + "\nexpected:\n" + Describe(expected) +
                "actual:\n" + Describe(actual));
}

// Written and read back, the document holds what it held.
void ExpectRoundTrip(const IniDocument& doc, const Contents& contents, const std::string& after) {
  const std::string text = doc.Text();
  const IniDocument again = IniDocument::Parse(text);
  ExpectSame(contents, Read(again), after + ", written and read again");
  if (again.Text() != text) fuzz::Finding("writing again changes the text after " + after);
}

class Bytes {
 public:
  explicit Bytes(std::string_view bytes) : bytes_(bytes) {}
  bool Empty() const { return bytes_.empty(); }
  uint8_t Byte() {
    if (bytes_.empty()) return 0;
    const auto b = static_cast<uint8_t>(bytes_.front());
    bytes_.remove_prefix(1);
    return b;
  }
  std::string Text(size_t max_length) {
    // The length byte is taken before the rest is measured.
    const size_t wanted = Byte() % (max_length + 1);
    const size_t length = std::min<size_t>(wanted, bytes_.size());
    std::string text(bytes_.substr(0, length));
    bytes_.remove_prefix(length);
    return text;
  }

 private:
  std::string_view bytes_;
};

// One line of the file holds a name or a value: it cannot span lines.
bool FitsOnALine(std::string_view text) {
  return text.find_first_of("\r\n") == std::string_view::npos;
}

std::string_view Trimmed(std::string_view s) {
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// A key the line format can hold: not empty, no "=", and not read as a
// comment or a section header.
bool CanBeKey(std::string_view key) {
  const std::string_view name = Trimmed(key);
  return FitsOnALine(key) && !name.empty() && name.find('=') == std::string_view::npos &&
         name.front() != ';' && name.front() != '[';
}

// An existing name in other letter case, or a new one spelled by the input.
std::string PickName(Bytes& in, const std::vector<std::string>& existing) {
  const uint8_t choice = in.Byte();
  if (choice < 0xC0 && !existing.empty()) {
    std::string name = existing[choice % existing.size()];
    if (choice & 0x20) {
      for (char& c : name) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      }
    }
    return name;
  }
  return in.Text(kMaxNameLength);
}

Section* FindSection(Contents& contents, std::string_view name) {
  for (Section& section : contents) {
    if (NamesEqual(section.name, name)) return &section;
  }
  return nullptr;
}

void SetValue(IniDocument& doc, Contents& expected, Bytes& in) {
  const std::string section = PickName(in, doc.SectionNames());
  const std::string key = PickName(in, doc.KeyNames(section));
  const std::string value = in.Text(kMaxValueLength);
  if (!FitsOnALine(section) || !CanBeKey(key) || !FitsOnALine(value)) return;
  doc.SetValue(section, key, value);

  Section* target = FindSection(expected, section);
  if (target == nullptr) {
    expected.push_back({std::string(Trimmed(section)), {}});
    target = &expected.back();
  }
  for (auto& [name, old_value] : target->entries) {
    if (NamesEqual(name, key)) {
      old_value = std::string(Trimmed(value));
      return;
    }
  }
  target->entries.emplace_back(std::string(Trimmed(key)), std::string(Trimmed(value)));
}

void DeleteKey(IniDocument& doc, Contents& expected, Bytes& in) {
  const std::string section = PickName(in, doc.SectionNames());
  const std::string key = PickName(in, doc.KeyNames(section));
  doc.DeleteKey(section, key);
  Section* target = FindSection(expected, section);
  if (target == nullptr) return;
  for (size_t i = 0; i < target->entries.size(); ++i) {
    if (!NamesEqual(target->entries[i].first, key)) continue;
    // A second entry of that key in the section comes to light; its value is
    // whatever the file held there, at the place of that entry.
    auto entry = std::move(target->entries[i]);
    target->entries.erase(target->entries.begin() + static_cast<std::ptrdiff_t>(i));
    const std::optional<std::string> now = doc.Value(section, key);
    if (!now) return;
    const std::vector<std::string> keys = doc.KeyNames(section);
    size_t place = 0;
    while (place < keys.size() && !NamesEqual(keys[place], key)) ++place;
    if (place < keys.size()) entry.first = keys[place];  // spelled as that entry spells it
    entry.second = *now;
    target->entries.insert(target->entries.begin() +
                               static_cast<std::ptrdiff_t>(std::min(place, target->entries.size())),
                           std::move(entry));
    return;
  }
}

void EraseSection(IniDocument& doc, Contents& expected, Bytes& in) {
  const std::string section = PickName(in, doc.SectionNames());
  doc.EraseSection(section);
  if (doc.HasSection(section)) fuzz::Finding("section [" + section + "] is still there");
  std::erase_if(expected, [&](const Section& s) { return NamesEqual(s.name, section); });
}

void CheckIni(std::string_view input) {
  const size_t split = input.find('\0');
  const std::string_view text = input.substr(0, split);
  Bytes edits(split == std::string_view::npos ? std::string_view{} : input.substr(split + 1));

  IniDocument doc = IniDocument::Parse(text);
  Contents expected = Read(doc);
  ExpectRoundTrip(doc, expected, "parsing");

  for (size_t n = 0; n < kMaxEdits && !edits.Empty(); ++n) {
    const uint8_t op = edits.Byte();
    std::string what;
    switch (op % 3) {
      case 0:
        SetValue(doc, expected, edits);
        what = "SetValue";
        break;
      case 1:
        DeleteKey(doc, expected, edits);
        what = "DeleteKey";
        break;
      default:
        EraseSection(doc, expected, edits);
        what = "EraseSection";
        break;
    }
    what += " (edit " + std::to_string(n + 1) + ")";
    ExpectSame(expected, Read(doc), what);
    ExpectRoundTrip(doc, expected, what);
  }
}

}  // namespace
}  // namespace norv

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  norv::CheckIni(norv::fuzz::AsText(data, size));
  return 0;
}
