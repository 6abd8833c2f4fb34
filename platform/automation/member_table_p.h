// The name index inside a MemberTable: its hash slots and the cache of names
// by where the caller's text lies. Only the table itself uses them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace norv::automation::member_table_detail {

struct Slot {
  uint32_t hash = 0;
  uint32_t index = 0;  // 1 + index into names_; 0 for an empty slot
};

// Names found before, by where the caller's text lies: callers name members
// with literals, so the same few addresses come again and again. An entry
// only ever answers a name spelled exactly as registered, so it cannot go
// stale. Automation runs on one thread, like everything that calls it.
struct Remembered {
  const char* text = nullptr;
  size_t size = 0;
  uint32_t index = 0;  // 1 + index into names_; 0 for none
};
inline constexpr size_t kRemembered = 64;

}  // namespace norv::automation::member_table_detail
