// The module's message, question and input dialogs, the about box and the
// numeric and spin edits, shown as windows of the Qt backend and driven by
// real Qt input events; each case also runs through the headless backend,
// and the module must come out the same. Every window is saved as a PNG
// among the test outputs.

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "module/about/conf_form.h"
#include "module/controls/norv_dialogs.h"
#include "module/controls/numeric_edit.h"
#include "module/controls/numeric_edit_spin.h"
#include "platform/backends/ui_qt.h"
#include "platform/backends/ui_qt_native.h"
#include "platform/keyboard/keyboard.h"
#include "tests/platform/ui_qt/screenshot_checks.h"
#include "tests/platform/ui_qt/ui_drivers.h"
#include "tests/support/headless_ui.h"
#include "tests/support/temp_run_folder.h"

namespace norv::test {
namespace {

using namespace norv::ui;
namespace kb = norv::keyboard;
namespace fs = std::filesystem;

// One backend for one run of a case: headless with its input layer, or Qt
// with real events.
class UiRun {
 public:
  explicit UiRun(bool qt) {
    if (qt) {
      qt_ = std::make_unique<QtUi>();
      driver_ = MakeQtDriver();
    } else {
      headless_ = std::make_unique<HeadlessUi>();
      driver_ = MakeHeadlessDriver();
    }
  }
  bool Qt() const { return qt_ != nullptr; }
  StepAgent& Agent() { return qt_ ? qt_->Agent() : headless_->Agent(); }
  UiDriver& Driver() { return *driver_; }
  UiRun& Then(std::function<void(TCustomForm&)> step) {
    Agent().Do(std::move(step));
    return *this;
  }
  // On the Qt run: the window as a PNG among the test outputs, and no text
  // that does not fit its control.
  void Shoot(TCustomForm& form, const std::string& name) {
    if (!Qt()) return;
    QtSyncWidgets();
    const fs::path file = fs::path(TestOutputDir()) / (name + ".png");
    EXPECT_TRUE(SaveFormPng(form, file)) << file;
    EXPECT_EQ(ClippedTexts(form), std::vector<std::string>{}) << name;
  }

