/*
 * Stores parsed track fields in a map with a transparent comparator (std::less<>), so fields can
 * be looked up by string_view name without first building a string. Also holds the text helpers
 * the parsers share. TakeAt and StripSentinels return views into the caller's text, which must
 * outlive them.
 */
#include "dravik/carddata/track_fields.h"

namespace dravik {

std::string TrackFields::Get(std::string_view name) const {
  const auto found = fields_.find(name);
  return found == fields_.end() ? std::string() : found->second;
}

bool TrackFields::Has(std::string_view name) const { return fields_.find(name) != fields_.end(); }

// An existing field is overwritten in place. A new key string is built only when the name is not
// there yet.
void TrackFields::Set(std::string_view name, std::string value) {
  const auto found = fields_.find(name);
  if (found != fields_.end()) {
    found->second = std::move(value);
  } else {
    fields_.emplace(std::string(name), std::move(value));
  }
}

void TrackFields::Clear() {
  fields_.clear();
  card_type_.clear();
}

std::string_view TrimTrackText(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

// Looping while start <= size still reaches the piece after the last delimiter. "A^^B^" gives "A"
// and "B"; the trailing "^" moves start past the end and stops the loop.
std::vector<std::string> SplitTrackText(std::string_view text, char delimiter) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(delimiter, start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) pieces.emplace_back(TrimTrackText(text.substr(start, end - start)));
    start = end + 1;
  }
  return pieces;
}

std::string_view StripSentinels(std::string_view text, char start, char end) {
  if (!text.empty() && text.front() == start) text.remove_prefix(1);
  if (!text.empty() && text.back() == end) text.remove_suffix(1);
  return text;
}

std::string_view TakeAt(std::string_view text, std::size_t position, std::size_t count) {
  // Checking the position first makes a position past the end return empty instead of letting
  // substr throw out_of_range.
  if (position >= text.size()) return {};
  return text.substr(position, count);
}

}  // namespace dravik
