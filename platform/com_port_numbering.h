#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/settings_store.h"

namespace platform {

// Persistent COM numbers for serial device paths, kept in the settings group
// "ports" (key "COMn", value the device path): a path gets the lowest free number
// the first time it is seen and keeps it, as Windows numbers its adapters.
class ComPortNumbering {
 public:
  static constexpr int kMaxNumber = 99;
  static constexpr std::string_view kGroup = "ports";

  explicit ComPortNumbering(SettingsStore& store) : store_(store) {}

  // The number of a device path, assigning (and saving) the lowest free one when the
  // path is new; 0 when all 99 numbers are taken.
  int NumberFor(std::string_view path);
  // The device path recorded for COMn, if any.
  std::optional<std::string> PathFor(int number) const;
  // Every recorded number with its path, in number order.
  std::map<int, std::string> All() const;

  // A port name as a user gives it: "COMn" (any letter case, n 1-99) or a device
  // path (beginning with "/"), which gets its number here. nullopt for anything else.
  std::optional<int> NumberForName(std::string_view name);

 private:
  SettingsStore& store_;
};

// "COM" + n.
std::string ComName(int number);

// Where the system itself names its ports COMn (Windows): the device path of COMn
// ("\\.\COMn"), and the number of such a path or name. Nothing on systems without COM
// names. A number recorded in the settings names its path first; the system's path is
// what a number without a record names.
std::optional<std::string> SystemComPath(int number);
std::optional<int> SystemComNumber(std::string_view path);
// n of a text "COMn" (any letter case) with n in 1-99, else nullopt.
std::optional<int> ParseComName(std::string_view text);

}  // namespace platform
