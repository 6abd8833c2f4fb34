// The host application's automation interface as the plotter module calls it
// and the host application answers it: the class and interface ids of the
// application object, the dispatch identifiers called by id (each with the
// member name it also answers by and the object that has it), and the kinds
// of page items PageItemType reports. Written once, for both sides.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/automation/variant.h"

namespace norv::host_contract {

// The ids the application object is created by.
inline constexpr const char* kApplicationClassId = "{04944403-7E10-4F7F-A276-816D0AAC7750}";
inline constexpr const char* kApplicationInterfaceId = "{95CD20AA-AD72-11D3-B086-0010A4F5C335}";

// The members called by dispatch identifier, under their four-character codes.
namespace dispid {
using automation::DispId;
using automation::FourCharCode;
inline constexpr DispId kActiveDocument = FourCharCode("aiAD");
inline constexpr DispId kFullName = FourCharCode("aiFS");
inline constexpr DispId kSelection = FourCharCode("sele");
inline constexpr DispId kArtboards = FourCharCode("dIm1");
inline constexpr DispId kActivate = FourCharCode("actv");
inline constexpr DispId kActiveArtboardIndex = FourCharCode("gEo2");
inline constexpr DispId kArtboardRect = FourCharCode("bAl1");
inline constexpr DispId kPointContainer = FourCharCode("xxPO");
inline constexpr DispId kActiveLayer = FourCharCode("aiCL");
inline constexpr DispId kCompoundPathItems = FourCharCode("caCP");
inline constexpr DispId kPathItems = FourCharCode("caPA");
inline constexpr DispId kAddCompoundPath = FourCharCode("caCc");
inline constexpr DispId kAddPath = FourCharCode("caPc");
}  // namespace dispid

// The objects that have the members above.
enum class MemberOwner {
  Application,
  Document,
  Artboards,  // the document's Artboards collection
  Artboard,   // one element of it
  Layer,
  CompoundPathItems,  // a layer's CompoundPathItems collection
  PathItems,          // a layer's PathItems collection
};

struct Member {
  automation::DispId id;
  std::string_view name;
  MemberOwner owner;
  bool method;  // called (Call) rather than read (Get)
};

// Every member of the contract; the host answers each by its id and its name.
inline constexpr std::array kMembers = {
    Member{dispid::kActiveDocument, "ActiveDocument", MemberOwner::Application, false},
    Member{dispid::kFullName, "FullName", MemberOwner::Document, false},
    Member{dispid::kSelection, "Selection", MemberOwner::Document, false},
    Member{dispid::kArtboards, "Artboards", MemberOwner::Document, false},
    Member{dispid::kActivate, "Activate", MemberOwner::Document, true},
    Member{dispid::kPointContainer, "PointContainer", MemberOwner::Document, false},
    Member{dispid::kActiveLayer, "ActiveLayer", MemberOwner::Document, false},
    Member{dispid::kActiveArtboardIndex, "GetActiveArtboardIndex", MemberOwner::Artboards, true},
    Member{dispid::kArtboardRect, "ArtboardRect", MemberOwner::Artboard, false},
    Member{dispid::kCompoundPathItems, "CompoundPathItems", MemberOwner::Layer, false},
    Member{dispid::kPathItems, "PathItems", MemberOwner::Layer, false},
    Member{dispid::kAddCompoundPath, "Add", MemberOwner::CompoundPathItems, true},
    Member{dispid::kAddPath, "Add", MemberOwner::PathItems, true},
};

// Kind numbers as PageItemType reports them.
enum class PageItemKind : int32_t {
  CompoundPath = 1,
  Graph = 2,
  Group = 3,
  Mesh = 4,
  Path = 5,
  Placed = 6,
  Plugin = 7,
  Raster = 8,
  Symbol = 9,
  TextFrame = 10,
  LegacyText = 11,
  NonNative = 12,
};

}  // namespace norv::host_contract
