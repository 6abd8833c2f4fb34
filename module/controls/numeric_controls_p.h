// Pieces the numeric edit and the spin edit share: the names their published
// enumeration properties take, and a flag held set while a change is applied.
#pragma once

#include <string>
#include <vector>

namespace norv::controls_detail {

inline std::vector<std::string> ValueTypeNames() {
  return {"vtInteger", "vtFloat"};
}

inline std::vector<std::string> ConvertTypeNames() {
  return {"ctMM", "ctM", "ctInch", "ctYard", "ctMM2", "ctM2", "ctInch2", "ctYard2"};
}

// Sets a flag for the lifetime of the guard, also when the work fails.
class FlagGuard {
 public:
  explicit FlagGuard(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagGuard() { flag_ = false; }
  FlagGuard(const FlagGuard&) = delete;
  FlagGuard& operator=(const FlagGuard&) = delete;

 private:
  bool& flag_;
};

}  // namespace norv::controls_detail
