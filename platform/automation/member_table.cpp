#include "platform/automation/member_table.h"

#include <algorithm>
#include <cassert>

namespace norv::automation {

namespace {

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

}  // namespace

MemberTable::MemberTable(std::string type_name, const MemberTable& base)
    : type_name_(std::move(type_name)),
      entries_(base.entries_),
      names_(base.names_),
      next_free_id_(base.next_free_id_) {}

MemberTable::Entry& MemberTable::Insert(DispId id, std::string_view name) {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                             [](const Entry& e, DispId wanted) { return e.id < wanted; });
  assert((it == entries_.end() || it->id != id) && "member identifier registered twice");
  it = entries_.insert(it, Entry{});
  it->id = id;
  it->name = std::string(name);
  MapName(name, id);
  return *it;
}

void MemberTable::MapName(std::string_view name, DispId id) {
  auto it = std::lower_bound(names_.begin(), names_.end(), name,
                             [](const std::pair<std::string, DispId>& e, std::string_view wanted) {
                               return CompareFolded(e.first, wanted) < 0;
                             });
  if (it != names_.end() && CompareFolded(it->first, name) == 0) {
    it->second = id;  // a later registration of a name wins
    return;
  }
  std::string lower(name);
  for (char& c : lower) c = LowerChar(c);
  names_.insert(it, {std::move(lower), id});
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
  MapName(alias, id);
}

const MemberTable::Entry* MemberTable::Find(DispId id) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                             [](const Entry& e, DispId wanted) { return e.id < wanted; });
  return it != entries_.end() && it->id == id ? &*it : nullptr;
}

std::optional<DispId> MemberTable::FindName(std::string_view name) const {
  auto it = std::lower_bound(names_.begin(), names_.end(), name,
                             [](const std::pair<std::string, DispId>& e, std::string_view wanted) {
                               return CompareFolded(e.first, wanted) < 0;
                             });
  if (it == names_.end() || CompareFolded(it->first, name) != 0) return std::nullopt;
  return it->second;
}

}  // namespace norv::automation
