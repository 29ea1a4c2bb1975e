#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Persistent named values, grouped by section (the "data" group holds the
// communication settings). Implementations: QSettingsStore for the programs,
// MemorySettingsStore for tests and for runs that must not touch the user's settings.
class SettingsStore {
public:
  virtual ~SettingsStore() = default;

  // A whole decimal number stored under the key, or nullopt (also for a non-number).
  virtual std::optional<int> ReadInt(std::string_view group, std::string_view key) const;
  virtual void WriteInt(std::string_view group, std::string_view key, int value);
  virtual std::optional<std::string> ReadString(std::string_view group, std::string_view key) const = 0;
  virtual void WriteString(std::string_view group, std::string_view key, std::string_view value) = 0;
  // All keys of a group with their values as text, in key order.
  virtual std::map<std::string, std::string> ReadGroup(std::string_view group) const = 0;
  // Writes pending values to permanent storage; false when that failed.
  virtual bool Flush() = 0;
};

class MemorySettingsStore final : public SettingsStore {
public:
  std::optional<std::string> ReadString(std::string_view group, std::string_view key) const override;
  void WriteString(std::string_view group, std::string_view key, std::string_view value) override;
  std::map<std::string, std::string> ReadGroup(std::string_view group) const override;
  bool Flush() override { return true; }

private:
  std::map<std::string, std::map<std::string, std::string>, std::less<>> groups_;
};

}  // namespace platform
