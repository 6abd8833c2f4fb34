#include "platform/ui/types.h"

namespace norv::ui {

TColor ColorToRGB(TColor color) {
  if ((color & clSystemColor) != clSystemColor) return color & 0xFFFFFF;
  // The classic scheme of the system colours the dialogs use.
  switch (color & 0xFF) {
    case 5:
      return 0xFFFFFF;  // window
    case 8:
      return 0x000000;  // window text
    case 15:
      return 0xF0F0F0;  // button face
    case 16:
      return 0xA0A0A0;  // button shadow
    case 18:
      return 0x000000;  // button text
    default:
      return 0x000000;
  }
}

}  // namespace norv::ui
