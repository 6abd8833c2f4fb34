// The toolkit and CUPS come into the process only with the backend that needs
// them, from the folder of the platform library.
#include "platform/backends/backend_library.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/base/errors.h"
#include "platform/graphics/raster.h"
#include "platform/spooler/spooler.h"
#include "platform/spooler/spooler_backend.h"
#include "platform/ui/ui.h"
#include "tests/support/built_backends.h"
#include "tests/support/headless_ui.h"

namespace norv {
namespace {

// Whether a library of that name is in the process; loads nothing.
bool Loaded(const char* name) {
  void* handle = dlopen(name, RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return false;
  dlclose(handle);  // the reference the look-up took
  return true;
}

// A dialog with a picture drawn on its canvas.
struct PictureDialog {
  std::unique_ptr<ui::TForm> form = ui::CreateForm<ui::TForm>();
  ui::TImage* picture = new ui::TImage(form.get());
  ui::TButton* ok = new ui::TButton(form.get());

  PictureDialog() {
    picture->SetParent(form.get());
    picture->SetBounds(0, 0, 40, 30);
    picture->Canvas()->brush().color = graphics::kRed;
    picture->Canvas()->FillRect({0, 0, 40, 30});
    ok->SetName("ButtonOK");
    ok->SetParent(form.get());
    ok->SetModalResult(ui::mrOk);
  }
};

TEST(BackendLibraryTest, QtComesOnlyWithTheFirstImageRendered) {
  NORV_SKIP_WITHOUT_QT();
  test::HeadlessUi headless;
  PictureDialog dialog;
  headless.Then(
      [](ui::TCustomForm& top) { ui::input::Click(test::Named<ui::TButton>(top, "ButtonOK")); });
  ASSERT_EQ(dialog.form->ShowModal(), ui::mrOk);
  EXPECT_FALSE(Loaded("libQt6Core.so.6"));
  EXPECT_FALSE(Loaded("libnorvplatform_qt.so"));

  const graphics::Image image = graphics::RenderCanvas(*dialog.picture->Canvas());
  ASSERT_EQ(image.width, 40);
  EXPECT_EQ(image.PixelColor(20, 15), graphics::kRed);
  EXPECT_TRUE(Loaded("libnorvplatform_qt.so"));
  EXPECT_TRUE(Loaded("libQt6Gui.so.6"));
}

TEST(BackendLibraryTest, CupsComesOnlyWithTheCupsSpooler) {
  NORV_SKIP_WITHOUT_CUPS();
  setenv("NORV_SPOOLER", "recording", 1);
  setenv("NORV_RECORDING_PRINTERS", "Plotter A", 1);
  spooler::SetSpoolerBackend(nullptr);
  EXPECT_EQ(spooler::PrinterNames(), std::vector<std::string>{"Plotter A"});
  EXPECT_FALSE(Loaded("libcups.so.2"));

  // The default backend; a server nobody listens on answers at once.
  unsetenv("NORV_SPOOLER");
  setenv("CUPS_SERVER", "/nonexistent/norv-cups.sock", 1);
  spooler::SetSpoolerBackend(nullptr);
  EXPECT_TRUE(spooler::PrinterNames().empty());
  EXPECT_TRUE(Loaded("libnorvplatform_cups.so"));
  EXPECT_TRUE(Loaded("libcups.so.2"));
  spooler::SetSpoolerBackend(nullptr);
  unsetenv("CUPS_SERVER");
  unsetenv("NORV_RECORDING_PRINTERS");
}

TEST(BackendLibraryTest, ALibraryThatCannotBeLoadedIsNamedWithTheLoadersReason) {
  try {
    backends::LoadBackendLibrary("missing");
    FAIL() << "no error";
  } catch (const PlatformError& e) {
    const std::string text = e.what();
    EXPECT_EQ(text.rfind("the missing backend library libnorvplatform_missing.so cannot be "
                         "loaded: ",
                         0),
              0u)
        << text;
    // Looked for beside the platform library, not along the loader's path.
    EXPECT_NE(text.find(std::string(NORV_PLATFORM_DIR) + "/libnorvplatform_missing.so"),
              std::string::npos)
        << text;
  }
}

}  // namespace
}  // namespace norv
