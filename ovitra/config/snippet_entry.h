#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ovitra {

// The More Options dialog shows snippet n as the list item "S<n>=<value>" and lets the
// user type over the item in the list's edit field.

// Longest snippet value a typed entry keeps; the rest is dropped.
inline constexpr std::size_t kSnippetEntryLimit = 45;

// "S%d=%s".
std::string SnippetItemText(int number, std::string_view value);
// The value an item holds: the item without its first three characters ("S4="), empty for
// a shorter item.
std::string SnippetItemValue(std::string_view item);

struct SnippetEntry {
  int number = 0;  // 0 to 9
  std::string value;
  bool operator==(const SnippetEntry&) const = default;
};

// Reads a typed entry: an optional "S" or "s", an optional snippet number digit, an
// optional "=", then the value. "S4=ABC", "S4ABC" and "4=ABC" all give snippet 4 the value
// ABC; without a digit the entry is for the `selected` snippet ("ABC", and "A=BC" with the
// value BC). An empty entry, or a lone "S", names nothing and gives no entry, and so does
// an entry without a digit while no snippet is selected.
std::optional<SnippetEntry> ReadSnippetEntry(std::string_view text, int selected);

}  // namespace ovitra
