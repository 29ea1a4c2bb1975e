#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "dravik/connections/connection.h"
#include "dravik/include/dravik_module.h"
#include "platform/shared_module.h"

namespace dravik {

// A loaded connection module. Every call into a module goes through this class: it checks
// what the module hands back and keeps the module loaded while anything uses it.
class ConnectionModule : public std::enable_shared_from_this<ConnectionModule> {
public:
  struct LoadResult {
    std::shared_ptr<ConnectionModule> module;  // null when refused
    std::string error;                         // why it was refused
  };
  // Loads the module at an absolute path and checks its mandatory functions and contract
  // version; a refused module is unloaded again.
  static LoadResult Load(const std::filesystem::path& path);

  const std::filesystem::path& Path() const { return shared_->Path(); }

  // callback(entry text, description) → true to stop.
  using EnumerationCallback = std::function<bool(const std::string& entry, const DeviceDescription& description)>;
  void EnumDevices(const EnumerationCallback& callback);
  void SetGlobalFlag(int flag);
  // A connection for a text the module handles; null otherwise.
  std::unique_ptr<iConnection> OpenConnection(std::string_view text);

  // Asks the module to open a text; true with a checked connection in `opened`.
  bool Connect(std::string_view text, const DravikHost& host, DravikModuleConnection& opened);
  // The connection functions, for the connections this module opened.
  int Write(const DravikModuleConnection& connection, const std::uint8_t* data, std::size_t length, int mode);
  int Read(const DravikModuleConnection& connection, std::uint8_t* buffer, std::size_t& length);
  void Destroy(const DravikModuleConnection& connection);

private:
  using ContractVersionFunction = std::uint32_t (*)();
  using EnumDevicesFunction = std::int32_t (*)(DravikEnumCallback, void*);
  using OpenConnectionFunction = std::int32_t (*)(const char*, const DravikHost*, DravikModuleConnection*);
  using SetGlobalFlagFunction = void (*)(std::int32_t);

  explicit ConnectionModule(std::unique_ptr<platform::SharedModule> shared) : shared_(std::move(shared)) {}

  std::unique_ptr<platform::SharedModule> shared_;
  EnumDevicesFunction enum_devices_ = nullptr;
  OpenConnectionFunction open_connection_ = nullptr;
  SetGlobalFlagFunction set_global_flag_ = nullptr;
  std::mutex call_mutex_;  // one enumeration or open at a time
};

// Finds and loads connection modules by file name, only from one module directory, and
// keeps every module that loaded.
class ModuleLoader {
public:
  // The environment variable DRAVIK_MODULE_DIR when set (the tests point it at the
  // modules they build); else dravik/modules beside the library file when that exists
  // (an installed tree, wherever it was moved); else the directory set at build time.
  static std::filesystem::path DefaultDirectory();
  static constexpr const char* kDirectoryVariable = "DRAVIK_MODULE_DIR";

  explicit ModuleLoader(std::filesystem::path directory) : directory_(std::move(directory)) {}

  // The file a module name stands for: a bare file name inside the module directory. None
  // (with the reason) for an empty name or one with a directory part (absolute or not).
  std::optional<std::filesystem::path> Resolve(std::string_view name, std::string& error) const;
  // What Load does when the module's file does not exist: optional modules (the
  // Bluetooth LE one) are simply absent on most machines and are skipped quietly.
  enum class IfMissing { Warn, Skip };
  // The loaded module of that name, loading it on first use; null (after a warning) when
  // it cannot be loaded or is refused.
  std::shared_ptr<ConnectionModule> Load(std::string_view name, IfMissing if_missing = IfMissing::Warn);

  const std::filesystem::path& Directory() const { return directory_; }

private:
  const std::filesystem::path directory_;
  std::mutex mutex_;
  std::map<std::filesystem::path, std::shared_ptr<ConnectionModule>> loaded_;
};

}  // namespace dravik
