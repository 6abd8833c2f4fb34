// Open and save dialogs. Execute asks the backend (a real file dialog, or
// headless the user agent's answer) and, when the user chose a file, sets
// FileName and returns true.
#pragma once

#include <string>

#include "platform/ui/component.h"

namespace norv::ui {

class TOpenDialog : public TComponent {
  NORV_UI_CLASS(TOpenDialog)

 public:
  explicit TOpenDialog(TComponent* owner) : TComponent(owner) {}

  const std::string& FileName() const { return file_name_; }
  void SetFileName(std::string name) { file_name_ = std::move(name); }
  const std::string& InitialDir() const { return initial_dir_; }
  void SetInitialDir(std::string dir) { initial_dir_ = std::move(dir); }
  const std::string& Filter() const { return filter_; }
  void SetFilter(std::string filter) { filter_ = std::move(filter); }
  int FilterIndex() const { return filter_index_; }
  void SetFilterIndex(int index) { filter_index_ = index; }
  const std::string& DefaultExt() const { return default_ext_; }
  void SetDefaultExt(std::string ext) { default_ext_ = std::move(ext); }
  const std::string& Title() const { return title_; }
  void SetTitle(std::string title) { title_ = std::move(title); }

  virtual bool Execute();

 protected:
  virtual bool IsSave() const { return false; }

 private:
  std::string file_name_;
  std::string initial_dir_;
  std::string filter_;
  int filter_index_ = 1;
  std::string default_ext_;
  std::string title_;
};

class TSaveDialog : public TOpenDialog {
  NORV_UI_CLASS(TSaveDialog)

 public:
  using TOpenDialog::TOpenDialog;

 protected:
  bool IsSave() const override { return true; }
};

}  // namespace norv::ui
