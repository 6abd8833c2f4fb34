// The module's side of the host's automation interface (its ids are those of
// contracts/host_automation.h): the one library-wide reference to the
// application, and the selection's elements.
#pragma once

#include <span>
#include <vector>

#include "contracts/host_automation.h"
#include "platform/automation/variant.h"

namespace norv {

// The dispatch identifiers called, as the host's automation contract has them.
namespace host_dispid = host_contract::dispid;

// The host application, empty until first obtained; kept until released.
extern automation::Variant HostApplication;

// Creates the application object by its class and interface ids unless it is
// held already. False when it cannot be created.
bool ObtainHostApplication();
// Drops the reference (library unload; tests that start a new host).
void ReleaseHostApplication();

// The elements of a selection variant in the host's selection order, seen in
// place: valid while `selection` lives unchanged.
std::span<const automation::Variant> SelectionElements(const automation::Variant& selection);
// The same elements, copied.
std::vector<automation::Variant> SelectionItems(const automation::Variant& selection);

}  // namespace norv
