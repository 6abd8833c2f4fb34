// The general entities a file declares in its internal DTD subset
// (<!DOCTYPE svg [ <!ENTITY name "text"> ]>), written out where the file
// refers to them, as an XML processor does before the document is read.
// Expansion is bounded: a file whose entities would grow it by more than a
// limit is refused before the text is made.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace norv::hostapp {

// How much longer than the file its entities may make it.
inline constexpr size_t kMaxEntityGrowthBytes = size_t{16} << 20;

// The text with every reference to an internal entity replaced, or nullopt
// when the file declares none. Throws DataError "FILE:LINE:COLUMN: ..." when
// the entities refer to themselves or expand beyond the limit.
std::optional<std::string> ExpandInternalEntities(std::string_view text,
                                                  const std::string& file_name);

}  // namespace norv::hostapp
