// Components: named objects owned by another component (a form owns its
// controls, timers, menus and dialogs). An owner keeps its components in
// creation order and frees them when it is freed; freeing a component first
// removes it from its owner. Components that hold references to others ask
// to be told when those are freed (FreeNotification) and clear them.
//
// Create components with `new T(owner)`: the owner takes them. Only
// components without an owner (forms, usually) are held by the caller, in a
// std::unique_ptr.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ui/object.h"
#include "platform/ui/types.h"

namespace norv::ui {

enum class TOperation { opInsert, opRemove };

class TComponent : public TPersistent {
  NORV_UI_CLASS(TComponent)

 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;

  const std::string& Name() const { return name_; }
  // Names are identifiers (letters, digits, "_", not starting with a digit)
  // or empty, and unique among the owner's components without regard to
  // case; anything else raises a DataError.
  void SetName(std::string name);
  TComponent* Owner() const { return owner_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const;
  // The position among the owner's components, -1 without owner.
  int ComponentIndex() const;
  int64_t Tag() const { return tag_; }
  void SetTag(int64_t tag) { tag_ = tag; }

  // The owned component of that name (case-insensitive), or null.
  TComponent* FindComponent(std::string_view name) const;
  // Depth first through owned components and what they own.
  TComponent* FindComponentDeep(std::string_view name) const;

  // Moves a component to this owner (last in order).
  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);

  // Asks to be told (Notification with opRemove) when `component` is freed.
  void FreeNotification(TComponent* component);
  void RemoveFreeNotification(TComponent* component);

  // Runs once the most derived constructor has finished (see Make, and the
  // forms' CreateForm); forms raise their create event here.
  virtual void AfterConstruction() {}

  bool Destroying() const { return destroying_; }

 protected:
  // Told about components inserted into or removed from the owner, and about
  // components this one asked to hear of. Overrides call the base.
  virtual void Notification(TComponent* component, TOperation operation);

 private:
  friend class ComponentAccess;
  void DestroyComponents();

  std::string name_;
  TComponent* owner_ = nullptr;
  std::vector<TComponent*> components_;
  std::vector<TComponent*> free_notifies_;
  int64_t tag_ = 0;
  bool destroying_ = false;
};

// Creates a component owned by `owner`, runs AfterConstruction and returns it.
template <class T, class... Args>
T& Make(TComponent* owner, Args&&... args) {
  T* component = new T(owner, std::forward<Args>(args)...);
  component->AfterConstruction();
  return *component;
}

// Finds an owned component of a name and class, or null.
template <class T>
T* FindNamed(const TComponent& owner, std::string_view name) {
  return dynamic_cast<T*>(owner.FindComponentDeep(name));
}

}  // namespace norv::ui