 private:
  std::unique_ptr<HeadlessUi> headless_;
  std::unique_ptr<QtUi> qt_;
  std::unique_ptr<UiDriver> driver_;
};

template <class T>
T& Part(const TComponent& owner, const char* name) {
  return Named<T>(owner, name);
}

// Runs a case through both backends: the headless run must give what the
// case expects, and the Qt run the same.
template <class Result>
void BothAgree(const Result& expected, const std::function<Result(UiRun&)>& body) {
  std::vector<Result> results;
  for (bool qt : {false, true}) {
    SCOPED_TRACE(qt ? "qt" : "headless");
    UiRun run(qt);
    ::testing::internal::CaptureStderr();
    results.push_back(body(run));
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(run.Agent().Done());
    if (!qt) {
      EXPECT_EQ(results[0], expected) << "headless";
    }
  }
  EXPECT_EQ(results[1], results[0]);
}

TEST(DialogsQtTest, MessageDialogClosesWithItsButtonEnterOrEscape) {
  struct Way {
    const char* name;
    std::function<void(UiDriver&, TCustomForm&)> act;
    const char* result;
  };
  const std::vector<Way> ways = {
      {"click", [](UiDriver& d, TCustomForm& f) { d.Click(Part<TButton>(f, "btnOK")); }, "ok"},
      {"enter", [](UiDriver& d, TCustomForm& f) { d.Key(f, kb::VK_RETURN); }, "ok"},
      {"escape", [](UiDriver& d, TCustomForm& f) { d.Key(f, kb::VK_ESCAPE); }, "not ok"},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    BothAgree<std::vector<std::string>>({way.result}, [&](UiRun& run) {
      std::vector<std::string> seen;
      run.Then([&](TCustomForm& top) {
        if (std::string(way.name) == "click") run.Shoot(top, "TDialogFm-message");
        auto& label = Part<TLabel>(top, "lblText");
        if (run.Qt()) {
          // The label is centred on the 300 pixels and shows the text in the
          // lines the model broke it into with the real font's widths.
          auto* native = qobject_cast<QLabel*>(WidgetOf(label));
          QStringList lines;
          for (const std::string& line : label.Lines()) lines << QString::fromStdString(line);
          EXPECT_GE(lines.size(), 2);
          EXPECT_EQ(native->text(), lines.join(u'\n'));
          EXPECT_LE(label.Width(), 260);
          EXPECT_NEAR(label.Left() + label.Width() / 2, 150, 1);
          EXPECT_EQ(native->geometry(),
                    QRect(label.Left(), label.Top(), label.Width(), label.Height()));
          EXPECT_EQ(WidgetOf(top)->windowTitle(), QStringLiteral("Norv"));
        }
        way.act(run.Driver(), top);
      });
      const bool ok = ShowMessageDialog(
          "The job was sent to the plotter; take the film off once the knife has stopped.");
      seen.push_back(ok ? "ok" : "not ok");
      return seen;
    });
  }
}

TEST(DialogsQtTest, QuestionWithYesAndNo) {
  // No, then Yes (the OK button), then the close box.
  BothAgree<std::vector<int32_t>>({2, 6, 2}, [](UiRun& run) {
    std::vector<int32_t> results;
    run.Then([&](TCustomForm& top) {
      run.Shoot(top, "TDialogFm-question");
      run.Driver().Click(Part<TButton>(top, "btnNo"));
    });
    results.push_back(ShowButtonDialog("Save the profile before cutting?", "Question", 2, -1));
    run.Then([&](TCustomForm& top) { run.Driver().Click(Part<TButton>(top, "btnOK")); });
    results.push_back(ShowButtonDialog("Save the profile before cutting?", "Question", 2, -1));
    run.Then([&](TCustomForm& top) { run.Driver().CloseBox(top); });
    results.push_back(ShowButtonDialog("Save the profile before cutting?", "Question", 2, -1));
    return results;
  });
}

TEST(DialogsQtTest, TheCountdownKeepsTheQuestionOpenUntilItsButtonSaysOk) {
  BothAgree<std::vector<std::string>>({"3", "2", "1", "OK", "result 1"}, [](UiRun& run) {
    std::vector<std::string> seen;
    int64_t start = 0;
    run.Then([&](TCustomForm& top) {
      start = Application().NowMs();
      run.Shoot(top, "TDialogFm-countdown");
      seen.push_back(Part<TButton>(top, "btnOK").Caption());
      // Nothing closes it yet.
      run.Driver().Key(top, kb::VK_ESCAPE);
      run.Driver().Click(Part<TButton>(top, "btnOK"));
      run.Driver().CloseBox(top);
    });
    // Watch the button count down on the clock.
    run.Agent().Then([&](TCustomForm& top) {
      if (!top.Visible()) return AgentStep::Acted;
      const std::string caption = Part<TButton>(top, "btnOK").Caption();
      if (caption != seen.back()) seen.push_back(caption);
      if (run.Qt()) {
        auto* native = qobject_cast<QPushButton*>(WidgetOf(Part<TButton>(top, "btnOK")));
        QtSyncWidgets();
        EXPECT_EQ(native->text().toStdString(), caption);
      }
      return caption == "OK" ? AgentStep::Acted : AgentStep::Waiting;
    });
    run.Then([&](TCustomForm& top) {
      const int64_t waited = Application().NowMs() - start;
      EXPECT_GE(waited, 2000);
      EXPECT_LT(waited, 4000);
      run.Driver().Click(Part<TButton>(top, "btnOK"));
    });
    seen.push_back("result " +
                   std::to_string(ShowButtonDialog("The knife is lowered.", "Wait", 1, 2)));
    return seen;
  });
}

TEST(DialogsQtTest, InputDialogReturnsTheTypedTextOnOkAndNothingOnEscape) {
  BothAgree<std::vector<std::string>>({"sign-2.plt", "[]"}, [](UiRun& run) {
    std::vector<std::string> seen;
    run.Then([&](TCustomForm& top) {
      run.Shoot(top, "TDialogFm-input");
      // OK has the focus first; Tab enters the edit, which selects its text.
      run.Driver().Key(top, kb::VK_TAB);
      run.Driver().Type(top, "sign-2.plt");
      run.Driver().Key(top, kb::VK_BACK);
      run.Driver().Type(top, "t");
      run.Driver().Click(Part<TButton>(top, "btnOK"));
    });
    seen.push_back(ShowInputDialog("Print to file", "File name:", "job.plt"));
    run.Then([&](TCustomForm& top) {
      run.Driver().Click(Part<TEdit>(top, "edtInput"));
      run.Driver().Key(top, kb::VK_END);
      run.Driver().Type(top, "x");
      run.Driver().Key(top, kb::VK_ESCAPE);
    });
    seen.push_back("[" + ShowInputDialog("Print to file", "File name:", "job.plt") + "]");
    return seen;
  });
}

class AboutBoxQtTest : public RunFolderTest {};

TEST_F(AboutBoxQtTest, TheAboutBoxShowsItsVersionAndClosesWithOk) {
  run_folder_.Write("ini/Help.ini", "[Help]\nAddress=https://example.org/help\n");
  const std::vector<std::string> expected = {"Version " NORV_TEST_MODULE_VERSION, "help",
                                             "closed twice"};
  BothAgree<std::vector<std::string>>(expected, [](UiRun& run) {
    std::vector<std::string> seen;
    run.Then([&](TCustomForm& top) {
      EXPECT_EQ(top.ClassName(), "TConfFm");
      run.Shoot(top, "TConfFm");
      seen.push_back(Part<TLabel>(top, "LabelVersion").Caption());
      seen.push_back(Part<TButton>(top, "ButtonHelp").Enabled() ? "help" : "no help");
      run.Driver().Click(Part<TButton>(top, "ButtonOK"));
    });
    RunAboutBox();
    run.Then([&](TCustomForm& top) { run.Driver().Key(top, kb::VK_ESCAPE); });
    RunAboutBox();
    seen.push_back("closed twice");
    return seen;
  });
}

// A form with a numeric edit and a spin edit as the tools' dialogs use them.
class TNumbersFm : public TForm {
  NORV_UI_CLASS(TNumbersFm)

