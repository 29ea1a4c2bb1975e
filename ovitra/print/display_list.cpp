/*
 * Provides the font table for the print roles and the helpers that layout code runs on plain page
 * data, measuring text only through a caller-supplied TextMetrics.
 */
#include "ovitra/print/display_list.h"

namespace ovitra::print {

FontSpec FontOf(FontRole role) {
  switch (role) {
    case FontRole::Report:
      return {"Arial", 14, false, false};  // leaves a little space between the report's 16-unit lines
    case FontRole::Title:
      return {"Arial", 36, true, true};
    case FontRole::Notes:
      return {"Arial", 14, false, true};
    case FontRole::Label:
      return {"Arial", 12, true, false};
    case FontRole::Date:
      return {"Courier", 22, false, false};
    case FontRole::Description:
      return {"Arial", 24, true, false};
    case FontRole::Micr:
      return {"GnuMICR", 12, false, false};
  }
  // Reached only for a value outside the enumerators, such as one cast from an integer; it falls
  // back to the Report font.
  return {"Arial", 14, false, false};
}

std::vector<const Text*> Page::Texts() const {
  std::vector<const Text*> texts;
  for (const Item& item : items) {
    if (const auto* text = std::get_if<Text>(&item)) texts.push_back(text);
  }
  return texts;
}

std::vector<std::string> WrapWords(std::string_view text, int width, FontRole font, const TextMetrics& metrics) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t position = 0;
  while (position < text.size()) {
    // find returns npos once no space remains, and min clamps it so that the last word runs to the
    // end of the text.
    const std::size_t end = std::min(text.find(' ', position), text.size());
    const std::string_view word = text.substr(position, end - position);
    position = end + 1;
    // Leading, trailing or repeated spaces give empty words that are skipped, so "a  b" is laid
    // out as "a b".
    if (word.empty()) continue;
    std::string longer = line.empty() ? std::string(word) : line + ' ' + std::string(word);
    // A line's first word is always taken, however wide it is. If "one two" measures 70 against a
    // width of 50, "one" is pushed and "two" starts the next line.
    if (line.empty() || metrics.Width(font, longer) <= width) {
      line = std::move(longer);
    } else {
      lines.push_back(std::move(line));
      line = std::string(word);
    }
  }
  // Empty or all-space text yields one empty line, so callers always get at least one line.
  if (!line.empty() || lines.empty()) lines.push_back(std::move(line));
  return lines;
}

}  // namespace ovitra::print
