// Style sheets: the <style> elements collected, parsed into rules, indexed
// by what their selectors name, and matched.
#include "hostapp/svg_reader_p.h"

namespace norv::hostapp::svg_reading {

namespace {

bool IsClassSeparator(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

// Rules of all <style> elements go into one list before sorting, so a later element continues the
// order of an earlier one. Sorting has to come before IndexCss, which records each rule's position
// as its rank and keeps views that moving the rules would break.
void Reader::CollectCss() {
  WalkTree(xml_, [this](pugi::xml_node node) {
    if (node.type() != pugi::node_element) return false;
    if (Local(node) != "style") return true;
    // Text and CDATA sections are joined first, as a rule may begin in one and end in another.
    std::string css;
    for (pugi::xml_node part : node.children()) {
      if (part.type() == pugi::node_pcdata || part.type() == pugi::node_cdata) css += part.value();
    }
    ParseCss(node, css);
    return false;
  });
  // Rules apply by specificity, then in the order they were written.
  std::stable_sort(css_.begin(), css_.end(), [](const CssRule& a, const CssRule& b) {
    return a.specificity < b.specificity;
  });
  IndexCss();
}

void Reader::ParseCss(pugi::xml_node node, std::string_view raw) {
  std::string css;
  for (size_t i = 0; i < raw.size(); ++i) {  // drop comments
    if (raw.substr(i, 2) == "/*") {
      const size_t end = raw.find("*/", i + 2);
      if (end == std::string_view::npos) break;
      // Points at the closing slash, and the loop's own step passes it. A comment that never ends
      // drops the rest of the sheet.
      i = end + 1;
      continue;
    }
    css += raw[i];
  }
  size_t pos = 0;
  while (pos < css.size()) {
    const size_t open = css.find('{', pos);
    if (open == std::string::npos) break;
    const std::string_view selectors = Trim(std::string_view(css).substr(pos, open - pos));
    if (!selectors.empty() && selectors[0] == '@') {  // skip an at-rule with its block
      // Blocks inside an at-rule are counted so that the skip ends at the outer brace: with one
      // rule inside @media the depth runs 1, 2, 1, 0. If it never gets back to 0, `pos` ends up
      // past the text and parsing stops.
      int depth = 0;
      size_t i = open;
      for (; i < css.size(); ++i) {
        if (css[i] == '{') ++depth;
        if (css[i] == '}' && --depth == 0) break;
      }
      pos = i + 1;
      continue;
    }
    const size_t close = css.find('}', open);
    if (close == std::string::npos) {
      Warn(node, "unterminated style rule; the rest of the style sheet is left out");
      break;
    }
    // Values are copied into strings because `css`, which the scanner's views point into, ends
    // with this call.
    std::vector<std::pair<int, std::string>> decls;
    DeclarationScanner scanner(std::string_view(css).substr(open + 1, close - open - 1));
    std::string_view name, value;
    while (true) {
      try {
        if (!scanner.Next(name, value)) break;
      } catch (const SvgValueError& e) {
        Warn(node, std::string(e.what()) + "; left out");
        continue;
      }
      if (const int property = DeclarationProperty(name); property >= 0) {
        decls.emplace_back(property, value);
      }
    }
    size_t start = 0;
    // A selector that cannot be used drops out alone; others in the same list keep the
    // declarations. After a trailing comma `start` equals the size, and the empty selector found
    // there is skipped.
    while (start <= selectors.size()) {
      size_t comma = selectors.find(',', start);
      if (comma == std::string_view::npos) comma = selectors.size();
      const std::string_view selector = Trim(selectors.substr(start, comma - start));
      start = comma + 1;
      // Only simple selectors: tag, .class, #id, tag.class, *.
      if (selector.empty() || selector.find_first_of(" >+~:[") != std::string_view::npos) continue;
      CssRule rule;
      // Each selector becomes a rule with its own copy, since selectors of one list can differ in
      // specificity and so sort apart.
      rule.declarations = decls;
      if (selector[0] == '#') {
        rule.id = selector.substr(1);
        rule.specificity = 100;
      } else if (const size_t dot = selector.find('.'); dot != std::string_view::npos) {
        rule.tag = selector.substr(0, dot);
        rule.cls = selector.substr(dot + 1);
        // "rect.a" gets 11 and ".a" 10, so both beat a plain tag at 1 and lose to an id at 100.
        // "*" sets no name at all, by which IndexCss knows it.
        rule.specificity = 10 + (rule.tag.empty() ? 0 : 1);
      } else if (selector != "*") {
        rule.tag = selector;
        rule.specificity = 1;
      }
      css_.push_back(std::move(rule));
    }
    pos = close + 1;
  }
}

// After the rules are sorted and final: the index keeps views of their names
// and values.
void Reader::IndexCss() {
  // Files each rule in exactly one place, by its most telling name: id, then class, then tag.
  // MatchCss can then look up an element's few names instead of trying every rule.
  for (uint32_t i = 0; i < css_.size(); ++i) {
    const CssRule& rule = css_[i];
    if (!rule.id.empty()) {
      css_index_.by_id[rule.id].Add(rule, i);
    } else if (!rule.cls.empty()) {
      ClassRules& rules = css_index_.by_class[rule.cls];
      (rule.tag.empty() ? rules.any_tag : rules.by_tag[rule.tag]).Add(rule, i);
    } else if (!rule.tag.empty()) {
      css_index_.by_tag[rule.tag].Add(rule, i);
    } else {
      css_index_.universal.Add(rule, i);
    }
  }
}

// Collects the index entries that fit the element, then picks a winner for each property
// separately. Entries are gathered in no special order, because the recorded rank alone decides.
void Reader::MatchCss(pugi::xml_node node, Declared& declared) {
  const std::string_view tag = Local(node);
  // A member reused from call to call to save allocations; it holds pointers into the index, which
  // must not change meanwhile.
  matched_.clear();
  matched_.push_back(&css_index_.universal);
  if (!tag.empty()) {
    if (const auto found = css_index_.by_tag.find(tag); found != css_index_.by_tag.end()) {
      matched_.push_back(&found->second);
    }
  }
  const std::string_view classes = node.attribute("class").value();
  for (size_t i = 0; i < classes.size();) {
    while (i < classes.size() && IsClassSeparator(classes[i])) ++i;
    const size_t begin = i;
    while (i < classes.size() && !IsClassSeparator(classes[i])) ++i;
    // Only trailing white space was left.
    if (i == begin) break;
    const auto found = css_index_.by_class.find(classes.substr(begin, i - begin));
    if (found == css_index_.by_class.end()) continue;
    // An entry without rules does no harm, as its orders are negative. A class named twice adds
    // the same entry twice and changes nothing.
    matched_.push_back(&found->second.any_tag);
    if (const auto with_tag = found->second.by_tag.find(tag);
        !tag.empty() && with_tag != found->second.by_tag.end()) {
      matched_.push_back(&with_tag->second);
    }
  }
  if (const std::string_view id = node.attribute("id").value(); !id.empty()) {
    if (const auto found = css_index_.by_id.find(id); found != css_index_.by_id.end()) {
      matched_.push_back(&found->second);
    }
  }
  css_work_ += matched_.size();
  // Of every property, the value of the rule that applies last.
  for (int property = 0; property < kPropertyCount; ++property) {
    const MergedRules* last = nullptr;
    for (const MergedRules* rules : matched_) {
      // A negative order means that no rule in the entry sets this property. If a tag entry sets
      // fill at rank 3 and a class entry at rank 7, the class wins.
      if (rules->order[property] >= 0 &&
          (!last || rules->order[property] > last->order[property])) {
        last = rules;
      }
    }
    // With no match the presentation attribute that Declare has already stored stands.
    if (last) declared.Set(property, last->value[property]);
  }
}

}  // namespace norv::hostapp::svg_reading
