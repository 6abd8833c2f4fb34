/*
 * Gives each automation error code a short English name and throws AutomationError with its code,
 * message and source location.
 */
#include "platform/automation/automation_error.h"

namespace norv::automation {

const char* AutomationErrorCodeName(AutomationErrorCode code) {
  switch (code) {
    case AutomationErrorCode::UnknownName:
      return "unknown name";
    case AutomationErrorCode::MemberNotFound:
      return "member not found";
    case AutomationErrorCode::BadParamCount:
      return "bad parameter count";
    case AutomationErrorCode::TypeMismatch:
      return "type mismatch";
    case AutomationErrorCode::Overflow:
      return "overflow";
    case AutomationErrorCode::BadIndex:
      return "bad index";
    case AutomationErrorCode::NotAnObject:
      return "not an object";
    case AutomationErrorCode::Exception:
      return "exception";
    case AutomationErrorCode::ClassNotRegistered:
      return "class not registered";
    case AutomationErrorCode::NoInterface:
      return "no such interface";
  }
  // Reached only by a value outside the enumerators; without a default label, compilers can warn
  // when a new code has no case.
  return "automation error";
}

void ThrowAutomationError(AutomationErrorCode code, const std::string& message,
                          std::source_location where) {
  // The default argument is evaluated at the call, so the location is the caller's, not this line.
  throw AutomationError(code, message, where);
}

}  // namespace norv::automation
