/*
 * Replaces the captions, list entries and hints of a form's components with texts looked up in two
 * ini files. TranslateFormByCode drives the run: it records whether the hint file exists, opens
 * both files, then sends the components through TranslateCaptions and after that through
 * TranslateHints. Both look a component up by the NameCode of its name, and parts such as list
 * entries, columns and menu items add their position to that key. Captions and some hints pass
 * through WithRealPaths, so that run folder paths show their real place.
 */
#include "module/translate/translate_form.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "module/base/run_folder_paths.h"
#include "module/translate/language_files.h"
#include "platform/files/file_ops.h"
#include "platform/files/run_folder.h"
#include "platform/format/numbers.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/list_view.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/tool_bar.h"
#include "platform/ui/tree_view.h"
#include "platform/ui/utf8.h"

namespace norv {

namespace {

// Written by TranslateFormByCode and read by TranslateHints, so a direct call of TranslateHints
// works with the value the last form left here.
bool hint_file_exists = false;

std::string ItemKey(const std::string& key, int i) {
  return key + "_" + std::to_string(i);
}

// A text that names a file of the run folder by its fixed name ("c:\Norv\logs")
// shows where it really is ("~/.local/share/norv/logs").
std::string WithRealPaths(std::string text) {
  constexpr std::string_view kRunFolder = "c:\\norv\\";
  // Adding on the left keeps the unsigned comparison from wrapping when the text is shorter than
  // the prefix.
  for (size_t at = 0; at + kRunFolder.size() <= text.size();) {
    bool found = true;
    for (size_t i = 0; i < kRunFolder.size() && found; ++i) {
      found = std::tolower(static_cast<unsigned char>(text[at + i])) == kRunFolder[i];
    }
    if (!found) {
      ++at;
      continue;
    }
    // The path runs to the next delimiter, so a folder name with a space is cut there. A match
    // holds no delimiter itself, so end lies past at and the loop advances even when MapPath
    // throws.
    size_t end = at;
    while (end < text.size() && text[end] != ' ' && text[end] != ')' && text[end] != '#' &&
           text[end] != ',' && text[end] != '"') {
      ++end;
    }
    std::string real;
    try {
      real = files::MapPath(text.substr(at, end - at)).string();
    } catch (const std::exception&) {
      at = end;
      continue;
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
      // The slash keeps a home of "/home/ann" from matching "/home/anna/x".
      const std::string prefix = std::string(home) + "/";
      if (real.starts_with(prefix)) real = "~/" + real.substr(prefix.size());
    }
    text.replace(at, end - at, real);
    // Continues behind the inserted path, so replaced text is not searched again.
    at += real.size();
  }
  return text;
}

// Every "#" of a hint stands for a line break.
std::string HintText(std::string hint) {
  // Paths go first because "#" ends a path but a carriage return does not; the other order would
  // let a path run on into the next line of the hint.
  hint = WithRealPaths(std::move(hint));
  for (char& c : hint) {
    if (c == '#') c = '\r';
  }
  return hint;
}

// The current entry is the default, so an entry without a key keeps its text.
void TranslateStrings(ui::TStrings& items, const ini::CustomIniFile& file,
                      const std::string& section, const std::string& key) {
  for (int i = 0; i < items.Count(); ++i) {
    items.Put(i, file.ReadString(section, ItemKey(key, i), items.Strings(i)));
  }
}

}  // namespace

std::string NameCode(std::string_view name) {
  const std::u16string c = ui::Utf8ToUtf16(name);
  const int64_t n = static_cast<int64_t>(c.size());
  int64_t v = n;
  for (int64_t pair = 0; pair < 6; ++pair) {
    // Needs both units of the pair: an odd last unit enters no product, and units past the twelfth
    // count only in the sums. The sum is 64 bits wide because six products of 16-bit units can
    // exceed 32 bits.
    if (n > 2 * pair + 1) v += static_cast<int64_t>(c[2 * pair]) * c[2 * pair + 1];
  }
  for (char16_t unit : c) v += unit;
  if (n > 0) v += static_cast<int64_t>(c.front()) + c.back();
  const int32_t code = format::CheckedInt32(v, "the name code");
  std::string text;
  // One zero for each limit above the code: 23222 is below 100000 and 1000000 and becomes
  // "0023222".
  for (int32_t limit : {10, 100, 1000, 10000, 100000, 1000000}) {
    if (code < limit) text += '0';
  }
  return text + std::to_string(code);
}

bool HintFileExists() {
  return hint_file_exists;
}

// Class names are compared exactly, so a derived class with a name of its own is not translated.
// Each cast relies on the name just matched.
void TranslateCaptions(ui::TComponent& component, const ini::CustomIniFile& file,
                       const std::string& section) {
  if (component.ComponentIndex() == -1) return;
  const std::string key = NameCode(component.Name());
  const std::string_view cls = component.ClassName();
  if (cls == "TGroupBox" || cls == "TCheckBox" || cls == "TLabel" || cls == "TButton" ||
      cls == "TSpeedButton" || cls == "TRadioButton" || cls == "TTabSheet") {
    auto& control = static_cast<ui::TControl&>(component);
    control.SetCaption(WithRealPaths(file.ReadString(section, key, control.Caption())));
  } else if (cls == "TComboBox") {
    // The native box loses its selection when an entry is replaced.
    auto& box = static_cast<ui::TComboBox&>(component);
    const int selected = box.ItemIndex();
    const ui::TNotifyEvent on_change = box.OnChange;
    // Detached until the selection is back, so that neither replacing entries nor restoring the
    // index runs the form's change handler.
    box.OnChange = nullptr;
    TranslateStrings(*box.Items(), file, section, key);
    box.SetItemIndex(selected);
    box.OnChange = on_change;
  } else if (cls == "TCheckListBox") {
    TranslateStrings(*static_cast<ui::TCheckListBox&>(component).Items(), file, section, key);
  } else if (cls == "TTreeView") {
    // The key number is the node's place in the flattened tree, so adding or moving nodes before
    // translation shifts the keys of those after them.
    const std::vector<ui::TTreeNode*> nodes =
        static_cast<ui::TTreeView&>(component).Items()->Flat();
    for (size_t i = 0; i < nodes.size(); ++i) {
      nodes[i]->SetText(
          file.ReadString(section, ItemKey(key, static_cast<int>(i)), nodes[i]->Text()));
    }
  } else if (cls == "TListView") {
    ui::TListColumns& columns = *static_cast<ui::TListView&>(component).Columns();
    for (int i = 0; i < columns.Count(); ++i) {
      columns.Items(i)->SetCaption(
          file.ReadString(section, ItemKey(key, i), columns.Items(i)->Caption()));
    }
  } else if (cls == "TToolBar") {
    auto& bar = static_cast<ui::TToolBar&>(component);
    for (int i = 0; i < bar.ButtonCount(); ++i) {
      bar.Buttons(i)->SetCaption(
          file.ReadString(section, ItemKey(key, i), bar.Buttons(i)->Caption()));
    }
  } else if (cls == "TMainMenu" || cls == "TPopupMenu") {
    ui::TMenuItem& root = *static_cast<ui::TMenu&>(component).Items();
    for (int i = 0; i < root.Count(); ++i) {
      ui::TMenuItem& item = *root.Items(i);
      // Sub-items extend their parent's key: the third sub-item of the first item reads key_0_2.
      // Deeper levels are not visited.
      const std::string item_key = ItemKey(key, i);
      item.SetCaption(file.ReadString(section, item_key, item.Caption()));
      for (int j = 0; j < item.Count(); ++j) {
        ui::TMenuItem& sub = *item.Items(j);
        sub.SetCaption(file.ReadString(section, ItemKey(item_key, j), sub.Caption()));
      }
    }
  }
}

void TranslateHints(ui::TComponent& component, const ini::CustomIniFile& file,
                    const std::string& section) {
  if (component.ComponentIndex() == -1) return;
  const std::string key = NameCode(component.Name());
  const std::string_view cls = component.ClassName();
  if (cls == "TEdit") {
    auto& edit = static_cast<ui::TControl&>(component);
    // An edit falls back to its designed hint, which then also gets its line breaks and real
    // paths; only an empty result leaves the control untouched.
    const std::string h = file.ReadString(section, key, edit.Hint());
    if (!h.empty()) {
      edit.SetShowHint(true);
      edit.SetHint(HintText(h));
    }
  } else if (cls == "TCheckBox" || cls == "TLabel" || cls == "TComboBox" || cls == "TButton") {
    // With a hint file these lose their designed hints unless it has one.
    auto& control = static_cast<ui::TControl&>(component);
    // The empty default tells a missing hint from a designed one, which the test below needs to
    // decide between clearing and keeping.
    const std::string h = file.ReadString(section, key, "");
    if (!h.empty() || hint_file_exists) {
      control.SetShowHint(true);
      control.SetHint(HintText(h));
    }
  }
}

void TranslateFormByCode(ui::TCustomForm& form) {
  const auto hint_path = LanguageFilePath(kHintAiIni);
  // Set before the parent class check, so a form that is skipped below still updates the flag.
  hint_file_exists = files::FileExists(hint_path);
  const ini::MemIniFile lang(LanguageFilePath(kLangAiIni));
  const ini::MemIniFile hints(hint_path);
  const ui::ClassInfo* parent = form.ClassParent();
  if (parent == nullptr || parent->Name() != "TForm") return;
  const std::string section(form.ClassName());
  // The form's own key "-1" cannot clash with a component's, since a NameCode has at least seven
  // characters.
  form.SetCaption(lang.ReadString(section, "-1", form.Caption()));
  // Collected first, so both passes cover the components the form had before any text was changed.
  std::vector<ui::TComponent*> components;
  for (int i = 0; i < form.ComponentCount(); ++i) components.push_back(form.Components(i));
  for (ui::TComponent* c : components) TranslateCaptions(*c, lang, section);
  for (ui::TComponent* c : components) TranslateHints(*c, hints, section);
}

}  // namespace norv
