// The reader's messages: the module's message dialog under the reader's
// caption (a window with a real backend; headless it prints the text on
// standard error and closes as Escape would).
#include "module/controls/norv_dialogs.h"
#include "module/shapes_host/shape_exchange_p.h"

namespace norv {

void ShowErrorMessageBox(const std::string& text, const std::string& caption) {
  ShowButtonDialog(text, caption, /*buttons=*/1, /*seconds=*/0);
}

}  // namespace norv
