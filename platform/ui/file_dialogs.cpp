/*
 * Runs the open and save dialogs by packing the component's settings into one request for the
 * backend. Both share Execute; the save dialog differs only in what IsSave answers.
 */
#include "platform/ui/file_dialogs.h"

#include "platform/ui/application.h"

namespace norv::ui {

NORV_UI_DEFINE_CLASS(
    TOpenDialog, TComponent,
    StringProperty<TOpenDialog>("FileName", &TOpenDialog::FileName, &TOpenDialog::SetFileName),
    StringProperty<TOpenDialog>("InitialDir", &TOpenDialog::InitialDir,
                                &TOpenDialog::SetInitialDir),
    StringProperty<TOpenDialog>("Filter", &TOpenDialog::Filter, &TOpenDialog::SetFilter),
    StringProperty<TOpenDialog>("Title", &TOpenDialog::Title, &TOpenDialog::SetTitle))
NORV_UI_DEFINE_CLASS(TSaveDialog, TOpenDialog)

bool TOpenDialog::Execute() {
  FileDialogRequest request;
  request.save = IsSave();
  request.title = title_;
  request.initial_dir = initial_dir_;
  request.file_name = file_name_;
  request.filter = filter_;
  request.default_ext = default_ext_;
  auto chosen = Application().Backend().RunFileDialog(request);
  // Without a choice the stored name stays, and the next Execute offers it again.
  if (!chosen) return false;
  file_name_ = std::move(*chosen);
  return true;
}

}  // namespace norv::ui
