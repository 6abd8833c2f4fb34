/*
 * Runs CollectSelectionWithProgress against a host document and watches the progress window from
 * outside. The OnFormShown hook copies the caption, sizes and times out of the form while it
 * exists, because the checks afterwards expect no form to be left. Message boxes are read back
 * from messages_, which the base fixture supplies.
 */
#include "module/shapes_host/shapes_class_form.h"

#include <gtest/gtest.h>

#include "module/translate/translate.h"
#include "platform/ui/application.h"
#include "tests/module/shapes_host/shape_exchange_test_support.h"
#include "tests/support/temp_run_folder.h"

namespace norv {
namespace {

class ShapesClassFormTest : public test::HostDocumentTest {
 protected:
  void TearDown() override {
    // The hooks capture locals of the test body, which are gone by now, so the hook is cleared
    // before the base tear-down could show a form.
    ui::Application().OnFormShown = nullptr;
    test::HostDocumentTest::TearDown();
  }
};

TEST_F(ShapesClassFormTest, ReadsTheSelectionWhileShownAndClosesOnTheFirstTick) {
  Select({RectPath(0, 0, 72, 72), RectPath(100, 0, 172, 36)});
  struct Seen {
    std::string caption;
    int width = 0, height = 0;
    uint32_t ex_style = 0;
    bool key_preview = false, on_top = false;
    std::string label;
    uint32_t interval = 0;
    int64_t shown_at = 0;
  } seen;
  ui::Application().OnFormShown = [&](ui::TCustomForm& form) {
    // The cast to a reference throws std::bad_cast if a different form is shown.
    auto& f = dynamic_cast<TShapeClassFm&>(form);
    seen = {f.Caption(),         f.ClientWidth(),      f.ClientHeight(),
            f.WindowExStyle(),   f.KeyPreview(),       f.FormStyle() == ui::TFormStyle::fsStayOnTop,
            f.Label1->Caption(), f.Timer1->Interval(), ui::Application().NowMs()};
  };
  TNorvShapes shapes;
  CollectSelectionWithProgress(shapes, true, true);

  EXPECT_EQ(seen.caption, "Norv - Processing");
  EXPECT_EQ(seen.width, 200);
  EXPECT_EQ(seen.height, 51);  // grown by one pixel when created
  EXPECT_EQ(seen.ex_style & 0x80u, 0x80u);
  EXPECT_TRUE(seen.key_preview);
  EXPECT_TRUE(seen.on_top);
  EXPECT_EQ(seen.label, "Wait...");
  EXPECT_EQ(seen.interval, 10u);
  ASSERT_EQ(shapes.ShapeCount(), 2);
  EXPECT_GE(ui::Application().NowMs() - seen.shown_at, 10);  // the timer closed it
  EXPECT_TRUE(ui::Application().Forms().empty());
  EXPECT_TRUE(messages_.empty());
}

TEST_F(ShapesClassFormTest, EmptySelectionShowsTheMessageAndTheFormStillCloses) {
  TNorvShapes shapes;
  // One shape is stored beforehand; a count still at 1 shows that an empty selection leaves the
  // stored shapes alone.
  shapes.AddShapeLine(0, 0, 1, 1, true);
  CollectSelectionWithProgress(shapes, true, true);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].text, "Select shapes.");
  EXPECT_EQ(shapes.ShapeCount(), 1);
  EXPECT_TRUE(ui::Application().Forms().empty());
}

TEST_F(ShapesClassFormTest, CaptionAndMessagesComeFromTheLanguageFile) {
  test::TempRunFolder run_folder;
  // The English text is itself the key; the "Norv - " in front of the caption has no entry here
  // and stays.
  run_folder.Write("Norv6/ini/Language.ini",
                   "[Language]\nProcessing=Verarbeitung\nSelect shapes.=Formen markieren.\n");
  LoadLanguageFile();
  std::string caption;
  ui::Application().OnFormShown = [&](ui::TCustomForm& form) { caption = form.Caption(); };
  TNorvShapes shapes;
  CollectSelectionWithProgress(shapes, true, true);
  // Drops the loaded translation, which could otherwise reach later tests in this process.
  FreeLanguageFile();
  EXPECT_EQ(caption, "Norv - Verarbeitung");
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].text, "Formen markieren.");
  EXPECT_EQ(messages_[0].caption, "Norv 6");
}

}  // namespace
}  // namespace norv
