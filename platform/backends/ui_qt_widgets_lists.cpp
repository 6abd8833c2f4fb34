// The natives of the item views: list boxes (with checks), list views and
// tree views. The model ticks and chooses; the views only show it.

#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QTreeWidget>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/backends/ui_qt_widgets_p.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/list_view.h"
#include "platform/ui/tree_view.h"
#include "platform/ui/user_input.h"

namespace norv::ui::qt {
namespace {

// ---------------------------------------------- list box, check list box

// Where the style draws the check box of a row of an item view.
QRect CheckIndicatorRect(const QAbstractItemView& view, const QRect& row, const QString& text,
                         bool icon) {
  // The option imitates the one the view uses when it paints a row, so the rectangle returned
  // matches the box the user sees.
  QStyleOptionViewItem option;
  option.initFrom(view.viewport());
  option.rect = row;
  // Without HasCheckIndicator the style would reserve no room for a box and there would be nothing
  // to hit.
  option.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
  if (icon) option.features |= QStyleOptionViewItem::HasDecoration;
  // A view with no icon size set reports an invalid one; 16 by 16 stands in for it.
  option.decorationSize = view.iconSize().isValid() ? view.iconSize() : QSize(16, 16);
  option.text = text;
  option.font = view.font();
  option.fontMetrics = QFontMetrics(view.font());
  return view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &view);
}

class ListBoxNative : public Native {
 public:
  ListBoxNative(QtBackend& backend, TCustomListBox& list, QWidget* parent)
      : Native(backend, list, new QListWidget(parent)) {
    QListWidget* view = View();
    view->setUniformItemSizes(true);
    Watch(view->viewport());
    // Multiple selection is made in the view, by dragging or with modifier keys, and copied to the
    // model here. Changes made by SyncOwn are skipped through syncing_, or a half-finished sync
    // would overwrite the model. Single selection reaches the model through MousePress instead.
    connect(view, &QListWidget::itemSelectionChanged, this, [this] {
      if (syncing_ || control_ == nullptr || !List().MultiSelect()) return;
      // Both counts bound the loop, because the model may have gained or lost entries since the
      // view was last synced.
      for (int i = 0; i < View()->count() && i < List().Items()->Count(); ++i) {
        List().SetSelected(i, View()->item(i)->isSelected());
      }
    });
  }

 protected:
  // Rows are rebuilt only when their number changes; otherwise each is updated in place, which
  // keeps the scroll position. Selection comes after the texts, and the current row last.
  void SyncOwn() override {
    TCustomListBox& l = List();
    QListWidget* view = View();
    // Null for a plain list box, whose rows then never receive a check state and show no box.
    auto* checks = dynamic_cast<TCheckListBox*>(&l);
    const auto mode =
        l.MultiSelect() ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection;
    if (view->selectionMode() != mode) view->setSelectionMode(mode);
    const TStrings& items = *l.Items();
    if (view->count() != items.Count()) {
      view->clear();
      for (int i = 0; i < items.Count(); ++i) {
        auto* item = new QListWidgetItem(view);
        // The model ticks the boxes; the view only shows them.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      }
    }
    for (int i = 0; i < items.Count(); ++i) {
      QListWidgetItem* item = view->item(i);
      const QString text = ToQString(items[i]);
      if (item->text() != text) item->setText(text);
      if (checks != nullptr) {
        const Qt::CheckState state = checks->Checked(i) ? Qt::Checked : Qt::Unchecked;
        // A new item has no check state at all, yet checkState() reports it as Unchecked. Without
        // the isNull() test, an unticked entry would look up to date and never get its box.
        if (item->data(Qt::CheckStateRole).isNull() || item->checkState() != state)
          item->setCheckState(state);
      }
      if (item->isSelected() != l.Selected(i)) item->setSelected(l.Selected(i));
    }
    if (view->currentRow() != l.ItemIndex()) {
      // NoUpdate moves only the focus row; otherwise the selection just copied from the model
      // would be changed along with it.
      view->setCurrentRow(l.ItemIndex(), QItemSelectionModel::NoUpdate);
    }
    ApplyFieldColors(view, l);
  }

  // A press on an entry's check box ticks it; on an entry, chooses it (the
  // model's click). The native list only shows the press.
  bool MousePress(QObject* watched, QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton || watched != View()->viewport()) return false;
    const QPoint p = event->position().toPoint();
    const int row = View()->indexAt(p).row();
    // A press below the last entry hits no row and changes nothing in the model.
    if (row < 0) return false;
    auto* checks = dynamic_cast<TCheckListBox*>(control_);
    // Worked out before the dispatch, while the rows still lie where the user pressed.
    const bool on_check = checks != nullptr && OnCheck(row, p);
    backend_.Dispatch([&] {
      if (control_ == nullptr || row >= List().Items()->Count()) return;
      if (on_check) input::CheckItem(*control_, row, !checks->Checked(row));
      // control_ is tested again because CheckItem has run in between. A press on the box
      // therefore both ticks the entry and chooses it.
      if (control_ != nullptr) input::Select(*control_, row);
    });
    return false;
  }
  bool MouseRelease(QObject*, QMouseEvent*) override { return false; }
  bool MouseMove(QObject*, QMouseEvent*) override { return false; }
  bool MouseDoubleClick(QObject* watched, QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) {
      backend_.Dispatch([&] {
        if (control_ != nullptr && input::CanTakeInput(*control_)) control_->DblClick();
      });
    }
    // A second press on a check box ticks it again.
    return MousePress(watched, event);
  }
  bool UnusedWheel(QWheelEvent*) override { return false; }

