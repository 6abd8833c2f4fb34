// What lives exactly as long as the library is loaded: built when the host
// loads it, before any call of the entry, and freed when the host unloads it.

#include <exception>
#include <functional>

#include "module/controls/norv_dialogs.h"
#include "module/time/time_form.h"
#include "module/translate/message_table.h"
#include "module/translate/translate.h"
#include "platform/ui/application.h"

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
    // What a dialog's handler lets through is shown as the module's own
    // message, and the dialog goes on.
    ui::TApplication& app = ui::Application();
    previous_hook_ = app.OnException;
    app.OnException = [](const std::exception& e) { ShowMessageDialog(e.what()); };
  }
  ~LibraryLifetime() {
    // The hook's code goes with the library.
    ui::Application().OnException = previous_hook_;
    // A time dialog left open must go while its code is still loaded.
    timing::FreeOpenTimeForms();
    FreeLanguageFile();
    FreeMessageTable();
  }
  LibraryLifetime(const LibraryLifetime&) = delete;
  LibraryLifetime& operator=(const LibraryLifetime&) = delete;

 private:
  std::function<void(const std::exception&)> previous_hook_;
};

const LibraryLifetime library_lifetime;

}  // namespace
}  // namespace norv
