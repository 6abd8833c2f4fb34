// Backends that need a toolkit or a system service (the Qt windows and
// raster, the CUPS spooler) live in shared libraries of their own beside
// libnorvplatform.so, so that a program that never chooses one never loads
// what it needs. A library registers its backends into their contracts when
// it is loaded; a contract loads it the first time one of them is chosen.
#pragma once

#include <string>
#include <string_view>

namespace norv::backends {

// The libraries, by the name that makes their file name.
inline constexpr std::string_view kQtLibrary = "qt";
inline constexpr std::string_view kCupsLibrary = "cups";

// libnorvplatform_<name>.so
std::string BackendLibraryFileName(std::string_view name);

// Loads the library from the folder libnorvplatform.so was loaded from; it
// stays loaded to the end of the process, and loading it again does nothing.
// A PlatformError when it cannot be loaded.
void LoadBackendLibrary(std::string_view name);

}  // namespace norv::backends
