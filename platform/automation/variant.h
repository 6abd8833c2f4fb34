// Automation variants and late-bound calls: a value of one of a few kinds
// (empty, null, integer, double, Boolean, string, object reference, array of
// variants) and calls on the object it holds, by member name or identifier.
// Object references are shared: a variant keeps its object alive.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/automation/automation_error.h"

namespace norv::automation {

// A member's dispatch identifier. Identifier 0 is the object's default member.
using DispId = int32_t;
inline constexpr DispId kDefaultMember = 0;

// The identifier made of four characters, the first in the most significant byte.
constexpr DispId FourCharCode(const char (&code)[5]) {
  return static_cast<DispId>((static_cast<uint32_t>(static_cast<unsigned char>(code[0])) << 24) |
                             (static_cast<uint32_t>(static_cast<unsigned char>(code[1])) << 16) |
                             (static_cast<uint32_t>(static_cast<unsigned char>(code[2])) << 8) |
                             static_cast<uint32_t>(static_cast<unsigned char>(code[3])));
}

enum class InvokeKind { Method, PropertyGet, PropertyPut };

enum class VariantType { Empty, Null, Integer, Double, Boolean, String, Object, Array };

const char* VariantTypeName(VariantType type);

class Variant;

// A member name at one call site, which remembers the identifier the name
// was last found under and in which class's member table: a caller that asks
// the same few names of many objects of one class has each name looked up
// once. What it answers is always what looking the name up would answer.
class CachedName {
 public:
  explicit constexpr CachedName(std::string_view name) : name_(name) {}
  std::string_view Name() const { return name_; }

  // Kept by the answering side; `table` is only compared, never followed.
  const void* table = nullptr;
  uint64_t version = 0;
  DispId id = 0;

 private:
  std::string_view name_;
};

// What every object reachable through automation implements. Names are
// matched without regard to case. Both calls raise AutomationError.
class Dispatch {
 public:
  virtual ~Dispatch() = default;
  virtual DispId GetIdOfName(std::string_view name) = 0;
  // GetIdOfName for a name that may have been found before.
  virtual DispId GetIdOfCachedName(CachedName& name) { return GetIdOfName(name.Name()); }
  // For PropertyPut the new value is the last argument.
  virtual Variant Invoke(DispId id, InvokeKind kind, std::span<const Variant> args) = 0;
  // A short name of the object's kind, for error messages.
  virtual std::string TypeName() const { return "object"; }
};

using DispatchRef = std::shared_ptr<Dispatch>;

// A member named either way; converts implicitly from a name or an identifier.
class Member {
 public:
  Member(DispId id) : id_(id), by_name_(false) {}  // NOLINT(google-explicit-constructor)
  Member(std::string_view name) : name_(name), by_name_(true) {}                    // NOLINT
  Member(const char* name) : name_(name), by_name_(true) {}                         // NOLINT
  Member(CachedName& name) : name_(name.Name()), by_name_(true), cached_(&name) {}  // NOLINT
  bool ByName() const { return by_name_; }
  CachedName* Cached() const { return cached_; }
  DispId Id() const { return id_; }
  std::string_view Name() const { return name_; }
  std::string Describe() const;

 private:
  DispId id_ = 0;
  std::string_view name_;
  bool by_name_;
  CachedName* cached_ = nullptr;
};

class Variant {
 public:
  Variant() = default;  // empty
  static Variant Null();

  Variant(bool value) : value_(value) {}  // NOLINT(google-explicit-constructor)
  template <std::integral T>
  requires(!std::same_as<T, bool>) Variant(T value) : value_(CheckedInteger(value)) {}  // NOLINT
  Variant(double value) : value_(value) {}                                              // NOLINT
  Variant(std::string value) : value_(std::move(value)) {}                              // NOLINT
  Variant(std::string_view value) : value_(std::string(value)) {}                       // NOLINT
  Variant(const char* value) : value_(std::string(value)) {}                            // NOLINT
  // A null reference gives a null variant ("Nothing").
  Variant(DispatchRef object);  // NOLINT
  template <std::derived_from<Dispatch> T>
  Variant(std::shared_ptr<T> object) : Variant(DispatchRef(std::move(object))) {}  // NOLINT
  Variant(std::vector<Variant> items) : value_(std::move(items)) {}                // NOLINT
  static Variant Array(std::initializer_list<Variant> items) {
    return Variant(std::vector<Variant>(items));
  }
  // The array of two doubles [first, second], held without an allocation: the
  // form of every point and position a host reports.
  static Variant Pair(double first, double second) {
    Variant v;
    v.value_ = NumberPair{first, second};
    return v;
  }

  VariantType Type() const;
  bool IsEmpty() const { return Type() == VariantType::Empty; }
  bool IsNull() const { return Type() == VariantType::Null; }
  bool IsObject() const { return Type() == VariantType::Object; }
  bool IsArray() const { return Type() == VariantType::Array; }

  // Conversions as the automation service does them; a value that does not
  // convert raises TypeMismatch, one that does not fit raises Overflow.
  // Doubles round to integers halves to even; true is -1 as an integer.
  int32_t ToInteger() const;
  double ToDouble() const;
  bool ToBoolean() const;
  std::string ToString() const;
  const DispatchRef& ToObject() const;
  const std::vector<Variant>& ToArray() const;
  // The element at a 0-based index of an array variant.
  const Variant& operator[](size_t index) const;
  // (*this)[index].ToDouble(), with its errors, without making the element.
  double NumberAt(size_t index) const;

  // Late-bound calls on the object held; a variant without an object raises NotAnObject.
  Variant Get(Member member, std::initializer_list<Variant> args = {}) const;
  void Put(Member member, const Variant& value) const;
  Variant Call(Member member, std::initializer_list<Variant> args = {}) const;
  Variant Invoke(Member member, InvokeKind kind, std::span<const Variant> args) const;

  // Same kind and value; objects compare by identity, arrays element-wise.
  friend bool operator==(const Variant& a, const Variant& b);

 private:
  struct NullTag {
    friend bool operator==(NullTag, NullTag) { return true; }
  };
  template <std::integral T>
  static int32_t CheckedInteger(T value) {
    if (std::cmp_less(value, std::numeric_limits<int32_t>::min()) ||
        std::cmp_greater(value, std::numeric_limits<int32_t>::max())) {
      ThrowOverflow();
    }
    return static_cast<int32_t>(value);
  }
  // An array of two doubles as Pair makes it; becomes the vector of two
  // variants when an element or the whole array is asked for by reference.
  struct NumberPair {
    double first;
    double second;
    friend bool operator==(const NumberPair&, const NumberPair&) = default;
  };
  [[noreturn]] static void ThrowOverflow();
  [[noreturn]] void ThrowMismatch(const char* wanted) const;
  [[noreturn]] static void ThrowBadIndex(size_t index, size_t size);
  const std::vector<Variant>& Items() const;

  // Alternatives in the order of VariantType; NumberPair reports Array.
  mutable std::variant<std::monostate, NullTag, int32_t, double, bool, std::string, DispatchRef,
                       std::vector<Variant>, NumberPair>
      value_;
};

}  // namespace norv::automation
