// The tree view: nodes with a text, an image and child nodes. The nodes are
// also counted in one flat order (a node, then its children, depth first),
// as Items(i) gives them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/control.h"

namespace norv::ui {

class TTreeView;
class TImageList;

class TTreeNode : public TPersistent {
  NORV_UI_CLASS(TTreeNode)

 public:
  TTreeNode(TTreeView* owner, TTreeNode* parent) : owner_(owner), parent_(parent) {}
  const std::string& Text() const { return text_; }
  void SetText(std::string text);
  int ImageIndex() const { return image_index_; }
  void SetImageIndex(int index) { image_index_ = index; }
  TTreeNode* Parent() const { return parent_; }
  int Count() const { return static_cast<int>(children_.size()); }
  TTreeNode* Item(int index) const;
  bool Expanded() const { return expanded_; }
  void SetExpanded(bool value) { expanded_ = value; }
  int64_t Data() const { return data_; }
  void SetData(int64_t data) { data_ = data; }
  // The position in the flat order of all nodes.
  int AbsoluteIndex() const;

 private:
  friend class TTreeNodes;
  TTreeView* owner_;
  TTreeNode* parent_;
  std::string text_;
  int image_index_ = -1;
  bool expanded_ = false;
  int64_t data_ = 0;
  std::vector<std::unique_ptr<TTreeNode>> children_;
};

class TTreeNodes : public TPersistent {
  NORV_UI_CLASS(TTreeNodes)

 public:
  explicit TTreeNodes(TTreeView* owner) : owner_(owner) {}
  // Every node, in flat order.
  int Count() const;
  TTreeNode* Item(int index) const;
  // A node after the last sibling of `sibling` (at the top level for null).
  TTreeNode* Add(TTreeNode* sibling, std::string text);
  // A node as the last child of `parent` (at the top level for null).
  TTreeNode* AddChild(TTreeNode* parent, std::string text);
  void Delete(TTreeNode* node);
  void Clear();
  std::vector<TTreeNode*> Flat() const;
  TTreeNode* FirstNode() const { return roots_.empty() ? nullptr : roots_.front().get(); }

 private:
  TTreeView* owner_;
  std::vector<std::unique_ptr<TTreeNode>> roots_;
};

using TTVChangedEvent = std::function<void(TObject* sender, TTreeNode* node)>;

class TTreeView : public TWinControl {
  NORV_UI_CLASS(TTreeView)

 public:
  explicit TTreeView(TComponent* owner);
  ~TTreeView() override;

  TTreeNodes* Items() const { return items_.get(); }
  TTreeNode* Selected() const { return selected_; }
  void SetSelected(TTreeNode* node);
  TImageList* Images() const { return images_; }
  void SetImages(TImageList* images);
  // The user clicks the node at a flat index.
  void UserSelect(int index);
  bool WantsKey(uint16_t key, TShiftState shift) const override;

  TTVChangedEvent OnChange;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TTreeNodes;
  void NodeRemoved(TTreeNode* node);

  std::unique_ptr<TTreeNodes> items_;
  TTreeNode* selected_ = nullptr;
  TImageList* images_ = nullptr;
};

}  // namespace norv::ui
