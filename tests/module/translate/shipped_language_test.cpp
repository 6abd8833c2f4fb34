// The language files the installation ships, against every form of the
// module: each caption, list entry and hint that a form's translation reads
// has its entry in the English and in the German files, every message the
// module shows has its entry, and with the English files no form or message
// shows a design text that is not English.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "module/about/conf_form.h"
#include "module/base/run_folder_paths.h"
#include "module/plot/dialog/plot_adv_form.h"
#include "module/plot/dialog/plot_form.h"
#include "module/shapes_host/shapes_class_form.h"
#include "module/time/time_config_form.h"
#include "module/time/time_form.h"
#include "module/time/time_progress_form.h"
#include "module/translate/language_files.h"
#include "module/translate/message_table.h"
#include "module/translate/translate.h"
#include "module/translate/translate_form.h"
#include "module/weeding/weeding_generator.h"
#include "module/weeding/weeding_lines_form.h"
#include "platform/base/errors.h"
#include "platform/files/run_folder.h"
#include "platform/ini/ini_file.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/list_view.h"
#include "platform/ui/std_controls.h"
#include "tests/support/headless_ui.h"

namespace norv {
namespace {

namespace fs = std::filesystem;

// A text of a form as one way of translation reads it.
struct FormText {
  std::string key;   // LangAI: the name code (with "_" and the entry); Language: the text
  std::string name;  // the component, for the message
  std::string text;  // what the form shows
};

struct ShippedForm {
  const char* section;  // the form's class name
  bool by_code;         // LangAI way; otherwise the Language way
  std::function<std::unique_ptr<ui::TCustomForm>()> create;
  std::string title = {};  // Language way: the title its caption is extended by
  std::vector<std::string> by_code_texts = {};  // components whose text code sets after creation
};

weeding::TWeedingGenerator& Generator() {
  static weeding::TWeedingGenerator generator;
  return generator;
}

std::vector<ShippedForm> Forms() {
  return {
      {"TqPlotFm4", true, [] { return ui::CreateForm<TqPlotFm4>(); }},
      {"TPlotAdvFm", true, [] { return ui::CreateForm<TPlotAdvFm>(); }},
      {"TqTimeFm", true, [] { return ui::CreateForm<timing::TqTimeFm>(); }},
      {"TTimeConfigFm", true, [] { return ui::CreateForm<timing::TTimeConfigFm>(); }},
      {"TTimeProgressFm", true, [] { return ui::CreateForm<timing::TTimeProgressFm>(); }},
      // The module's name and version are not texts to translate.
      {"TConfFm",
       true,
       [] { return ui::CreateForm<TConfFm>(); },
       "",
       {"LabelName", "LabelVersion"}},
      {"TWeedingLinesFm", false, [] { return ui::CreateForm<TWeedingLinesFm>(Generator()); },
       "Weeding lines"},
      {"TShapeClassFm", false, [] { return ui::CreateForm<TShapeClassFm>(); }, "Processing"},
  };
}

bool IsCaptionClass(std::string_view cls) {
  return cls == "TGroupBox" || cls == "TCheckBox" || cls == "TLabel" || cls == "TButton" ||
         cls == "TSpeedButton" || cls == "TRadioButton" || cls == "TTabSheet";
}

std::string Trimmed(const std::string& text) {
  const size_t b = text.find_first_not_of(" \t\r\n");
  const size_t e = text.find_last_not_of(" \t\r\n");
  return b == std::string::npos ? std::string() : text.substr(b, e - b + 1);
}

// Every caption and list entry a form shows: the form's caption, the
// captions of the classes the translation sets, combo items and list view
// columns. Empty texts (filled in by code) are left out.
std::vector<FormText> Captions(ui::TCustomForm& form, const ShippedForm& shipped) {
  const bool by_code = shipped.by_code;
  std::vector<FormText> texts;
  const auto add = [&](const std::string& code, const std::string& name, const std::string& text) {
    if (Trimmed(text).empty()) return;
    const auto& skip = shipped.by_code_texts;
    if (std::find(skip.begin(), skip.end(), name) != skip.end()) return;
    texts.push_back({by_code ? code : Trimmed(text), name, text});
  };
  // A titled form's caption is its design caption, " - " and the title, of
  // which only the title is a text to translate.
  add("-1", "(form)", shipped.title.empty() ? form.Caption() : shipped.title);
  for (int i = 0; i < form.ComponentCount(); ++i) {
    ui::TComponent& c = *form.Components(i);
    const std::string code = NameCode(c.Name());
    const std::string_view cls = c.ClassName();
    if (IsCaptionClass(cls)) {
      add(code, c.Name(), static_cast<ui::TControl&>(c).Caption());
    } else if (cls == "TComboBox") {
      ui::TStrings& items = *static_cast<ui::TComboBox&>(c).Items();
      for (int j = 0; j < items.Count(); ++j) {
        add(code + "_" + std::to_string(j), c.Name(), items.Strings(j));
      }
    } else if (cls == "TListView") {
      ui::TListColumns& columns = *static_cast<ui::TListView&>(c).Columns();
      for (int j = 0; j < columns.Count(); ++j) {
        add(code + "_" + std::to_string(j), c.Name(), columns.Items(j)->Caption());
      }
    }
  }
  return texts;
}

// The controls whose hint the hint file sets: a shop sees them on every edit,
// box and button.
std::vector<FormText> HintedControls(ui::TCustomForm& form) {
  std::vector<FormText> controls;
  for (int i = 0; i < form.ComponentCount(); ++i) {
    ui::TComponent& c = *form.Components(i);
    const std::string_view cls = c.ClassName();
    if (cls == "TEdit" || cls == "TCheckBox" || cls == "TComboBox" || cls == "TButton") {
      controls.push_back({NameCode(c.Name()), c.Name(), ""});
    }
  }
  return controls;
}

// A text a shop reads as English: printable ASCII (and line breaks) without
// the misspellings the design texts had.
bool IsEnglish(const std::string& text) {
  for (unsigned char ch : text) {
    if ((ch < 32 && ch != '\r' && ch != '\n') || ch > 126) return false;
  }
  std::string lower = text;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  for (const char* wrong : {"comand", "koefficient", "cutted", "was applied", "poll down"}) {
    if (lower.find(wrong) != std::string::npos) return false;
  }
  return true;
}

// The entries of the message table the module shows: every entry with a
// built-in text, by section and key.
struct Message {
  std::string section;
  std::string key;
  std::string text;
};
std::vector<Message> MessagesOf(const MessageTable& table) {
  std::vector<Message> messages;
  const auto group = [&](const auto& entries, const std::string& section) {
    for (size_t i = 0; i < entries.size(); ++i) {
      if (!entries[i].empty()) {
        messages.push_back({section, MessageKey(static_cast<int>(i)), entries[i]});
      }
    }
  };
  group(table.Errors, "Errors");
  group(table.ButtonCaptions, "ButtonCapAItions");
  group(table.Units, "Units");
  group(table.Functions, "Functions");
  for (size_t row = 0; row < table.ProgressCaptions.size(); ++row) {
    group(table.ProgressCaptions[row], ProgressCaptionsSection(static_cast<int>(row)));
  }
  return messages;
}

class ShippedLanguageTest : public test::UiRunFolderTest {
 protected:
  void SetUp() override {
    fs::copy(NORV_INSTALL_TEMPLATE_DIR, run_folder_.Home(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  void TearDown() override {
    FreeLanguageFile();
    FreeMessageTable();
  }

  // Every caption and hint entry the files of the selected language lack,
  // as lines to paste into them.
  std::string MissingEntries() const {
    const ini::MemIniFile lang(LanguageFilePath(kLangAiIni));
    const ini::MemIniFile hints(LanguageFilePath(kHintAiIni));
    const ini::MemIniFile language(LanguageFilePath(kLanguageIni));
    std::ostringstream missing;
    for (const ShippedForm& shipped : Forms()) {
      const auto form = shipped.create();
      for (const FormText& t : Captions(*form, shipped)) {
        const bool found = shipped.by_code ? lang.ValueExists(shipped.section, t.key)
                                           : language.ValueExists("Language", t.key);
        if (!found) {
          missing << (shipped.by_code ? "LangAI [" + std::string(shipped.section) + "] "
                                      : std::string("Language.ini "))
                  << t.key << "=" << t.text << "  ; " << t.name << "\n";
        }
      }
      if (!shipped.by_code) continue;
      for (const FormText& t : HintedControls(*form)) {
        if (hints.ReadString(shipped.section, t.key, "").empty()) {
          missing << "HintAI [" << shipped.section << "] " << t.key << "=  ; " << t.name << "\n";
        }
      }
    }
    for (const Message& m : MessagesOf(BuiltInMessages())) {
      if (!lang.ValueExists(m.section, m.key)) {
        missing << "LangAI [" << m.section << "] " << m.key << "=" << m.text << "\n";
      }
    }
    return missing.str();
  }
};

TEST_F(ShippedLanguageTest, EveryCaptionHintAndMessageHasAnEnglishEntry) {
  EXPECT_EQ(MissingEntries(), "");
}

TEST_F(ShippedLanguageTest, EveryCaptionHintAndMessageHasAGermanEntry) {
  SelectLanguage("de");
  ASSERT_EQ(SelectedLanguage(), "de");
  ASSERT_NE(LanguageFilePath(kLangAiIni), files::MapPath(kLangAiIni));
  EXPECT_EQ(MissingEntries(), "");
}

TEST_F(ShippedLanguageTest, WithTheEnglishFilesEveryFormAndMessageShowsEnglish) {
  LoadMessageTable();
  LoadLanguageFile();
  std::ostringstream wrong;
  for (const ShippedForm& shipped : Forms()) {
    const auto form = shipped.create();
    if (shipped.by_code) {
      TranslateFormByCode(*form);
    } else {
      TranslateFormWithTitle(*form, shipped.title, 0);
    }
    ShippedForm as_shown = shipped;
    as_shown.title.clear();
    for (const FormText& t : Captions(*form, as_shown)) {
      if (!IsEnglish(t.text)) wrong << shipped.section << " " << t.name << ": " << t.text << "\n";
    }
  }
  for (const Message& m : MessagesOf(Messages())) {
    if (!IsEnglish(m.text)) wrong << "[" << m.section << "] " << m.key << ": " << m.text << "\n";
  }
  EXPECT_EQ(wrong.str(), "");
  // The captions the design spelt wrongly, as a shop now reads them.
  const auto plot = ui::CreateForm<TqPlotFm4>();
  TranslateFormByCode(*plot);
  EXPECT_EQ(plot->GroupBox2->Caption(), "Commands");
  EXPECT_EQ(plot->RollDown->Caption(), "Roll down by");  // its field says how far
  const auto progress = ui::CreateForm<timing::TTimeProgressFm>();
  TranslateFormByCode(*progress);
  EXPECT_EQ(progress->Button1->Caption(), "Cancel");
}

TEST_F(ShippedLanguageTest, TheGermanFilesHoldTheKeysOfTheEnglishOnes) {
  // A key only one language has is a text the other shows untranslated.
  const auto keys = [](const fs::path& path) {
    const ini::MemIniFile file(path);
    std::vector<std::string> all;
    for (const std::string& section : file.ReadSections()) {
      for (const std::string& key : file.ReadSection(section)) all.push_back(section + "/" + key);
    }
    std::sort(all.begin(), all.end());
    return all;
  };
  const fs::path de = run_folder_.Home() / "ini/Languages/de";
  EXPECT_EQ(keys(de / "LangAI.ini"), keys(run_folder_.Home() / "ini/LangAI.ini"));
  EXPECT_EQ(keys(de / "HintAI.ini"), keys(run_folder_.Home() / "ini/HintAI.ini"));
}

TEST_F(ShippedLanguageTest, TheChosenLanguageIsKeptInTheRunFolder) {
  EXPECT_EQ(SelectedLanguage(), "en");
  SelectLanguage("de");
  LoadMessageTable();
  EXPECT_EQ(Messages().Errors[1], "Objekte auswählen!");
  const auto plot = ui::CreateForm<TqPlotFm4>();
  TranslateFormByCode(*plot);
  EXPECT_EQ(plot->ButtonPLOT->Caption(), "Schneiden");
  SelectLanguage("en");
  LoadMessageTable();
  EXPECT_EQ(Messages().Errors[1], "Select objects!");
  // A code that could name another folder, or a language not installed.
  for (const char* code : {"../de", "DE", "d", "fr"}) {
    EXPECT_THROW(SelectLanguage(code), Error) << code;
  }
  run_folder_.Write("ini/Languages.ini", "[Languages]\nSelected=..\\..\n");
  EXPECT_EQ(SelectedLanguage(), "en");
}

}  // namespace
}  // namespace norv
