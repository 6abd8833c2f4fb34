/*
 * Keeps two kinds of links between components: the ownership tree and the mutual free-notification
 * lists. InsertComponent and RemoveComponent change an owner's list and the component's owner_
 * together and announce it through Notification, which passes the news down the tree.
 * FreeNotification records a pair on both sides, so whichever is destroyed first can tell the
 * other. The destructor keeps a fixed order: tell the observers, free the owned components, then
 * leave the owner.
 */
#include "platform/ui/component.h"

#include <algorithm>

#include "platform/base/errors.h"
#include "platform/ui/text_compare.h"

namespace norv::ui {

NORV_UI_DEFINE_CLASS(TComponent, TPersistent,
                     StringProperty<TComponent>("Name", &TComponent::Name, &TComponent::SetName),
                     IntegerProperty<TComponent>("Tag", &TComponent::Tag, &TComponent::SetTag))

TComponent::TComponent(TComponent* owner) {
  // This runs before any derived constructor body, so an owner's Notification override gets a
  // component that is still only a TComponent with an empty name.
  if (owner != nullptr) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  destroying_ = true;
  // Everyone who holds a reference to this component hears of it first.
  std::vector<TComponent*> observers;
  // Notification calls RemoveFreeNotification, which erases from free_notifies_, so the loop walks
  // a list that nothing else changes.
  observers.swap(free_notifies_);
  for (TComponent* o : observers) {
    auto& back = o->free_notifies_;
    back.erase(std::remove(back.begin(), back.end(), this), back.end());
    o->Notification(this, TOperation::opRemove);
  }
  DestroyComponents();
  if (owner_ != nullptr) owner_->RemoveComponent(this);
}

void TComponent::DestroyComponents() {
  // The last in the list goes first. Each entry is unlinked before the delete, so the child's
  // destructor does not call back into RemoveComponent, and reading back() anew allows for a
  // destructor that frees a sibling.
  while (!components_.empty()) {
    TComponent* c = components_.back();
    components_.pop_back();
    c->owner_ = nullptr;
    delete c;
  }
}

static bool IsIdentifier(std::string_view name) {
  if (name.empty()) return true;
  const auto letter = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  };
  if (!letter(name[0])) return false;
  return std::all_of(name.begin(), name.end(),
                     [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
}

void TComponent::SetName(std::string name) {
  if (name == name_) return;
  if (!IsIdentifier(name)) ThrowDataError("\"" + name + "\" is not a valid component name");
  if (owner_ != nullptr && !name.empty()) {
    TComponent* other = owner_->FindComponent(name);
    // Changing only the case, such as edit1 to Edit1, finds this component itself and is allowed.
    if (other != nullptr && other != this) {
      ThrowDataError("a component named " + name + " already exists");
    }
  }
  name_ = std::move(name);
}

TComponent* TComponent::Components(int index) const {
  if (index < 0 || index >= ComponentCount()) {
    ThrowDataError("component index out of bounds (" + std::to_string(index) + ")");
  }
  return components_[static_cast<size_t>(index)];
}

int TComponent::ComponentIndex() const {
  if (owner_ == nullptr) return -1;
  const auto& list = owner_->components_;
  const auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  if (name.empty()) return nullptr;
  for (TComponent* c : components_) {
    if (SameText(c->name_, name)) return c;
  }
  return nullptr;
}

TComponent* TComponent::FindComponentDeep(std::string_view name) const {
  if (name.empty()) return nullptr;
  for (TComponent* c : components_) {
    if (SameText(c->name_, name)) return c;
  }
  // Direct components are all tried before this descent, so a direct match wins over a deeper one
  // under an earlier sibling.
  for (TComponent* c : components_) {
    if (TComponent* found = c->FindComponentDeep(name)) return found;
  }
  return nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
  if (component->owner_ == this) return;
  // Checked before anything changes, so a name clash leaves the component with its old owner.
  if (!component->name_.empty() && FindComponent(component->name_) != nullptr) {
    ThrowDataError("a component named " + component->name_ + " already exists");
  }
  if (component->owner_ != nullptr) component->owner_->RemoveComponent(component);
  components_.push_back(component);
  component->owner_ = this;
  Notification(component, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  if (component->owner_ != this) return;
  // The component is still in the list here, and Notification skips it; an owner being destroyed
  // announces nothing.
  if (!destroying_) Notification(component, TOperation::opRemove);
  components_.erase(std::remove(components_.begin(), components_.end(), component),
                    components_.end());
  component->owner_ = nullptr;
}

void TComponent::FreeNotification(TComponent* component) {
  if (component == nullptr || component == this) return;
  if (std::find(component->free_notifies_.begin(), component->free_notifies_.end(), this) ==
      component->free_notifies_.end()) {
    component->free_notifies_.push_back(this);
  }
  if (std::find(free_notifies_.begin(), free_notifies_.end(), component) == free_notifies_.end()) {
    free_notifies_.push_back(component);
  }
}

// The link is symmetric, so this ends it for both sides, whichever of them asked for it.
void TComponent::RemoveFreeNotification(TComponent* component) {
  if (component == nullptr) return;
  auto& theirs = component->free_notifies_;
  theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
  free_notifies_.erase(std::remove(free_notifies_.begin(), free_notifies_.end(), component),
                       free_notifies_.end());
}

void TComponent::Notification(TComponent* component, TOperation operation) {
  if (operation == TOperation::opRemove && component != nullptr) {
    RemoveFreeNotification(component);
  }
  // The owner passes what it hears on to its components, so siblings that
  // refer to each other learn of a freed one.
  if (destroying_) return;
  // Going backwards and testing the bound again keeps the index valid when a handler removes
  // components.
  for (size_t i = components_.size(); i-- > 0;) {
    if (i < components_.size() && components_[i] != component) {
      components_[i]->Notification(component, operation);
    }
  }
}

}  // namespace norv::ui
