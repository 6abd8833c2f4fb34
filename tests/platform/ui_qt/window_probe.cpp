// A small program for driving a real window from outside the process: it
// shows a dialog through the ui backend NORV_UI_BACKEND names and prints,
// line by line, what the model saw (the test compares the lines). With
// --timeout MS the dialog closes by itself after that long, so that a test
// never hangs on a window nobody drives.

#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/ui/ui.h"

namespace {

using namespace norv::ui;

// A modal dialog whose handlers each print one line through Say, so the printed lines follow the
// order in which the events arrived. Cancel has no handler of its own: closing through it shows
// only in the "result" line that main prints.
class TProbeFm : public TForm {
  NORV_UI_CLASS(TProbeFm)

 public:
  explicit TProbeFm(TComponent* owner) : TForm(owner) {
    SetCaption("Norv probe");
    SetBorderStyle(TFormBorderStyle::bsSingle);
    SetBorderIcons(biSystemMenu);
    SetPosition(TPosition::poScreenCenter);
    SetClientWidth(240);
    SetClientHeight(150);
    SetKeyPreview(true);
    OnMouseWheel = [](TObject*, TShiftState, int delta, Point pos, bool& handled) {
      Say("Wheel " + std::to_string(delta) + " at " + std::to_string(pos.x) + "," +
          std::to_string(pos.y));
      handled = true;
    };
    Edit = new TEdit(this);
    Edit->SetName("Edit");
    Edit->SetParent(this);
    Edit->SetBounds(12, 12, 120, 21);
    Edit->OnChange = [this](TObject*) { Say("Edit.Change " + Edit->Text()); };
    Check = new TCheckBox(this);
    Check->SetName("Check");
    Check->SetParent(this);
    Check->SetBounds(140, 14, 90, 17);
    Check->SetCaption("Mirror");
    Check->OnClick = [this](TObject*) {
      Say(std::string("Check.Click ") + (Check->Checked() ? "1" : "0"));
    };
    Ok = new TButton(this);
    Ok->SetName("Ok");
    Ok->SetParent(this);
    Ok->SetBounds(72, 52, 75, 25);
    Ok->SetCaption("OK");
    Ok->SetModalResult(mrOk);
    Ok->OnClick = [this](TObject*) { Say("Ok.Click"); };
    auto* cancel = new TButton(this);
    cancel->SetName("Cancel");
    cancel->SetParent(this);
    cancel->SetBounds(153, 52, 75, 25);
    cancel->SetCaption("Cancel");
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    Picture = new TImage(this);
    Picture->SetName("Picture");
    Picture->SetParent(this);
    Picture->SetBounds(12, 90, 216, 50);
    Picture->Canvas()->brush().color = norv::graphics::Rgb(230, 240, 255);
    Picture->Canvas()->FillRect({0, 0, 216, 50});
    // Captured by copy in the mouse handlers, because this local ends with the constructor while
    // they run later. at(12, 7) gives "12,7".
    const auto at = [](int x, int y) { return std::to_string(x) + "," + std::to_string(y); };
    Picture->OnMouseDown = [at](TObject*, TMouseButton, TShiftState, int x, int y) {
      Say("Picture.Down " + at(x, y));
    };
    Picture->OnMouseMove = [at](TObject*, TShiftState shift, int x, int y) {
      // Moves without the left button print nothing; otherwise the output would depend on the way
      // the pointer took to reach the picture.
      if ((shift & ssLeft) != 0) Say("Picture.Drag " + at(x, y));
    };
    Picture->OnMouseUp = [at](TObject*, TMouseButton, TShiftState, int x, int y) {
      Say("Picture.Up " + at(x, y));
    };
    // Activation can come again when the window regains focus; the flag keeps "ready" to a single
    // line that a driver can wait for.
    OnActivate = [this](TObject*) {
      if (!said_ready_) Say("ready");
      said_ready_ = true;
    };
    // Stays off until main has set an interval, so a run without a timeout waits for its driver.
    Timeout = new TTimer(this);
    Timeout->SetEnabled(false);
    Timeout->SetOnTimer([this](TObject*) {
      Say("timeout");
      // A timer goes on firing until it is disabled, and a second "timeout" line would upset the
      // comparison.
      Timeout->SetEnabled(false);
      SetModalResult(mrAbort);
    });
  }

  // std::endl flushes each line. With output going to a pipe, "ready" would otherwise sit in the
  // buffer while the window waits to be driven.
  static void Say(const std::string& line) { std::cout << line << std::endl; }

  TEdit* Edit;
  TCheckBox* Check;
  TButton* Ok;
  TImage* Picture;
  TTimer* Timeout;

 private:
  bool said_ready_ = false;
};
NORV_UI_DEFINE_CLASS(TProbeFm, TForm)

}  // namespace

int main(int argc, char** argv) {
  int timeout_ms = 0;
  // Stopping one short of the end keeps argv[i + 1] a real argument, so a trailing --timeout
  // without a value is ignored. A value that is no number becomes 0 and means no timeout.
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--timeout") timeout_ms = std::atoi(argv[i + 1]);
  }
  try {
    TProbeFm::Say("backend " + std::string(Application().Backend().Name()));
    auto form = CreateForm<TProbeFm>();
    if (timeout_ms > 0) {
      form->Timeout->SetInterval(static_cast<uint32_t>(timeout_ms));
      form->Timeout->SetEnabled(true);
    }
    // Blocks until the dialog closes. The form outlives the call, so its controls can still be
    // read below.
    const TModalResult result = form->ShowModal();
    TProbeFm::Say("result " + std::to_string(result));
    TProbeFm::Say("text " + form->Edit->Text());
    TProbeFm::Say(std::string("checked ") + (form->Check->Checked() ? "1" : "0"));
  } catch (const std::exception& e) {
    std::cerr << "probe: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
