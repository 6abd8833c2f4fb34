// Pieces the numeric edit and the spin edit share: the names their published
// enumeration properties take, a flag held set while a change is applied, and
// when a typed number is shown as the value the range limits it to.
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

// Whether the text the user typed is replaced at once by the limited value:
// when the number overshoots away from zero or has a sign the range excludes.
// Otherwise the text stays while the user may still type towards the range.
inline bool ShowsLimitedValue(double typed, double limited, double min_value, double max_value) {
  if ((min_value > 0 && typed < 0) || (max_value < 0 && typed > 0)) return true;
  return (typed < 0 && limited < 0) ? limited > typed : typed > limited;
}

}  // namespace norv::controls_detail
