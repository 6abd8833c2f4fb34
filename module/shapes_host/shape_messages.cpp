// The reader's messages go to the platform's message display: a window with
// a real backend, standard error headless.
#include "module/shapes_host/shape_exchange_p.h"
#include "platform/ui/application.h"
#include "platform/ui/ui_backend.h"

namespace norv {

void ShowErrorMessageBox(const std::string& text, const std::string& caption) {
  ui::Application().Backend().MessageShown(caption, text);
}

}  // namespace norv
