// String lists: the items of combo and list boxes, the sub-items of list
// items, and free-standing lists. Each entry may carry an integer of data.
// A control that owns a list observes its changes (to keep its selection
// right, as the native controls do).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/object.h"
#include "platform/ui/types.h"

namespace norv::ui {

class TStrings : public TPersistent {
  NORV_UI_CLASS(TStrings)

 public:
  enum class Change { Inserted, Deleted, Replaced, Cleared };
  using Observer = std::function<void(Change change, int index)>;

  TStrings() = default;
  explicit TStrings(std::vector<std::string> items);

  int Count() const { return static_cast<int>(items_.size()); }
  bool Empty() const { return items_.empty(); }
  // Range-checked: an index outside 0..Count-1 raises a DataError.
  const std::string& Strings(int index) const;
  const std::string& operator[](int index) const { return Strings(index); }
  void Put(int index, std::string text);
  int64_t Data(int index) const;
  void SetData(int index, int64_t data);

  int Add(std::string text, int64_t data = 0);
  void AddStrings(const std::vector<std::string>& texts);
  void Insert(int index, std::string text, int64_t data = 0);
  void Delete(int index);
  void Clear();
  // The first entry equal to text without regard to case, or -1.
  int IndexOf(std::string_view text) const;
  void Assign(const TStrings& other);
  void Assign(const std::vector<std::string>& texts);
  const std::vector<std::string>& Items() const { return items_; }

  // The entries joined with line breaks (each one followed by "\n"); setting
  // it splits at "\n" (a "\r" before it is dropped).
  std::string Text() const;
  void SetText(std::string_view text);

  // Raised after every change.
  TNotifyEvent OnChange;

  // For the control that owns the list.
  void SetObserver(Observer observer) { observer_ = std::move(observer); }

 private:
  void CheckIndex(int index, bool allow_end = false) const;
  void Changed(Change change, int index);

  std::vector<std::string> items_;
  std::vector<int64_t> data_;
  Observer observer_;
};

// A free-standing list (the model keeps one list class; the name exists
// because dialogs create "string lists").
class TStringList : public TStrings {
  NORV_UI_CLASS(TStringList)

 public:
  using TStrings::TStrings;
};

}  // namespace norv::ui
