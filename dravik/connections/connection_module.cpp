/*
 * Connects the library to connection modules, which are shared libraries loaded at run time.
 * ModuleLoader turns a bare module name into a path inside one directory, loads each module once
 * and keeps it. ConnectionModule::Load refuses a module file that others may write, one lacking a
 * mandatory export and one with another contract version. ModuleConnection adapts a connection
 * opened by a module to iConnection and holds a shared_ptr to its module, which keeps the module
 * loaded while any of its connections exists. Enumerations and opens into one module are
 * serialised; writes and reads are not.
 */
#include "dravik/connections/connection_module.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "dravik/connections/diagnostics.h"

#ifndef DRAVIK_MODULE_SUBDIR
// Build-time defaults, each replaceable by a compiler definition.
#define DRAVIK_MODULE_SUBDIR "dravik/modules"
#endif
#ifndef DRAVIK_MODULE_DIR
#define DRAVIK_MODULE_DIR "/usr/local/lib/" DRAVIK_MODULE_SUBDIR
#endif

namespace dravik {
namespace {

// The library's side of one module connection.
class ModuleConnection final : public iConnection {
public:
  explicit ModuleConnection(std::shared_ptr<ConnectionModule> module) : module_(std::move(module)) {}
  ~ModuleConnection() override { Close(); }

  bool Open(std::string_view text) {
    // The host's context is this object, and the static functions below cast it back.
    const DravikHost host{this, &ModuleConnection::OnReport, &ModuleConnection::OnLost};
    DravikModuleConnection opened{};
    if (!module_->Connect(text, host, opened)) return false;
    // The connection and its path are stored only once the module has accepted the text.
    connection_ = opened;
    SetPath(std::string(text));
    return true;
  }

  void Close() override {
    // Close may run more than once; the destructor runs it again.
    if (!connection_) return;
    // The callbacks are dropped before Destroy, so a delivery that starts during teardown finds
    // none.
    DropCallbacks();
    module_->Destroy(*connection_);
    connection_.reset();
  }

  int Write(const std::uint8_t* data, std::size_t length, int mode) override {
    // Returns kConnectionFailed when there is no open connection, including after Close.
    return connection_ ? module_->Write(*connection_, data, length, mode) : kConnectionFailed;
  }

  int Read(std::uint8_t* buffer, std::size_t& length) override {
    return connection_ ? module_->Read(*connection_, buffer, length) : kConnectionFailed;
  }

private:
  static void OnReport(void* context, const std::uint8_t* report, std::size_t length) {
    // Null or empty reports are dropped.
    if (report != nullptr && length > 0) static_cast<ModuleConnection*>(context)->DeliverReport(report, length);
  }
  static void OnLost(void* context) { static_cast<ModuleConnection*>(context)->DeliverDisconnection(); }

