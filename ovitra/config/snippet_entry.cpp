/*
 * Formats snippet list items and parses what the user types over them into a snippet number and
 * value.
 */
#include "ovitra/config/snippet_entry.h"

#include "ovitra/config/extended_settings.h"

namespace ovitra {

std::string SnippetItemText(int number, std::string_view value) {
  return "S" + std::to_string(number) + "=" + std::string(value);
}

std::string SnippetItemValue(std::string_view item) {
  return item.size() < 3 ? std::string() : std::string(item.substr(3));
}

std::optional<SnippetEntry> ReadSnippetEntry(std::string_view text, int selected) {
  std::size_t k = 0;
  if (!text.empty() && (text[0] == 'S' || text[0] == 's')) k = 1;
  if (k >= text.size()) return std::nullopt;

  int number = selected;
  // start marks where the value begins; for "S=ABC" no digit is found and text[2] is not "=", so
  // the value keeps "=ABC".
  std::size_t start = k;
  if (text[k] >= '0' && text[k] <= '9') {
    number = text[k] - '0';
    start = k + 1;
  }
  // Checked at k + 1 whether or not a digit was found, so "A=BC" keeps only BC.
  if (k + 1 < text.size() && text[k + 1] == '=') start = k + 2;
  // When no digit was typed, an out-of-range `selected` fails here.
  if (number < 0 || number >= setting::kSnippetCount) return std::nullopt;
  // substr's count cuts the value to 45 characters.
  return SnippetEntry{number, std::string(text.substr(start, kSnippetEntryLimit))};
}

}  // namespace ovitra
