// The about box TConfFm (function codes 50 to 53): the module's name and
// version, and a button that opens the maker's help page in the browser.
// The page's address and the program that opens it come from the
// installation's settings, c:\Norv\ini\Help.ini:
//
//   [Help]
//   Address=https://...     only http and https addresses are opened
//   Opener=xdg-open         started with the address as its one argument
#pragma once

#include <string>
#include <string_view>

#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"

namespace norv {

inline constexpr std::string_view kHelpIni = "c:\\Norv\\ini\\Help.ini";
inline constexpr std::string_view kDefaultHelpOpener = "xdg-open";

// The module's version, as the build gives it ("0.1.0").
std::string_view ModuleVersion();

// True for an http:// or https:// address with a host and no blanks or
// control characters.
bool IsWebAddress(std::string_view address);

class TConfFm : public ui::TForm {
  NORV_UI_CLASS(TConfFm)

 public:
  explicit TConfFm(ui::TComponent* owner);

  ui::TLabel* LabelName;
  ui::TLabel* LabelVersion;
  ui::TLabel* LabelAddress;
  ui::TButton* ButtonHelp;
  ui::TButton* ButtonOK;

 private:
  void FormCreate();
  void ButtonHelpClick();

  std::string help_address_;
  std::string help_opener_;
};

// The about starter: creates the box, translates it, shows it modally and
// frees it. Nothing it meets goes further.
void RunAboutBox();

}  // namespace norv
