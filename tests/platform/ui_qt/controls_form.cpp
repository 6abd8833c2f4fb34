/*
 * Builds one window with many kinds of control and turns the events that reach them into text
 * entries in log. The constructor does nearly all the work: it makes the shared image list first,
 * because the toolbar, the combo and the list view are handed its pointer, then creates the
 * controls with Put, sets them up and attaches handlers. The handlers run later, while a test
 * drives the form, and append through Log. Tests compare those entries as exact text and aim at
 * fixed positions, so wording, names and bounds here are part of what they check.
 */
#include "tests/platform/ui_qt/controls_form.h"

namespace norv::test {

using namespace norv::ui;

NORV_UI_DEFINE_CLASS(TControlsFm, TForm)

void DrawSwatch(TBitmap& bitmap, TColor color, int size) {
  bitmap.SetSize(size, size);
  graphics::Canvas& c = *bitmap.Canvas();
  c.brush().color = ColorToRGB(color);
  c.pen().color = graphics::Rgb(64, 64, 64);
  // Inset by one pixel on each side: with the default size of 16 the corners are 1 and 15.
  c.Rectangle({1, 1, size - 1, size - 1});
}

namespace {

// Owner and parent are separate: the form owns the controls made here, while the parent is the
// window they sit in and the origin of left and top. CheckBox1 at 12,20 is therefore measured
// inside Group1, not on the form. The name matters too, since a test reports the focused control
// by it.
template <class T>
T* Put(TComponent* owner, TWinControl* parent, const char* name, int left, int top, int width,
       int height) {
  auto* c = new T(owner);
  c->SetName(name);
  c->SetParent(parent);
  c->SetBounds(left, top, width, height);
  return c;
}

// Keeps flags in log entries to one character, as in "CheckBox1.Click 1".
std::string Bool(bool b) {
  return b ? "1" : "0";
}

}  // namespace

// Where a control gets a starting value or choice and also a logging handler, the handler is
// attached after the value. Otherwise the set-up itself could add entries, and a log would no
// longer hold only what the user did.
TControlsFm::TControlsFm(TComponent* owner) : TForm(owner) {
  SetName("ControlsFm");
  SetCaption("Every control");
  SetBorderStyle(TFormBorderStyle::bsSingle);
  SetBorderIcons(biSystemMenu);
  SetPosition(TPosition::poScreenCenter);
  SetClientWidth(600);
  SetClientHeight(430);
  // Lets the form see a key before the focused control does, so typing into Edit1 also logs
  // Form.KeyPress.
  SetKeyPreview(true);
  OnKeyPress = [this](TObject*, Char& key) {
    // Codes below 32 are control characters, such as Backspace (8), Tab (9) and Enter (13), and
    // are left out of the log.
    if (key >= 32) Log("Form.KeyPress " + CharToUtf8(key));
  };
  OnMouseWheel = [this](TObject*, TShiftState, int delta, Point pos, bool& handled) {
    Log("Form.Wheel " + std::to_string(delta) + " at " + std::to_string(pos.x) + "," +
        std::to_string(pos.y));
    // Tells the caller that the form has dealt with the wheel.
    handled = true;
  };

  Swatches = new TImageList(this);
  Swatches->SetName("Swatches");
  // The order fixes the image indices: red 0, green 1, blue 2, black 3. ToolSave and "Blue pen"
  // use 2, and the rows of ListColor use their own row number, so a new colour belongs at the end.
  for (TColor c : {clRed, clGreen, clBlue, clBlack}) {
    TBitmap swatch;
    DrawSwatch(swatch, c);
    Swatches->Add(swatch);
  }

  Tools = Put<TToolBar>(this, this, "Tools", 0, 0, 600, 30);
  Tools->SetShowCaptions(true);
  Tools->SetImages(Swatches);
  ToolOpen = Put<TToolButton>(this, Tools, "ToolOpen", 4, 2, 70, 26);
  ToolOpen->SetCaption("Open");
  ToolOpen->SetImageIndex(0);
  ToolSave = Put<TToolButton>(this, Tools, "ToolSave", 76, 2, 70, 26);
  ToolSave->SetCaption("Save");
  ToolSave->SetImageIndex(2);
  ToolSave->OnClick = [this](TObject*) { Log("ToolSave.Click"); };

  Title = Put<TLabel>(this, this, "Title", 12, 40, 10, 10);
  Title->Font()->SetStyle(fsBold);
  Title->Font()->SetSize(10);
  Title->SetCaption("Every control of the model");
  Note = Put<TLabel>(this, this, "Note", 12, 62, 260, 13);
  Note->SetWordWrap(true);
  Note->Font()->SetStyle(fsItalic);
  Note->SetCaption("Each one is a native widget that follows the model both ways.");

  Edit1 = Put<TEdit>(this, this, "Edit1", 12, 100, 150, 21);
  // The text is read when the handler runs, so the entry shows the edit after the change: "4.5x"
  // once x is typed, "4.5" after Backspace.
  Edit1->OnChange = [this](TObject*) { Log("Edit1.Change " + Edit1->Text()); };
  Edit1->OnEnter = [this](TObject*) { Log("Edit1.Enter"); };
  Edit1->OnExit = [this](TObject*) { Log("Edit1.Exit"); };
  SpeedButton1 = Put<TSpeedButton>(this, this, "SpeedButton1", 168, 99, 23, 22);
  TBitmap glyph;
  DrawSwatch(glyph, clGreen, 12);
  SpeedButton1->SetGlyph(glyph);
  SpeedButton1->OnClick = [this](TObject*) { Log("SpeedButton1.Click"); };

  Combo1 = Put<TComboBox>(this, this, "Combo1", 12, 128, 150, 21);
  Combo1->SetStyle(TComboBoxStyle::csDropDownList);
  Combo1->Items()->Assign(std::vector<std::string>{"mm", "M", "inch"});
  // The first entry is chosen before OnChange is set, so two Down keys lead from 0 to 2.
  Combo1->SetItemIndex(0);
  Combo1->OnChange = [this](TObject*) {
    Log("Combo1.Change " + std::to_string(Combo1->ItemIndex()));
  };
  ColorBox1 = Put<TColorBox>(this, this, "ColorBox1", 12, 156, 150, 21);
  ColorBox1->SetSelected(clRed);
  ComboEx1 = Put<TComboBoxEx>(this, this, "ComboEx1", 12, 184, 150, 21);
  ComboEx1->SetImages(Swatches);
  ComboEx1->AddItem("Red knife", 0);
  // The second argument is an index into Swatches, not a position in the list: this item is number
  // 1 but shows image 2.
  ComboEx1->AddItem("Blue pen", 2);
  ComboEx1->SetItemIndex(1);

  Group1 = Put<TGroupBox>(this, this, "Group1", 12, 214, 260, 88);
  Group1->SetCaption("Knife");
  CheckBox1 = Put<TCheckBox>(this, Group1, "CheckBox1", 12, 20, 200, 17);
  CheckBox1->SetCaption("Overcut closed paths");
  CheckBox1->OnClick = [this](TObject*) { Log("CheckBox1.Click " + Bool(CheckBox1->Checked())); };
  Radio1 = Put<TRadioButton>(this, Group1, "Radio1", 12, 42, 200, 17);
  Radio1->SetCaption("Drag knife");
  // Both radio buttons have Group1 as parent, which makes them one group: clicking Radio2 clears
  // this one.
  Radio1->SetChecked(true);
  Radio1->OnClick = [this](TObject*) { Log("Radio1.Click"); };
  Radio2 = Put<TRadioButton>(this, Group1, "Radio2", 12, 62, 200, 17);
  Radio2->SetCaption("Tangential knife");
  Radio2->OnClick = [this](TObject*) { Log("Radio2.Click"); };

  Panel1 = Put<TPanel>(this, this, "Panel1", 12, 310, 260, 32);
  Panel1->SetBevelOuter(TPanelBevel::bvLowered);
  Panel1->SetCaption("A lowered panel");
  Progress1 = Put<TProgressBar>(this, this, "Progress1", 12, 352, 260, 16);
  Progress1->SetPosition(40);

  Pages = Put<TPageControl>(this, this, "Pages", 290, 40, 300, 190);
  PageColors = new TTabSheet(this);
  PageColors->SetName("PageColors");
  PageColors->SetCaption("Colors");
  // Sheets join through SetPageControl instead of Put, and the order of joining gives the page
  // index: PageColors is 0, PageList is 1.
  PageColors->SetPageControl(Pages);
  PageList = new TTabSheet(this);
  PageList->SetName("PageList");
  PageList->SetCaption("Lists");
  PageList->SetPageControl(Pages);
  // Runs before the switch, so the index is still that of the old page: going from the first page
  // to the second logs "Pages.Changing 0", then "Pages.Change 1". The bool is left untouched, so
  // the handler does not object to the change.
  Pages->OnChanging = [this](TObject*, bool&) {
    Log("Pages.Changing " + std::to_string(Pages->ActivePageIndex()));
  };
  Pages->OnChange = [this](TObject*) {
    Log("Pages.Change " + std::to_string(Pages->ActivePageIndex()));
  };

  ListColor = Put<TListView>(this, PageColors, "ListColor", 4, 4, 284, 150);
  ListColor->SetViewStyle(TViewStyle::vsReport);
  ListColor->SetCheckboxes(true);
  ListColor->SetRowSelect(true);
  ListColor->SetSmallImages(Swatches);
  const char* headers[] = {"Color", "Width", "Height", "Paths"};
  const int widths[] = {90, 64, 64, 50};
  // The count must match both arrays above. The widths add up to 268, which fits the 284 of the
  // list.
  for (int i = 0; i < 4; ++i) {
    TListColumn* column = ListColor->Columns()->Add();
    column->SetCaption(headers[i]);
    column->SetWidth(widths[i]);
  }
  const char* names[] = {"Red", "Green", "Blue"};
  for (int i = 0; i < 3; ++i) {
    TListItem* item = ListColor->Items()->Add();
    item->SetCaption(names[i]);
    // The caption fills the first column and the three sub-items fill the others in order; row 1
    // reads Green, 130 mm, 45 mm, 4.
    item->SubItems()->Add(std::to_string(120 + 10 * i) + " mm");
    item->SubItems()->Add(std::to_string(40 + 5 * i) + " mm");
    item->SubItems()->Add(std::to_string(3 + i));
    item->SetImageIndex(i);
    // Only row 1 starts unchecked, which leaves a test one row to tick.
    item->SetChecked(i != 1);
  }
  ListColor->OnChange = [this](TObject*, TListItem* item, TItemChange change) {
    // Other kinds of change are dropped; only changes of an item's state, such as its check or
    // selection, are logged.
    if (change != TItemChange::ctState) return;
    Log("ListColor.Change " + std::to_string(item->Index()) + " checked " + Bool(item->Checked()) +
        " selected " + Bool(item->Selected()));
  };
  ListColor->OnSelectItem = [this](TObject*, TListItem* item, bool selected) {
    Log("ListColor.Select " + std::to_string(item->Index()) + " " + Bool(selected));
  };

  ListBox1 = Put<TListBox>(this, PageList, "ListBox1", 4, 4, 90, 150);
  ListBox1->Items()->Assign(std::vector<std::string>{"first", "second", "third"});
  ListBox1->OnClick = [this](TObject*) {
    Log("ListBox1.Click " + std::to_string(ListBox1->ItemIndex()));
  };
  CheckList1 = Put<TCheckListBox>(this, PageList, "CheckList1", 98, 4, 90, 150);
  CheckList1->Items()->Assign(std::vector<std::string>{"cut", "pen", "crease"});
  CheckList1->SetChecked(0, true);
  CheckList1->OnClickCheck = [this](TObject*) { Log("CheckList1.ClickCheck"); };
  Tree1 = Put<TTreeView>(this, PageList, "Tree1", 192, 4, 96, 150);
  TTreeNode* root = Tree1->Items()->Add(nullptr, "Layers");
  Tree1->Items()->AddChild(root, "Cut");
  Tree1->Items()->AddChild(root, "Print");
  // Opens the root so that its children show as rows: Layers is 0, Cut 1, Print 2.
  root->SetExpanded(true);
  Tree1->OnChange = [this](TObject*, TTreeNode* node) { Log("Tree1.Change " + node->Text()); };

  Image1 = Put<TImage>(this, this, "Image1", 290, 240, 140, 100);
  graphics::Canvas& canvas = *Image1->Canvas();
  canvas.brush().color = graphics::Rgb(250, 250, 245);
  canvas.FillRect({0, 0, 140, 100});
  // The last two numbers are width and height, so the red covers 20..60 by 20..50. It must come
  // after the background fill, which would paint over it.
  canvas.FillRectangle(graphics::ArgbOf(graphics::kRed), {20, 20, 40, 30});
  const graphics::PointF curve[] = {{10, 90}, {40, 40}, {90, 110}, {130, 30}};
  canvas.DrawBeziers(graphics::ArgbOf(graphics::Rgb(0, 0, 200)), 2, curve);
  Image1->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int x, int y) {
    Log("Image1.Down " + std::to_string(x) + "," + std::to_string(y));
  };
  Image1->OnMouseMove = [this](TObject*, TShiftState shift, int x, int y) {
    // The suffix tells a drag from a plain move: it appears only while the left button is held.
    Log("Image1.Move " + std::to_string(x) + "," + std::to_string(y) +
        ((shift & ssLeft) != 0 ? " left" : ""));
  };
  Image1->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int x, int y) {
    Log("Image1.Up " + std::to_string(x) + "," + std::to_string(y));
  };
  Image1->OnMouseEnter = [this](TObject*) { Log("Image1.Enter"); };
  Image1->OnMouseLeave = [this](TObject*) { Log("Image1.Leave"); };

  Scroll1 = Put<TScrollBox>(this, this, "Scroll1", 440, 240, 150, 100);
  ScrollLabel = Put<TLabel>(this, Scroll1, "ScrollLabel", 8, 8, 10, 10);
  ScrollLabel->SetCaption("Scrolled content");
  // Placed at 160 in a box only 100 high, so that there is something to scroll to.
  auto* far = Put<TLabel>(this, Scroll1, "ScrollFar", 8, 160, 10, 10);
  far->SetCaption("far below");

  ButtonOK = Put<TButton>(this, this, "ButtonOK", 420, 392, 80, 25);
  ButtonOK->SetCaption("OK");
  ButtonOK->SetDefault(true);
  // Together with SetDefault, this lets Enter click the button and end ShowModal with mrOk.
  ButtonOK->SetModalResult(mrOk);
  ButtonOK->OnClick = [this](TObject*) { Log("ButtonOK.Click"); };
  ButtonCancel = Put<TBitBtn>(this, this, "ButtonCancel", 510, 392, 80, 25);
  ButtonCancel->SetKind(TBitBtnKind::bkCancel);

  Timer1 = new TTimer(this);
  Timer1->SetName("Timer1");
  // Kept off, so no clock tick can add to a run.
  Timer1->SetEnabled(false);
}

}  // namespace norv::test
