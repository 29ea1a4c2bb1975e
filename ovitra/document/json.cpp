/*
 * A small JSON reader and writer that handles whole 64-bit numbers only, with no fractions or
 * exponents. Parser is a recursive descent over a string_view with one cursor, at_: each Parse
 * method starts on the character that chose it and leaves the cursor just past its value. A
 * failure records a message with a line and column in the caller's ParseError and unwinds as
 * nullopt. Value keeps an object as an ordered list of key/value pairs, so Write gives keys in
 * insertion order. Quote escapes strings in a way Parse reads back.
 */
#include "ovitra/document/json.h"

#include <charconv>

namespace ovitra::json {
namespace {

// Encodes one code point in 1 to 4 bytes. For example, 0xE9 is below 0x800, so it gives
// 0xC0|(0xE9>>6) = 0xC3, then 0x80|0x29 = 0xA9.
void AppendUtf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

class Parser {
 public:
  Parser(std::string_view text, ParseError& error) : text_(text), error_(error) {}

  // After the value, only whitespace may remain; anything else is refused with its position.
  std::optional<Value> Document() {
    auto value = ParseValue(0);
    if (!value) return std::nullopt;
    SkipSpace();
    if (at_ != text_.size()) return Fail("unexpected text after the JSON value");
    return value;
  }

 private:
  // ParseValue starts at depth 0 and each array or object adds one, so a value inside 65 nested
  // containers is refused before recursion grows further.
  static constexpr int kMaxDepth = 64;

  std::nullopt_t Fail(std::string message) {
    error_.line = 1;
    error_.column = 1;
    for (std::size_t i = 0; i < at_ && i < text_.size(); ++i) {
      if (text_[i] == '\n') {
        ++error_.line;
        error_.column = 1;
      } else {
        ++error_.column;
      }
    }
    error_.message = std::move(message);
    return std::nullopt;
  }

  // Skips only the four whitespace characters JSON allows.
  void SkipSpace() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
      ++at_;
  }

  // substr is clamped at the end of the text, so a short remainder simply fails to match. The
  // cursor moves only on a match.
  bool Literal(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  std::optional<Value> ParseValue(int depth) {
    if (depth > kMaxDepth) return Fail("the JSON nests too deeply");
    SkipSpace();
    if (at_ >= text_.size()) return Fail("the JSON text ends where a value was expected");
    const char c = text_[at_];
    if (c == '{') return ParseObject(depth);
    if (c == '[') return ParseArray(depth);
    if (c == '"') {
      auto s = ParseString();
      if (!s) return std::nullopt;
      return Value(std::move(*s));
    }
    // Tried before the number test, so "true", "false" and "null" win over the error for an
    // unexpected letter.
    if (Literal("true")) return Value(true);
    if (Literal("false")) return Value(false);
    if (Literal("null")) return Value();
    if (c == '-' || (c >= '0' && c <= '9')) return ParseNumber();
    return Fail(std::string("unexpected character '") + c + "'");
  }

  // A '.', 'e' or 'E' right after the digits is refused outright, so fractions never reach
  // from_chars.
  std::optional<Value> ParseNumber() {
    const std::size_t start = at_;
    if (text_[at_] == '-') ++at_;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    if (at_ < text_.size() && (text_[at_] == '.' || text_[at_] == 'e' || text_[at_] == 'E'))
      return Fail("only whole numbers are used here");
    std::int64_t n = 0;
    const auto [end, ec] = std::from_chars(text_.data() + start, text_.data() + at_, n);
    // A lone "-" or a value beyond int64, such as 9223372036854775808, fails here. The cursor is
    // moved back so the reported position is the start of the number.
    if (ec != std::errc{} || end != text_.data() + at_) {
      at_ = start;
      return Fail("a number is malformed or too large");
    }
    return Value(n);
  }

  // Consumes characters even when a digit is bad; every caller then fails anyway.
  std::optional<std::uint32_t> Hex4() {
    if (at_ + 4 > text_.size()) return std::nullopt;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      const char h = text_[at_++];
      v <<= 4;
      if (h >= '0' && h <= '9') v |= static_cast<std::uint32_t>(h - '0');
      else if (h >= 'a' && h <= 'f') v |= static_cast<std::uint32_t>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F') v |= static_cast<std::uint32_t>(h - 'A' + 10);
      else return std::nullopt;
    }
    return v;
  }

