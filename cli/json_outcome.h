// The last line of a run for scripts (--json): one JSON object saying how the
// command ended, also when it failed before it could say anything itself.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace norv::cli {

// {"command": …, "outcome": …, "status": …, "artwork": … or null, "reason": … or null}
void WriteOutcomeJson(std::ostream& out, std::string_view command, std::string_view outcome,
                      int status, const std::optional<std::string>& artwork,
                      std::string_view reason);

}  // namespace norv::cli
