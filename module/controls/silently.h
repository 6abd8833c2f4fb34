// Silently: runs work whose failure stops nothing and is no news to the user,
// and drops that failure. Every caller says beside the call why it may.
#pragma once

#include <type_traits>
#include <utility>

namespace norv {

// Silently's default: every failure, whatever its type.
struct AnyFailure {};

// Drops failures of type `Failure` (and those derived from it); others go on.
template <class Failure = AnyFailure, class Work>
void Silently(Work&& work) {
  if constexpr (std::is_same_v<Failure, AnyFailure>) {
    try {
      std::forward<Work>(work)();
    } catch (...) {
    }
  } else {
    try {
      std::forward<Work>(work)();
    } catch (const Failure&) {
    }
  }
}

}  // namespace norv
