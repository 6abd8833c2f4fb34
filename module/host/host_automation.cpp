/*
 * Keeps one application reference, created on demand and reused until it is released, and presents
 * a selection variant as a list of elements, whether it holds nothing, one object or an array.
 */
#include "module/host/host_automation.h"

#include "platform/automation/object_registry.h"

namespace norv {

automation::Variant HostApplication;

bool ObtainHostApplication() {
  if (HostApplication.IsObject()) return true;
  try {
    HostApplication = automation::Variant(
        automation::CreateObject(automation::Guid::Parse(host_contract::kApplicationClassId),
                                 automation::Guid::Parse(host_contract::kApplicationInterfaceId)));
  } catch (const std::exception&) {
    HostApplication = automation::Variant();
    return false;
  }
  return HostApplication.IsObject();
}

void ReleaseHostApplication() {
  HostApplication = automation::Variant();
}

std::span<const automation::Variant> SelectionElements(const automation::Variant& selection) {
  if (selection.IsEmpty() || selection.IsNull()) return {};
  // The span points at the caller's variant itself, so a temporary must not be passed if the
  // result is kept.
  if (selection.IsObject()) return {&selection, 1};  // a selection of one, not wrapped
  return selection.ToArray();
}

// For callers that need the items after `selection` is gone.
std::vector<automation::Variant> SelectionItems(const automation::Variant& selection) {
  const auto elements = SelectionElements(selection);
  return {elements.begin(), elements.end()};
}

}  // namespace norv
