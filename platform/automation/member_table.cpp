#include "platform/automation/member_table.h"

#include <algorithm>
#include <cassert>
#include <cstdint>

namespace norv::automation {

namespace {

// Folds ASCII letters only and ignores the locale; other bytes pass unchanged.
char LowerChar(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Orders a stored lower-case name against a name of any case: shorter names
// first, so most comparisons end at the length.
int CompareFolded(std::string_view lower, std::string_view name) {
  if (lower.size() != name.size()) return lower.size() < name.size() ? -1 : 1;
  for (size_t i = 0; i < name.size(); ++i) {
    const auto a = static_cast<unsigned char>(lower[i]);
    const auto b = static_cast<unsigned char>(LowerChar(name[i]));
    if (a != b) return a < b ? -1 : 1;
  }
  return 0;
}

// Three letters and the length: cheap for the short names of members, and
// names equal but for the case of ASCII letters hash alike (bit 5 is set in
// every byte taken, so no byte needs a test).
uint32_t FoldedHash(std::string_view name) {
  const size_t n = name.size();
  // Without this, n - 1 would wrap round and read outside the text.
  if (n == 0) return 0;
  const auto folded = [&name](size_t i) { return static_cast<unsigned char>(name[i]) | 0x20u; };
  return static_cast<uint32_t>(n) * 0x9E3779B1u ^ folded(0) * 0x85EBCA77u ^
         folded(n / 2) * 0xC2B2AE3Du ^ folded(n - 1) * 0x27D4EB2Fu;
}

// Automation runs on one thread; tables are described once, before use.
uint64_t last_names_version = 0;

}  // namespace

uint64_t MemberTable::NewNamesVersion() {
  return ++last_names_version;
}

// Positions, unlike pointers, remain valid in the copied lists. The memo of found names is not
// copied; it starts empty and fills as this table is asked.
MemberTable::MemberTable(std::string type_name, const MemberTable& base)
    : type_name_(std::move(type_name)),
      entries_(base.entries_),
      small_ids_(base.small_ids_),
      names_(base.names_),
      spelled_(base.spelled_),
      slots_(base.slots_),
      next_free_id_(base.next_free_id_) {}

void MemberTable::IndexNames() {
  // The size stays a power of two so that the mask can replace a modulo: 4 names fit in 8 slots, 5
  // need 16.
  size_t size = 8;
  while (size < 2 * names_.size()) size *= 2;  // at least one slot stays empty
  slots_.assign(size, Slot{});
  const size_t mask = size - 1;
  for (size_t n = 0; n < names_.size(); ++n) {
    const uint32_t hash = FoldedHash(names_[n].first);
    size_t i = hash & mask;
    while (slots_[i].index != 0) i = (i + 1) & mask;
    slots_[i] = {hash, static_cast<uint32_t>(n + 1)};
  }
}

// The reference returned points into entries_ and holds only until the next insertion, so callers
// fill in the bodies at once.
MemberTable::Entry& MemberTable::Insert(DispId id, std::string_view name) {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                             [](const Entry& e, DispId wanted) { return e.id < wanted; });
  assert((it == entries_.end() || it->id != id) && "member identifier registered twice");
  it = entries_.insert(it, Entry{});
  it->id = id;
  it->name = std::string(name);
  // The insertion moved the entries behind it, so their stored positions are out of date.
  IndexSmallIds();
  MapName(name, id);
  return *it;
}

void MemberTable::IndexSmallIds() {
  assert(entries_.size() < 0xFFFF && "too many members for a 16-bit index");
  small_ids_.clear();
  for (size_t n = 0; n < entries_.size(); ++n) {
    const auto id = static_cast<size_t>(entries_[n].id);
    // Negative identifiers and those from 1024 up get no slot here; Find reaches them by binary
    // search.
    if (entries_[n].id < 0 || id >= kSmallIds) continue;
    if (small_ids_.size() <= id) small_ids_.resize(id + 1, 0);
    small_ids_[id] = static_cast<uint16_t>(n + 1);
  }
}

void MemberTable::MapName(std::string_view name, DispId id) {
  auto it = std::lower_bound(names_.begin(), names_.end(), name,
                             [](const std::pair<std::string, DispId>& e, std::string_view wanted) {
                               return CompareFolded(e.first, wanted) < 0;
                             });
  names_version_ = NewNamesVersion();
  if (it != names_.end() && CompareFolded(it->first, name) == 0) {
    it->second = id;  // a later registration of a name wins
    return;
  }
  std::string lower(name);
  for (char& c : lower) c = LowerChar(c);
  spelled_.insert(spelled_.begin() + (it - names_.begin()), std::string(name));
  names_.insert(it, {std::move(lower), id});
  IndexNames();
}

void MemberTable::AddProperty(DispId id, std::string_view name, Getter get, Putter put) {
  Entry& entry = Insert(id, name);
  entry.get = std::move(get);
  entry.put = std::move(put);
}

void MemberTable::AddMethod(DispId id, std::string_view name, Method call) {
  Insert(id, name).call = std::move(call);
}

void MemberTable::AddAlias(std::string_view alias, DispId id) {
  // No entry is added, so error messages show the name the member was registered under.
  MapName(alias, id);
}

const MemberTable::Entry* MemberTable::Find(DispId id) const {
  // Inside the array its answer is final, also for a miss. With identifiers -4, 1 and 500 it has
  // 501 places: 3 gives null at once, while -4 and 700 go to the binary search.
  if (id >= 0 && static_cast<size_t>(id) < small_ids_.size()) {
    const uint16_t slot = small_ids_[static_cast<size_t>(id)];
    return slot != 0 ? &entries_[slot - 1] : nullptr;
  }
  auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                             [](const Entry& e, DispId wanted) { return e.id < wanted; });
  return it != entries_.end() && it->id == id ? &*it : nullptr;
}

std::optional<DispId> MemberTable::FindName(std::string_view name) const {
  // The top six bits of the product pick one of 64 places, so the shift and kRemembered must
  // change together.
  const uint64_t where = reinterpret_cast<uintptr_t>(name.data()) * 0x9E3779B97F4A7C15u;
  Remembered& memo = remembered_[where >> 58];
  // The same address may hold other text by now, and later registrations may have shifted the
  // names, so the spelling is compared again. The index test comes first because 0 would read
  // before the list.
  if (memo.text == name.data() && memo.size == name.size() && memo.index != 0 &&
      spelled_[memo.index - 1] == name) {
    return names_[memo.index - 1].second;
  }
  if (slots_.empty()) return std::nullopt;
  const size_t mask = slots_.size() - 1;
  const uint32_t hash = FoldedHash(name);
  // Linear probing; the slot IndexNames leaves empty ends the loop for an unknown name.
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.index == 0) return std::nullopt;
    if (slot.hash != hash) continue;
    const auto& [lower, id] = names_[slot.index - 1];
    // Callers mostly spell a name as it was registered.
    if (spelled_[slot.index - 1] == name) {
      memo = {name.data(), name.size(), slot.index};
      return id;
    }
    // Another casing is answered but not remembered, since the memo's check accepts the registered
    // spelling only.
    if (CompareFolded(lower, name) == 0) return id;
  }
}

}  // namespace norv::automation
