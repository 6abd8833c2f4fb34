/*
 * Keeps two parallel vectors, items_ for the texts and data_ for one integer per text, that must
 * stay the same length because one index addresses both. Adding goes through Insert, whether it
 * starts from Add, AddStrings, Assign or SetText, so each new entry is announced separately
 * through Changed. Assign and SetText empty the list first, so listeners see Cleared, unless it
 * was already empty, and then one Inserted per entry.
 */
#include "platform/ui/strings.h"

#include "platform/base/errors.h"
#include "platform/ui/text_compare.h"

namespace norv::ui {

NORV_UI_DEFINE_CLASS(TStrings, TPersistent)
NORV_UI_DEFINE_CLASS(TStringList, TStrings)

TStrings::TStrings(std::vector<std::string> items)
    : items_(std::move(items)), data_(items_.size(), 0) {}

// With allow_end the index may equal Count, which Insert needs for appending. In an empty list the
// limit is otherwise -1, so even 0 raises the error.
void TStrings::CheckIndex(int index, bool allow_end) const {
  const int limit = allow_end ? Count() : Count() - 1;
  if (index < 0 || index > limit) {
    ThrowDataError("list index out of bounds (" + std::to_string(index) + ")");
  }
}

// Called once the vectors are updated, so both listeners read the new contents. The observer goes
// first, which lets an owning control adjust itself before OnChange handlers run.
void TStrings::Changed(Change change, int index) {
  if (observer_) observer_(change, index);
  if (OnChange) OnChange(this);
}

const std::string& TStrings::Strings(int index) const {
  CheckIndex(index);
  return items_[static_cast<size_t>(index)];
}

// The entry keeps its data; only the text is replaced.
void TStrings::Put(int index, std::string text) {
  CheckIndex(index);
  items_[static_cast<size_t>(index)] = std::move(text);
  Changed(Change::Replaced, index);
}

int64_t TStrings::Data(int index) const {
  CheckIndex(index);
  return data_[static_cast<size_t>(index)];
}

// Raises neither the observer nor OnChange, unlike a change of text.
void TStrings::SetData(int index, int64_t data) {
  CheckIndex(index);
  data_[static_cast<size_t>(index)] = data;
}

int TStrings::Add(std::string text, int64_t data) {
  Insert(Count(), std::move(text), data);
  return Count() - 1;
}

void TStrings::AddStrings(const std::vector<std::string>& texts) {
  for (const auto& t : texts) Add(t);
}

void TStrings::Insert(int index, std::string text, int64_t data) {
  CheckIndex(index, true);
  items_.insert(items_.begin() + index, std::move(text));
  data_.insert(data_.begin() + index, data);
  Changed(Change::Inserted, index);
}

void TStrings::Delete(int index) {
  CheckIndex(index);
  items_.erase(items_.begin() + index);
  data_.erase(data_.begin() + index);
  Changed(Change::Deleted, index);
}

void TStrings::Clear() {
  // Clearing an empty list notifies nobody.
  if (items_.empty()) return;
  items_.clear();
  data_.clear();
  // No single entry is meant, hence -1.
  Changed(Change::Cleared, -1);
}

int TStrings::IndexOf(std::string_view text) const {
  for (int i = 0; i < Count(); ++i) {
    if (SameText(items_[static_cast<size_t>(i)], text)) return i;
  }
  return -1;
}

void TStrings::Assign(const TStrings& other) {
  // Assigning a list to itself must stop here, since Clear would empty the source before it is
  // copied.
  if (&other == this) return;
  Clear();
  for (int i = 0; i < other.Count(); ++i)
    Add(other.items_[static_cast<size_t>(i)], other.data_[static_cast<size_t>(i)]);
}

void TStrings::Assign(const std::vector<std::string>& texts) {
  Clear();
  AddStrings(texts);
}

std::string TStrings::Text() const {
  std::string out;
  for (const auto& s : items_) {
    out += s;
    out += '\n';
  }
  return out;
}

// For example "a\r\n\nb" gives "a", "" and "b". A final line break adds no empty entry, so the
// output of Text splits back into the same number of entries when none contains a line break.
void TStrings::SetText(std::string_view text) {
  Clear();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    Add(std::string(line));
    start = end + 1;
  }
}

}  // namespace norv::ui
