/*
 * Finds where an XML element ends by scanning the raw text forward with a depth counter instead of
 * building a tree. TagEnd closes the start tag; after that each '<' is sorted by what follows it,
 * so comments, CDATA and the like are jumped over and only real tags move the depth. A search that
 * runs off the text throws through Malformed, so a returned span has its offsets set. Tag names
 * are not compared.
 */
#include "hostapp/xml_span.h"

#include "platform/base/errors.h"

namespace norv::hostapp {

namespace {

[[noreturn]] void Malformed(size_t at) {
  ThrowDataError("malformed XML near byte " + std::to_string(at));
}

// The offset just after `terminator`, searched from `from`.
size_t After(std::string_view text, size_t from, std::string_view terminator) {
  const size_t at = text.find(terminator, from);
  if (at == std::string_view::npos) Malformed(from);
  return at + terminator.size();
}

// The '>' of the tag whose '<' is at `lt`, quoted values passed over.
size_t TagEnd(std::string_view text, size_t lt) {
  char quote = 0;
  for (size_t i = lt + 1; i < text.size(); ++i) {
    const char c = text[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i;
    }
  }
  Malformed(lt);
}

}  // namespace

XmlElementSpan FindXmlElementSpan(std::string_view text, size_t begin) {
  if (begin >= text.size() || text[begin] != '<') Malformed(begin);
  XmlElementSpan span;
  span.begin = begin;
  span.open_end = TagEnd(text, begin);
  // For "<a/>" at 0: open_end 3, close 2, end 4.
  if (text[span.open_end - 1] == '/') {
    span.empty = true;
    span.close = span.open_end - 1;
    span.end = span.open_end + 1;
    return span;
  }
  size_t depth = 1;
  size_t i = span.open_end + 1;
  while (true) {
    const size_t lt = text.find('<', i);
    if (lt == std::string_view::npos) Malformed(i);
    const std::string_view rest = text.substr(lt);
    // "<!--" and "<![CDATA[" must be tested before the plain "<!", which matches them too and
    // would stop at the first unquoted '>' inside.
    if (rest.starts_with("<!--")) {
      i = After(text, lt + 4, "-->");
    } else if (rest.starts_with("<![CDATA[")) {
      i = After(text, lt + 9, "]]>");
    } else if (rest.starts_with("<?")) {
      i = After(text, lt + 2, "?>");
    } else if (rest.starts_with("<!")) {
      i = TagEnd(text, lt) + 1;
    } else if (rest.starts_with("</")) {
      const size_t gt = TagEnd(text, lt);
      // "<a><b/></a>" stays at depth 1 over <b/>, then reaches 0 at </a>: close 7, end 11.
      if (--depth == 0) {
        span.close = lt;
        span.end = gt + 1;
        return span;
      }
      i = gt + 1;
    } else {
      const size_t gt = TagEnd(text, lt);
      if (text[gt - 1] != '/') ++depth;
      i = gt + 1;
    }
  }
}

}  // namespace norv::hostapp
