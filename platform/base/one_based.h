// A growable array used from index 1, as the job records, shapes and colour
// groups are numbered: element 0 exists and stays default, so record numbers
// in data and messages are the indices themselves.
#pragma once

#include <cassert>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/base/errors.h"

namespace norv {

template <typename T>
class OneBased {
 public:
  OneBased() : items_(1) {}

  // Number of used elements, 1..Count().
  int32_t Count() const { return static_cast<int32_t>(items_.size() - 1); }
  bool Empty() const { return items_.size() == 1; }

  T& operator[](int32_t index) {
    assert(index >= 1 && index <= Count());
    return items_[static_cast<size_t>(index)];
  }
  const T& operator[](int32_t index) const {
    assert(index >= 1 && index <= Count());
    return items_[static_cast<size_t>(index)];
  }

  // Appends and returns the new element, number Count().
  T& Append(T value = T()) {
    if (items_.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
      ThrowDataError("too many elements for 32-bit numbering");
    }
    items_.push_back(std::move(value));
    return items_.back();
  }

  void Clear() {
    items_.resize(1);
    items_[0] = T();
  }
  void Reserve(int32_t count) { items_.reserve(static_cast<size_t>(count) + 1); }

  // The used elements 1..Count() for range-for.
  auto begin() { return items_.begin() + 1; }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin() + 1; }
  auto end() const { return items_.end(); }

 private:
  std::vector<T> items_;
};

}  // namespace norv
