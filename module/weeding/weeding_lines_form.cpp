/*
 * Runs a modal dialog that builds weeding lines or boxes around the selected shapes, previews them
 * and puts the accepted result into the document. RunWeedingLines fills a generator with the
 * selection, then creates the form, which holds only a reference to that generator and so must be
 * destroyed before it. Each of the two apply buttons copies the fields into the generator's
 * parameters and starts a run, whose outcome reaches the preview through the display the form
 * lends to the generator. The document is written to only when the result button is clicked. Field
 * values are restored before the dialog opens and saved when it ends.
 */
#include "module/weeding/weeding_lines_form.h"

#include <exception>
#include <string>

#include "module/controls/control_values.h"
#include "module/controls/form_builder.h"
#include "module/controls/norv_dialogs.h"
#include "module/controls/run_guard.h"
#include "module/controls/silently.h"
#include "module/shapes_host/shape_writer.h"
#include "module/shapes_host/shapes_class_form.h"
#include "module/translate/translate.h"

namespace norv {

namespace {

using weeding::SeparatorsMode;

constexpr char kTitle[] = "Weeding lines";
constexpr char kEscape = 27;
// The preview keeps this much of its panel free at every edge, pixels.
constexpr int kPreviewInset = 4;
// Width of the two parameter group boxes, pixels.
constexpr int kGroupWidth = 250;
// Rows of the group boxes: a caption at the left, its field at kFieldLeft.
constexpr int kRowTop = 20;
constexpr int kRowStep = 28;
constexpr int kCaptionLeft = 12;
constexpr int kFieldLeft = 150;
constexpr int kFieldWidth = 85;
// Clears the lowest row in use: a check box on row 3 starts at 20 + 3 * 28 + 4 = 108 and ends at
// 125.
constexpr int kApplyTop = 140;
// The largest lengths, mm.
constexpr double kMaxLength = 1000;
constexpr double kMaxShortening = 100;

// The extra 4 pixels lower the text to the middle of the field beside it: on row 1 the field
// starts at 48 and its caption at 52.
ui::TLabel* AddCaption(const forms::FormBuilder& build, ui::TWinControl& parent, const char* name,
                       int row, const char* caption) {
  auto* label = build.Add<ui::TLabel>(parent, name);
  label->SetCaption(caption);
  label->SetLeft(kCaptionLeft);
  label->SetTop(kRowTop + row * kRowStep + 4);
  return label;
}

// A length field: millimetres whatever unit it shows.
TNorvSpinEdit* AddLength(const forms::FormBuilder& build, ui::TWinControl& parent, const char* name,
                         int row, double max_value) {
  auto* edit = build.Add<TNorvSpinEdit>(parent, name);
  edit->SetValueType(vtFloat);
  edit->SetDecimal(static_cast<uint8_t>(kWeedingBaseDecimals));
  edit->SetEnableConvert(true);
  edit->SetConvertTo(ctMM);
  edit->SetIncrement(1.0);
  edit->SetMinValue(0);
  edit->SetMaxValue(max_value);
  edit->SetValue(0);
  edit->SetBounds(kFieldLeft, kRowTop + row * kRowStep, kFieldWidth, 21);
  return edit;
}

// A check box on the row below the fields, under their captions.
ui::TCheckBox* AddCheck(const forms::FormBuilder& build, ui::TWinControl& parent, const char* name,
                        int row, const char* caption) {
  auto* check = build.Add<ui::TCheckBox>(parent, name);
  check->SetCaption(caption);
  check->SetBounds(kCaptionLeft, kRowTop + row * kRowStep + 4, 200, 17);
  return check;
}

// One of the parameter group boxes side by side at the left.
ui::TGroupBox* AddColumn(const forms::FormBuilder& build, ui::TWinControl& parent, const char* name,
                         const char* caption) {
  auto* group = build.Add<ui::TGroupBox>(parent, name);
  group->SetCaption(caption);
  // Fields end at 150 + 85 = 235, which leaves 15 pixels to the right edge. Only the width is set,
  // because alLeft takes the height from the parent.
  group->SetWidth(kGroupWidth);
  group->SetAlign(ui::TAlign::alLeft);
  return group;
}

// Builds a pick-only list with its first item selected. Callers' handlers cast the item index to
// an enum, so the order of items carries meaning and must not be changed alone. The items go in
// before the index is set, as an empty list has no item 0.
ui::TComboBox* AddList(const forms::FormBuilder& build, ui::TWinControl& parent, const char* name,
                       int left, int row, std::initializer_list<const char*> items) {
  auto* list = build.Add<ui::TComboBox>(parent, name);
  list->SetStyle(ui::TComboBoxStyle::csDropDownList);
  for (const char* item : items) list->Items()->Add(item);
  list->SetItemIndex(0);
  list->SetBounds(left, kRowTop + row * kRowStep, kFieldWidth, 21);
  return list;
}

ui::TButton* AddButton(const forms::FormBuilder& build, ui::TWinControl& parent, const char* name,
                       int left, int width, const char* caption) {
  auto* button = build.Add<ui::TButton>(parent, name);
  button->SetCaption(caption);
  button->SetBounds(left, kApplyTop, width, 28);
  return button;
}

// Marks which kind of result is the current one. Each run replaces the other kind's result, so the
// two labels always change together.
void ShowApplied(ui::TLabel& applied, ui::TLabel& discarded) {
  applied.Font()->SetStyle(ui::fsBold);
  discarded.Font()->SetStyle(ui::fsStrikeOut);
}

}  // namespace

NORV_UI_DEFINE_CLASS(TWeedingLinesFm, ui::TForm)

TWeedingLinesFm::TWeedingLinesFm(ui::TComponent* owner, weeding::TWeedingGenerator& generator)
    : ui::TForm(owner), generator_(generator) {
  forms::SetUpDialog(*this, "WeedingLinesFm", "Norv 6", ui::TFormBorderStyle::bsSingle,
                     ui::biSystemMenu);
  // Lets the form see keys before the focused control does, so Escape closes the dialog from
  // inside a field too.
  SetKeyPreview(true);
  Font()->SetName("Tahoma");
  Font()->SetSize(8);
  SetClientWidth(kWeedingFormWidth);
  SetClientHeight(kWeedingFormHeight);

  const forms::FormBuilder build(*this);
  // Behind the preview panel: made first, so the panel covers it.
  Dummy = build.Add<TNorvSpinEdit>(*this, "Dummy");
  Dummy->SetValueType(vtFloat);
  Dummy->SetEnableConvert(true);
  Dummy->SetBounds(20, 20, kFieldWidth, 21);
  // Kept out of the Tab order; it gets the focus only from PreviewImageMouseEnter.
  Dummy->SetTabStop(false);

  ParametersPanel = build.Add<ui::TPanel>(*this, "ParametersPanel");
  ParametersPanel->SetCaption("");
  ParametersPanel->SetHeight(kWeedingParametersHeight);
  ParametersPanel->SetAlign(ui::TAlign::alBottom);

  PreviewPanel = build.Add<ui::TPanel>(*this, "PreviewPanel");
  PreviewPanel->SetCaption("");
  PreviewPanel->SetAlign(ui::TAlign::alClient);
  PreviewImage = build.Add<TNorvPreviewImage>(*PreviewPanel, "PreviewImage");
  PreviewImage->OnMouseEnter = forms::Calls(*this, &TWeedingLinesFm::PreviewImageMouseEnter);
  PreviewImage->OnMouseLeave = forms::Calls(*this, &TWeedingLinesFm::PreviewImageMouseLeave);
  PreviewPanel->OnResize = forms::Calls(*this, &TWeedingLinesFm::PlacePreviewImage);
  // Gives the picture its first bounds without waiting for a resize event.
  PlacePreviewImage();

  FL8F_MainPosition = AddColumn(build, *ParametersPanel, "FL8F_MainPosition", "Auto lines");
  Label1 = AddCaption(build, *FL8F_MainPosition, "Label1", 0, "Increase outward");
  WLA_gap = AddLength(build, *FL8F_MainPosition, "WLA_gap", 0, kMaxLength);
  Label2 = AddCaption(build, *FL8F_MainPosition, "Label2", 1, "Make shorter");
  WLA_shorter = AddLength(build, *FL8F_MainPosition, "WLA_shorter", 1, kMaxShortening);
  Label3 = AddCaption(build, *FL8F_MainPosition, "Label3", 2, "Add separators");
  // WLA_ApplyClick casts the index to SeparatorsMode, so these items must stay in the order of
  // that enum.
  WLA_Separators = AddList(build, *FL8F_MainPosition, "WLA_Separators", kFieldLeft, 2,
                           {"No", "Horizontal", "Vertical", "Both"});
  WLA_BB = AddCheck(build, *FL8F_MainPosition, "WLA_BB", 3, "Draw bound box");
  // Starts at 135 and is 100 wide, so its right edge meets that of the fields at 235.
  WLA_Apply = AddButton(build, *FL8F_MainPosition, "WLA_Apply", kFieldLeft - 15, kFieldWidth + 15,
                        "Apply lines");
  WLA_Apply->OnClick = forms::Calls(*this, &TWeedingLinesFm::WLA_ApplyClick);

  GroupBox2 = AddColumn(build, *ParametersPanel, "GroupBox2", "Auto boxes");
  Label4 = AddCaption(build, *GroupBox2, "Label4", 0, "Increase box width");
  WBA_width = AddLength(build, *GroupBox2, "WBA_width", 0, kMaxLength);
  Label5 = AddCaption(build, *GroupBox2, "Label5", 1, "Increase box height");
  WBA_height = AddLength(build, *GroupBox2, "WBA_height", 1, kMaxLength);
  WBA_Auto = AddCheck(build, *GroupBox2, "WBA_Auto", 2, "Search best direction");
  WBA_Auto->SetChecked(true);
  WBA_Apply =
      AddButton(build, *GroupBox2, "WBA_Apply", kFieldLeft - 15, kFieldWidth + 15, "Apply boxes");
  WBA_Apply->OnClick = forms::Calls(*this, &TWeedingLinesFm::WBA_ApplyClick);

  GroupBox1 = build.Add<ui::TGroupBox>(*ParametersPanel, "GroupBox1");
  GroupBox1->SetCaption("Options");
  GroupBox1->SetAlign(ui::TAlign::alClient);
  Label6 = AddCaption(build, *GroupBox1, "Label6", 0, "Units");
  // ecUnitsChange casts the index to TNorvConvertType, so the items follow that enum, with inch,
  // index 2, as the last one.
  ecUnits = AddList(build, *GroupBox1, "ecUnits", 100, 0, {"mm", "M", "inch"});
  ecUnits->OnChange = forms::Calls(*this, &TWeedingLinesFm::ecUnitsChange);
  WLA_Label = AddCaption(build, *GroupBox1, "WLA_Label", 2, "Lines was applied");
  // Both labels start struck out, since nothing has been applied yet.
  WLA_Label->Font()->SetStyle(ui::fsStrikeOut);
  WBA_Label = AddCaption(build, *GroupBox1, "WBA_Label", 3, "Boxes was applied");
  WBA_Label->Font()->SetStyle(ui::fsStrikeOut);
  Button1 =
      AddButton(build, *GroupBox1, "Button1", kCaptionLeft, 2 * kFieldWidth + 60, "Apply result");
  Button1->Font()->SetStyle(ui::fsBold);
  // A click also ends ShowModal, but only after Button1Click has returned, so the shapes are
  // written while the dialog still exists.
  Button1->SetModalResult(ui::mrOk);
  Button1->OnClick = forms::Calls(*this, &TWeedingLinesFm::Button1Click);

  display_ = std::make_unique<weeding::PreviewResultDisplay>(*PreviewImage);
  // The generator keeps a plain pointer, while the form owns the display; the destructor takes it
  // back.
  generator_.Display(display_.get());

  OnCreate = forms::Calls(*this, &TWeedingLinesFm::FormCreate);
  OnKeyPress = [this](ui::TObject* sender, ui::Char& key) { FormKeyPress(sender, key); };
  OnMouseWheel = [this](ui::TObject* sender, ui::TShiftState shift, int delta, ui::Point pos,
                        bool& handled) { FormMouseWheel(sender, shift, delta, pos, handled); };
}

TWeedingLinesFm::~TWeedingLinesFm() {
  // The generator outlives the form, and display_ is destroyed right after this body, so the
  // pointer must be cleared here or it would dangle.
  generator_.Display(nullptr);
}

// Centres the picture by taking the inset off twice in each direction: a 400 by 300 panel gives a
// 392 by 292 picture at 4, 4.
void TWeedingLinesFm::PlacePreviewImage() {
  PreviewImage->SetBounds(kPreviewInset, kPreviewInset,
                          PreviewPanel->ClientWidth() - 2 * kPreviewInset,
                          PreviewPanel->ClientHeight() - 2 * kPreviewInset);
}

void TWeedingLinesFm::FormCreate(ui::TObject*) {
  forms::PrepareDialog(*this);
}

void TWeedingLinesFm::FormKeyPress(ui::TObject*, ui::Char& key) {
  // Closing this way skips Button1Click, so the document stays as it was.
  if (key == static_cast<ui::Char>(kEscape)) Close();
}

void TWeedingLinesFm::FormMouseWheel(ui::TObject*, ui::TShiftState, int wheel_delta, ui::Point,
                                     bool&) {
  // Only the direction is passed on, not the distance: a delta of -120 sends true, 120 sends
  // false.
  PreviewImage->SendWheel(wheel_delta < 0);
}

void TWeedingLinesFm::PreviewImageMouseEnter(ui::TObject*) {
  PreviewImage->prMouseIn = true;
  // Wheel messages go to the focused control, so moving the focus here keeps a turn over the
  // picture from changing a parameter field. SetFocus raises an error on a control that cannot
  // take the focus, hence the test.
  if (Dummy->CanFocus()) Dummy->SetFocus();
}

void TWeedingLinesFm::PreviewImageMouseLeave(ui::TObject*) {
  PreviewImage->prMouseIn = false;
}

void TWeedingLinesFm::ecUnitsChange(ui::TObject*) {
  const int index = ecUnits->ItemIndex();
  // The index is -1 when nothing is selected; the fields then keep their present unit.
  if (index < 0 || index > ctInch) return;
  SetSpinEditsUnits(*this, static_cast<TNorvConvertType>(index), kWeedingBaseDecimals);
}

// Shared by both apply handlers, so a lines run also starts with the box values now in the fields.
void TWeedingLinesFm::ReadBoxesParameters() {
  weeding::TAutoBoxesParameters& boxes = generator_.Parameters.Boxes;
  boxes.WidthIncrease = WBA_width->Value();
  boxes.HeightIncrease = WBA_height->Value();
  boxes.SearchBestDirection = WBA_Auto->Checked();
}

void TWeedingLinesFm::WLA_ApplyClick(ui::TObject*) {
  const RunGuard guard(running_);
  // Both handlers share running_, so a click on either button that arrives during a run returns
  // here, before it can change the parameters in use.
  if (!guard.Held()) return;
  weeding::TAutoLinesParameters& lines = generator_.Parameters.Lines;
  lines.OutwardIncrease = WLA_gap->Value();
  lines.Shortening = WLA_shorter->Value();
  lines.DrawFrame = WLA_BB->Checked();
  const int mode = WLA_Separators->ItemIndex();
  // An index outside the enum, such as -1 for no selection, falls back to No rather than being
  // cast to a value that has no name; index 0 gives No as well.
  lines.Separators = mode >= 0 && mode <= static_cast<int>(SeparatorsMode::Both)
                         ? static_cast<SeparatorsMode>(mode)
                         : SeparatorsMode::No;
  ReadBoxesParameters();
  // A failed run ends silently; what it built stays in the result.
  Silently([&] { generator_.MakeWeedingLines(); });
  ShowApplied(*WLA_Label, *WBA_Label);
}

void TWeedingLinesFm::WBA_ApplyClick(ui::TObject*) {
  const RunGuard guard(running_);
  if (!guard.Held()) return;
  // The lines parameters are not touched, so they keep the values of the last lines run.
  ReadBoxesParameters();
  // As for the lines.
  Silently([&] { generator_.MakeWeedingBoxes(); });
  ShowApplied(*WBA_Label, *WLA_Label);
}

void TWeedingLinesFm::Button1Click(ui::TObject*) {
  // Every run empties both results, so at most one of them holds shapes.
  if (generator_.LineShapes().ShapeCount() > 0) CreateShapeInDocument(generator_.LineShapes());
  if (generator_.BoxShapes().ShapeCount() > 0) CreateShapeInDocument(generator_.BoxShapes());
}

void RunWeedingLines() {
  weeding::TWeedingGenerator generator;
  CollectSelectionWithProgress(generator.SourceShapes(), true, true);
  // With nothing to work on, the dialog is never created and the saved settings stay untouched.
  if (generator.SourceShapes().ShapeCount() == 0) return;
  WarnOfNotCurveItems();

  // Declared after the generator, so it is destroyed first, as its destructor still calls the
  // generator.
  auto form = ui::CreateForm<TWeedingLinesFm>(generator);
  TranslateFormWithTitle(*form, kTitle, 0);
  // Shows the bare source shapes until the first run.
  weeding::ShowShapesInPreview(*form->PreviewImage, generator.SourceShapes(), true);
  // Must follow the constructor, whose default values would otherwise overwrite the restored ones.
  SaveLoadComponentValues(*form, kLoadDialogFolders, "", "");
  // The fields show the unit the settings brought back.
  form->ecUnitsChange(form.get());

  // However the dialog ends, even by an error, its values are kept.
  struct SaveValues {
    // The guard is declared after the form and so is destroyed before it, while the controls it
    // reads still exist.
    TWeedingLinesFm& form;
    ~SaveValues() {
      // An empty string means that the values were saved; otherwise it holds the message to show.
      const std::string failed = SaveLoadComponentValues(form, kSaveValues, "", "");
      // The user is told, unless an error is ending the run already; the
      // message itself may fail no further.
      if (!failed.empty() && std::uncaught_exceptions() == 0) {
        Silently([&] { ShowMessageDialog(failed); });
      }
    }
  } save{*form};
  form->ShowModal();
}

}  // namespace norv
