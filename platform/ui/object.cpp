/*
 * Answers questions about an object's class and reads or writes its properties by name. Each
 * ClassInfo holds only the properties its own class adds and points to its parent's record, so
 * lookups walk up that chain. SetPublishedProperty finds the record, refuses a read-only one, and
 * converts the value to the type the record's setter expects before calling it.
 */
#include "platform/ui/object.h"

#include <cassert>
#include <cmath>

#include "platform/base/errors.h"
#include "platform/ui/text_compare.h"

namespace norv::ui {

ClassInfo::ClassInfo(std::string_view name, const ClassInfo* parent, const std::type_info& type,
                     std::vector<PropertyInfo> own_properties)
    : name_(name), parent_(parent), type_(type), own_(std::move(own_properties)) {}

bool ClassInfo::InheritsFrom(const ClassInfo& other) const {
  for (const ClassInfo* c = this; c != nullptr; c = c->parent_) {
    // Comparing addresses is enough, as StaticClass keeps a single static record per class.
    if (c == &other) return true;
  }
  return false;
}

bool ClassInfo::InheritsFrom(std::string_view class_name) const {
  for (const ClassInfo* c = this; c != nullptr; c = c->parent_) {
    // Class names must match exactly, case included, unlike property names.
    if (c->name_ == class_name) return true;
  }
  return false;
}

std::vector<const PropertyInfo*> ClassInfo::Properties() const {
  std::vector<const ClassInfo*> chain;
  // Collected from the derived class up to the root, then read backwards so that inherited
  // properties come first.
  for (const ClassInfo* c = this; c != nullptr; c = c->parent_) chain.push_back(c);
  std::vector<const PropertyInfo*> result;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    for (const PropertyInfo& p : (*it)->own_) {
      bool replaced = false;
      for (auto& existing : result) {
        if (SameText(existing->name, p.name)) {
          // The redefinition takes the inherited slot: if a parent publishes A and B and the class
          // publishes B again and C, the result is A, the new B, C. The pointers lead into the
          // class records, not to copies.
          existing = &p;
          replaced = true;
          break;
        }
      }
      if (!replaced) result.push_back(&p);
    }
  }
  return result;
}

const PropertyInfo* ClassInfo::FindProperty(std::string_view name) const {
  // Starting at the most derived class makes a redefined property win, in agreement with
  // Properties.
  for (const ClassInfo* c = this; c != nullptr; c = c->parent_) {
    for (const PropertyInfo& p : c->own_) {
      if (SameText(p.name, name)) return &p;
    }
  }
  return nullptr;
}

// Written by hand because NORV_UI_DEFINE_CLASS needs a parent class, and the root has none.
const ClassInfo& TObject::StaticClass() {
  static const ClassInfo info("TObject", nullptr, typeid(TObject), {});
  return info;
}

std::string_view TObject::ClassName() const {
  assert(typeid(*this) == ClassType().Type() && "class lacks NORV_UI_CLASS");
  return ClassType().Name();
}

NORV_UI_DEFINE_CLASS(TPersistent, TObject)

std::vector<const PropertyInfo*> PublishedProperties(const TPersistent& object) {
  return object.ClassType().Properties();
}

const PropertyInfo* FindPublishedProperty(const TPersistent& object, std::string_view name) {
  return object.ClassType().FindProperty(name);
}

PropertyValue GetPublishedProperty(const TPersistent& object, std::string_view name) {
  const PropertyInfo* p = FindPublishedProperty(object, name);
  // An unknown name raises a data error, so a caller that is unsure should try
  // FindPublishedProperty, which gives null.
  if (p == nullptr) {
    ThrowDataError(std::string(object.ClassName()) + " has no property " + std::string(name));
  }
  return p->get(object);
}

void SetPublishedProperty(TPersistent& object, std::string_view name, const PropertyValue& value) {
  const PropertyInfo* p = FindPublishedProperty(object, name);
  const std::string where = std::string(object.ClassName()) + "." + std::string(name);
  if (p == nullptr)
    ThrowDataError(std::string(object.ClassName()) + " has no property " + std::string(name));
  // Must come before the switch: calling the empty setter of a read-only property would throw
  // std::bad_function_call.
  if (p->ReadOnly()) ThrowDataError(where + " is read only");
  const auto wrong = [&] { ThrowDataError(where + ": value of the wrong kind"); };
  switch (p->kind) {
    case PropertyKind::String:
      if (!std::holds_alternative<std::string>(value)) wrong();
      p->set(object, value);
      break;
    case PropertyKind::Integer:
      if (const double* d = std::get_if<double>(&value)) {
        // A float is taken only when it is whole: 3.0 is stored as 3, while 3.5 and NaN are
        // refused.
        if (std::trunc(*d) != *d) wrong();
        p->set(object, static_cast<int64_t>(*d));
      } else if (std::holds_alternative<int64_t>(value)) {
        p->set(object, value);
      } else {
        wrong();
      }
      break;
    case PropertyKind::Float:
      if (const int64_t* i = std::get_if<int64_t>(&value)) {
        // The setter reads a double out of the variant, so an integer has to be converted here and
        // not passed through.
        p->set(object, static_cast<double>(*i));
      } else if (std::holds_alternative<double>(value)) {
        p->set(object, value);
      } else {
        wrong();
      }
      break;
    case PropertyKind::Boolean:
      if (!std::holds_alternative<bool>(value)) wrong();
      p->set(object, value);
      break;
    case PropertyKind::Enumeration:
      if (const std::string* s = std::get_if<std::string>(&value)) {
        for (size_t i = 0; i < p->enum_names.size(); ++i) {
          if (SameText(p->enum_names[i], *s)) {
            // A name is turned into its ordinal, the form in which the setter takes it.
            p->set(object, static_cast<int64_t>(i));
            return;
          }
        }
        ThrowDataError(where + " has no value " + *s);
      } else if (const int64_t* i = std::get_if<int64_t>(&value)) {
        // EnumProperty casts the ordinal unchecked, so the range is enforced here: with four
        // names, 0 to 3 pass and 4 raises.
        if (*i < 0 || *i >= static_cast<int64_t>(p->enum_names.size())) {
          ThrowDataError(where + " has no value " + std::to_string(*i));
        }
        p->set(object, value);
      } else {
        wrong();
      }
      break;
    case PropertyKind::Object:
      // ObjectProperty builds records without a setter, so the read-only test above has already
      // raised for them.
      ThrowDataError(where + " is read only");
  }
}

}  // namespace norv::ui
