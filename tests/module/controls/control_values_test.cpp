/*
 * Checks how the values of a form's controls are kept in ini files, with a run folder standing in
 * for the installation folder. Two procedures are covered, each of which both saves and loads:
 * SaveLoadComponentValues finds its file through the form's class name and is steered by flags,
 * while SaveLoadControlValues is given a file and a section. The tests set controls, save, compare
 * the ini text, and then load into a new form or from a file written by hand. The two procedures
 * keep different kinds of controls, which the expected texts spell out.
 */
#include "module/controls/control_values.h"

#include <gtest/gtest.h>

#include "module/controls/numeric_edit.h"
#include "module/controls/numeric_edit_spin.h"
#include "platform/files/run_folder.h"
#include "platform/ini/ini_file.h"
#include "platform/ui/ui.h"
#include "tests/support/headless_ui.h"

namespace norv {

// A class derived from the edit under its own name: not stored.
class TMyEdit : public ui::TEdit {
  NORV_UI_CLASS(TMyEdit)

 public:
  using ui::TEdit::TEdit;
};
NORV_UI_DEFINE_CLASS(TMyEdit, ui::TEdit)

// A dialog with one control of each kind the persistence knows.
class TValuesTestFm : public ui::TForm {
  NORV_UI_CLASS(TValuesTestFm)

