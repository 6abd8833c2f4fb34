// The exception types used across the platform and the module, and the one
// place that builds them: set a breakpoint in ThrowError to see every error
// where it starts.
#pragma once

#include <source_location>
#include <stdexcept>
#include <string>

namespace norv {

// Kinds of failure: bad data (input files, documents, values out of range) or a
// platform service that could not do its job (a file, a printer, a process).
enum class ErrorKind { Data, Platform };

class Error : public std::runtime_error {
 public:
  Error(ErrorKind kind, const std::string& message, std::source_location where)
      : std::runtime_error(message), kind_(kind), where_(where) {}
  ErrorKind Kind() const { return kind_; }
  const std::source_location& Where() const { return where_; }

 private:
  ErrorKind kind_;
  std::source_location where_;
};

class DataError : public Error {
 public:
  DataError(const std::string& message, std::source_location where)
      : Error(ErrorKind::Data, message, where) {}
};

class PlatformError : public Error {
 public:
  PlatformError(const std::string& message, std::source_location where)
      : Error(ErrorKind::Platform, message, where) {}
};

// What the user agent (a ui script, a test acting for the user) cannot do. It
// is a data error of the script; it is reported once where it happens and ends
// the run, so handlers' guards and the tools' catch-alls let it through.
class UserAgentError : public DataError {
 public:
  UserAgentError(const std::string& message, std::source_location where)
      : DataError(message, where) {}
};

[[noreturn]] void ThrowError(ErrorKind kind, const std::string& message,
                             std::source_location where = std::source_location::current());

[[noreturn]] inline void ThrowDataError(
    const std::string& message, std::source_location where = std::source_location::current()) {
  ThrowError(ErrorKind::Data, message, where);
}

[[noreturn]] inline void ThrowPlatformError(
    const std::string& message, std::source_location where = std::source_location::current()) {
  ThrowError(ErrorKind::Platform, message, where);
}

[[noreturn]] void ThrowUserAgentError(const std::string& message,
                                      std::source_location where = std::source_location::current());

}  // namespace norv
