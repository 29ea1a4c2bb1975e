#pragma once

#include <initializer_list>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ovitra::cli {

// The options a command accepts: long names ("--port"), optional one-letter
// aliases ("-o"), and whether each takes a value. Options may repeat.
struct AcceptedOption {
  std::string_view name;       // without the leading dashes, e.g. "port"
  char alias = '\0';           // e.g. 'o' for -o, or '\0'
  bool takes_value = false;
};

class ParsedArguments {
public:
  bool Has(std::string_view name) const { return values_.contains(std::string(name)); }
  // The last value given for an option, if any.
  std::optional<std::string> Value(std::string_view name) const;
  // Every value given for a repeated option, in order.
  std::vector<std::string> Values(std::string_view name) const;
  const std::vector<std::string>& Positionals() const { return positionals_; }
  // The words parsed, in order, less those of the named options (each with its value).
  std::vector<std::string> WordsWithout(std::initializer_list<std::string_view> names) const;

private:
  friend std::optional<ParsedArguments> ParseArguments(const std::vector<std::string>&,
                                                       std::span<const AcceptedOption>, std::string&);
  std::map<std::string, std::vector<std::string>> values_;
  std::vector<std::string> positionals_;
  // Each option's or positional's words as given; the option's name, or empty.
  std::vector<std::pair<std::string, std::vector<std::string>>> words_;
};

// Parses "--name value", "--name=value", "-o value" and flags; "--" ends the options.
// On an unknown option or a missing value returns nullopt and sets error to a sentence
// that says what is wrong.
std::optional<ParsedArguments> ParseArguments(const std::vector<std::string>& args,
                                              std::span<const AcceptedOption> accepted, std::string& error);
inline std::optional<ParsedArguments> ParseArguments(const std::vector<std::string>& args,
                                                     std::initializer_list<AcceptedOption> accepted, std::string& error) {
  return ParseArguments(args, std::span<const AcceptedOption>(accepted.begin(), accepted.size()), error);
}

// A whole decimal number in [min, max], or nullopt.
std::optional<long> ParseInteger(std::string_view text, long min, long max);

}  // namespace ovitra::cli
