/*
 * Moves control values between dialogs and ini files, with one branch per control that either
 * writes or reads. ComponentValues walks the components a form owns against an in-memory file that
 * is written out once at the end; ControlValues walks the children of one control against a file
 * it uses directly. Both choose the handling by class name and use the control's name as the key.
 * On loading, the control's present value is the default, so a missing key leaves it unchanged.
 * The first entry point returns failures as text; the second lets them reach its caller.
 */
#include "module/controls/control_values.h"

#include <vector>

#include "module/base/run_folder_paths.h"
#include "module/controls/numeric_edit.h"
#include "module/controls/numeric_edit_spin.h"
#include "module/controls/silently.h"
#include "platform/base/errors.h"
#include "platform/files/file_ops.h"
#include "platform/files/run_folder.h"
#include "platform/ini/ini_file.h"
#include "platform/ui/edits.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/std_controls.h"

namespace norv {

namespace {

// A list control whose Tag is this number or lower is left out by ControlValues, even when the
// caller includes lists.
constexpr int64_t kTagExcludedFromLists = -2147483647;

// The match is on the exact name: a class derived from TPanel under another name is not a
// container here, and its children are not reached through it.
bool IsContainer(std::string_view class_name) {
  return class_name == "TPanel" || class_name == "TGroupBox" || class_name == "TPageControl" ||
         class_name == "TTabSheet";
}

// A component that is not a windowed control has no children, so the result is empty rather than
// an error.
std::vector<ui::TControl*> ChildrenOf(ui::TComponent& component) {
  if (auto* win = dynamic_cast<ui::TWinControl*>(&component)) return win->ControlList();
  return {};
}

class ComponentValues {
 public:
  // Both the file and the section are held by reference and must outlive the visitor.
  ComponentValues(ini::MemIniFile& ini, const std::string& section, uint32_t flags)
      : ini_(ini), section_(section), flags_(flags) {}

  // Follows ownership, while Visit follows the parent chain through containers. A control that
  // sits on a panel and is owned by the form is therefore met twice, and the second visit reads or
  // writes the same key again.
  void VisitTree(ui::TComponent& component) {
    Visit(component);
    for (int i = 0; i < component.ComponentCount(); ++i) VisitTree(*component.Components(i));
  }

 private:
  bool Saving() const { return (flags_ & kSaveValues) != 0; }

  void Visit(ui::TComponent& c) {
    const std::string_view cls = c.ClassName();
    const std::string& key = c.Name();
    if (IsContainer(cls)) {
      for (ui::TControl* child : ChildrenOf(c)) Visit(*child);
    } else if (cls == "TNorvSpinEdit") {
      auto& e = static_cast<TNorvSpinEdit&>(c);
      if (Saving()) {
        ini_.WriteFloat(section_, key, e.Value());
      } else {
        e.SetValue(ini_.ReadFloat(section_, key, e.Value()));
      }
    } else if (cls == "TEdit") {
      auto& e = static_cast<ui::TEdit&>(c);
      if (Saving()) {
        ini_.WriteString(section_, key, e.Text());
      } else {
        e.SetText(ini_.ReadString(section_, key, e.Text()));
      }
    } else if (cls == "TCheckBox") {
      auto& b = static_cast<ui::TCheckBox&>(c);
      if (Saving()) {
        ini_.WriteBool(section_, key, b.Checked());
      } else {
        b.SetChecked(ini_.ReadBool(section_, key, b.Checked()));
      }
    } else if (cls == "TRadioButton") {
      auto& b = static_cast<ui::TRadioButton&>(c);
      if (Saving()) {
        ini_.WriteBool(section_, key, b.Checked());
      } else {
        b.SetChecked(ini_.ReadBool(section_, key, b.Checked()));
      }
    } else if (cls == "TComboBox") {
      if ((flags_ & kSkipComboBoxes) != 0) return;
      auto& box = static_cast<ui::TComboBox&>(c);
      if (Saving()) {
        ini_.WriteInteger(section_, key, box.ItemIndex());
      } else {
        // The saved index may come from a longer list, so it is brought into the present one: with
        // 3 items a saved 7 becomes 2, and with an empty list the upper bound itself is -1,
        // meaning no selection.
        int32_t index = ini_.ReadInteger(section_, key, box.ItemIndex());
        if (index > box.Items()->Count() - 1) index = box.Items()->Count() - 1;
        if (index < -1) index = -1;
        box.SetItemIndex(index);
      }
    } else if (cls == "TSaveDialog" || cls == "TOpenDialog") {
      auto& d = static_cast<ui::TOpenDialog&>(c);
      // Just the folder is kept, not the file name. When saving with no file chosen nothing is
      // written, so a folder saved earlier stays in the file.
      if (Saving() && !d.FileName().empty()) {
        ini_.WriteString(section_, key, FileFolder(d.FileName()));
      } else if ((flags_ & kLoadDialogFolders) != 0) {
        d.SetInitialDir(ini_.ReadString(section_, key, d.InitialDir()));
      }
    }
  }

  ini::MemIniFile& ini_;
  const std::string& section_;
  uint32_t flags_;
};

class ControlValues {
 public:
  ControlValues(ini::IniFile& ini, const std::string& section, bool include_lists, bool save)
      : ini_(ini), section_(section), include_lists_(include_lists), save_(save) {}

