#pragma once

#include <mutex>
#include <string>

#include "platform/settings_store.h"

namespace platform {

// The key of the Ovitra settings under HKEY_CURRENT_USER.
inline constexpr const char* kOvitraRegistryKey = "Software\\Local AppWizard-Generated Applications\\Ovitra";

// Settings kept in the registry under HKEY_CURRENT_USER\<key>, one subkey per group (the
// communication settings in "data"). Whole numbers are DWORD values, texts string values;
// a DWORD reads as its decimal text. Values are written at once; Flush reports whether
// every write since the last Flush reached the registry.
class RegistrySettingsStore final : public SettingsStore {
 public:
  explicit RegistrySettingsStore(std::string key) : key_(std::move(key)) {}

  void WriteInt(std::string_view group, std::string_view key, int value) override;
  std::optional<std::string> ReadString(std::string_view group, std::string_view key) const override;
  void WriteString(std::string_view group, std::string_view key, std::string_view value) override;
  std::map<std::string, std::string> ReadGroup(std::string_view group) const override;
  bool Flush() override;

 private:
  std::string GroupKey(std::string_view group) const;
  void Write(std::string_view group, std::string_view key, unsigned long type, const void* data, unsigned long size);

  const std::string key_;
  std::mutex mutex_;
  bool write_failed_ = false;
};

}  // namespace platform