 private:
  TCustomListBox& List() const { return *static_cast<TCustomListBox*>(control_); }
  QListWidget* View() const { return static_cast<QListWidget*>(widget_); }
  // Needs a row that exists in the view, since the item is used without a test; MousePress has
  // ruled out negative rows by then.
  bool OnCheck(int row, QPoint p) const {
    QListWidgetItem* item = View()->item(row);
    return CheckIndicatorRect(*View(), View()->visualItemRect(item), item->text(), false)
        .contains(p);
  }
};

// ---------------------------------------------------- list view, tree view

class ListViewNative : public MouseSharingNative {
 public:
  ListViewNative(QtBackend& backend, TListView& list, QWidget* parent)
      : MouseSharingNative(backend, list, new QTreeWidget(parent)) {
    QTreeWidget* view = View();
    // The tree widget serves as a flat table here, so the room for branch marks and indentation is
    // removed.
    view->setRootIsDecorated(false);
    view->setIndentation(0);
    view->setUniformRowHeights(true);
    view->setAllColumnsShowFocus(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // Fixed sections keep the order on screen equal to the order of the model's columns.
    view->header()->setSectionsMovable(false);
    view->header()->setStretchLastSection(false);
    view->setIconSize(QSize(16, 16));
    Watch(view->viewport());
  }

 protected:
  // Works in two stages. A list of strings describing all that the rows show is compared with the
  // one from the last build, and the view is refilled only if it differs. Column widths,
  // selection, current row and colours are then brought up to date on every call.
  void SyncOwn() override {
    TListView& m = Model();
    QTreeWidget* view = View();
    const bool report = m.ViewStyle() == TViewStyle::vsReport;
    // What the rows show, to know when they must be built again.
    std::vector<std::string> shape;
    shape.push_back(report ? "report" : "list");
    shape.push_back(m.Checkboxes() ? "checks" : "");
    for (int i = 0; i < m.Columns()->Count(); ++i) {
      shape.push_back(m.Columns()->Items(i)->Caption());
      shape.push_back(std::to_string(m.Columns()->Items(i)->Width()));
    }
    for (int i = 0; i < m.Items()->Count(); ++i) {
      const TListItem* item = m.Items()->Item(i);
      shape.push_back(item->Caption());
      shape.push_back(item->SubItems()->Text());
      // An entry with image 3 that is ticked gives "3+", so ticking it changes the shape and
      // rebuilds the rows. Selection is left out on purpose of the comparison and handled further
      // down.
      shape.push_back(std::to_string(item->ImageIndex()) + (item->Checked() ? "+" : "-"));
    }
    const TImageList* images = m.SmallImages();
    if (shape != shape_ || images != images_) {
      shape_ = shape;
      images_ = images;
      view->clear();
      // Even a report without columns needs one to show the captions; its header text is then
      // empty.
      const int columns = report ? std::max(1, m.Columns()->Count()) : 1;
      view->setColumnCount(columns);
      QStringList headers;
      for (int i = 0; i < columns; ++i) {
        headers << (i < m.Columns()->Count() ? ToQString(m.Columns()->Items(i)->Caption())
                                             : QString());
      }
      view->setHeaderLabels(headers);
      view->setHeaderHidden(!report);
      for (int i = 0; i < m.Items()->Count(); ++i) {
        const TListItem* model_item = m.Items()->Item(i);
        auto* item = new QTreeWidgetItem(view);
        item->setText(0, ToQString(model_item->Caption()));
        // Column 0 holds the caption, so sub-item s goes to column s + 1. With three columns,
        // sub-items 0 and 1 are shown and later ones are dropped.
        for (int s = 0; s < model_item->SubItems()->Count() && s + 1 < columns; ++s) {
          item->setText(s + 1, ToQString((*model_item->SubItems())[s]));
        }
        // The model ticks the boxes; the view only shows them.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        // Setting either state makes the box appear, so without Checkboxes no state is set.
        if (m.Checkboxes())
          item->setCheckState(0, model_item->Checked() ? Qt::Checked : Qt::Unchecked);
        const QIcon icon = ImageListIcon(images, model_item->ImageIndex());
        if (!icon.isNull()) item->setIcon(0, icon);
      }
    }
    if (report) {
      for (int i = 0; i < m.Columns()->Count(); ++i) {
        if (view->columnWidth(i) != m.Columns()->Items(i)->Width()) {
          view->setColumnWidth(i, m.Columns()->Items(i)->Width());
        }
      }
    } else if (view->columnWidth(0) != view->viewport()->width()) {
      // Outside report style the only column spans the visible width, following the viewport when
      // it is resized.
      view->setColumnWidth(0, view->viewport()->width());
    }
    for (int i = 0; i < m.Items()->Count() && i < view->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = view->topLevelItem(i);
      const bool selected = m.Items()->Item(i)->Selected();
      // Needed after a rebuild too, because clear() threw the old selection away with the items.
      if (item->isSelected() != selected) item->setSelected(selected);
    }
    const int index = m.ItemIndex();
    if (index >= 0 && index < view->topLevelItemCount() &&
        view->currentItem() != view->topLevelItem(index)) {
      // NoUpdate keeps the selection set above; an index of -1 leaves the current item as it was.
      view->setCurrentItem(view->topLevelItem(index), 0, QItemSelectionModel::NoUpdate);
    }
    ApplyFieldColors(view, m);
  }

  // A press on a row chooses it; a press on its check box ticks it and
  // leaves the choice alone.
  bool MousePress(QObject* watched, QMouseEvent* event) override {
    // Runs before the early returns, so it also sees other buttons and presses on empty space.
    RawDown(watched, event);
    if (event->button() != Qt::LeftButton || watched != View()->viewport()) return false;
    const QPoint p = event->position().toPoint();
    QTreeWidgetItem* item = View()->itemAt(p);
    if (item == nullptr) return false;
    const int row = View()->indexOfTopLevelItem(item);
    if (OnCheck(item, p)) {
      backend_.Dispatch([&] {
        // The row is checked against the model afresh, since it was taken from the view, which may
        // lag behind.
        if (control_ != nullptr && row >= 0 && row < Model().Items()->Count()) {
          input::CheckItem(*control_, row, !Model().Items()->Item(row)->Checked());
        }
      });
      // A press on the box ends here with true, so Select is not reached; a press elsewhere on the
      // row returns false.
      return true;
    }
    backend_.Dispatch([&] {
      if (control_ != nullptr && row >= 0) input::Select(*control_, row);
    });
    return false;
  }
  bool MouseDoubleClick(QObject* watched, QMouseEvent* event) override {
    if (watched == View()->viewport() && event->button() == Qt::LeftButton) {
      QTreeWidgetItem* item = View()->itemAt(event->position().toPoint());
      // A second press on a check box ticks it again.
      if (item != nullptr && OnCheck(item, event->position().toPoint()))
        return MousePress(watched, event);
    }
    Native::MouseDoubleClick(watched, event);
    return false;
  }
  bool UnusedWheel(QWheelEvent*) override { return false; }

 private:
  TListView& Model() const { return *static_cast<TListView*>(control_); }
  QTreeWidget* View() const { return static_cast<QTreeWidget*>(widget_); }
  bool OnCheck(QTreeWidgetItem* item, QPoint p) const {
    if (!Model().Checkboxes()) return false;
    QRect row = View()->visualItemRect(item);
    // The item's rectangle covers the whole row, but the box belongs to column 0, so the style
    // must be given only that column's width.
    row.setWidth(View()->columnWidth(0));
    return CheckIndicatorRect(*View(), row, item->text(0), !item->icon(0).isNull()).contains(p);
  }

  // What the rows were last built from; together with images_ it decides whether SyncOwn refills
  // the view.
  std::vector<std::string> shape_;
  const TImageList* images_ = nullptr;
};

// Ties view items to model nodes by their index in the flat node list: it is stored in each item's
// user data, orders items_, and is what Select and Expanded look up. Any change to the shape of
// the tree rebuilds all items, so the indices are renumbered together.
class TreeNative : public MouseSharingNative {
 public:
  TreeNative(QtBackend& backend, TTreeView& tree, QWidget* parent)
      : MouseSharingNative(backend, tree, new QTreeWidget(parent)) {
    QTreeWidget* view = View();
    view->setHeaderHidden(true);
    view->setUniformRowHeights(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    Watch(view->viewport());
    connect(view, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { Expanded(item, true); });
    connect(view, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* item) { Expanded(item, false); });
  }

