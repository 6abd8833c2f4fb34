/*
 * Prints a form and everything it owns as indented text, and looks through the same tree for an
 * enabled timer. ListForm writes the form's own line and passes each owned component to
 * ListComponent, which recurses along ownership, not along visual parents. Values are looked up by
 * published name and turned into text by ValueText, so a component shows just those listed
 * properties that its class publishes.
 */
#include "platform/ui/form_listing.h"

#include <string_view>
#include <variant>

#include "platform/format/number_text.h"
#include "platform/ui/control.h"
#include "platform/ui/object.h"
#include "platform/ui/strings.h"
#include "platform/ui/timer.h"

namespace norv::ui {
namespace {

// Texts in double quotes, as a script writes them (a quote inside doubled).
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    // Each line break character turns into one space, so a component keeps to one output line; a
    // CR LF pair leaves two spaces.
    if (c == '\r' || c == '\n') {
      out += ' ';
      continue;
    }
    out += c;
  }
  return out + '"';
}

// The published value as a script would name it, or nothing.
std::string ValueText(const TPersistent& object, const PropertyInfo& p) {
  const PropertyValue v = p.get(object);
  if (const auto* s = std::get_if<std::string>(&v)) return Quoted(*s);
  if (const auto* b = std::get_if<bool>(&v)) return *b ? "on" : "off";
  if (const auto* i = std::get_if<int64_t>(&v)) {
    // A value outside the name table falls through to its plain number instead of reading past
    // enum_names.
    if (p.kind == PropertyKind::Enumeration && *i >= 0 &&
        static_cast<size_t>(*i) < p.enum_names.size()) {
      return p.enum_names[static_cast<size_t>(*i)];
    }
    return std::to_string(*i);
  }
  if (const auto* d = std::get_if<double>(&v)) return format::FloatToStr(*d);
  // Of the object properties, string lists alone have a text form; a null pointer or another
  // object ends in the empty result, which ListComponent skips.
  if (const auto* o = std::get_if<TPersistent*>(&v); o && *o != nullptr) {
    if (const auto* items = dynamic_cast<const TStrings*>(*o)) {
      std::string list = "[";
      for (int k = 0; k < items->Count(); ++k) list += (k ? ", " : "") + Quoted(items->Strings(k));
      return list + "]";
    }
  }
  return {};
}

// The properties a script acts on, in the order they are printed.
constexpr std::string_view kShown[] = {"Caption",   "Text",  "Value",   "Checked",
                                       "ItemIndex", "Items", "TabOrder"};

void ListComponent(const TComponent& component, int depth, std::string& out) {
  out.append(static_cast<size_t>(depth) * 2, ' ');
  out += component.Name().empty() ? std::string("(unnamed)") : component.Name();
  out += " (";
  out += component.ClassName();
  out += ')';
  for (std::string_view name : kShown) {
    const PropertyInfo* p = FindPublishedProperty(component, name);
    if (p == nullptr) continue;
    const std::string value = ValueText(component, *p);
    // An empty caption still prints, as Caption="", because Quoted adds the quotes; an empty value
    // here means that ValueText had nothing to show.
    if (value.empty() || (name == "Items" && value == "[]")) continue;
    out += ' ';
    out += name == "TabOrder" ? std::string("tab") : std::string(name);
    out += '=';
    out += value;
  }
  if (const auto* control = dynamic_cast<const TControl*>(&component)) {
    if (!control->Visible()) out += " hidden";
    if (!control->Enabled()) out += " disabled";
  }
  out += '\n';
  for (int i = 0; i < component.ComponentCount(); ++i) {
    ListComponent(*component.Components(i), depth + 1, out);
  }
}

// Searches depth first and stops at the first hit, so a timer owned by a nested component counts
// as well.
bool OwnsRunningTimer(const TComponent& owner) {
  for (int i = 0; i < owner.ComponentCount(); ++i) {
    const TComponent& c = *owner.Components(i);
    if (const auto* timer = dynamic_cast<const TTimer*>(&c); timer && timer->Enabled()) return true;
    if (OwnsRunningTimer(c)) return true;
  }
  return false;
}

}  // namespace

bool HasRunningTimer(const TCustomForm& form) {
  return OwnsRunningTimer(form);
}

std::string ListForm(const TCustomForm& form) {
  std::string out = "form " + std::string(form.Name().empty() ? "(unnamed)" : form.Name()) + " (" +
                    std::string(form.ClassName()) + ") " + Quoted(form.Caption()) + "\n";
  // Depth 1 indents the form's direct components by two spaces, the ones they own by four.
  for (int i = 0; i < form.ComponentCount(); ++i) ListComponent(*form.Components(i), 1, out);
  return out;
}

}  // namespace norv::ui