  void Visit(ui::TControl& c) {
    const std::string_view cls = c.ClassName();
    const std::string& key = c.Name();
    const ui::ClassInfo* parent = c.ClassParent();
    // Accepts a form only when its class derives directly from TForm; a form with another class in
    // between is not walked.
    const bool direct_form = dynamic_cast<ui::TCustomForm*>(&c) != nullptr && parent != nullptr &&
                             parent->Name() == "TForm";
    if (direct_form || IsContainer(cls)) {
      for (ui::TControl* child : ChildrenOf(c)) Visit(*child);
    } else if (cls == "TEdit") {
      auto& e = static_cast<ui::TEdit&>(c);
      if (save_) {
        ini_.WriteString(section_, key, e.Text());
      } else {
        e.SetText(ini_.ReadString(section_, key, e.Text()));
      }
    } else if (cls == "TNorvNumericEdit") {
      auto& e = static_cast<TNorvNumericEdit&>(c);
      if (save_) {
        ini_.WriteFloat(section_, key, e.Value());
      } else {
        e.SetValue(ini_.ReadFloat(section_, key, e.Value()));
      }
    } else if (cls == "TCheckBox") {
      auto& b = static_cast<ui::TCheckBox&>(c);
      if (save_) {
        ini_.WriteBool(section_, key, b.Checked());
      } else {
        b.SetChecked(ini_.ReadBool(section_, key, b.Checked()));
      }
    } else if (cls == "TRadioButton") {
      auto& b = static_cast<ui::TRadioButton&>(c);
      if (save_) {
        ini_.WriteBool(section_, key, b.Checked());
      } else {
        b.SetChecked(ini_.ReadBool(section_, key, b.Checked()));
      }
    } else if (cls == "TComboBox" || cls == "TComboBoxEx" || cls == "TColorBox") {
      if (!include_lists_ || c.Tag() <= kTagExcludedFromLists) return;
      auto& box = static_cast<ui::TCustomComboBox&>(c);
      if (save_) {
        ini_.WriteInteger(section_, key, box.ItemIndex());
        return;
      }
      // Unlike ComponentValues, the index is not limited to the list beforehand. An exception from
      // reading or selecting it is caught here and the first item is selected, so one bad entry
      // does not stop the remaining controls from loading.
      try {
        box.SetItemIndex(ini_.ReadInteger(section_, key, box.ItemIndex()));
      } catch (...) {
        box.SetItemIndex(0);
      }
    }
  }

 private:
  ini::IniFile& ini_;
  const std::string& section_;
  bool include_lists_;
  bool save_;
};

}  // namespace

std::string FileFolder(const std::string& file_name) {
  // Either kind of slash counts and the last one decides: "c:\Norv\ini\a.ini" gives "c:\Norv\ini",
  // and a bare "a.ini" gives the empty text, which callers take as no folder to create.
  const size_t slash = file_name.find_last_of("\\/");
  if (slash == std::string::npos) return {};
  std::string folder = file_name.substr(0, slash);
  if (folder.empty()) return file_name.substr(0, 1);                       // "/a.plt" -> "/"
  if (folder.size() == 2 && folder[1] == ':') folder += file_name[slash];  // "C:\a.plt" -> "C:\"
  return folder;
}

// The folder is created under its mapped path, but the error names the path as the caller gave it.
void ForceFolder(const std::string& path) {
  const auto native = files::MapPath(path);
  if (!files::ForceDirectories(native)) {
    ThrowPlatformError("cannot create the folder " + path);
  }
}

std::string SaveLoadComponentValues(ui::TCustomForm& form, uint32_t flags, std::string file_name,
                                    std::string section) {
  // Remembered values are a convenience: a failure costs them and nothing
  // else, and it is only told.
  const bool save = (flags & kSaveValues) != 0;
  // Filled in before the try block because the failure texts below name the file.
  if (file_name.empty()) file_name = FormConfigIni(form.ClassName());
  try {
    if (section.empty()) section = "Form";
    const std::string folder = FileFolder(file_name);
    // Done for loading as well as saving, so a first load already creates the form's folder.
    if (!folder.empty() && !files::DirectoryExists(files::MapPath(folder))) ForceFolder(folder);
    // A save reads the whole file and writes it back: the lock keeps another
    // writer's change from falling in between and being lost.
    ini::MemIniFile ini(files::MapPath(file_name), save ? ini::MemIniFile::Lock::kUntilDestroyed
                                                        : ini::MemIniFile::Lock::kWhileWriting);
    ComponentValues values(ini, section, flags);
    values.VisitTree(form);
    // Until this call the new values exist in memory alone, so an exception during the walk leaves
    // the file as it was.
    if (save) ini.UpdateFile();
  } catch (const std::exception& e) {
    return std::string(save ? "The dialog's settings could not be saved to "
                            : "The dialog's settings could not be read from ") +
           file_name + ": " + e.what();
  } catch (...) {
    return "The dialog's settings could not be kept in " + file_name;
  }
  return {};
}

// There is no try block here: a folder that cannot be created or an ini error ends the walk, and
// controls visited before it keep what they were given.
void SaveLoadControlValues(ui::TControl& control, const std::string& file_name,
                           const std::string& section, bool include_lists, bool save) {
  const std::string folder = FileFolder(file_name);
  if (!folder.empty() && !files::DirectoryExists(files::MapPath(folder))) ForceFolder(folder);
  ini::IniFile ini(files::MapPath(file_name));
  ControlValues values(ini, section, include_lists, save);
  values.Visit(control);
}

}  // namespace norv
