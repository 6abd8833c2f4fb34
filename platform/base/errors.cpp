/*
 * Builds and throws the exceptions, passing on the caller's source location so that Where() names
 * the place that failed.
 */
#include "platform/base/errors.h"

namespace norv {

void ThrowError(ErrorKind kind, const std::string& message, std::source_location where) {
  if (kind == ErrorKind::Data) throw DataError(message, where);
  throw PlatformError(message, where);
}

void ThrowUserAgentError(const std::string& message, std::source_location where) {
  throw UserAgentError(message, where);
}

}  // namespace norv
