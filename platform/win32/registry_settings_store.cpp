/*
 * Stores settings as values under HKEY_CURRENT_USER, with each group a subkey of key_. Reads open
 * the group's key on each call. Writes create the key when it is missing and record any failure in
 * write_failed_ under the mutex, and Flush reports and resets that flag. Whole numbers are written
 * as DWORDs and read back through ValueText as decimal text, which the base ReadInt parses.
 */
#include "platform/win32/registry_settings_store.h"

#include <windows.h>

#include <cstring>

namespace platform {
namespace {

// A value as text: a DWORD in decimal, a string as it is; nothing for other types.
std::optional<std::string> ValueText(DWORD type, const std::string& data) {
  // The size check guards against short data. 0xFFFFFFFF is cast to int and gives "-1", so a
  // negative WriteInt value reads back unchanged.
  if (type == REG_DWORD && data.size() >= sizeof(DWORD)) {
    DWORD number = 0;
    std::memcpy(&number, data.data(), sizeof number);
    return std::to_string(static_cast<int>(number));
  }
  // REG_EXPAND_SZ text is returned as stored, without expanding variables.
  if (type == REG_SZ || type == REG_EXPAND_SZ) {
    // Registry string data usually carries its terminating null, and any trailing nulls are
    // removed.
    std::string text = data;
    while (!text.empty() && text.back() == '\0') text.pop_back();
    return text;
  }
  return std::nullopt;
}

}  // namespace

// For example, key_ "Software\X" with group "data" gives "Software\X\data".
std::string RegistrySettingsStore::GroupKey(std::string_view group) const {
  return key_ + "\\" + std::string(group);
}

std::optional<std::string> RegistrySettingsStore::ReadString(std::string_view group, std::string_view key) const {
  HKEY handle = nullptr;
  // A missing group key reads the same as a missing value.
  if (RegOpenKeyExA(HKEY_CURRENT_USER, GroupKey(group).c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  const std::string name(key);
  DWORD type = 0;
  DWORD size = 0;
  std::optional<std::string> text;
  // The first query passes no buffer and only learns the size; the second fills the buffer.
  if (RegQueryValueExA(handle, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
    std::string data(size, '\0');
    if (RegQueryValueExA(handle, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) ==
        ERROR_SUCCESS) {
      // The second call sets size to the number of bytes actually returned.
      data.resize(size);
      // Other value types, such as binary data, give nullopt.
      text = ValueText(type, data);
    }
  }
  RegCloseKey(handle);
  return text;
}

void RegistrySettingsStore::Write(std::string_view group, std::string_view key, unsigned long type, const void* data,
                                  unsigned long size) {
  HKEY handle = nullptr;
  // RegCreateKeyExA opens the group key or creates it.
  bool ok = RegCreateKeyExA(HKEY_CURRENT_USER, GroupKey(group).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &handle,
                            nullptr) == ERROR_SUCCESS;
  if (ok) {
    ok = RegSetValueExA(handle, std::string(key).c_str(), 0, type, static_cast<const BYTE*>(data), size) ==
         ERROR_SUCCESS;
    RegCloseKey(handle);
  }
  // Only the flag is locked; the registry calls run outside the lock.
  std::lock_guard lock(mutex_);
  // A success never clears the flag, so one failed write is reported by the next Flush.
  if (!ok) write_failed_ = true;
}

void RegistrySettingsStore::WriteInt(std::string_view group, std::string_view key, int value) {
  const DWORD number = static_cast<DWORD>(value);
  Write(group, key, REG_DWORD, &number, sizeof number);
}

void RegistrySettingsStore::WriteString(std::string_view group, std::string_view key, std::string_view value) {
  const std::string text(value);
  // The length includes the terminating null that string values carry.
  Write(group, key, REG_SZ, text.c_str(), static_cast<unsigned long>(text.size() + 1));
}

std::map<std::string, std::string> RegistrySettingsStore::ReadGroup(std::string_view group) const {
  std::map<std::string, std::string> values;
  HKEY handle = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, GroupKey(group).c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return values;
  for (DWORD i = 0;; ++i) {
    char name[256] = {};
    DWORD name_size = sizeof name;
    DWORD type = 0;
    DWORD size = 0;
    // This first call only sizes the data. It also overwrites name_size, which is why that is
    // reset before the second call.
    LONG status = RegEnumValueA(handle, i, name, &name_size, nullptr, &type, nullptr, &size);
    if (status == ERROR_NO_MORE_ITEMS) break;
    // A value that cannot be read is skipped, and enumeration goes on at the next index.
    if (status != ERROR_SUCCESS) continue;
    std::string data(size, '\0');
    name_size = sizeof name;
    status = RegEnumValueA(handle, i, name, &name_size, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
    if (status != ERROR_SUCCESS) continue;
    data.resize(size);
    if (auto text = ValueText(type, data)) values[name] = std::move(*text);
  }
  RegCloseKey(handle);
  return values;
}

// Nothing is written here. Flush only reports failures since the last call and starts over.
bool RegistrySettingsStore::Flush() {
  std::lock_guard lock(mutex_);
  const bool ok = !write_failed_;
  write_failed_ = false;
  return ok;
}

}  // namespace platform
