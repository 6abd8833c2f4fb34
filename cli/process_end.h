// How a run of the norv program ends. Freeing the artwork and the module's job
// piece by piece takes a good part of a second on a banner, and the exit frees
// them at once; so the program hands what its command is done with to the exit.
// Commands run in-process (the tests) and leak-checking builds free as usual.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace norv::cli {

// From now on KeepUntilExit keeps what it is given until the process ends.
void LeaveTeardownToExit();
bool TeardownLeftToExit();

namespace detail {
void Keep(std::shared_ptr<void> object);
}  // namespace detail

// Takes an object the command is done with: kept until the process ends when
// the teardown is left to the exit, else freed now.
template <class T>
void KeepUntilExit(T&& object) {
  using Held = std::remove_cvref_t<T>;
  if (!TeardownLeftToExit()) {
    Held freed_now(std::forward<T>(object));
    return;
  }
  detail::Keep(std::make_shared<Held>(std::forward<T>(object)));
}

// Hands its object to KeepUntilExit when it goes out of scope: declared right
// after the object, on every way out of the command.
template <class T>
class KeptUntilExit {
 public:
  explicit KeptUntilExit(T& object) : object_(object) {}
  ~KeptUntilExit() { KeepUntilExit(std::move(object_)); }
  KeptUntilExit(const KeptUntilExit&) = delete;
  KeptUntilExit& operator=(const KeptUntilExit&) = delete;

 private:
  T& object_;
};

// The status to return from main, or, when the teardown is left to the exit,
// the end of the process with that status once standard output and standard
// error are flushed.
int EndProcess(int status);

}  // namespace norv::cli
