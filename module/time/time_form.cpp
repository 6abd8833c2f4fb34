/*
 * Builds the time tool's small window, which shows an estimate and turns an hourly rate into a
 * price. Editing the rate recomputes the price from CommonTime, while the button and the progress
 * window's cancel both report through the one flag ButtonPressed. The form owns at most one
 * progress window at a time, and progress_up_ decides whether timer ticks process messages on its
 * behalf. While CanClose is false the form refuses to close; otherwise closing takes the progress
 * window down and frees the form.
 */
#include "module/time/time_form.h"

#include <exception>
#include <vector>

#include "module/controls/form_builder.h"
#include "module/controls/norv_dialogs.h"
#include "module/time/time_config_form.h"
#include "module/time/time_report.h"
#include "module/translate/translate_form.h"
#include "platform/base/errors.h"
#include "platform/graphics/canvas.h"
#include "platform/ui/application.h"
#include "platform/ui/image.h"

namespace norv::timing {

namespace {

constexpr int kClientWidth = 204;
constexpr int kClientHeight = 201;
constexpr int kEditLeft = 92;
constexpr int kEditWidth = 72;
// The currency's place right of the price fields.
constexpr int kUnitLeft = kEditLeft + kEditWidth + 4;
// 204 - 168 - 2 = 34 pixels; the literal repeats kClientWidth, so the two must change together.
constexpr int kUnitWidth = 204 - kUnitLeft - 2;
constexpr int kEditHeight = 20;

TNorvNumericEdit* AddPriceEdit(TqTimeFm& form, const char* name, int top) {
  auto* edit = forms::FormBuilder(form).Place<TNorvNumericEdit>(
      form, name, {kEditLeft, top, kEditWidth, kEditHeight});
  edit->SetValueType(vtInteger);
  edit->SetEnableConvert(false);
  edit->SetKoef(1.0);
  edit->SetTabStop(true);
  return edit;
}

ui::TLabel* AddCaption(TqTimeFm& form, const char* name, int top, const char* caption) {
  // Three pixels down centres the 13-pixel label on its 20-pixel edit.
  auto* label = forms::FormBuilder(form).Place<ui::TLabel>(form, name, {8, top + 3, 80, 13});
  label->SetCaption(caption);
  return label;
}

// A 16 x 16 gear on olive, the colour the button leaves transparent.
void DrawSettingsGlyph(ui::TBitmap& glyph) {
  constexpr graphics::ColorRef kOlive = graphics::Rgb(128, 128, 0);
  constexpr graphics::ColorRef kGear = graphics::Rgb(64, 64, 64);
  glyph.SetSize(16, 16);
  glyph.SetTransparent(true);
  graphics::Canvas& c = *glyph.Canvas();
  c.brush().color = kOlive;
  c.FillRect({0, 0, 16, 16});
  c.pen().color = kGear;
  c.pen().width = 2;
  // Teeth: four strokes through the centre, straight and diagonal.
  const graphics::Point teeth[][2] = {
      {{8, 1}, {8, 15}}, {{1, 8}, {15, 8}}, {{3, 3}, {13, 13}}, {{13, 3}, {3, 13}}};
  for (const auto& t : teeth) {
    c.MoveTo(t[0].x, t[0].y);
    c.LineTo(t[1].x, t[1].y);
  }
  c.pen().width = 1;
  c.brush().color = kGear;
  // The disc covers the middle of the strokes, so only their ends remain as teeth.
  c.Ellipse({3, 3, 13, 13});
  c.brush().color = kOlive;
  c.Ellipse({6, 6, 10, 10});
}

}  // namespace

NORV_UI_DEFINE_CLASS(TqTimeFm, ui::TForm)

TqTimeFm::TqTimeFm(ui::TComponent* owner) : ui::TForm(owner) {
  forms::SetUpDialog(*this, "qTimeFm", "qTime", ui::TFormBorderStyle::bsToolWindow,
                     ui::biSystemMenu);
  SetClientWidth(kClientWidth);
  SetClientHeight(kClientHeight);

  const forms::FormBuilder build(*this);
  etCommon = build.Add<ui::TLabel>(*this, "etCommon");
  // With auto-sizing on, the label could shrink to its text instead of keeping the 90-pixel band.
  etCommon->SetAutoSize(false);
  etCommon->SetAlign(ui::TAlign::alTop);
  etCommon->SetAlignment(ui::TAlignment::taCenter);
  etCommon->SetBounds(0, 0, kClientWidth, 90);
  etCommon->SetCaption("");

  LetUSK = AddCaption(*this, "LetUSK", 100, "Hour price");
  etCost = AddPriceEdit(*this, "etCost", 100);
  // Only the rate has a change handler, so writing the result into etPrice does not start another
  // calculation.
  etCost->OnChange = forms::Calls(*this, &TqTimeFm::etCostChange);
  LetDSK = AddCaption(*this, "LetDSK", 128, "Cut cost");
  etPrice = AddPriceEdit(*this, "etPrice", 128);
  LetCostUnit = build.Place<ui::TLabel>(*this, "LetCostUnit", {kUnitLeft, 103, kUnitWidth, 13});
  LetPriceUnit = build.Place<ui::TLabel>(*this, "LetPriceUnit", {kUnitLeft, 131, kUnitWidth, 13});

  Button1 = build.Button(*this, "Button1", {64, 166, 75, 25}, "OK");
  Button1->OnClick = forms::Calls(*this, &TqTimeFm::spSkinSpeedButton3Click);

  ConfButton = build.Button<ui::TBitBtn>(*this, "ConfButton", {171, 166, 25, 25}, "");
  DrawSettingsGlyph(*ConfButton->Glyph());
  ConfButton->OnClick = forms::Calls(*this, &TqTimeFm::ConfButtonClick);

  Timer1 = build.Own<ui::TTimer>("Timer1");
  Timer1->SetEnabled(false);
  Timer1->SetInterval(1);
  Timer1->SetOnTimer(forms::Calls(*this, &TqTimeFm::Timer1Timer));

  OnCreate = forms::Calls(*this, &TqTimeFm::FormCreate);
  OnKeyPress = [this](ui::TObject*, ui::Char& key) { FormKeyPress(key); };
  OnClose = [this](ui::TObject*, ui::TCloseAction& action) { FormClose(action); };
}

TqTimeFm::~TqTimeFm() {
  // The progress window goes with the dialog (at the latest when the
  // library is unloaded).
  progress_.reset();
}

void TqTimeFm::FormCreate() {
  forms::PrepareDialog(*this);
}

void TqTimeFm::FormKeyPress(ui::Char& key) {
  if (key == 27) Close();
}

// caNone keeps the form open. After caFree the form is destroyed, so pointers to it must not be
// used once a close has succeeded.
void TqTimeFm::FormClose(ui::TCloseAction& action) {
  if (!CanClose) {
    action = ui::TCloseAction::caNone;
    return;
  }
  FreeProgress();
  action = ui::TCloseAction::caFree;
}

// "EUR" gives "EUR/h" beside the rate and "EUR" beside the price; an empty currency blanks both
// instead of leaving a lone "/h".
void TqTimeFm::ShowCurrency(const std::string& currency) {
  LetCostUnit->SetCaption(currency.empty() ? std::string() : currency + "/h");
  LetPriceUnit->SetCaption(currency);
}

void TqTimeFm::etCostChange() {
  etPrice->SetText(PriceText(etCost->Value(), CommonTime));
}

// A click only raises the flag and closes nothing, until ButtonClosesDialog replaces this handler.
void TqTimeFm::spSkinSpeedButton3Click() {
  ButtonPressed = true;
}

void TqTimeFm::PDCancel() {
  ButtonPressed = true;
}

// Other handlers can run inside ProcessMessages, so a cancel or a close attempt may arrive in the
// middle of a tick.
void TqTimeFm::Timer1Timer() {
  if (progress_up_) ui::Application().ProcessMessages();
}

void TqTimeFm::ConfButtonClick() {
  try {
    ShowTimeConfigDialog();
  } catch (const UserAgentError&) {
    // This handler must stay ahead of the general one, which would show a message and let the run
    // continue.
    throw;  // reported where it happened; it ends the run
  } catch (const std::exception& e) {
    ShowMessageDialog(e.what());
  }
}

// From here on a click no longer sets ButtonPressed. Close still passes through FormClose, so it
// has no effect while CanClose is false.
void TqTimeFm::ButtonClosesDialog() {
  Button1->OnClick = [this](ui::TObject*) { Close(); };
}

// The returned reference is valid until the next OpenProgress or FreeProgress, or the end of the
// form. With `up` false the window is shown but timer ticks do not process messages.
TTimeProgressFm& TqTimeFm::OpenProgress(const std::string& caption, bool up) {
  FreeProgress();
  progress_ = ui::CreateForm<TTimeProgressFm>();
  TranslateFormByCode(*progress_);
  progress_->OnCancelRequest = [this] { PDCancel(); };
  progress_->Label1->SetCaption(caption);
  progress_->ProgressBar1->SetPosition(0);
  progress_->Show();
  progress_up_ = up;
  return *progress_;
}

void TqTimeFm::FreeProgress() {
  // Cleared before the window goes, so no tick processes messages for a window being taken down.
  // Calling this with no window open is harmless.
  progress_up_ = false;
  if (!progress_) return;
  progress_->Hide();
  progress_.reset();
}

void FreeOpenTimeForms() {
  // Gathered first, because destroying a form can change the application's list while it is being
  // walked. Deleting directly also skips the CanClose check in FormClose.
  std::vector<TqTimeFm*> open;
  for (ui::TCustomForm* form : ui::Application().Forms()) {
    if (auto* dialog = dynamic_cast<TqTimeFm*>(form)) open.push_back(dialog);
  }
  for (TqTimeFm* dialog : open) delete dialog;
}

}  // namespace norv::timing
