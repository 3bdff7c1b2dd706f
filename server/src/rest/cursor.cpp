/*
 * Implements the out-of-line parts of Cursor and the grammar pieces shared by the select, filter,
 * order and logic-tree parsers. Each piece reads from and moves the one Cursor it is given. A
 * failure throws SyntaxError at the current byte offset, while parse_quoted rewinds and returns
 * false so a caller can try another form.
 */
#include "rest/cursor.h"

namespace tallo::rest {

namespace {

// Bytes of UTF-8 sequences count as letters: names in other scripts are identifiers.
bool identifier_char(char ch) {
  auto u = static_cast<unsigned char>(ch);
  return u >= 0x80 || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
         ch == '_' || ch == ' ' || ch == '$';
}

std::string strip(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return std::string(s.substr(b, e - b));
}

std::string describe(std::string_view rest) {
  if (rest.empty()) return "end of input";
  size_t len = 1;
  auto u = static_cast<unsigned char>(rest[0]);
  // The whole character at the failure point is quoted, its length taken from the lead byte: a
  // two-byte é (lead 0xC3) is shown intact.
  if (u >= 0xF0) {
    len = 4;
  } else if (u >= 0xE0) {
    len = 3;
  } else if (u >= 0xC0) {
    len = 2;
  }
  return "\"" + std::string(rest.substr(0, len)) + "\"";
}

}  // namespace

void Cursor::fail(const std::string& expecting) const {
  throw SyntaxError{pos_, "unexpected " + describe(rest()) + " expecting " + expecting};
}

size_t column_of(std::string_view text, size_t pos) {
  size_t column = 1;
  for (size_t i = 0; i < pos && i < text.size(); ++i) {
    // Only bytes that are not continuation bytes are counted: for "é=x" and pos 2, byte 0xC3
    // counts and 0xA9 does not, giving column 2.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++column;
  }
  return column;
}

bool parse_quoted(Cursor& c, std::string& out) {
  size_t start = c.pos();
  if (!c.take('"')) return false;
  std::string value;
  while (!c.eof()) {
    char ch = c.peek();
    if (ch == '"') {
      c.advance();
      out = std::move(value);
      return true;
    }
    if (ch == '\\') {
      c.advance();
      if (c.eof()) break;
      ch = c.peek();
    }
    value.push_back(ch);
    c.advance();
  }
  // An unterminated string, including one ending in a lone backslash, rewinds to the opening
  // quote.
  c.reset(start);
  return false;
}

std::string parse_field_name(Cursor& c) {
  std::string quoted;
  if (parse_quoted(c, quoted)) return quoted;
  std::string name;
  for (;;) {
    size_t start = c.pos();
    while (!c.eof() && identifier_char(c.peek())) c.advance();
    if (c.pos() == start) c.fail("field name (* or [a..z0..9_$])");
    name += strip(c.text().substr(start, c.pos() - start));
    // A dash joins segments unless it begins an arrow, so "a-b" is one name while "a->b" stops at
    // "a".
    if (c.peek() == '-' && c.peek(1) != '>') {
      c.advance();
      name.push_back('-');
      continue;
    }
    return name;
  }
}

bool skip_json_path(Cursor& c) {
  bool any = false;
  while (c.at("->")) {
    c.take("->");
    // Accepts both -> and ->>. A step is an array index (optionally negative) or a field name.
    c.take('>');
    any = true;
    if (c.peek() == '-' || (c.peek() >= '0' && c.peek() <= '9')) {
      c.take('-');
      if (!(c.peek() >= '0' && c.peek() <= '9')) c.fail("digit");
      while (c.peek() >= '0' && c.peek() <= '9') c.advance();
    } else {
      parse_field_name(c);
    }
  }
  return any;
}

}  // namespace tallo::rest