  // Bytes of 0x80 and above are copied unchanged, so UTF-8 in the input passes straight into the
  // result.
  std::optional<std::string> ParseString() {
    ++at_;  // the opening quote
    std::string out;
    while (true) {
      if (at_ >= text_.size()) return Fail("a string is not closed");
      const char c = text_[at_];
      if (c == '"') {
        ++at_;
        return out;
      }
      if (static_cast<unsigned char>(c) < 0x20) return Fail("a control character must be escaped in a string");
      if (c != '\\') {
        out += c;
        ++at_;
        continue;
      }
      ++at_;
      if (at_ >= text_.size()) return Fail("a string is not closed");
      const char e = text_[at_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          auto code = Hex4();
          if (!code) return Fail("\\u needs four hexadecimal digits");
          // A high surrogate must be followed by a low one. For example, 0xD83D and 0xDE00 give
          // 0x10000 + (0x3D<<10) + 0x200 = 0x1F600.
          if (*code >= 0xD800 && *code < 0xDC00) {
            if (!Literal("\\u")) return Fail("a surrogate pair is incomplete");
            const auto low = Hex4();
            if (!low || *low < 0xDC00 || *low > 0xDFFF) return Fail("a surrogate pair is incomplete");
            *code = 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00);
          }
          AppendUtf8(out, *code);
          break;
        }
        default:
          return Fail(std::string("unknown escape \\") + e);
      }
    }
  }

  std::optional<Value> ParseArray(int depth) {
    ++at_;
    Value array = Value::MakeArray();
    SkipSpace();
    // Handles an empty array here, so the loop below can require a value before every comma.
    if (at_ < text_.size() && text_[at_] == ']') {
      ++at_;
      return array;
    }
    while (true) {
      auto item = ParseValue(depth + 1);
      if (!item) return std::nullopt;
      array.Push(std::move(*item));
      SkipSpace();
      if (at_ < text_.size() && text_[at_] == ',') {
        ++at_;
        continue;
      }
      if (at_ < text_.size() && text_[at_] == ']') {
        ++at_;
        return array;
      }
      return Fail("expected ',' or ']' in an array");
    }
  }

  std::optional<Value> ParseObject(int depth) {
    ++at_;
    Value object = Value::MakeObject();
    SkipSpace();
    if (at_ < text_.size() && text_[at_] == '}') {
      ++at_;
      return object;
    }
    while (true) {
      SkipSpace();
      if (at_ >= text_.size() || text_[at_] != '"') return Fail("expected a key in double quotes");
      auto key = ParseString();
      if (!key) return std::nullopt;
      // Duplicate keys are refused; without this check, operator[] would replace the first value
      // with the second.
      if (object.Find(*key) != nullptr) return Fail("the key \"" + *key + "\" appears twice");
      SkipSpace();
      if (at_ >= text_.size() || text_[at_] != ':') return Fail("expected ':' after a key");
      ++at_;
      auto item = ParseValue(depth + 1);
      if (!item) return std::nullopt;
      object[*key] = std::move(*item);
      SkipSpace();
      if (at_ < text_.size() && text_[at_] == ',') {
        ++at_;
        continue;
      }
      if (at_ < text_.size() && text_[at_] == '}') {
        ++at_;
        return object;
      }
      return Fail("expected ',' or '}' in an object");
    }
  }

  std::string_view text_;
  ParseError& error_;
  std::size_t at_ = 0;
};

}  // namespace

// std::get throws std::bad_variant_access when the value is not an object. An unknown key is
// appended with a null value, so the key order is the order of first use.
Value& Value::operator[](std::string_view key) {
  auto& object = std::get<Object>(data_);
  for (auto& [k, v] : object) {
    if (k == key) return v;
  }
  object.emplace_back(std::string(key), Value());
  return object.back().second;
}

// Unlike operator[], this returns nullptr instead of throwing when the value is not an object.
const Value* Value::Find(std::string_view key) const {
  if (!IsObject()) return nullptr;
  for (const auto& [k, v] : AsObject()) {
    if (k == key) return &v;
  }
  return nullptr;
}

// These names appear in ObjectReader messages, such as "must be a string, not number".
std::string_view Value::TypeName() const {
  if (IsNull()) return "null";
  if (IsBool()) return "true or false";
  if (IsNumber()) return "number";
  if (IsString()) return "string";
  if (IsArray()) return "array";
  return "object";
}

std::string Quote(std::string_view utf8) {
  std::string out = "\"";
  for (const char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          static constexpr char kHex[] = "0123456789abcdef";
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else {
          out += ch;
        }
    }
  }
  return out + "\"";
}

// In pretty mode each level is indented two spaces: {"a":[1]} becomes "{", then "  "a": [", then "
// 1", then "  ]", then "}", one per line.
void Value::WriteTo(std::string& out, bool pretty, int depth) const {
  const auto newline = [&](int d) {
    if (!pretty) return;
    out += '\n';
    out.append(static_cast<std::size_t>(d) * 2, ' ');
  };
  if (IsNull()) {
    out += "null";
  } else if (IsBool()) {
    out += AsBool() ? "true" : "false";
  } else if (IsNumber()) {
    out += std::to_string(AsNumber());
  } else if (IsString()) {
    out += Quote(AsString());
  } else if (IsArray()) {
    const Array& array = AsArray();
    // Empty containers stay compact even in pretty mode.
    if (array.empty()) {
      out += "[]";
      return;
    }
    out += '[';
    for (std::size_t i = 0; i < array.size(); ++i) {
      if (i > 0) out += ',';
      newline(depth + 1);
      array[i].WriteTo(out, pretty, depth + 1);
    }
    newline(depth);
    out += ']';
  } else {
    const Object& object = AsObject();
    if (object.empty()) {
      out += "{}";
      return;
    }
    out += '{';
    for (std::size_t i = 0; i < object.size(); ++i) {
      if (i > 0) out += ',';
      newline(depth + 1);
      out += Quote(object[i].first);
      out += pretty ? ": " : ":";
      object[i].second.WriteTo(out, pretty, depth + 1);
    }
    newline(depth);
    out += '}';
  }
}

// With pretty false there is no whitespace at all, which is the form ObjectReader quotes in its
// messages.
std::string Value::Write(bool pretty) const {
  std::string out;
  WriteTo(out, pretty, 0);
  return out;
}

std::optional<Value> Parse(std::string_view text, ParseError& error) {
  return Parser(text, error).Document();
}

}  // namespace ovitra::json
