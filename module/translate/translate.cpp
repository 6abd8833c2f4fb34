/*
 * Translates texts by looking up the English text itself as the key in an ini file held in memory.
 * Translator walks an object's published properties, the objects they hold and the components it
 * owns, and sends each text through TranslateText. Results are written back into the objects, so a
 * second pass looks up the translated text, no longer the English one.
 */
#include "module/translate/translate.h"

#include <memory>
#include <set>
#include <vector>

#include "module/base/run_folder_paths.h"
#include "module/translate/language_files.h"
#include "platform/files/file_ops.h"
#include "platform/files/run_folder.h"
#include "platform/ini/ini_file.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/list_view.h"
#include "platform/ui/strings.h"
#include "platform/ui/tree_view.h"

namespace norv {

namespace {

constexpr std::string_view kLanguageSection = "Language";

std::unique_ptr<ini::MemIniFile>& LanguageFile() {
  static std::unique_ptr<ini::MemIniFile> file;
  return file;
}

std::string_view TrimControls(std::string_view text) {
  // The cast matters where char is signed: bytes from 128 up, as in UTF-8 letters, would be
  // negative there and be trimmed as control characters.
  const auto low = [](char c) { return static_cast<unsigned char>(c) < 33; };
  while (!text.empty() && low(text.front())) text.remove_prefix(1);
  while (!text.empty() && low(text.back())) text.remove_suffix(1);
  return text;
}

class Translator {
 public:
  void Properties(ui::TPersistent& object) {
    // Also ends the recursion when objects refer to each other through their properties.
    if (!visited_.insert(&object).second) return;
    for (const ui::PropertyInfo* p : ui::PublishedProperties(object)) {
      if (p->kind == ui::PropertyKind::String) {
        if (p->name == "Name" || p->ReadOnly()) continue;
        const std::string value = std::get<std::string>(p->get(object));
        const std::string translated = TranslateText(value);
        // A text with blanks around it is written back trimmed even when it has no translation: "
        // OK " becomes "OK".
        if (translated != value) p->set(object, translated);
      } else if (p->kind == ui::PropertyKind::Object) {
        auto* held = std::get<ui::TPersistent*>(p->get(object));
        if (held == nullptr) continue;
        Properties(*held);
        // Entries are not published properties, so the walk above does not reach them; the owner
        // is passed along for its selection.
        Entries(object, *held);
      }
    }
  }

  void Tree(ui::TComponent& component) {
    Properties(component);
    for (int i = 0; i < component.ComponentCount(); ++i) Tree(*component.Components(i));
  }

 private:
  // The entries of lists, trees and list views.
  void Entries(ui::TPersistent& owner, ui::TPersistent& held) {
    if (auto* strings = dynamic_cast<ui::TStrings*>(&held)) {
      auto* box = dynamic_cast<ui::TCustomComboBox*>(&owner);
      // Replacing entries can disturb a combo box's selection, so its index is saved here and set
      // again after the loop; -1 stands for no selection.
      const int selected = box != nullptr ? box->ItemIndex() : -1;
      for (int i = 0; i < strings->Count(); ++i) {
        strings->Put(i, TranslateText(strings->Strings(i)));
      }
      if (box != nullptr) box->SetItemIndex(selected);
    } else if (auto* nodes = dynamic_cast<ui::TTreeNodes*>(&held)) {
      for (ui::TTreeNode* node : nodes->Flat()) node->SetText(TranslateText(node->Text()));
    } else if (auto* items = dynamic_cast<ui::TListItems*>(&held)) {
      for (int i = 0; i < items->Count(); ++i) {
        items->Item(i)->SetCaption(TranslateText(items->Item(i)->Caption()));
      }
    }
  }

  // Shared by the whole tree walk, so a component met first through a property is not walked again
  // as an owned one.
  std::set<const ui::TPersistent*> visited_;
};

}  // namespace

void LoadLanguageFile() {
  // The path is settled here, so a language selected later shows only after the next load.
  LanguageFile() = std::make_unique<ini::MemIniFile>(LanguageFilePath(kLanguageIni));
}

void FreeLanguageFile() {
  LanguageFile().reset();
}

std::string TranslateText(std::string_view text) {
  const std::string key(TrimControls(text));
  // A text of blanks alone comes back empty, without a lookup.
  if (key.empty()) return {};
  const auto& file = LanguageFile();
  if (!file) return key;
  return file->ReadString(kLanguageSection, key, key);
}

void TranslateProperties(ui::TPersistent& object) {
  Translator().Properties(object);
}

void TranslateComponentTree(ui::TComponent& component) {
  Translator().Tree(component);
}

void TranslateFormWithTitle(ui::TCustomForm& form, const std::string& title, int /*mode*/) {
  try {
    const ui::ClassInfo* parent = form.ClassParent();
    if (!title.empty() && parent != nullptr && parent->Name() == "TForm") {
      // Runs before the walk, which then looks up the joined caption, such as "Setup - Time", as
      // one key. Each call appends the title again.
      form.SetCaption(form.Caption() + " - " + TranslateText(title));
    }
    const auto folder = files::MapPath(kLanguageIniFolder);
    // An exception here skips the walk, leaving the form with at most its caption extended.
    if (!files::DirectoryExists(folder)) files::ForceDirectories(folder);
    TranslateComponentTree(form);
  } catch (...) {
    // A form that ends partly translated still works.
  }
}

}  // namespace norv
