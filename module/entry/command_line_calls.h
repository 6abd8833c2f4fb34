// What the norv program runs in a loaded module besides the function codes:
// the collector on its own, the weeding generators without their dialog, the
// language switch and two readings its reports need. The library registers
// the table as a plug-in service (platform/base/plugin_services.h) while it
// is loaded, so the program reaches it without a copy of the module's code
// and globals of its own, and the library still exports its entry alone. The
// table passes this build's C++ types: only a program built from the same
// tree may call it. Errors come back as a CallFailure; nothing is thrown across.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "module/host/shape_data.h"
#include "module/weeding/weeding_parameters.h"

namespace norv {

// How a call ended: kNone, or the kind and text of the error that stopped it.
struct CallFailure {
  enum class Kind { kNone, kData, kPlatform, kUserAgent };
  Kind kind = Kind::kNone;
  std::string message;
};

// What `weed` made: the shapes read from the selection, the paths created.
struct WeedCounts {
  int32_t shapes = 0;
  int32_t paths = 0;
};

// The name the table is registered under.
inline constexpr std::string_view kCommandLineCallsService = "norv.command-line-calls";

struct CommandLineCalls {
  // Writes the language of later runs to the run folder's Languages.ini.
  void (*select_language)(const std::string& code, CallFailure& failure);
  // The text Errors[index] of the message table ("" outside 0 … 100).
  std::string (*error_text)(int32_t index);
  // A printer's harmless command: initialise and lift the knife, in its dialect.
  std::string (*printer_test_command)(const std::string& printer, CallFailure& failure);
  // Runs the collector's progress form as Plot and Time do, lends the store
  // it filled to `use` and empties it again.
  void (*collect)(const std::function<void(const TShapeData&)>& use, CallFailure& failure);
  // Reads the selection as the weeding tool does, runs the lines (or boxes)
  // generator and creates its result as paths in the host's document. Reads
  // nothing more when the selection has no shapes.
  WeedCounts (*weed)(const weeding::TWeedingParameters& parameters, bool lines,
                     CallFailure& failure);
};

}  // namespace norv
