// Every dialog of the module as the installation ships it, in English and in
// German, shown by the Qt backend: each caption's text, measured with the
// widget's own font, fits its control on every tab. Each window (and tab) is
// saved as a PNG among the test outputs.
#include <gtest/gtest.h>

#include <QtCore/QRect>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "module/about/conf_form.h"
#include "module/plot/dialog/plot_adv_form.h"
#include "module/plot/dialog/plot_form.h"
#include "module/time/time_config_form.h"
#include "module/time/time_form.h"
#include "module/time/time_parameters.h"
#include "module/time/time_progress_form.h"
#include "module/translate/language_files.h"
#include "module/translate/message_table.h"
#include "module/translate/translate.h"
#include "module/translate/translate_form.h"
#include "module/weeding/weeding_generator.h"
#include "module/weeding/weeding_lines_form.h"
#include "platform/backends/ui_qt.h"
#include "platform/backends/ui_qt_native.h"
#include "platform/ui/page_control.h"
#include "tests/platform/ui_qt/screenshot_checks.h"
#include "tests/platform/ui_qt/ui_drivers.h"
#include "tests/support/temp_run_folder.h"

namespace norv::test {
namespace {

namespace fs = std::filesystem;

struct Dialog {
  const char* name;
  std::function<std::unique_ptr<ui::TCustomForm>()> create;  // made and translated
};

weeding::TWeedingGenerator& Generator() {
  static weeding::TWeedingGenerator generator;
  return generator;
}

template <class Form>
std::unique_ptr<ui::TCustomForm> ByCode() {
  auto form = ui::CreateForm<Form>();
  TranslateFormByCode(*form);
  return form;
}

std::vector<Dialog> Dialogs() {
  return {
      {"plot",
       [] {
         auto form = ui::CreateForm<TqPlotFm4>();
         TranslateFormByCode(*form);
         form->epUnitsChange();
         return std::unique_ptr<ui::TCustomForm>(std::move(form));
       }},
      {"plot-options", ByCode<TPlotAdvFm>},
      {"time",
       [] {
         auto form = ui::CreateForm<timing::TqTimeFm>();
         TranslateFormByCode(*form);
         form->ShowCurrency(timing::ReadTimeCurrency());
         return std::unique_ptr<ui::TCustomForm>(std::move(form));
       }},
      {"time-parameters", ByCode<timing::TTimeConfigFm>},
      {"time-progress", ByCode<timing::TTimeProgressFm>},
      {"about", ByCode<TConfFm>},
      {"weeding-lines",
       [] {
         auto form = ui::CreateForm<TWeedingLinesFm>(Generator());
         TranslateFormWithTitle(*form, "Weeding lines", 0);
         return std::unique_ptr<ui::TCustomForm>(std::move(form));
       }},
  };
}

// Controls side by side that cover each other: a text running into the next
// field, a unit over its neighbour. Only shown controls of one parent count.
void Overlaps(const ui::TWinControl& parent, std::vector<std::string>& found) {
  std::vector<const ui::TControl*> shown;
  for (const ui::TControl* child : parent.ControlList()) {
    // The weeding form keeps its model edit "Dummy" behind the preview panel
    // on purpose: the panel covers it.
    if (child->Showing() && child->Name() != "Dummy" && ui::QtWidgetOf(*child) != nullptr) {
      shown.push_back(child);
    }
  }
  for (size_t i = 0; i < shown.size(); ++i) {
    const QRect a = ui::QtWidgetOf(*shown[i])->geometry();
    for (size_t j = i + 1; j < shown.size(); ++j) {
      const QRect b = ui::QtWidgetOf(*shown[j])->geometry();
      if (a.intersects(b)) found.push_back(shown[i]->Name() + " covers " + shown[j]->Name());
    }
  }
  // Into containers only: the parts of a composite control (a spin edit's
  // buttons) are laid out by the control itself.
  for (const ui::TControl* child : shown) {
    const std::string_view cls = child->ClassName();
    if (cls != "TGroupBox" && cls != "TTabSheet" && cls != "TPageControl" && cls != "TPanel") {
      continue;
    }
    if (auto* win = dynamic_cast<const ui::TWinControl*>(child)) Overlaps(*win, found);
  }
}

// The page controls of a form, searched through its controls.
void PageControls(const ui::TControl& control, std::vector<ui::TPageControl*>& found) {
  if (auto* pages = dynamic_cast<const ui::TPageControl*>(&control)) {
    found.push_back(const_cast<ui::TPageControl*>(pages));
  }
  if (auto* win = dynamic_cast<const ui::TWinControl*>(&control)) {
    for (const ui::TControl* child : win->ControlList()) PageControls(*child, found);
  }
}

class DialogTextsQtTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    fs::copy(NORV_INSTALL_TEMPLATE_DIR, run_folder_.Home(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    run_folder_.Write("ini/Languages.ini",
                      std::string("[Languages]\nSelected=") + GetParam() + "\n");
    LoadMessageTable();
    LoadLanguageFile();
  }
  void TearDown() override {
    FreeLanguageFile();
    FreeMessageTable();
  }

  TempRunFolder run_folder_;
  QtUi ui_;
};

TEST_P(DialogTextsQtTest, EveryCaptionFitsItsControlOnEveryTab) {
  const std::string language = GetParam();
  for (const Dialog& dialog : Dialogs()) {
    auto form = dialog.create();
    form->Show();
    std::vector<ui::TPageControl*> pages;
    for (const ui::TControl* child : form->ControlList()) PageControls(*child, pages);
    const auto check = [&](const std::string& view) {
      ui::QtSyncWidgets();
      // A button that shows only its glyph has no text to clip.
      std::vector<std::string> clipped;
      for (const std::string& entry : ClippedTexts(*form)) {
        if (entry.find(": \"\" needs") == std::string::npos) clipped.push_back(entry);
      }
      EXPECT_EQ(clipped, std::vector<std::string>{}) << view;
      std::vector<std::string> covered;
      Overlaps(*form, covered);
      EXPECT_EQ(covered, std::vector<std::string>{}) << view;
      // Every tab shows whole, without scroll buttons.
      for (ui::TPageControl* control : pages) {
        QWidget* widget = ui::QtWidgetOf(*control);
        auto* tabs = widget != nullptr ? widget->findChild<QTabBar*>() : nullptr;
        ASSERT_NE(tabs, nullptr);
        EXPECT_LE(tabs->sizeHint().width(), widget->width()) << view;
      }
      EXPECT_TRUE(ui::SaveFormPng(*form, fs::path(TestOutputDir()) / (view + ".png"))) << view;
    };
    const std::string name = std::string("texts-") + language + "-" + dialog.name;
    if (pages.empty()) check(name);
    for (ui::TPageControl* control : pages) {
      for (int i = 0; i < control->PageCount(); ++i) {
        control->SetActivePageIndex(i);
        check(name + "-" + std::to_string(i + 1));
      }
    }
    form->Hide();
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, DialogTextsQtTest, ::testing::Values("en", "de"));

}  // namespace
}  // namespace norv::test