 public:
  explicit TNumbersFm(TComponent* owner) : TForm(owner) {
    SetCaption("Numbers");
    SetBorderStyle(TFormBorderStyle::bsSingle);
    SetBorderIcons(biSystemMenu);
    SetClientWidth(260);
    SetClientHeight(118);
    SetKeyPreview(true);
    auto label = [this](const char* text, int top) {
      auto* l = new TLabel(this);
      l->SetParent(this);
      l->SetBounds(12, top + 3, 10, 10);
      l->SetCaption(text);
    };
    label("Speed (mm/s)", 12);
    Speed = new TNorvNumericEdit(this);
    Speed->SetName("Speed");
    Speed->SetParent(this);
    Speed->SetBounds(130, 12, 118, 21);
    Speed->SetValueType(vtFloat);
    Speed->SetDecimal(2);
    Speed->SetMinValue(10);
    Speed->SetMaxValue(1000);
    Speed->SetValue(100);
    Speed->OnChange = [this](TObject*) { log.push_back("Speed " + Speed->Text()); };
    label("Gap (mm)", 44);
    Gap = new TNorvSpinEdit(this);
    Gap->SetName("Gap");
    Gap->SetParent(this);
    Gap->SetBounds(130, 44, 80, 21);
    Gap->SetValueType(vtFloat);
    Gap->SetDecimal(1);
    Gap->SetMaxValue(50);
    Gap->SetMinValue(0);
    Gap->OnChange = [this](TObject*) { log.push_back("Gap " + Gap->Text()); };
    Ok = new TButton(this);
    Ok->SetName("Ok");
    Ok->SetParent(this);
    Ok->SetBounds(173, 82, 75, 25);
    Ok->SetCaption("OK");
    Ok->SetDefault(true);
    Ok->SetModalResult(mrOk);
  }
  TNorvNumericEdit* Speed;
  TNorvSpinEdit* Gap;
  TButton* Ok;
  std::vector<std::string> log;
};
NORV_UI_DEFINE_CLASS(TNumbersFm, TForm)

class NumbersQtTest : public RunFolderTest {};

TEST_F(NumbersQtTest, TypingIntoTheNumericAndTheSpinEdit) {
  // What each edit shows after every key (the OnChange log), then the values.
  const std::vector<std::string> expected = {"Speed 5",
                                             "Speed 50",
                                             "Speed 500",
                                             "Speed 1000.00",
                                             "value 1000.000000",
                                             "Speed 1",
                                             "Speed 15",
                                             "Speed 15-",
                                             "value 15.000000",
                                             "Speed 15.00",
                                             "Gap 2",
                                             "Gap 2.",
                                             "Gap 2.5",
                                             "Gap 3.5",
                                             "Gap 4.5",
                                             "Gap 3.5",
                                             "gap 3.500000",
                                             "result 1",
                                             "speed 15.000000 15.00"};
  BothAgree<std::vector<std::string>>(expected, [](UiRun& run) {
    auto form = CreateForm<TNumbersFm>();
    UiDriver& d = run.Driver();
    run.Then([&](TCustomForm& top) {
      run.Shoot(top, "TNumbersFm");
      d.Click(*form->Speed);
      d.Key(top, kb::VK_HOME);
      d.Key(top, kb::VK_END, ssShift);
      // Too large: the text shows the limit at once.
      d.Type(top, "5000");
    });
    run.Then([&](TCustomForm& top) {
      form->log.push_back("value " + std::to_string(form->Speed->Value()));
      d.Key(top, kb::VK_HOME);
      d.Key(top, kb::VK_END, ssShift);
      // Letters and a second minus never enter.
      d.Type(top, "1a5--");
    });
    run.Then([&](TCustomForm& top) {
      form->log.push_back("value " + std::to_string(form->Speed->Value()));
      // Into the spin edit: the arrow keys step it.
      d.Key(top, kb::VK_TAB);
      d.Type(top, "2.5");
      d.Key(top, kb::VK_UP);
      d.Key(top, kb::VK_UP);
      d.Key(top, kb::VK_DOWN);
    });
    run.Then([&](TCustomForm& top) {
      form->log.push_back("gap " + std::to_string(form->Gap->Value()));
      d.Key(top, kb::VK_RETURN);
    });
    form->log.push_back("result " + std::to_string(form->ShowModal()));
    form->log.push_back("speed " + std::to_string(form->Speed->Value()) + " " +
                        form->Speed->Text());
    return form->log;
  });
}

TEST_F(NumbersQtTest, HoldingTheSpinButtonRepeatsOnTheClock) {
  for (bool qt : {false, true}) {
    SCOPED_TRACE(qt ? "qt" : "headless");
    UiRun run(qt);
    auto form = CreateForm<TNumbersFm>();
    TTimerSpeedButton& up = *form->Gap->Button()->UpButton();
    int64_t pressed = 0;
    int64_t held = 0;
    run.Then([&](TCustomForm&) {
      run.Driver().Press(up, {3, 3});
      pressed = Application().NowMs();
      EXPECT_TRUE(form->Gap->Focused());
    });
    run.Agent().Then([&](TCustomForm&) {
      return Application().NowMs() - pressed < 650 ? AgentStep::Waiting : AgentStep::Acted;
    });
    run.Then([&](TCustomForm& top) {
      held = Application().NowMs() - pressed;
      run.Driver().Release(up, {3, 3});
      top.Close();
    });
    form->ShowModal();
    const double steps = form->Gap->Value();
    if (!qt) {
      // The virtual clock moves from timer to timer: repeats at 400, 500, 600
      // and 700 ms, then the release's click.
      EXPECT_EQ(held, 700);
      EXPECT_EQ(steps, 5);
    } else {
      // Real time: the first repeat after 400 ms, then at most one each 100 ms.
      EXPECT_GE(held, 650);
      EXPECT_GE(steps, 2);
      EXPECT_LE(steps, 2 + (held - 400) / 100);
    }
  }
}

}  // namespace
}  // namespace norv::test
