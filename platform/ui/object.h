// The root of the ui model: every object knows its exact class name and its
// parent class (rules match exact names, or "derives directly from TForm"),
// and every persistent object publishes properties that can be enumerated
// and read or written by name (translation, scripts).
//
// A class of the model declares itself with NORV_UI_CLASS(Name) at the top of
// its body and defines its class record with NORV_UI_DEFINE_CLASS(Name, Parent,
// properties...) in one source file. A class that forgets would report its
// parent's name; ClassName() catches that in debug builds.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <variant>
#include <vector>

namespace norv::ui {

class TPersistent;

enum class PropertyKind { String, Integer, Float, Boolean, Enumeration, Object };

// A property value; enumerations travel as their ordinal (int64_t).
using PropertyValue = std::variant<std::string, int64_t, double, bool, TPersistent*>;

struct PropertyInfo {
  std::string name;
  PropertyKind kind = PropertyKind::String;
  std::vector<std::string> enum_names;  // Enumeration: the names of the ordinals 0, 1, ...
  std::function<PropertyValue(const TPersistent&)> get;
  std::function<void(TPersistent&, const PropertyValue&)> set;  // empty: read only
  bool ReadOnly() const { return !set; }
};

class ClassInfo {
 public:
  ClassInfo(std::string_view name, const ClassInfo* parent, const std::type_info& type,
            std::vector<PropertyInfo> own_properties);
  ClassInfo(const ClassInfo&) = delete;
  ClassInfo& operator=(const ClassInfo&) = delete;

  std::string_view Name() const { return name_; }
  const ClassInfo* Parent() const { return parent_; }
  const std::type_info& Type() const { return type_; }
  // True for this class and every class it derives from.
  bool InheritsFrom(const ClassInfo& other) const;
  bool InheritsFrom(std::string_view class_name) const;
  const std::vector<PropertyInfo>& OwnProperties() const { return own_; }
  // All published properties, the root class's first; a property a class
  // publishes again under the same name replaces the inherited one in place.
  std::vector<const PropertyInfo*> Properties() const;
  const PropertyInfo* FindProperty(std::string_view name) const;  // case-insensitive

 private:
  std::string name_;
  const ClassInfo* parent_;
  const std::type_info& type_;
  std::vector<PropertyInfo> own_;
};

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;

  static const ClassInfo& StaticClass();
  virtual const ClassInfo& ClassType() const { return StaticClass(); }

  // The exact class name ("TEdit" for an edit, "TNorvNumericEdit" for the
  // numeric edit even though it is an edit too).
  std::string_view ClassName() const;
  // The parent class, or null for TObject.
  const ClassInfo* ClassParent() const { return ClassType().Parent(); }
  bool InheritsFrom(const ClassInfo& info) const { return ClassType().InheritsFrom(info); }
  template <class T>
  bool Is() const {
    return InheritsFrom(T::StaticClass());
  }
};

template <class T>
T* As(TObject* object) {
  return dynamic_cast<T*>(object);
}
template <class T>
const T* As(const TObject* object) {
  return dynamic_cast<const T*>(object);
}

// Published property access by name. Get returns nothing for an unknown
// name; Set raises a DataError for an unknown or read-only property or a
// value of the wrong kind (numbers convert between integer and float; an
// enumeration takes its ordinal or its name as text).
std::vector<const PropertyInfo*> PublishedProperties(const TPersistent& object);
const PropertyInfo* FindPublishedProperty(const TPersistent& object, std::string_view name);
PropertyValue GetPublishedProperty(const TPersistent& object, std::string_view name);
void SetPublishedProperty(TPersistent& object, std::string_view name, const PropertyValue& value);

// Builders of property records from a class's getter and setter (member
// function pointers, or nullptr as setter for read-only properties).
namespace detail {
template <class C, class Get>
auto InvokeGet(Get get, const TPersistent& object) {
  return (static_cast<const C&>(object).*get)();
}
}  // namespace detail

template <class C, class Get, class Set>
PropertyInfo StringProperty(std::string name, Get get, Set set) {
  PropertyInfo p{std::move(name), PropertyKind::String, {}, nullptr, nullptr};
  p.get = [get](const TPersistent& o) -> PropertyValue {
    return std::string(detail::InvokeGet<C>(get, o));
  };
  if constexpr (!std::is_null_pointer_v<Set>) {
    p.set = [set](TPersistent& o, const PropertyValue& v) {
      (static_cast<C&>(o).*set)(std::get<std::string>(v));
    };
  }
  return p;
}

