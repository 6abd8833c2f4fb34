#include "module/time/time_form.h"

#include <exception>
#include <vector>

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
constexpr int kEditWidth = 104;
constexpr int kEditHeight = 20;

TNorvNumericEdit* AddPriceEdit(TqTimeFm& form, const char* name, int top) {
  auto* edit = new TNorvNumericEdit(&form);
  edit->SetName(name);
  edit->SetParent(&form);
  edit->SetBounds(kEditLeft, top, kEditWidth, kEditHeight);
  edit->SetValueType(vtInteger);
  edit->SetEnableConvert(false);
  edit->SetKoef(1.0);
  edit->SetTabStop(true);
  return edit;
}

ui::TLabel* AddCaption(TqTimeFm& form, const char* name, int top, const char* caption) {
  auto* label = new ui::TLabel(&form);
  label->SetName(name);
  label->SetParent(&form);
  label->SetBounds(8, top + 3, 80, 13);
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
  c.Ellipse({3, 3, 13, 13});
  c.brush().color = kOlive;
  c.Ellipse({6, 6, 10, 10});
}

}  // namespace

NORV_UI_DEFINE_CLASS(TqTimeFm, ui::TForm)

TqTimeFm::TqTimeFm(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("qTimeFm");
  SetCaption("qTime");
  SetBorderStyle(ui::TFormBorderStyle::bsToolWindow);
  SetBorderIcons(ui::biSystemMenu);
  SetFormStyle(ui::TFormStyle::fsStayOnTop);
  SetPosition(ui::TPosition::poScreenCenter);
  SetClientWidth(kClientWidth);
  SetClientHeight(kClientHeight);

  etCommon = new ui::TLabel(this);
  etCommon->SetName("etCommon");
  etCommon->SetParent(this);
  etCommon->SetAutoSize(false);
  etCommon->SetAlign(ui::TAlign::alTop);
  etCommon->SetAlignment(ui::TAlignment::taCenter);
  etCommon->SetBounds(0, 0, kClientWidth, 90);
  etCommon->SetCaption("");

  LetUSK = AddCaption(*this, "LetUSK", 100, "Hour price");
  etCost = AddPriceEdit(*this, "etCost", 100);
  etCost->OnChange = [this](ui::TObject*) { etCostChange(); };
  LetDSK = AddCaption(*this, "LetDSK", 128, "Cut cost");
  etPrice = AddPriceEdit(*this, "etPrice", 128);

  Button1 = new ui::TButton(this);
  Button1->SetName("Button1");
  Button1->SetParent(this);
  Button1->SetBounds(64, 166, 75, 25);
  Button1->SetCaption("OK");
  Button1->SetTabStop(true);
  Button1->OnClick = [this](ui::TObject*) { spSkinSpeedButton3Click(); };

  ConfButton = new ui::TBitBtn(this);
  ConfButton->SetName("ConfButton");
  ConfButton->SetParent(this);
  ConfButton->SetBounds(171, 166, 25, 25);
  ConfButton->SetCaption("");
  ConfButton->SetTabStop(true);
  DrawSettingsGlyph(*ConfButton->Glyph());
  ConfButton->OnClick = [this](ui::TObject*) { ConfButtonClick(); };

  Timer1 = new ui::TTimer(this);
  Timer1->SetName("Timer1");
  Timer1->SetEnabled(false);
  Timer1->SetInterval(1);
  Timer1->SetOnTimer([this](ui::TObject*) { Timer1Timer(); });

  OnCreate = [this](ui::TObject*) { FormCreate(); };
  OnKeyPress = [this](ui::TObject*, ui::Char& key) { FormKeyPress(key); };
  OnClose = [this](ui::TObject*, ui::TCloseAction& action) { FormClose(action); };
}

TqTimeFm::~TqTimeFm() {
  // The progress window goes with the dialog (at the latest when the
  // library is unloaded).
  progress_.reset();
}

void TqTimeFm::FormCreate() {
  SetWindowExStyle(WindowExStyle() | ui::kWsExToolWindow);
  SetClientHeight(ClientHeight() + 1);
  SetKeyPreview(true);
}

void TqTimeFm::FormKeyPress(ui::Char& key) {
  if (key == 27) Close();
}

void TqTimeFm::FormClose(ui::TCloseAction& action) {
  if (!CanClose) {
    action = ui::TCloseAction::caNone;
    return;
  }
  FreeProgress();
  action = ui::TCloseAction::caFree;
}

void TqTimeFm::etCostChange() {
  etPrice->SetText(PriceText(etCost->Value(), CommonTime));
}

void TqTimeFm::spSkinSpeedButton3Click() {
  ButtonPressed = true;
}

void TqTimeFm::PDCancel() {
  ButtonPressed = true;
}

void TqTimeFm::Timer1Timer() {
  if (progress_up_) ui::Application().ProcessMessages();
}

void TqTimeFm::ConfButtonClick() {
  try {
    ShowTimeConfigDialog();
  } catch (const UserAgentError&) {
    throw;  // reported where it happened; it ends the run
  } catch (const std::exception& e) {
    ShowMessageDialog(e.what());
  }
}

void TqTimeFm::ButtonClosesDialog() {
  Button1->OnClick = [this](ui::TObject*) { Close(); };
}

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
  progress_up_ = false;
  if (!progress_) return;
  progress_->Hide();
  progress_.reset();
}

void FreeOpenTimeForms() {
  std::vector<TqTimeFm*> open;
  for (ui::TCustomForm* form : ui::Application().Forms()) {
    if (auto* dialog = dynamic_cast<TqTimeFm*>(form)) open.push_back(dialog);
  }
  for (TqTimeFm* dialog : open) delete dialog;
}

}  // namespace norv::timing
