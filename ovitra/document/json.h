#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace ovitra::json {

// A small JSON value for the documents and reports that the command line writes and
// reads: objects keep their keys in the order they were added, numbers are whole
// (nothing we write or read has a fraction), strings are UTF-8.
class Value {
 public:
  using Array = std::vector<Value>;
  using Object = std::vector<std::pair<std::string, Value>>;

  Value() = default;  // null
  Value(std::nullptr_t) {}
  Value(bool b) : data_(b) {}
  Value(int n) : data_(static_cast<std::int64_t>(n)) {}
  Value(std::int64_t n) : data_(n) {}
  Value(std::uint64_t n) : data_(static_cast<std::int64_t>(n)) {}
  Value(const char* s) : data_(std::string(s)) {}
  Value(std::string s) : data_(std::move(s)) {}
  Value(std::string_view s) : data_(std::string(s)) {}
  Value(Array a) : data_(std::move(a)) {}
  Value(Object o) : data_(std::move(o)) {}
  template <class T>
  Value(const std::optional<T>& v) {
    if (v) *this = Value(*v);
  }

  static Value MakeArray() { return Value(Array{}); }
  static Value MakeObject() { return Value(Object{}); }

  bool IsNull() const { return std::holds_alternative<std::monostate>(data_); }
  bool IsBool() const { return std::holds_alternative<bool>(data_); }
  bool IsNumber() const { return std::holds_alternative<std::int64_t>(data_); }
  bool IsString() const { return std::holds_alternative<std::string>(data_); }
  bool IsArray() const { return std::holds_alternative<Array>(data_); }
  bool IsObject() const { return std::holds_alternative<Object>(data_); }

  bool AsBool() const { return std::get<bool>(data_); }
  std::int64_t AsNumber() const { return std::get<std::int64_t>(data_); }
  const std::string& AsString() const { return std::get<std::string>(data_); }
  const Array& AsArray() const { return std::get<Array>(data_); }
  Array& AsArray() { return std::get<Array>(data_); }
  const Object& AsObject() const { return std::get<Object>(data_); }

  // Object: adds or replaces a key (kept in first-added order) and returns its value.
  Value& operator[](std::string_view key);
  // Object: the value of a key, or nullptr.
  const Value* Find(std::string_view key) const;
  // Array: appends.
  void Push(Value v) { AsArray().push_back(std::move(v)); }

  // Compact text, or indented by two spaces per level with `pretty`.
  std::string Write(bool pretty = true) const;

  // The name of the value's JSON type ("string", "object", ...), for messages.
  std::string_view TypeName() const;

  bool operator==(const Value&) const = default;

 private:
  void WriteTo(std::string& out, bool pretty, int depth) const;
  std::variant<std::monostate, bool, std::int64_t, std::string, Array, Object> data_;
};

struct ParseError {
  std::size_t line = 1;
  std::size_t column = 1;
  std::string message;
};

// Parses one JSON text (RFC 8259, whole numbers only); nothing but white space may follow it.
std::optional<Value> Parse(std::string_view text, ParseError& error);

// The text with every character that JSON must escape escaped, in double quotes.
std::string Quote(std::string_view utf8);

}  // namespace ovitra::json
