/*
 * Stores the tree as nested unique_ptr vectors: TTreeNodes owns the top-level nodes and each node
 * owns its children. The flat order is not stored but rebuilt by Flat on every call, so Count,
 * Item and AbsoluteIndex each walk the whole tree; a loop over many nodes is better served by one
 * Flat result. Before nodes are destroyed, TTreeNodes reports them to the view through
 * NodeRemoved, so the selection never points at a deleted node.
 */
#include "platform/ui/tree_view.h"

#include <algorithm>

#include "platform/base/errors.h"
#include "platform/keyboard/keyboard.h"
#include "platform/ui/image.h"

namespace norv::ui {

NORV_UI_DEFINE_CLASS(TTreeNode, TPersistent)
NORV_UI_DEFINE_CLASS(TTreeNodes, TPersistent)
NORV_UI_DEFINE_CLASS(TTreeView, TWinControl, ObjectProperty<TTreeView>("Items", &TTreeView::Items),
                     ObjectProperty<TTreeView>("Images", &TTreeView::Images))

namespace {
// The nodes below `node`, depth first: a child, then its subtree, then the next child.
void CollectSubtree(const TTreeNode* node, std::vector<TTreeNode*>& out) {
  // The node itself is left out, so callers add it. For A with children B and D, and C below B,
  // the result is B, C, D.
  for (int i = 0; i < node->Count(); ++i) {
    out.push_back(node->Item(i));
    CollectSubtree(node->Item(i), out);
  }
}
}  // namespace

void TTreeNode::SetText(std::string text) {
  text_ = std::move(text);
  owner_->Invalidate();
}

TTreeNode* TTreeNode::Item(int index) const {
  if (index < 0 || index >= Count()) {
    ThrowDataError("tree node index out of bounds (" + std::to_string(index) + ")");
  }
  return children_[static_cast<size_t>(index)].get();
}

int TTreeNode::AbsoluteIndex() const {
  const auto flat = owner_->Items()->Flat();
  const auto it = std::find(flat.begin(), flat.end(), this);
  // -1 when the node is not reachable from the view's top-level nodes.
  return it == flat.end() ? -1 : static_cast<int>(it - flat.begin());
}

std::vector<TTreeNode*> TTreeNodes::Flat() const {
  std::vector<TTreeNode*> out;
  for (const auto& root : roots_) {
    out.push_back(root.get());
    CollectSubtree(root.get(), out);
  }
  return out;
}

int TTreeNodes::Count() const {
  return static_cast<int>(Flat().size());
}

TTreeNode* TTreeNodes::Item(int index) const {
  const auto flat = Flat();
  if (index < 0 || index >= static_cast<int>(flat.size())) {
    ThrowDataError("tree node index out of bounds (" + std::to_string(index) + ")");
  }
  return flat[static_cast<size_t>(index)];
}

// Appends at the end of the sibling's level, not directly after the sibling.
TTreeNode* TTreeNodes::Add(TTreeNode* sibling, std::string text) {
  return AddChild(sibling == nullptr ? nullptr : sibling->Parent(), std::move(text));
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* parent, std::string text) {
  auto node = std::make_unique<TTreeNode>(owner_, parent);
  // Writes the field directly, since SetText would repaint before the node is in the tree.
  node->text_ = std::move(text);
  // Taken before the move, which leaves node empty.
  TTreeNode* raw = node.get();
  (parent == nullptr ? roots_ : parent->children_).push_back(std::move(node));
  owner_->Invalidate();
  return raw;
}

void TTreeNodes::Delete(TTreeNode* node) {
  if (node == nullptr) return;
  // The vector that owns the node: the top level or its parent's children.
  auto& list = node->Parent() == nullptr ? roots_ : node->Parent()->children_;
  std::vector<TTreeNode*> gone{node};
  CollectSubtree(node, gone);
  // Runs before the erase, and over the whole subtree, because the selected node may lie deep
  // below the deleted one.
  for (TTreeNode* g : gone) owner_->NodeRemoved(g);
  // Destroying the unique_ptr frees the node with all its descendants, so pointers to them held
  // elsewhere become invalid.
  list.erase(
      std::remove_if(list.begin(), list.end(),
                     [node](const std::unique_ptr<TTreeNode>& p) { return p.get() == node; }),
      list.end());
  owner_->Invalidate();
}

void TTreeNodes::Clear() {
  // Flat returns a copy of the pointers, taken while the nodes still exist.
  for (TTreeNode* n : Flat()) owner_->NodeRemoved(n);
  roots_.clear();
  owner_->Invalidate();
}

TTreeView::TTreeView(TComponent* owner)
    : TWinControl(owner), items_(std::make_unique<TTreeNodes>(this)) {
  SetTabStop(true);
  SetColor(clWindow);
  SetBounds(0, 0, 121, 97);
}

TTreeView::~TTreeView() = default;

void TTreeView::NodeRemoved(TTreeNode* node) {
  // Clears the field directly, so removing the selected node does not raise OnChange.
  if (selected_ == node) selected_ = nullptr;
}

// Null clears the selection and is reported to OnChange like a node. The field changes before the
// event, so a handler reads the new node from Selected(); selecting the same node again does
// nothing.
void TTreeView::SetSelected(TTreeNode* node) {
  if (node == selected_) return;
  selected_ = node;
  Invalidate();
  if (OnChange) OnChange(this, node);
}

void TTreeView::SetImages(TImageList* images) {
  if (images_ != nullptr) RemoveFreeNotification(images_);
  images_ = images;
  if (images != nullptr) FreeNotification(images);
}

void TTreeView::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  // Without this the view would keep a dangling pointer once the image list is freed.
  if (operation == TOperation::opRemove && component == images_) images_ = nullptr;
}

// An index outside the flat order raises the data error of Item and leaves the selection as it
// was.
void TTreeView::UserSelect(int index) {
  SetSelected(items_->Item(index));
}

// Claims the four arrow keys whatever modifiers are held.
bool TTreeView::WantsKey(uint16_t key, TShiftState /*shift*/) const {
  return key == keyboard::VK_UP || key == keyboard::VK_DOWN || key == keyboard::VK_LEFT ||
         key == keyboard::VK_RIGHT;
}

}  // namespace norv::ui
