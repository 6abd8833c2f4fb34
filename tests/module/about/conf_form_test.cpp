/*
 * Tests the about box and the address check that goes with its Help button. The form tests write
 * ini/Help.ini into the fixture's run folder before they create the form that should see it. For a
 * modal run, steps are queued with ui_.Then first and play against the topmost form while
 * RunAboutBox runs; Done() then confirms that the whole script was used up.
 */
#include "module/about/conf_form.h"

#include <gtest/gtest.h>

#include "platform/ui/ui.h"
#include "tests/support/headless_ui.h"

namespace norv {
namespace {

using test::Named;
using test::UiRunFolderTest;

TEST(IsWebAddress, OnlyHttpAndHttpsWithAHost) {
  EXPECT_TRUE(IsWebAddress("https://example.org/help"));
  EXPECT_TRUE(IsWebAddress("http://example.org"));
  EXPECT_FALSE(IsWebAddress(""));
  EXPECT_FALSE(IsWebAddress("https://"));
  EXPECT_FALSE(IsWebAddress("file:///etc/passwd"));
  EXPECT_FALSE(IsWebAddress("/usr/bin/xterm"));
  EXPECT_FALSE(IsWebAddress("--help"));
  EXPECT_FALSE(IsWebAddress("https://example.org/a b"));
  EXPECT_FALSE(IsWebAddress("https:///local"));
}

TEST_F(UiRunFolderTest, AboutBoxShowsTheVersionAndOffersHelpOnlyWithAnAddress) {
  auto form = ui::CreateForm<TConfFm>();
  EXPECT_EQ(form->ClassParent()->Name(), "TForm");
  EXPECT_EQ(form->LabelVersion->Caption(), "Version " + std::string(ModuleVersion()));
  EXPECT_FALSE(ModuleVersion().empty());
  EXPECT_FALSE(form->ButtonHelp->Enabled());  // no Help.ini
  EXPECT_TRUE(form->KeyPreview());
  EXPECT_TRUE(form->WindowExStyle() & ui::kWsExToolWindow);
  // The client area ends 36 pixels below the top of the OK button.
  EXPECT_EQ(form->ClientHeight(), form->ButtonOK->Top() + 25 + 10 + 1);

  run_folder_.Write("ini/Help.ini", "[Help]\nAddress=https://example.org/help\n");
  auto with_help = ui::CreateForm<TConfFm>();
  EXPECT_TRUE(with_help->ButtonHelp->Enabled());
  EXPECT_EQ(with_help->LabelAddress->Caption(), "https://example.org/help");
}

TEST_F(UiRunFolderTest, AMissingOpenerIsReportedInAMessage) {
  // The opener names a file the test does not create, so starting it has to fail.
  run_folder_.Write("ini/Help.ini", "[Help]\nAddress=https://example.org/help\nOpener=" +
                                        (run_folder_.Home() / "no-browser").string() + "\n");
  // The first click brings up the message dialog, which is then the topmost form. Its OK returns
  // to the about box for the third step.
  ui_.Then([](ui::TCustomForm& top) { ui::input::Click(Named<ui::TButton>(top, "ButtonHelp")); })
      .Then([](ui::TCustomForm& top) {
        EXPECT_EQ(top.ClassName(), "TDialogFm");
        ui::input::Click(Named<ui::TButton>(top, "btnOK"));
      })
      .Then([](ui::TCustomForm& top) { ui::input::Click(Named<ui::TButton>(top, "ButtonOK")); });
  ::testing::internal::CaptureStderr();
  RunAboutBox();
  EXPECT_NE(
      ::testing::internal::GetCapturedStderr().find("Norv: The help page could not be opened"),
      std::string::npos);
  EXPECT_TRUE(ui_.Agent().Done());
}

TEST_F(UiRunFolderTest, EscapeClosesTheAboutBox) {
  // 27 is the key code of Escape.
  ui_.Then([](ui::TCustomForm& top) { ui::input::PressKey(top, 27); });
  RunAboutBox();
  EXPECT_TRUE(ui_.Agent().Done());
  EXPECT_TRUE(ui::Application().Forms().empty());
}

}  // namespace
}  // namespace norv