 public:
  // The order of creation matters: the saved keys are expected in the same order. The edits sit
  // inside the panel, so the tests also cover controls that are not direct children of the form.
  explicit TValuesTestFm(ui::TComponent* owner) : ui::TForm(owner) {
    panel = Add<ui::TPanel>("Panel1", this);
    edit = Add<ui::TEdit>("Edit1", panel);
    my_edit = Add<TMyEdit>("MyEdit1", panel);
    check = Add<ui::TCheckBox>("Check1", this);
    combo = Add<ui::TComboBox>("Combo1", this);
    // Three entries make 2 the highest valid index, which the test of stored indexes depends on.
    combo->Items()->Assign(std::vector<std::string>{"No", "Horizontal", "Vertical"});
    spin = Add<TNorvSpinEdit>("Spin1", this);
    spin->SetValueType(vtFloat);
    numeric = Add<TNorvNumericEdit>("Numeric1", this);
    numeric->SetValueType(vtFloat);
    numeric->SetMinValue(0);
    // A stored 5000 has to come back as 1000 because of this limit.
    numeric->SetMaxValue(1000);
    // The dialog is a component without a parent, so it cannot go through Add, which calls
    // SetParent.
    save = new ui::TSaveDialog(this);
    save->SetName("SaveDialog1");
  }
  template <class T>
  T* Add(const char* name, ui::TWinControl* parent) {
    // The form owns every control whatever its parent is; the parent only decides where it is
    // shown.
    auto* c = new T(this);
    c->SetName(name);
    c->SetParent(parent);
    return c;
  }
  ui::TPanel* panel;
  ui::TEdit* edit;
  TMyEdit* my_edit;
  ui::TCheckBox* check;
  ui::TComboBox* combo;
  TNorvSpinEdit* spin;
  TNorvNumericEdit* numeric;
  ui::TSaveDialog* save;
};
NORV_UI_DEFINE_CLASS(TValuesTestFm, ui::TForm)

namespace {

using test::UiRunFolderTest;
// The folder carries the class name of the form, so renaming the class changes this path.
constexpr const char* kConfig = "Norv6/ini/TValuesTestFm/config.ini";

TEST_F(UiRunFolderTest, FirstRunLeavesTheDesignAndSavingCreatesTheFile) {
  auto form = ui::CreateForm<TValuesTestFm>();
  form->edit->SetText("designed");
  // There is no file yet, and loading must then leave the designed text and the empty selection
  // alone instead of clearing them.
  SaveLoadComponentValues(*form, kLoadDialogFolders, "", "");
  EXPECT_EQ(form->edit->Text(), "designed");
  EXPECT_EQ(form->combo->ItemIndex(), -1);

  form->edit->SetText("12 mm");
  form->my_edit->SetText("not kept");
  form->check->SetChecked(true);
  form->combo->SetItemIndex(1);
  form->spin->SetValue(2.5);
  form->numeric->SetValue(7);  // the numeric edit is not kept by this procedure
  form->save->SetFileName("C:\\Work\\a.plt");
  SaveLoadComponentValues(*form, kSaveValues, "", "");
  // The dialog is stored as the folder of its file name, without a.plt. The derived edit and the
  // numeric edit are missing although both were set.
  EXPECT_EQ(run_folder_.Read(kConfig),
            "[Form]\nEdit1=12 mm\nCheck1=1\nCombo1=1\nSpin1=2.5\nSaveDialog1=C:\\Work\n");

  auto again = ui::CreateForm<TValuesTestFm>();
  // Flags of 0 mean loading, without the dialog folders.
  SaveLoadComponentValues(*again, 0, "", "");
  EXPECT_EQ(again->edit->Text(), "12 mm");
  EXPECT_TRUE(again->check->Checked());
  EXPECT_EQ(again->combo->ItemIndex(), 1);
  EXPECT_EQ(again->spin->Value(), 2.5);
  EXPECT_EQ(again->my_edit->Text(), "");
  EXPECT_EQ(again->save->InitialDir(), "");  // folders only with their flag
  SaveLoadComponentValues(*again, kLoadDialogFolders, "", "");
  EXPECT_EQ(again->save->InitialDir(), "C:\\Work");
}

TEST_F(UiRunFolderTest, StoredComboIndexesAreBroughtIntoTheList) {
  auto form = ui::CreateForm<TValuesTestFm>();
  // An index past the end is brought down to the last entry, 7 to 2, and one below the range goes
  // to -1, which means no selection.
  run_folder_.Write(kConfig, "[Form]\nCombo1=7\n");
  SaveLoadComponentValues(*form, 0, "", "");
  EXPECT_EQ(form->combo->ItemIndex(), 2);
  run_folder_.Write(kConfig, "[Form]\nCombo1=-5\n");
  form->combo->SetItemIndex(1);
  SaveLoadComponentValues(*form, 0, "", "");
  EXPECT_EQ(form->combo->ItemIndex(), -1);
  run_folder_.Write(kConfig, "[Form]\nCombo1=0\n");
  // The file now holds a valid 0, so an index still at -1 shows that the combo box was skipped and
  // not corrected.
  SaveLoadComponentValues(*form, kSkipComboBoxes, "", "");
  EXPECT_EQ(form->combo->ItemIndex(), -1);
}

TEST_F(UiRunFolderTest, AFailingSaveWritesNothing) {
  auto form = ui::CreateForm<TValuesTestFm>();
  // A file with the folder's name makes it impossible to create the folder for config.ini.
  run_folder_.Write("Norv6/ini/TValuesTestFm", "a file where the folder belongs");
  SaveLoadComponentValues(*form, kSaveValues, "", "");  // swallowed
  EXPECT_EQ(run_folder_.Read("Norv6/ini/TValuesTestFm"), "a file where the folder belongs");
}

TEST_F(UiRunFolderTest, ControlValuesInANamedFileAndSection) {
  const std::string file = "c:\\Norv\\ini\\AI\\Plot\\qPLOTPROFILESR4.ini";
  auto form = ui::CreateForm<TValuesTestFm>();
  form->edit->SetText("fast");
  form->numeric->SetValue(250);
  form->spin->SetValue(3);
  form->combo->SetItemIndex(2);
  form->combo->SetTag(-2147483647);
  // The first flag includes the combo boxes, the second chooses saving over loading.
  SaveLoadControlValues(*form, file, "Vinyl", true, true);
  // The reverse of the other procedure: the numeric edit is kept and the spin edit is not. The
  // combo box is missing because of its tag, even though lists are included.
  EXPECT_EQ(run_folder_.Read("ini/AI/Plot/qPLOTPROFILESR4.ini"),
            "[Vinyl]\nEdit1=fast\nCheck1=0\nNumeric1=250\n");
  form->combo->SetTag(0);
  SaveLoadControlValues(*form, file, "Vinyl", false, true);  // lists left out
  EXPECT_EQ(run_folder_.Read("ini/AI/Plot/qPLOTPROFILESR4.ini"),
            "[Vinyl]\nEdit1=fast\nCheck1=0\nNumeric1=250\n");
  // The combo box is written only when the flag includes lists and its tag does not exclude it.
  SaveLoadControlValues(*form, file, "Vinyl", true, true);
  EXPECT_NE(run_folder_.Read("ini/AI/Plot/qPLOTPROFILESR4.ini").find("Combo1=2"),
            std::string::npos);

  run_folder_.Write("ini/AI/Plot/qPLOTPROFILESR4.ini",
                    "[Vinyl]\nNumeric1=5000\nCombo1=1\nEdit1=slow\n");
  auto loaded = ui::CreateForm<TValuesTestFm>();
  loaded->combo->SetTag(-2147483647);
  SaveLoadControlValues(*loaded, file, "Vinyl", true, false);
  EXPECT_EQ(loaded->numeric->Value(), 1000);  // limited as the value setter limits
  EXPECT_EQ(loaded->edit->Text(), "slow");
  EXPECT_EQ(loaded->combo->ItemIndex(), -1);  // its tag keeps it out
  // One more than the excluding value, so the exact number counts and not simply a large negative
  // tag.
  loaded->combo->SetTag(-2147483646);
  SaveLoadControlValues(*loaded, file, "Vinyl", true, false);
  EXPECT_EQ(loaded->combo->ItemIndex(), 1);
}

TEST_F(UiRunFolderTest, ForceFolderCreatesEveryMissingFolder) {
  // The drive path lands in the run folder, where several levels are created by one call.
  ForceFolder("C:\\Norv\\Norv6\\ini\\TWeedingLinesFm");
  EXPECT_TRUE(
      std::filesystem::is_directory(run_folder_.Home() / "Norv6" / "ini" / "TWeedingLinesFm"));
  EXPECT_EQ(FileFolder("C:\\Work\\a.plt"), "C:\\Work");
  EXPECT_EQ(FileFolder("/home/sign/a.plt"), "/home/sign");
  // The root keeps its backslash, since "C:" alone would mean the current folder of the drive. A
  // bare file name has no folder and gives an empty text.
  EXPECT_EQ(FileFolder("C:\\a.plt"), "C:\\");
  EXPECT_EQ(FileFolder("a.plt"), "");
}

}  // namespace
}  // namespace norv