 protected:
  void SyncOwn() override {
    TTreeView& t = Tree();
    QTreeWidget* view = View();
    // Parents must come before their children in this list, because the build below looks up the
    // parent's item when it creates the child's.
    const std::vector<TTreeNode*> nodes = t.Items()->Flat();
    std::vector<std::string> shape;
    for (const TTreeNode* node : nodes) {
      int depth = 0;
      for (const TTreeNode* p = node->Parent(); p != nullptr; p = p->Parent()) ++depth;
      // A node one level down with image 2 and text "Docs" gives "1:2:Docs". The depth is included
      // so that moving a node to another level counts as a change even if its text stays the same.
      shape.push_back(std::to_string(depth) + ":" + std::to_string(node->ImageIndex()) + ":" +
                      node->Text());
    }
    if (shape != shape_ || t.Images() != images_) {
      shape_ = shape;
      images_ = t.Images();
      view->clear();
      items_.clear();
      // Needed only while building, to find the item under which a child belongs.
      std::map<const TTreeNode*, QTreeWidgetItem*> made;
      for (size_t i = 0; i < nodes.size(); ++i) {
        const TTreeNode* node = nodes[i];
        QTreeWidgetItem* item = node->Parent() == nullptr
                                    ? new QTreeWidgetItem(view)
                                    : new QTreeWidgetItem(made[node->Parent()]);
        item->setText(0, ToQString(node->Text()));
        item->setData(0, Qt::UserRole, static_cast<int>(i));
        const QIcon icon = ImageListIcon(images_, node->ImageIndex());
        if (!icon.isNull()) item->setIcon(0, icon);
        made[node] = item;
        items_.push_back(item);
      }
    }
    // Expansion and selection are not part of the shape, so opening or choosing a node updates the
    // existing items without a rebuild.
    for (size_t i = 0; i < nodes.size() && i < items_.size(); ++i) {
      if (items_[i]->isExpanded() != nodes[i]->Expanded())
        items_[i]->setExpanded(nodes[i]->Expanded());
      // If the model has no selected node, this is false for every item and the view's selection
      // is cleared.
      const bool selected = nodes[i] == t.Selected();
      if (items_[i]->isSelected() != selected) items_[i]->setSelected(selected);
    }
    ApplyFieldColors(view, t);
  }

