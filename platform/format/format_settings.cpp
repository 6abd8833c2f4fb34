/*
 * Chooses between pinned settings, held in one process-wide optional, and those of the user's
 * locale, which are worked out on the first unpinned call and then kept.
 */
#include "platform/format/format_settings.h"

#include <locale>
#include <optional>

namespace norv::format {
namespace {

std::optional<FormatSettings>& Pinned() {
  static std::optional<FormatSettings> pinned;
  return pinned;
}

FormatSettings FromUserLocale() {
  FormatSettings settings;
  try {
    const std::locale user("");
    // "*" marks a locale without a name, which cannot be reopened by name, so it is stored as
    // empty.
    settings.locale_name = user.name() == "*" ? std::string() : user.name();
    const char separator = std::use_facet<std::numpunct<char>>(user).decimal_point();
    if (separator != '\0') settings.decimal_separator = separator;
  } catch (const std::exception&) {
    // An unknown locale in the environment: keep the classic conventions.
  }
  return settings;
}

}  // namespace

// A reference obtained while settings are pinned must not be used after ResetFormatSettings.
const FormatSettings& CurrentFormatSettings() {
  if (Pinned()) return *Pinned();
  static const FormatSettings user = FromUserLocale();
  return user;
}

void PinFormatSettings(const FormatSettings& settings) {
  Pinned() = settings;
}

void ResetFormatSettings() {
  Pinned().reset();
}

}  // namespace norv::format
