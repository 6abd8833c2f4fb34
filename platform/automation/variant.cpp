#include "platform/automation/variant.h"

#include <cmath>

#include "platform/format/number_text.h"
#include "platform/format/numbers.h"

namespace norv::automation {

namespace {

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The bounds are uneven because halves round to even: 2147483647.5 would become 2147483648 and is
// refused, while -2147483648.5 becomes -2147483648 and still fits. NaN and infinities are refused
// first, since casting them to an integer is undefined.
int32_t RoundedToInteger(double value) {
  if (!std::isfinite(value) || value >= 2147483647.5 || value < -2147483648.5) {
    ThrowAutomationError(AutomationErrorCode::Overflow,
                         "value " + format::FloatToStr(value) + " does not fit an integer");
  }
  return static_cast<int32_t>(format::Round(value));
}

}  // namespace

const char* VariantTypeName(VariantType type) {
  switch (type) {
    case VariantType::Empty:
      return "empty";
    case VariantType::Null:
      return "null";
    case VariantType::Integer:
      return "integer";
    case VariantType::Double:
      return "double";
    case VariantType::Boolean:
      return "Boolean";
    case VariantType::String:
      return "string";
    case VariantType::Object:
      return "object";
    case VariantType::Array:
      return "array";
  }
  return "unknown";
}

// The identifier is printed unsigned, so -1 gives "#4294967295". The characters are added only
// when all four bytes are printable ASCII: 0x41424344 gives "#1094861636 ('ABCD')", while 0 stops
// at its first byte and gives "#0".
std::string Member::Describe() const {
  if (by_name_) return "'" + std::string(name_) + "'";
  const auto code = static_cast<uint32_t>(id_);
  std::string text = "#" + std::to_string(code);
  std::string chars;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char c = static_cast<char>((code >> shift) & 0xFF);
    if (c < 0x20 || c > 0x7E) return text;
    chars += c;
  }
  return text + " ('" + chars + "')";
}

Variant Variant::Null() {
  Variant v;
  v.value_ = NullTag{};
  return v;
}

// A null reference is stored as NullTag, not as an object, because Invoke dereferences the
// reference it finds without testing it.
Variant::Variant(DispatchRef object) {
  if (object) {
    value_ = std::move(object);
  } else {
    value_ = NullTag{};
  }
}

VariantType Variant::Type() const {
  // NumberPair comes after the alternatives that match VariantType, so its index has no enumerator
  // and must be mapped before the cast. A new kind needs the same position in both lists.
  if (std::holds_alternative<NumberPair>(value_)) return VariantType::Array;
  return static_cast<VariantType>(value_.index());
}

void Variant::ThrowOverflow() {
  ThrowAutomationError(AutomationErrorCode::Overflow, "integer value does not fit 32 bits");
}

void Variant::ThrowMismatch(const char* wanted) const {
  ThrowAutomationError(AutomationErrorCode::TypeMismatch,
                       std::string("cannot convert ") + VariantTypeName(Type()) + " to " + wanted);
}

int32_t Variant::ToInteger() const {
  switch (Type()) {
    case VariantType::Empty:
      return 0;
    case VariantType::Integer:
      return std::get<int32_t>(value_);
    case VariantType::Double:
      return RoundedToInteger(std::get<double>(value_));
    case VariantType::Boolean:
      return std::get<bool>(value_) ? -1 : 0;
    case VariantType::String: {
      const std::string& text = std::get<std::string>(value_);
      // Integer text is tried first; other numeric text takes the same rounding and range check as
      // a double, so "2.5" gives 2.
      if (auto i = format::TryStrToInt(text)) return *i;
      if (auto d = format::TryStrToFloat(text)) return RoundedToInteger(*d);
      ThrowAutomationError(AutomationErrorCode::TypeMismatch,
                           "text '" + text + "' is not an integer");
    }
    default:
      ThrowMismatch("integer");
  }
}

double Variant::ToDouble() const {
  switch (Type()) {
    case VariantType::Empty:
      return 0.0;
    case VariantType::Integer:
      return std::get<int32_t>(value_);
    case VariantType::Double:
      return std::get<double>(value_);
    case VariantType::Boolean:
      return std::get<bool>(value_) ? -1.0 : 0.0;
    case VariantType::String: {
      const std::string& text = std::get<std::string>(value_);
      if (auto d = format::TryStrToFloat(text)) return *d;
      ThrowAutomationError(AutomationErrorCode::TypeMismatch,
                           "text '" + text + "' is not a number");
    }
    default:
      ThrowMismatch("double");
  }
}

bool Variant::ToBoolean() const {
  switch (Type()) {
    case VariantType::Empty:
      return false;
    case VariantType::Integer:
      return std::get<int32_t>(value_) != 0;
    // No rounding takes place here: 0.4 is true, although ToInteger makes it 0.
    case VariantType::Double:
      return std::get<double>(value_) != 0.0;
    case VariantType::Boolean:
      return std::get<bool>(value_);
    case VariantType::String: {
      // Only the comparison uses the lower-case copy; the error below quotes the text as it was
      // given.
      const std::string text = LowerAscii(std::get<std::string>(value_));
      if (text == "true") return true;
      if (text == "false") return false;
      if (auto d = format::TryStrToFloat(text)) return *d != 0.0;
      ThrowAutomationError(AutomationErrorCode::TypeMismatch,
                           "text '" + std::get<std::string>(value_) + "' is not a Boolean");
    }
    default:
      ThrowMismatch("Boolean");
  }
}