  bool MousePress(QObject* watched, QMouseEvent* event) override {
    RawDown(watched, event);
    if (event->button() != Qt::LeftButton || watched != View()->viewport()) return false;
    const QPoint p = event->position().toPoint();
    QTreeWidgetItem* item = View()->itemAt(p);
    // A press left of the text is on the branch mark, which opens the node.
    if (item == nullptr || p.x() < View()->visualItemRect(item).left()) return false;
    // The index is read before the dispatch, so the closure does not depend on an item that a
    // rebuild could delete.
    const int index = item->data(0, Qt::UserRole).toInt();
    backend_.Dispatch([&] {
      if (control_ != nullptr) input::Select(*control_, index);
    });
    return false;
  }
  bool UnusedWheel(QWheelEvent*) override { return false; }

 private:
  TTreeView& Tree() const { return *static_cast<TTreeView*>(control_); }
  QTreeWidget* View() const { return static_cast<QTreeWidget*>(widget_); }

  // Called for both opening and closing by the user. setExpanded in SyncOwn raises the same
  // signals, and syncing_ keeps those from being written back to the model.
  void Expanded(QTreeWidgetItem* item, bool expanded) {
    if (syncing_ || control_ == nullptr) return;
    const int index = item->data(0, Qt::UserRole).toInt();
    const std::vector<TTreeNode*> nodes = Tree().Items()->Flat();
    // The nodes are fetched anew, so an index stored at the last build may be out of range by now.
    if (index >= 0 && index < static_cast<int>(nodes.size()))
      nodes[static_cast<size_t>(index)]->SetExpanded(expanded);
  }

  std::vector<std::string> shape_;
  const TImageList* images_ = nullptr;
  // In the order of the flat node list. The view owns the items and deletes them in clear(), so
  // this list must be emptied at the same time.
  std::vector<QTreeWidgetItem*> items_;
};

}  // namespace

// Tries the control's type in turn and returns null if it is none of the three. Check list boxes
// take the first branch, and ListBoxNative tells them apart by itself.
Native* CreateListNative(QtBackend& backend, TControl& control, QWidget* parent) {
  if (auto* c = dynamic_cast<TCustomListBox*>(&control))
    return new ListBoxNative(backend, *c, parent);
  if (auto* c = dynamic_cast<TListView*>(&control)) return new ListViewNative(backend, *c, parent);
  if (auto* c = dynamic_cast<TTreeView*>(&control)) return new TreeNative(backend, *c, parent);
  return nullptr;
}

}  // namespace norv::ui::qt
