/*
 * Fetches the time tool's settings from the run folder's ini file for one estimate. Both functions
 * answer an Error with a fallback value, so a caller needs no error path of its own for a failed
 * read.
 */
#include "module/time/time_parameters.h"

#include <filesystem>
#include <system_error>

#include "module/base/run_folder_paths.h"
#include "platform/base/errors.h"
#include "platform/files/file_ops.h"
#include "platform/files/run_folder.h"
#include "platform/ini/ini_file.h"

namespace norv::timing {

TTimeParameters ReadTimeParameters() {
  try {
    const std::filesystem::path path = files::MapPath(kTimeConfigIni);
    // The ini service reads an unreadable file as empty, which would pass for
    // a fresh installation; this case has values of its own.
    std::error_code ec;
    // With `ec` a failing existence test yields false rather than throwing, and the keys are then
    // read below.
    if (std::filesystem::exists(path, ec) && !files::ReadWholeFile(path)) {
      // Differs from the missing-key set only in etUD: 100 ms here, 150 ms there.
      return kTimeUnreadableDefaults;
    }
    const ini::IniFile ini(path);
    const TTimeParameters& d = kTimeMissingKeyDefaults;
    TTimeParameters p;
    p.etUSK = ini.ReadFloat(kTimeSection, "etUSK", d.etUSK);
    p.etDSK = ini.ReadFloat(kTimeSection, "etDSK", d.etDSK);
    p.etOFF = ini.ReadFloat(kTimeSection, "etOFF", d.etOFF);
    p.etUD = ini.ReadFloat(kTimeSection, "etUD", d.etUD);
    p.etCost = ini.ReadFloat(kTimeSection, "etCost", d.etCost);
    return p;
  } catch (const Error&) {
    return kTimeUnreadableDefaults;
  }
}

std::string ReadTimeCurrency() {
  try {
    return ini::IniFile(files::MapPath(kTimeConfigIni)).ReadString(kTimeSection, "Currency", "");
  } catch (const Error&) {
    return {};
  }
}

}  // namespace norv::timing
