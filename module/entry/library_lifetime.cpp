// What lives exactly as long as the library is loaded: built when the host
// loads it, before any call of the entry, and freed when the host unloads it.

#include "module/time/time_form.h"
#include "module/translate/message_table.h"
#include "module/translate/translate.h"

namespace norv {
namespace {

class LibraryLifetime {
 public:
  LibraryLifetime() {
    try {
      LoadMessageTable();
    } catch (...) {
      // Loading must not fail the host's load; the built-in texts stay.
    }
    try {
      LoadLanguageFile();
    } catch (...) {
      // Without the language file the designed English texts stay.
    }
  }
  ~LibraryLifetime() {
    // A time dialog left open must go while its code is still loaded.
    timing::FreeOpenTimeForms();
    FreeLanguageFile();
    FreeMessageTable();
  }
  LibraryLifetime(const LibraryLifetime&) = delete;
  LibraryLifetime& operator=(const LibraryLifetime&) = delete;
};

const LibraryLifetime library_lifetime;

}  // namespace
}  // namespace norv
