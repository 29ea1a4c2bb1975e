#include "ovitra/config/quickint_file.h"

#include <fstream>

namespace ovitra {
namespace {

inline constexpr std::size_t kLineLimit = 199;

// One line of at most kLineLimit characters, without its line end; the rest of a longer
// line is left for the next read.
std::string ReadLine(std::istream& text) {
  std::string line;
  char c = 0;
  while (line.size() < kLineLimit && text.get(c)) {
    if (c == '\n') break;
    line.push_back(c);
  }
  return line;
}

std::string ReadWord(std::istream& text) {
  std::string word;
  text >> word;
  text >> std::ws;
  text.clear(text.rdstate() & ~std::ios::failbit);  // a missing word leaves it empty and reading goes on
  return word;
}

}  // namespace

QuickIntData ParseQuickIntData(std::istream& text) {
  QuickIntData data;
  ReadLine(text);
  ReadLine(text);
  data.order_number = ReadWord(text);
  data.order_revision = ReadWord(text);
  ReadLine(text);
  const std::string line = ReadLine(text);
  if (line.size() > 7) data.format_code = line.substr(7, 4);
  for (std::size_t i = 26; i < line.size(); ++i) {
    if (line[i] >= '0' && line[i] <= '9') data.tessel.push_back(line[i]);
  }
  return data;
}

std::optional<QuickIntData> ReadQuickIntFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  return ParseQuickIntData(file);
}

}  // namespace ovitra
