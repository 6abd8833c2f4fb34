// The last line of a run for scripts (--json): one JSON object saying how the
// command ended, also when it failed before it could say anything itself.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace norv::cli {

// {"command": …, "outcome": …, "status": …, "artwork": … or null, "reason": … or null}
void WriteOutcomeJson(std::ostream& out, std::string_view command, std::string_view outcome,
                      int status, const std::optional<std::string>& artwork,
                      std::string_view reason);

// Keeps the warnings the module shows while it lives (a job larger than the
// media, items read only as their bounds), for the JSON object.
class WarningWatch {
 public:
  WarningWatch();
  ~WarningWatch();
  WarningWatch(const WarningWatch&) = delete;
  WarningWatch& operator=(const WarningWatch&) = delete;

  const std::vector<std::string>& Warnings() const { return warnings_; }
  // ["text", …]
  std::string Json() const;

 private:
  std::vector<std::string> warnings_;
  std::function<void(std::string_view, std::string_view)> before_;
};

}  // namespace norv::cli