  std::shared_ptr<ConnectionModule> module_;
  std::optional<DravikModuleConnection> connection_;
};

}  // namespace

ConnectionModule::LoadResult ConnectionModule::Load(const std::filesystem::path& path) {
  // A file others may write is refused before any of its code is loaded.
  if (auto unsafe = platform::WritableByOthers(path)) return {nullptr, *unsafe};
  auto loaded = platform::SharedModule::Load(path);
  if (!loaded.module) return {nullptr, "it could not be loaded (" + loaded.error + ")"};
  // The constructor is private, so the shared_ptr is built from new rather than make_shared.
  std::shared_ptr<ConnectionModule> module(new ConnectionModule(std::move(loaded.module)));
  const auto version = reinterpret_cast<ContractVersionFunction>(module->shared_->Symbol("DravikModuleContractVersion"));
  module->enum_devices_ = reinterpret_cast<EnumDevicesFunction>(module->shared_->Symbol("EnumDevices"));
  module->open_connection_ = reinterpret_cast<OpenConnectionFunction>(module->shared_->Symbol("OpenConnection"));
  // SetGlobalFlag is optional: it is left out of the missing list, and the SetGlobalFlag member
  // checks it for null.
  module->set_global_flag_ = reinterpret_cast<SetGlobalFlagFunction>(module->shared_->Symbol("SetGlobalFlag"));
  std::string missing;
  if (version == nullptr) missing += " DravikModuleContractVersion";
  if (module->enum_devices_ == nullptr) missing += " EnumDevices";
  if (module->open_connection_ == nullptr) missing += " OpenConnection";
  if (!missing.empty()) return {nullptr, "it does not export" + missing + " (see dravik_module.h)"};
  // Runs only after the checks above, so version is not null here.
  if (const std::uint32_t contract = version(); contract != DRAVIK_MODULE_CONTRACT_VERSION) {
    return {nullptr, "it was built for module contract " + std::to_string(contract) + ", this library needs " +
                         std::to_string(DRAVIK_MODULE_CONTRACT_VERSION)};
  }
  return {std::move(module), {}};
}

void ConnectionModule::EnumDevices(const EnumerationCallback& callback) {
  // A captureless lambda converts to a plain function pointer, so the callback travels through the
  // void* context inside Walk.
  struct Walk {
    const EnumerationCallback* callback;
  } walk{&callback};
  const DravikEnumCallback trampoline = [](void* context, const char* entry,
                                           const DravikDeviceDescription* described) -> std::int32_t {
    // A module's report without a text or a description gives nothing to list.
    if (entry == nullptr || described == nullptr || described->size < sizeof(DravikDeviceDescription)) return 0;
    // Nothing may unwind through the module's frames: a failure here stops the walk.
    try {
      DeviceDescription description;
      description.kind = described->kind;
      description.detail = described->detail;
      // The high half of detail is the product ID and the low half the vendor ID: 0x12345678 gives
      // product 0x1234, vendor 0x5678.
      description.product_id = static_cast<std::uint16_t>(described->detail >> 16);
      description.vendor_id = static_cast<std::uint16_t>(described->detail & 0xFFFF);
      std::copy(std::begin(described->service_id), std::end(described->service_id), description.service_id.begin());
      if (described->serial_number != nullptr) description.serial_number = described->serial_number;
      if (described->scheme != nullptr) description.scheme = described->scheme;
      if (described->product_name != nullptr) description.product_name = described->product_name;
      return (*static_cast<Walk*>(context)->callback)(entry, description) ? 1 : 0;
    } catch (...) {
      // 1 is the same answer as the callback's "stop".
      return 1;
    }
  };
  const std::lock_guard lock(call_mutex_);
  enum_devices_(trampoline, &walk);
}

void ConnectionModule::SetGlobalFlag(int flag) {
  const std::lock_guard lock(call_mutex_);
  if (set_global_flag_ != nullptr) set_global_flag_(flag);
}

std::unique_ptr<iConnection> ConnectionModule::OpenConnection(std::string_view text) {
  // shared_from_this needs the module to be owned by a shared_ptr, which Load always arranges.
  auto connection = std::make_unique<ModuleConnection>(shared_from_this());
  if (!connection->Open(text)) return nullptr;
  return connection;
}

bool ConnectionModule::Connect(std::string_view text, const DravikHost& host, DravikModuleConnection& opened) {
  // The copy supplies the terminating NUL that a string_view lacks.
  const std::string terminated(text);
  DravikModuleConnection connection{};
  std::int32_t result = 0;
  {
    const std::lock_guard lock(call_mutex_);
    result = open_connection_(terminated.c_str(), &host, &connection);
  }
  // Only 1 counts as success.
  if (result != 1) return false;
  const DravikConnectionOps* ops = connection.ops;
  if (ops == nullptr || ops->size < sizeof(DravikConnectionOps) || ops->write == nullptr || ops->read == nullptr ||
      ops->destroy == nullptr) {
    // A rejected connection is still destroyed when the module gave a destroy function.
    if (ops != nullptr && ops->destroy != nullptr) ops->destroy(connection.object);
    Warn("connection module " + Path().string() + " handed back a connection without its functions; not used.");
    return false;
  }
  opened = connection;
  return true;
}

int ConnectionModule::Write(const DravikModuleConnection& connection, const std::uint8_t* data, std::size_t length,
                            int mode) {
  return connection.ops->write(connection.object, data, length, mode);
}

int ConnectionModule::Read(const DravikModuleConnection& connection, std::uint8_t* buffer, std::size_t& length) {
  // Example: a 64-byte buffer and a module that claims 100 bytes leave length at 64.
  std::size_t size = length;
  const int result = connection.ops->read(connection.object, buffer, &size);
  // A module never gets to claim more bytes than the buffer holds.
  length = std::min(size, length);
  return result;
}

void ConnectionModule::Destroy(const DravikModuleConnection& connection) { connection.ops->destroy(connection.object); }

std::filesystem::path ModuleLoader::DefaultDirectory() {
  const char* directory = std::getenv(kDirectoryVariable);
  // An empty value counts as unset.
  if (directory != nullptr && *directory != '\0') return directory;
  // An installed library finds its modules beside itself, so an installed tree may move.
  static const char kInThisLibrary = 0;
  if (const auto library = platform::FileHoldingAddress(&kInThisLibrary); !library.empty()) {
    std::error_code failed;
    const std::filesystem::path beside = library.parent_path() / DRAVIK_MODULE_SUBDIR;
    if (std::filesystem::is_directory(beside, failed)) return beside;
  }
  return DRAVIK_MODULE_DIR;
}

std::optional<std::filesystem::path> ModuleLoader::Resolve(std::string_view name, std::string& error) const {
  const std::filesystem::path given{std::string(name)};
  if (name.empty()) {
    error = "the name is empty";
    return std::nullopt;
  }
  // A relative directory is refused, since it would depend on the current directory.
  if (!directory_.is_absolute()) {
    error = "the module directory \"" + directory_.string() + "\" is not an absolute path";
    return std::nullopt;
  }
  // Only a bare file name: an INI file in whatever directory a program starts in must not
  // reach a library elsewhere. Another directory is chosen with the environment instead.
  if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos) {
    error = "a module is named by its file name alone, without a directory; install it in the module directory " +
            directory_.string() + ", or set " + kDirectoryVariable + " to the directory that holds it";
    return std::nullopt;
  }
  // These contain no separator, so they pass the check above but would resolve to a directory.
  if (name == "." || name == "..") {
    error = "it names a directory, not a module file";
    return std::nullopt;
  }
  // Normalised so that each name maps to one cache key.
  return (directory_ / given).lexically_normal();
}

std::shared_ptr<ConnectionModule> ModuleLoader::Load(std::string_view name, IfMissing if_missing) {
  std::string error;
  const auto path = Resolve(name, error);
  if (!path) {
    Warn("connection module \"" + std::string(name) + "\" refused: " + error + ".");
    return nullptr;
  }
  // The lock is held through the whole load, so two threads cannot load the same module twice.
  const std::lock_guard lock(mutex_);
  if (const auto found = loaded_.find(*path); found != loaded_.end()) return found->second;
  std::error_code ignored;
  // A failing existence check also counts as missing and is skipped quietly.
  if (if_missing == IfMissing::Skip && !std::filesystem::exists(*path, ignored)) return nullptr;
  auto result = ConnectionModule::Load(*path);
  if (!result.module) {
    Warn("connection module " + path->string() + " refused: " + result.error + ".");
    return nullptr;
  }
  // Only accepted modules are cached, so a refused one is tried again on the next Load.
  loaded_[*path] = result.module;
  return result.module;
}

}  // namespace dravik
