// The spooler backend for real printers: the printers are the CUPS
// destinations of the user's CUPS server (CUPS_SERVER and the client settings
// apply), and a document becomes a raw CUPS job of exactly the bytes written.
// It lives in libnorvplatform_cups.so and is registered as "cups" there.
#pragma once

#include <memory>

#include "platform/spooler/spooler_backend.h"

namespace norv::spooler {

std::unique_ptr<SpoolerBackend> CreateCupsSpooler();

}  // namespace norv::spooler
