/*
 * Turns command-line words into option values and positionals. ParseArguments walks the words
 * once, matching "--name", "--name=value" and one-letter aliases against the accepted list, and
 * records each word in three places. values_ holds the values per option name; a flag gets an
 * empty string, so Has finds it and Values counts its repeats. positionals_ holds the positionals
 * in order, and words_ holds the words as given, grouped per option or positional. WordsWithout
 * uses words_ to rebuild the command line without chosen options. ParseInteger is a separate check
 * of a bounded number.
 */
#include "ovitra/cli/arguments.h"

#include <algorithm>
#include <charconv>

namespace ovitra::cli {

std::optional<std::string> ParsedArguments::Value(std::string_view name) const {
  const auto it = values_.find(std::string(name));
  // A flag's vector holds empty strings, so Value returns "" for a flag that was given.
  if (it == values_.end() || it->second.empty()) return std::nullopt;
  return it->second.back();
}

std::vector<std::string> ParsedArguments::Values(std::string_view name) const {
  const auto it = values_.find(std::string(name));
  return it == values_.end() ? std::vector<std::string>{} : it->second;
}

std::vector<std::string> ParsedArguments::WordsWithout(std::initializer_list<std::string_view> names) const {
  std::vector<std::string> kept;
  for (const auto& [name, words] : words_) {
    // Entries with an empty name, the positionals and "--", are always kept.
    if (!name.empty() && std::ranges::find(names, name) != names.end()) continue;
    kept.insert(kept.end(), words.begin(), words.end());
  }
  return kept;
}

std::optional<ParsedArguments> ParseArguments(const std::vector<std::string>& args,
                                              std::span<const AcceptedOption> accepted, std::string& error) {
  ParsedArguments parsed;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    // After "--" every word is a positional, as is any word shorter than two characters or not
    // starting with '-'.
    if (options_ended || word.size() < 2 || word[0] != '-') {
      parsed.positionals_.push_back(word);
      parsed.words_.push_back({{}, {word}});
      continue;
    }
    if (word == "--") {
      options_ended = true;
      // "--" is kept in words_, so WordsWithout passes it on, but it never becomes a positional.
      parsed.words_.push_back({{}, {word}});
      continue;
    }
    std::optional<std::string> inline_value;
    const AcceptedOption* matched = nullptr;
    if (word[1] == '-') {
      std::string_view body = std::string_view(word).substr(2);
      if (const auto eq = body.find('='); eq != std::string_view::npos) {
        inline_value = std::string(body.substr(eq + 1));
        body = body.substr(0, eq);
      }
      for (const AcceptedOption& s : accepted) {
        if (s.name == body) matched = &s;
      }
    } else if (word.size() == 2) {
      for (const AcceptedOption& s : accepted) {
        if (s.alias != '\0' && s.alias == word[1]) matched = &s;
      }
    }
    if (matched == nullptr) {
      // A lone "-" or a negative number is a value, not an option.
      if (word == "-" || (word[1] >= '0' && word[1] <= '9')) {
        parsed.positionals_.push_back(word);
        parsed.words_.push_back({{}, {word}});
        continue;
      }
      error = "unknown option " + word;
      return std::nullopt;
    }
    auto& slot = parsed.values_[std::string(matched->name)];
    parsed.words_.push_back({std::string(matched->name), {word}});
    if (!matched->takes_value) {
      if (inline_value) {
        error = "option --" + std::string(matched->name) + " takes no value";
        return std::nullopt;
      }
      slot.emplace_back();
      continue;
    }
    if (inline_value) {
      slot.push_back(*inline_value);
    } else if (i + 1 < args.size()) {
      // The next word is taken as the value even when it starts with '-': "--port --json" gives
      // port the value "--json".
      slot.push_back(args[++i]);
      parsed.words_.back().second.push_back(args[i]);
    } else {
      error = "option " + std::string(word) + " needs a value";
      return std::nullopt;
    }
  }
  return parsed;
}

std::optional<long> ParseInteger(std::string_view text, long min, long max) {
  long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars takes a leading '-' but not '+' or a space. The end check rejects "12x", and a
  // number beyond long's range fails through ec.
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  // For example, ParseInteger("300", 1, 255) gives nullopt.
  if (value < min || value > max) return std::nullopt;
  return value;
}

}  // namespace ovitra::cli
