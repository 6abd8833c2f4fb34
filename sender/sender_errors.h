// The sender's two kinds of failure: a configuration it cannot use, and a
// device that could not be reached or did not take the whole job.
#pragma once

#include <stdexcept>
#include <string>

namespace norv::sender {

class ConfigError : public std::runtime_error {
 public:
  explicit ConfigError(const std::string& message) : std::runtime_error(message) {}
};

class SendError : public std::runtime_error {
 public:
  explicit SendError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace norv::sender