// Empty converts to an empty string, but null raises TypeMismatch, as objects and arrays do.
std::string Variant::ToString() const {
  switch (Type()) {
    case VariantType::Empty:
      return {};
    case VariantType::Integer:
      return std::to_string(std::get<int32_t>(value_));
    case VariantType::Double:
      return format::FloatToStr(std::get<double>(value_));
    case VariantType::Boolean:
      return std::get<bool>(value_) ? "True" : "False";
    case VariantType::String:
      return std::get<std::string>(value_);
    default:
      ThrowMismatch("string");
  }
}

// The reference points into this variant, so it is valid only until the variant is assigned to or
// destroyed. Copy the DispatchRef to keep the object longer.
const DispatchRef& Variant::ToObject() const {
  if (Type() != VariantType::Object) {
    ThrowAutomationError(
        AutomationErrorCode::NotAnObject,
        std::string("the value is ") + VariantTypeName(Type()) + ", not an object");
  }
  return std::get<DispatchRef>(value_);
}

void Variant::ThrowBadIndex(size_t index, size_t size) {
  ThrowAutomationError(
      AutomationErrorCode::BadIndex,
      "index " + std::to_string(index) + " outside an array of " + std::to_string(size));
}

// The items of an array variant, a pair turned into its two variants first.
const std::vector<Variant>& Variant::Items() const {
  // Callers must have checked that this is an array, or std::get below throws
  // std::bad_variant_access. The rewrite happens under const, so threads sharing a variant must
  // synchronize even their reads.
  if (const auto* pair = std::get_if<NumberPair>(&value_)) {
    std::vector<Variant> items;
    items.reserve(2);
    items.emplace_back(pair->first);
    items.emplace_back(pair->second);
    // The vector is complete before this assignment, which destroys the NumberPair that pair
    // points to.
    value_ = std::move(items);
  }
  return std::get<std::vector<Variant>>(value_);
}

const std::vector<Variant>& Variant::ToArray() const {
  if (Type() != VariantType::Array) ThrowMismatch("array");
  return Items();
}

const Variant& Variant::operator[](size_t index) const {
  // Every coordinate read passes here; ToArray only for its error.
  const auto* held = std::get_if<std::vector<Variant>>(&value_);
  // A pair is not held as a vector either, so its first indexed read also goes through ToArray and
  // converts it; later reads take the short way.
  const auto& items = held ? *held : ToArray();
  if (index >= items.size()) ThrowBadIndex(index, items.size());
  return items[index];
}

double Variant::NumberAt(size_t index) const {
  // Reading the pair directly leaves it in its compact form, where operator[] would convert it.
  // Other arrays convert the element, so an integer 3 reads as 3.0.
  if (const auto* pair = std::get_if<NumberPair>(&value_)) {
    if (index >= 2) ThrowBadIndex(index, 2);
    return index == 0 ? pair->first : pair->second;
  }
  return (*this)[index].ToDouble();
}

Variant Variant::Invoke(Member member, InvokeKind kind, std::span<const Variant> args) const {
  // Every late-bound call passes here; ToObject only for its error.
  const DispatchRef* held = std::get_if<DispatchRef>(&value_);
  const DispatchRef& object = held ? *held : ToObject();
  const DispId id = !member.ByName()  ? member.Id()
                    : member.Cached() ? object->GetIdOfCachedName(*member.Cached())
                                      : object->GetIdOfName(member.Name());
  return object->Invoke(id, kind, args);
}

Variant Variant::Get(Member member, std::initializer_list<Variant> args) const {
  return Invoke(member, InvokeKind::PropertyGet,
                std::span<const Variant>(args.begin(), args.size()));
}

// Passes the new value as the sole argument and drops the result. A property that also takes an
// index has to go through Invoke, with the value last.
void Variant::Put(Member member, const Variant& value) const {
  Invoke(member, InvokeKind::PropertyPut, std::span<const Variant>(&value, 1));
}

Variant Variant::Call(Member member, std::initializer_list<Variant> args) const {
  return Invoke(member, InvokeKind::Method, std::span<const Variant>(args.begin(), args.size()));
}

bool operator==(const Variant& a, const Variant& b) {
  // A pair equals the array of its two doubles, however either is held.
  if (a.value_.index() != b.value_.index() && a.IsArray() && b.IsArray()) {
    // Elements must match in kind too: Pair(1, 2) equals an array of the doubles 1.0 and 2.0, but
    // not one of the integers 1 and 2. Two pairs skip this branch and compare without being
    // converted.
    return a.Items() == b.Items();
  }
  return a.value_ == b.value_;
}

}  // namespace norv::automation
