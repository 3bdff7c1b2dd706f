// A read position over one query parameter, shared by the grammar of select, filter,
// order and logic-tree values. Failures carry the 1-based column in characters, as
// PostgREST reports them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tallo::rest {

struct SyntaxError {
  size_t pos;           // byte offset in the parsed text
  std::string details;  // "unexpected … expecting …"
};

class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  bool eof() const { return pos_ >= text_.size(); }
  char peek(size_t ahead = 0) const {
    return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
  }
  bool at(std::string_view s) const { return text_.substr(pos_, s.size()) == s; }
  bool take(char c) {
    if (eof() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }
  bool take(std::string_view s) {
    if (!at(s)) return false;
    pos_ += s.size();
    return true;
  }
  void skip_ws() {
    while (!eof() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }
  void advance() { ++pos_; }
  size_t pos() const { return pos_; }
  void reset(size_t p) { pos_ = p; }
  std::string_view rest() const { return text_.substr(pos_); }
  std::string_view text() const { return text_; }

  [[noreturn]] void fail(const std::string& expecting) const;
  [[noreturn]] void fail_here(const std::string& details) const {
    throw SyntaxError{pos_, details};
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

// 1-based column of byte offset `pos`, counting UTF-8 characters.
size_t column_of(std::string_view text, size_t pos);

// Shared pieces of PostgREST's grammar.
// A column or table name: a double-quoted name, or identifier characters (letters,
// digits, `_`, `$`, space) joined by single dashes not followed by `>`.
std::string parse_field_name(Cursor& c);
// `"…"` where a backslash escapes any character.
bool parse_quoted(Cursor& c, std::string& out);
// `->key` / `->>key` steps after a column; true when any was present.
bool skip_json_path(Cursor& c);

}  // namespace tallo::rest
