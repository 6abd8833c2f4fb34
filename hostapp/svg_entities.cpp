/*
 * Replaces references to a file's own entities with their text, in two passes over the same input.
 * The first pass walks the DOCTYPE's internal subset, records each usable declaration and finds
 * where the body starts. The second copies the body piece by piece and looks up each reference,
 * expanding an entity's value recursively on first use and keeping the result. Names and values
 * are views into the input, so the input must outlive the expander. Size and nesting are checked
 * along the way, and a breach ends in an error carrying a line and column.
 */
#include "hostapp/svg_entities.h"

#include <unordered_map>
#include <vector>

#include "platform/base/errors.h"

namespace norv::hostapp {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Bytes from 0x80 up count as name characters, so names in multi-byte UTF-8 are taken whole. '#'
// does not, so a numeric reference such as &#65; is never looked up.
bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '.' || c == ':' || static_cast<unsigned char>(c) >= 0x80;
}

class Expander {
 public:
  Expander(std::string_view text, const std::string& file_name)
      : text_(text), file_name_(file_name) {}

  std::optional<std::string> Run() {
    const size_t body = ReadDeclarations();
    // Also the result when the subset holds only external or parameter entities: with nothing to
    // replace, the caller can go on using its own text.
    if (entities_.empty()) return std::nullopt;
    // The part up to the body, declarations included, is copied unchanged.
    std::string out(text_.substr(0, body));
    // The limit is on the whole output: a 1 MiB file may become at most 17 MiB.
    const size_t limit = text_.size() + kMaxEntityGrowthBytes;
    Expand(text_.substr(body), body, out, limit, 0);
    return out;
  }

 private:
  // `expanded` stays unset until the first reference. `expanding` is true only while the value is
  // being worked out, which is how a cycle is noticed.
  struct Entity {
    std::string_view value;
    size_t at = 0;  // offset of its declaration
    std::optional<std::string> expanded;
    bool expanding = false;
  };