template <class C, class Get, class Set>
PropertyInfo IntegerProperty(std::string name, Get get, Set set) {
  PropertyInfo p{std::move(name), PropertyKind::Integer, {}, nullptr, nullptr};
  p.get = [get](const TPersistent& o) -> PropertyValue {
    return static_cast<int64_t>(detail::InvokeGet<C>(get, o));
  };
  if constexpr (!std::is_null_pointer_v<Set>) {
    p.set = [set](TPersistent& o, const PropertyValue& v) {
      using Arg =
          decltype(detail::InvokeGet<C>(std::declval<Get>(), std::declval<const TPersistent&>()));
      (static_cast<C&>(o).*set)(static_cast<std::decay_t<Arg>>(std::get<int64_t>(v)));
    };
  }
  return p;
}

template <class C, class Get, class Set>
PropertyInfo FloatProperty(std::string name, Get get, Set set) {
  PropertyInfo p{std::move(name), PropertyKind::Float, {}, nullptr, nullptr};
  p.get = [get](const TPersistent& o) -> PropertyValue {
    return static_cast<double>(detail::InvokeGet<C>(get, o));
  };
  if constexpr (!std::is_null_pointer_v<Set>) {
    p.set = [set](TPersistent& o, const PropertyValue& v) {
      (static_cast<C&>(o).*set)(std::get<double>(v));
    };
  }
  return p;
}

template <class C, class Get, class Set>
PropertyInfo BooleanProperty(std::string name, Get get, Set set) {
  PropertyInfo p{std::move(name), PropertyKind::Boolean, {}, nullptr, nullptr};
  p.get = [get](const TPersistent& o) -> PropertyValue {
    return static_cast<bool>(detail::InvokeGet<C>(get, o));
  };
  if constexpr (!std::is_null_pointer_v<Set>) {
    p.set = [set](TPersistent& o, const PropertyValue& v) {
      (static_cast<C&>(o).*set)(std::get<bool>(v));
    };
  }
  return p;
}

template <class C, class E, class Get, class Set>
PropertyInfo EnumProperty(std::string name, std::vector<std::string> names, Get get, Set set) {
  PropertyInfo p{std::move(name), PropertyKind::Enumeration, std::move(names), nullptr, nullptr};
  p.get = [get](const TPersistent& o) -> PropertyValue {
    return static_cast<int64_t>(detail::InvokeGet<C>(get, o));
  };
  if constexpr (!std::is_null_pointer_v<Set>) {
    p.set = [set](TPersistent& o, const PropertyValue& v) {
      (static_cast<C&>(o).*set)(static_cast<E>(std::get<int64_t>(v)));
    };
  }
  return p;
}

// An object property: reading gives the object (null when unassigned).
template <class C, class Get>
PropertyInfo ObjectProperty(std::string name, Get get) {
  PropertyInfo p{std::move(name), PropertyKind::Object, {}, nullptr, nullptr};
  p.get = [get](const TPersistent& o) -> PropertyValue {
    return static_cast<TPersistent*>(detail::InvokeGet<C>(get, o));
  };
  return p;
}

}  // namespace norv::ui

#define NORV_UI_CLASS(Class)                                \
 public:                                                    \
  static const ::norv::ui::ClassInfo& StaticClass();        \
  const ::norv::ui::ClassInfo& ClassType() const override { \
    return StaticClass();                                   \
  }                                                         \
                                                            \
 private:

#define NORV_UI_DEFINE_CLASS(Class, Parent, ...)                                           \
  const ::norv::ui::ClassInfo& Class::StaticClass() {                                      \
    static const ::norv::ui::ClassInfo info(#Class, &Parent::StaticClass(), typeid(Class), \
                                            {__VA_ARGS__});                                \
    return info;                                                                           \
  }

namespace norv::ui {

// An object with published properties: components, fonts, string lists,
// list items and tree nodes.
class TPersistent : public TObject {
  NORV_UI_CLASS(TPersistent)
};

}  // namespace norv::ui
