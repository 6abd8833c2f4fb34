// The order of calls on an open printer (document, then pages, then writes)
// and the error number each misuse gets, shared by every backend so that they
// all answer alike.
#pragma once

#include <cstdint>
#include <string>

#include "platform/spooler/spooler.h"

namespace norv::spooler {

struct RawJobState {
  bool in_document = false;
  bool in_page = false;
};

// The level and document information StartDocPrinter accepts: level 1, RAW
// data (or the default), no output file, and no document already open.
uint32_t CheckStartDoc(const RawJobState& state, uint32_t level, const DocInfo1& doc_info);
// Pages and writes need an open document.
uint32_t CheckStartPage(const RawJobState& state);
uint32_t CheckEndPage(const RawJobState& state);
uint32_t CheckWrite(const RawJobState& state);
uint32_t CheckEndDoc(const RawJobState& state);

// "RAW" in any case, or empty for the printer's default.
bool IsRawDatatype(const std::string& datatype);

}  // namespace norv::spooler
