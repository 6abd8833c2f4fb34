/*
 * Judges from the caller's two flags whether the next printer call is in order. The checks change
 * nothing, so keeping the flags up to date is left to the caller.
 */
#include "platform/spooler/raw_job_rules.h"

namespace norv::spooler {

bool IsRawDatatype(const std::string& datatype) {
  if (datatype.empty()) return true;
  if (datatype.size() != 3) return false;
  // Folds ASCII letters only, whatever the locale.
  auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
  return upper(datatype[0]) == 'R' && upper(datatype[1]) == 'A' && upper(datatype[2]) == 'W';
}

uint32_t CheckStartDoc(const RawJobState& state, uint32_t level, const DocInfo1& doc_info) {
  // The order of tests picks the error: level 2 with a document open gives 124, not 1906.
  if (level != 1) return kErrorInvalidLevel;
  if (state.in_document) return kErrorInvalidPrinterState;
  if (!doc_info.OutputFile.empty()) return kErrorNotSupported;
  if (!IsRawDatatype(doc_info.Datatype)) return kErrorInvalidDatatype;
  return kErrorSuccess;
}

uint32_t CheckStartPage(const RawJobState& state) {
  if (!state.in_document) return kErrorSplNoStartDoc;
  if (state.in_page) return kErrorInvalidPrinterState;
  return kErrorSuccess;
}

uint32_t CheckEndPage(const RawJobState& state) {
  if (!state.in_document) return kErrorSplNoStartDoc;
  if (!state.in_page) return kErrorInvalidPrinterState;
  return kErrorSuccess;
}

// An open page is not required.
uint32_t CheckWrite(const RawJobState& state) {
  return state.in_document ? kErrorSuccess : kErrorSplNoStartDoc;
}

// A page still open does not stop the document from ending.
uint32_t CheckEndDoc(const RawJobState& state) {
  return state.in_document ? kErrorSuccess : kErrorSplNoStartDoc;
}

}  // namespace norv::spooler
