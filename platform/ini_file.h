#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A small INI file: "[section]" lines, "key=value" lines, ";" and "#" comment lines.
// Section and key names compare without regard to letter case; values are kept as
// written, with surrounding blanks removed. Lines that fit none of these are ignored.
class IniFile {
public:
  // Reads a file; none when it cannot be read. Only the first kMaxFileSize bytes count.
  static std::optional<IniFile> Load(const std::filesystem::path& path);
  static IniFile Parse(std::string_view text);

  static constexpr std::size_t kMaxFileSize = 1 << 20;

  std::optional<std::string> Value(std::string_view section, std::string_view key) const;
  // The keys of a section with their values, in file order.
  std::vector<std::pair<std::string, std::string>> Section(std::string_view section) const;
  void Set(std::string_view section, std::string_view key, std::string_view value);

  // The whole file as text, sections and keys in the order they were first seen.
  std::string Text() const;
  // Writes the file so that a failed write leaves the old one (ReplaceFileContents).
  bool Save(const std::filesystem::path& path) const;

private:
  struct Entry {
    std::string key;
    std::string value;
  };
  struct Group {
    std::string name;
    std::vector<Entry> entries;
  };
  Group* FindGroup(std::string_view section);
  const Group* FindGroup(std::string_view section) const;

  std::vector<Group> groups_;
};

}  // namespace platform
