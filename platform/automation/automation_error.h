// Errors raised by late-bound calls: an unknown member, a wrong argument, a
// value that does not convert, a failure inside the called object. Callers
// catch AutomationError (a PlatformError) where a failed call has a meaning.
#pragma once

#include <source_location>
#include <string>

#include "platform/base/errors.h"

namespace norv::automation {

enum class AutomationErrorCode {
  UnknownName,         // no member of that name
  MemberNotFound,      // no member with that identifier, or not callable that way
  BadParamCount,       // wrong number of arguments
  TypeMismatch,        // a value that cannot be converted to what is needed
  Overflow,            // a number that does not fit the type asked for
  BadIndex,            // an index outside a collection or an array
  NotAnObject,         // a call on a variant that holds no object
  Exception,           // the object itself failed
  ClassNotRegistered,  // object creation: nobody registered the class id
  NoInterface,         // object creation: the class does not offer the interface
};

const char* AutomationErrorCodeName(AutomationErrorCode code);

class AutomationError : public PlatformError {
 public:
  AutomationError(AutomationErrorCode code, const std::string& message, std::source_location where)
      : PlatformError(message, where), code_(code) {}
  AutomationErrorCode Code() const { return code_; }

 private:
  AutomationErrorCode code_;
};

// The one place automation errors are built.
[[noreturn]] void ThrowAutomationError(
    AutomationErrorCode code, const std::string& message,
    std::source_location where = std::source_location::current());

}  // namespace norv::automation
