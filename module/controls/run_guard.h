// RunGuard: keeps a handler from starting again while it runs (a modal
// message or a progress step lets the user click it once more), and lets it
// go again however the run ends.
#pragma once

namespace norv {

class RunGuard {
 public:
  // Sets `running` unless it is set already: then the guard holds nothing.
  explicit RunGuard(bool& running) : running_(running), held_(!running) { running_ = true; }
  ~RunGuard() {
    if (held_) running_ = false;
  }
  RunGuard(const RunGuard&) = delete;
  RunGuard& operator=(const RunGuard&) = delete;

  // False when another run holds the flag: the caller returns at once.
  bool Held() const { return held_; }

 private:
  bool& running_;
  bool held_;
};

}  // namespace norv
