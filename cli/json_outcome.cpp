#include "cli/json_outcome.h"

#include "cli/store_json.h"

namespace norv::cli {

void WriteOutcomeJson(std::ostream& out, std::string_view command, std::string_view outcome,
                      int status, const std::optional<std::string>& artwork,
                      std::string_view reason) {
  out << "{\"command\": " << JsonString(command) << ", \"outcome\": " << JsonString(outcome)
      << ", \"status\": " << status
      << ", \"artwork\": " << (artwork ? JsonString(*artwork) : std::string("null"))
      << ", \"reason\": " << (reason.empty() ? std::string("null") : JsonString(reason)) << "}\n";
  out.flush();
}

}  // namespace norv::cli