  [[noreturn]] void Fail(size_t offset, const std::string& message) const {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset && i < text_.size(); ++i) {
      if (text_[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    ThrowDataError(file_name_ + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " +
                   message);
  }

  // The internal subset's general entities; returns where the document's
  // body starts (after the DOCTYPE), or 0 when there is no internal subset.
  size_t ReadDeclarations() {
    const size_t doctype = text_.find("<!DOCTYPE");
    if (doctype == std::string_view::npos) return 0;
    size_t pos = doctype + 9;
    while (pos < text_.size() && text_[pos] != '[' && text_[pos] != '>') ++pos;
    if (pos >= text_.size() || text_[pos] != '[') return 0;
    ++pos;
    while (pos < text_.size()) {
      // Comments and declarations are consumed whole below, so a ']' inside one of them does not
      // end the subset here.
      if (text_[pos] == ']') {
        const size_t close = text_.find('>', pos);
        return close == std::string_view::npos ? 0 : close + 1;
      }
      if (text_.substr(pos, 4) == "<!--") {
        const size_t end = text_.find("-->", pos + 4);
        if (end == std::string_view::npos) return 0;
        pos = end + 3;
        continue;
      }
      if (text_.substr(pos, 8) == "<!ENTITY") {
        pos = ReadEntity(pos);
        continue;
      }
      if (text_[pos] == '<') {  // another declaration: skip it, quotes and all
        // A '>' inside quotes belongs to the declaration, so the quote character that opened the
        // string is tracked until it comes again.
        char quote = 0;
        for (++pos; pos < text_.size(); ++pos) {
          if (quote) {
            if (text_[pos] == quote) quote = 0;
          } else if (text_[pos] == '"' || text_[pos] == '\'') {
            quote = text_[pos];
          } else if (text_[pos] == '>') {
            break;
          }
        }
      }
      // Steps over the '>' that ended a skipped declaration, or over a single byte between
      // declarations.
      ++pos;
    }
    return 0;
  }

  size_t ReadEntity(size_t start) {
    size_t pos = start + 8;
    auto blanks = [&] {
      while (pos < text_.size() && IsBlank(text_[pos])) ++pos;
    };
    blanks();
    const bool parameter = pos < text_.size() && text_[pos] == '%';
    if (parameter) {
      ++pos;
      blanks();
    }
    const size_t name_start = pos;
    while (pos < text_.size() && IsNameChar(text_[pos])) ++pos;
    const std::string_view name = text_.substr(name_start, pos - name_start);
    blanks();
    std::string_view value;
    bool internal = false;
    if (pos < text_.size() && (text_[pos] == '"' || text_[pos] == '\'')) {
      // The value ends at the quote character that opened it, so the other kind may occur inside.
      // An external entity has a keyword here instead of a quote and stays non-internal.
      const size_t close = text_.find(text_[pos], pos + 1);
      if (close == std::string_view::npos) Fail(start, "unterminated entity declaration");
      value = text_.substr(pos + 1, close - pos - 1);
      internal = true;
      pos = close + 1;
    }
    const size_t end = text_.find('>', pos);
    if (end == std::string_view::npos) Fail(start, "unterminated entity declaration");
    // The first declaration of a name counts; external and parameter
    // entities are not read.
    if (internal && !parameter && !name.empty())
      entities_.try_emplace(name, Entity{value, start, std::nullopt, false});
    return end + 1;
  }

  // Appends `text` with its references written out; `at` is where `text`
  // starts in the file, for messages.
  void Expand(std::string_view text, size_t at, std::string& out, size_t limit, int depth) {
    size_t pos = 0;
    while (pos < text.size()) {
      const size_t amp = text.find_first_of("&<", pos);
      if (amp == std::string_view::npos) {
        Append(out, text.substr(pos), limit, at);
        return;
      }
      Append(out, text.substr(pos, amp - pos), limit, at);
      pos = amp;
      if (text[pos] == '<') {
        // References are not read inside comments and CDATA sections.
        std::string_view until;
        if (text.substr(pos, 4) == "<!--") until = "-->";
        if (text.substr(pos, 9) == "<![CDATA[") until = "]]>";
        // For an ordinary tag just the '<' is copied. Scanning then goes on inside the tag, so
        // references in attribute values are expanded too.
        size_t end = pos + 1;
        if (!until.empty()) {
          end = text.find(until, pos);
          end = end == std::string_view::npos ? text.size() : end + until.size();
        }
        Append(out, text.substr(pos, end - pos), limit, at);
        pos = end;
        continue;
      }
      size_t name_end = pos + 1;
      while (name_end < text.size() && IsNameChar(text[name_end])) ++name_end;
      const auto found = name_end < text.size() && text[name_end] == ';'
                             ? entities_.find(text.substr(pos + 1, name_end - pos - 1))
                             : entities_.end();
      // Covers undeclared names, numeric references and a bare '&'. Only the '&' is copied and the
      // rest follows as plain text, so &amp; reaches the output intact unless the file declares
      // that name.
      if (found == entities_.end()) {
        out += '&';
        ++pos;
        continue;
      }
      // The value arrives fully expanded and is not scanned again. Nothing is inserted into the
      // map during this pass, so `found` stays valid through the recursion.
      Append(out, Value(found->second, limit, depth), limit, at + pos);
      pos = name_end + 1;
    }
  }

  // With a = "x" and b = "&a;&a;", b becomes "xx" and a is expanded once, however often either is
  // used.
  const std::string& Value(Entity& entity, size_t limit, int depth) {
    if (entity.expanded) return *entity.expanded;
    // Meeting an entity whose own expansion is still under way means a cycle. The depth limit also
    // bounds the recursion for long chains without one, with the same message.
    if (entity.expanding || depth > kMaxDepth) Fail(entity.at, "entity refers to itself");
    entity.expanding = true;
    std::string value;
    Expand(entity.value, entity.at, value, limit, depth + 1);
    entity.expanding = false;
    entity.expanded = std::move(value);
    return *entity.expanded;
  }

  void Append(std::string& out, std::string_view part, size_t limit, size_t at) const {
    // Tested before the copy, so the oversized text is never built.
    if (out.size() + part.size() > limit) {
      Fail(at, "internal entities make the file larger than " +
                   std::to_string((text_.size() + kMaxEntityGrowthBytes) >> 20) + " MiB");
    }
    out += part;
  }

  static constexpr int kMaxDepth = 64;
  std::string_view text_;
  const std::string& file_name_;
  std::unordered_map<std::string_view, Entity> entities_;
};

}  // namespace

std::optional<std::string> ExpandInternalEntities(std::string_view text,
                                                  const std::string& file_name) {
  // A text without this keyword can declare no entity, which spares the DOCTYPE scan.
  if (text.find("<!ENTITY") == std::string_view::npos) return std::nullopt;
  return Expander(text, file_name).Run();
}

}  // namespace norv::hostapp
