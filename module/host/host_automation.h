// The module's side of the host's automation interface: the ids the host
// application object is created by, the dispatch identifiers called, and the
// one library-wide reference to the application.
#pragma once

#include <span>
#include <vector>

#include "platform/automation/variant.h"

namespace norv {

inline constexpr const char* kHostApplicationClassId = "{04944403-7E10-4F7F-A276-816D0AAC7750}";
inline constexpr const char* kHostApplicationInterfaceId = "{95CD20AA-AD72-11D3-B086-0010A4F5C335}";

namespace host_dispid {
using automation::FourCharCode;
inline constexpr automation::DispId kActiveDocument = FourCharCode("aiAD");
inline constexpr automation::DispId kFileName = FourCharCode("aiFS");
inline constexpr automation::DispId kSelection = FourCharCode("sele");
inline constexpr automation::DispId kPageAreas = FourCharCode("dIm1");
inline constexpr automation::DispId kActivate = FourCharCode("actv");
inline constexpr automation::DispId kActivePageAreaIndex = FourCharCode("gEo2");
inline constexpr automation::DispId kPageAreaRect = FourCharCode("bAl1");
inline constexpr automation::DispId kPointContainer = FourCharCode("xxPO");
inline constexpr automation::DispId kCurrentLayer = FourCharCode("aiCL");
inline constexpr automation::DispId kCompoundPaths = FourCharCode("caCP");
inline constexpr automation::DispId kPaths = FourCharCode("caPA");
inline constexpr automation::DispId kAddCompoundPath = FourCharCode("caCc");
inline constexpr automation::DispId kAddPath = FourCharCode("caPc");
}  // namespace host_dispid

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
