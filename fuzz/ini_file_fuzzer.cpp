// Feeds arbitrary text to the INI reader: what it reads, written out and read again, reads
// the same, and writing that again gives the same text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ini_file.h"

namespace {

// Every section's keys and values, in order, as one text to compare.
std::string Contents(const platform::IniFile& ini, const std::string& text) {
  std::string contents;
  std::string_view rest = text;
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.starts_with('[') || !line.ends_with(']')) continue;
    const std::string section(line.substr(1, line.size() - 2));
    contents += "[" + section + "]\n";
    for (const auto& [key, value] : ini.Section(section)) contents += key + "=" + value + "\n";
  }
  return contents;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const platform::IniFile first = platform::IniFile::Parse({reinterpret_cast<const char*>(data), size});
  const std::string written = first.Text();
  const platform::IniFile second = platform::IniFile::Parse(written);
  const std::string rewritten = second.Text();
  if (rewritten != written) __builtin_trap();
  if (Contents(second, rewritten) != Contents(first, written)) __builtin_trap();
  return 0;
}
